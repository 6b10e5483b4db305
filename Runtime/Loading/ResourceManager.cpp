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
    m_DependentAssets.push_back(dependency);
    SortDependencies();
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
    if (std::find(result.begin(), result.end(), instanceID) != result.end())
        return;
    result.push_back(instanceID);
    if (const Dependency* entry = FindDependencyEntry(instanceID))
        for (const PPtr<Object>& dependency : entry->m_Dependencies)
            FindDependencies(dependency.GetInstanceID(), result);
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
