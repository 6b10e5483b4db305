#include "Runtime/Loading/ResourceManager.h"

#include "Runtime/Core/Strings/StringUtilities.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"

#include <algorithm>
#include <set>

namespace
{
bool DependencyLess(const ResourceManager::Dependency& left, const ResourceManager::Dependency& right)
{
    return left.m_Object.GetInstanceID() < right.m_Object.GetInstanceID();
}
} // namespace

ResourceManager::~ResourceManager() { }

ResourceManager::Range ResourceManager::GetPathRange(const VeltoStr& path) const
{
    return m_Container.equal_range(ToLower(std::string_view(path.data(), path.size())));
}

void ResourceManager::AddResource(const VeltoStr& path, PPtr<Object> object)
{
    m_Container.insert(std::make_pair(ToLower(std::string_view(path.data(), path.size())), object));
}

void ResourceManager::AddDependency(const Dependency& dependency)
{
    m_DependentAssets.insert(
        std::upper_bound(m_DependentAssets.begin(), m_DependentAssets.end(), dependency, DependencyLess), dependency);
}

void ResourceManager::SortDependencies()
{
    std::stable_sort(m_DependentAssets.begin(), m_DependentAssets.end(), DependencyLess);
}

const ResourceManager::Dependency* ResourceManager::FindDependencyEntry(int instanceID) const
{
    Dependency key;
    key.m_Object.SetInstanceID(instanceID);
    auto found = std::lower_bound(m_DependentAssets.begin(), m_DependentAssets.end(), key, DependencyLess);
    return found != m_DependentAssets.end() && found->m_Object.GetInstanceID() == instanceID ? &*found : nullptr;
}

void ResourceManager::FindDependencies(int instanceID, dynamic_array<int>& result) const
{
    InstanceIDSet listed(result.begin(), result.end());
    FindDependencies(instanceID, result, listed);
}

void ResourceManager::FindDependencies(int instanceID, dynamic_array<int>& result, InstanceIDSet& listed) const
{
    // Depth first on a stack of its own, so a long chain cannot exhaust the thread's stack. An id
    // is listed when it is taken off the stack, which gives the order of the plain recursive walk.
    dynamic_array<int> pending(kMemTempAlloc);
    pending.push_back(instanceID);
    while (!pending.empty())
    {
        const int id = pending.back();
        pending.pop_back();
        if (!listed.insert(id).second)
            continue;
        result.push_back(id);
        if (const Dependency* entry = FindDependencyEntry(id))
            for (auto dependency = entry->m_Dependencies.rbegin(); dependency != entry->m_Dependencies.rend();
                 ++dependency)
                pending.push_back(dependency->GetInstanceID());
    }
}

// One walk over the dependency graph; scriptsOnly loads just the scripts met on the way.
void ResourceManager::VisitDependencies(int instanceID, bool scriptsOnly, std::set<int>& visited) const
{
    if (visited.count(instanceID) != 0)
        return;
    const Dependency* entry = FindDependencyEntry(instanceID);
    if (entry == nullptr)
        return;
    visited.insert(instanceID);
    for (const PPtr<Object>& dependency : entry->m_Dependencies)
    {
        const int id = dependency.GetInstanceID();
        if (!scriptsOnly || GetClassIDWithoutLoadingObject(id) == kClassIDMonoScript)
            InstanceIDToObject(id);
        VisitDependencies(id, scriptsOnly, visited);
    }
}

void ResourceManager::PreloadDependencies(int instanceID) const
{
    std::set<int> scriptsVisited;
    VisitDependencies(instanceID, true, scriptsVisited);
    std::set<int> allVisited;
    VisitDependencies(instanceID, false, allVisited);
}

ResourceManager* GetResourceManagerPtr()
{
    Object* manager = GetManagerFromContext(kResourceManager);
    return manager != nullptr && manager->IsDerivedFrom(kClassIDResourceManager)
        ? static_cast<ResourceManager*>(manager)
        : nullptr;
}

ResourceManager& GetResourceManager()
{
    return *GetResourceManagerPtr();
}

IMPLEMENT_OBJECT_SERIALIZE(ResourceManager)

IMPLEMENT_OBJECT_CLASS(ResourceManager)

void RegisterClass_ResourceManager()
{
    Object::RegisterInitializeClassCallback(
        kClassIDResourceManager, &ResourceManager::RegisterClass, nullptr, nullptr, nullptr);
}
