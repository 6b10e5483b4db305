#include "Runtime/Objects/SceneGraph/BehaviourManager.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/SceneGraph/Behaviour.h"

#include <tuple>
#include <utility>

BaseBehaviourManager::~BaseBehaviourManager()
{
    // The nodes still linked keep pointing at roots that are about to go; unlink them so a
    // behaviour destroyed later does not write into freed memory.
    for (ListMap::iterator it = m_Lists.begin(); it != m_Lists.end(); ++it)
    {
        it->second.run.clear();
        it->second.pending.clear();
    }
}

void BaseBehaviourManager::AddBehaviour(ListNode<Behaviour>& node, int executionOrder)
{
    ListMap::iterator entry = m_Lists.find(executionOrder);
    if (entry == m_Lists.end())
        entry = m_Lists.emplace(std::piecewise_construct, std::forward_as_tuple(executionOrder), std::tuple<>()).first;
    entry->second.pending.push_back(node);
}

void BaseBehaviourManager::RemoveBehaviour(ListNode<Behaviour>& node)
{
    node.RemoveFromList();
}

void BaseBehaviourManager::IntegrateLists()
{
    for (ListMap::iterator it = m_Lists.begin(); it != m_Lists.end(); ++it)
    {
        BehaviourList& pending = it->second.pending;
        BehaviourList& run = it->second.run;
        while (!pending.empty())
            run.push_back(pending.front());
    }
}

template<void (Behaviour::*Operation)()>
void BaseBehaviourManager::CommonUpdate()
{
    IntegrateLists();
    for (ListMap::iterator it = m_Lists.begin(); it != m_Lists.end(); ++it)
    {
        BehaviourList& run = it->second.run;
        // Walking a detached copy lets a call remove any behaviour, itself included: one not yet
        // called leaves the copy and is skipped, one already called leaves the run list.
        BehaviourList remaining;
        remaining.swap(run);
        while (!remaining.empty())
        {
            ListNode<Behaviour>& node = remaining.front();
            run.push_back(node);
            (node.GetData()->*Operation)();
        }
    }
}

void BehaviourManager::Update()
{
    CommonUpdate<&Behaviour::Update>();
}

void FixedBehaviourManager::Update()
{
    CommonUpdate<&Behaviour::FixedUpdate>();
}

void LateBehaviourManager::Update()
{
    CommonUpdate<&Behaviour::LateUpdate>();
}

void UpdateManager::Update()
{
    CommonUpdate<&Behaviour::Update>();
}

namespace
{
BehaviourManager* s_BehaviourManager = nullptr;
FixedBehaviourManager* s_FixedBehaviourManager = nullptr;
LateBehaviourManager* s_LateBehaviourManager = nullptr;
UpdateManager* s_UpdateManager = nullptr;

template<class Manager>
void CreateInstance(Manager*& instance)
{
    if (instance == nullptr)
        instance = VELTO_NEW(Manager, kMemManager)();
}

template<class Manager>
void ReleaseInstance(Manager*& instance)
{
    VELTO_DELETE(instance, kMemManager);
    instance = nullptr;
}
} // namespace

BehaviourManager& GetBehaviourManager()
{
    return *s_BehaviourManager;
}

FixedBehaviourManager& GetFixedBehaviourManager()
{
    return *s_FixedBehaviourManager;
}

LateBehaviourManager& GetLateBehaviourManager()
{
    return *s_LateBehaviourManager;
}

UpdateManager& GetUpdateManager()
{
    return *s_UpdateManager;
}

bool AreBehaviourManagersCreated()
{
    return s_BehaviourManager != nullptr && s_FixedBehaviourManager != nullptr && s_LateBehaviourManager != nullptr
        && s_UpdateManager != nullptr;
}

void CreateInstanceBehaviourManager()
{
    CreateInstance(s_BehaviourManager);
}

void CreateInstanceFixedBehaviourManager()
{
    CreateInstance(s_FixedBehaviourManager);
}

void CreateInstanceLateBehaviourManager()
{
    CreateInstance(s_LateBehaviourManager);
}

void CreateInstanceUpdateManager()
{
    CreateInstance(s_UpdateManager);
}

void ReleaseInstanceBehaviourManager()
{
    ReleaseInstance(s_BehaviourManager);
}

void ReleaseInstanceFixedBehaviourManager()
{
    ReleaseInstance(s_FixedBehaviourManager);
}

void ReleaseInstanceLateBehaviourManager()
{
    ReleaseInstance(s_LateBehaviourManager);
}

void ReleaseInstanceUpdateManager()
{
    ReleaseInstance(s_UpdateManager);
}
