#pragma once

#include "Runtime/Core/Allocator/STLAllocator.h"
#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#include <map>
#include <set>
#include <unordered_set>
#include <vector>

// The resource folders' index: lower-case resource paths (without extension) to objects, and per
// object what it depends on, so a resource loads together with what it needs.
class ResourceManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(ResourceManager, GlobalGameManager)

    struct Dependency
    {
        DECLARE_SERIALIZE(ResourceManager_Dependency)
        PPtr<Object> m_Object;
        std::vector<PPtr<Object>> m_Dependencies;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_Object, "m_Object");
            transfer.Transfer(m_Dependencies, "m_Dependencies");
        }
    };
    typedef std::multimap<VeltoStr, PPtr<Object>> Container;
    typedef std::pair<Container::const_iterator, Container::const_iterator> Range;
    // The ids a dependency list already holds, so each is found at once however long it grows.
    typedef std::unordered_set<int, std::hash<int>, std::equal_to<int>, stl_allocator<int, kMemResource>> InstanceIDSet;

    ResourceManager(MemLabelIdentifier label, ObjectCreationMode mode)
        : GlobalGameManager(label, mode)
    {
    }
    ~ResourceManager() override;

    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }
    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The entries whose key is the path lower-cased.
    Range GetPathRange(const VeltoStr& path) const;
    Range GetAll() const { return Range(m_Container.begin(), m_Container.end()); }
    // Appends the object and, depth first, everything it depends on, each once: an id the list
    // already holds is not added again.
    void FindDependencies(int instanceID, dynamic_array<int>& result) const;
    // The same for a caller that fills one list from many objects: `listed` holds the ids of
    // `result` and is kept up to date with it.
    void FindDependencies(int instanceID, dynamic_array<int>& result, InstanceIDSet& listed) const;
    // Loads what the object depends on, scripts first; not the object itself.
    void PreloadDependencies(int instanceID) const;
    void ClearDependencyInfo() { m_DependentAssets.clear(); }

    void AddResource(const VeltoStr& path, PPtr<Object> object);
    // Keeps the list sorted by object id; an entry for an id already listed goes after it.
    void AddDependency(const Dependency& dependency);
    // Sorts the dependency list by object id (done after every read).
    void SortDependencies();

private:
    const Dependency* FindDependencyEntry(int instanceID) const;
    void VisitDependencies(int instanceID, bool scriptsOnly, std::set<int>& visited) const;

    Container m_Container;
    std::vector<Dependency> m_DependentAssets;
};

template<class TransferFunction>
void ResourceManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Container, "m_Container");
    transfer.Transfer(m_DependentAssets, "m_DependentAssets");
    if (transfer.IsReading())
        SortDependencies();
}

ResourceManager* GetResourceManagerPtr();
ResourceManager& GetResourceManager();

void RegisterClass_ResourceManager();
