#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Loading/SerializedObjectIdentifier.h"
#include "Runtime/Serialization/ConstantString.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class AssetBundle;

// The registry of loaded bundles: by name, so that an asset's preload run can be followed into
// the bundles it depends on, and by scene name. It also turns a set of objects to load into the
// order in which the loader reads them.
//
// The tables change on the main thread and are read on the preload thread while asset and scene
// loads follow dependencies, so every access holds the manager's lock. The lock is never held
// while another lock is taken: a bundle may be destroyed under the object-creation lock, and its
// destructor comes here. Bundles found through the tables are therefore checked against the set
// of live bundles each time the lock is taken again.
class AssetBundleManager
{
public:
    struct PreloadData
    {
        int instanceID;
        SerializedObjectIdentifier identifier;
        int isScript; // -1 for a script object, 0 otherwise
    };
    static bool SortPreloadDataByIdentifier(const PreloadData& left, const PreloadData& right);

    AssetBundleManager();

    // Every bundle object reports its birth and death here.
    void AddLiveAssetBundle(const AssetBundle* bundle);

    void RegisterAssetBundle(AssetBundle* bundle);
    // Forgets the bundle's name and scenes; called when it is unloaded and when it is destroyed.
    void UnloadAssetBundle(AssetBundle* bundle);
    AssetBundle* FindAssetBundleByName(const std::string& name);
    std::string GetAssetBundleScenePath(const std::string& sceneName);

    // The bundle (itself first, then its dependencies by name) whose container knows the object,
    // after appending its run to out and copying its own dependencies; null when none knows it.
    const AssetBundle* CollectPreloadData(int instanceID, const AssetBundle* bundle,
        const std::vector<ConstantString>& dependencies, dynamic_array<int>& out,
        std::vector<ConstantString>* answeringDependencies = nullptr);
    void CollectPreloadDataDependencies(const AssetBundle* bundle, const std::vector<ConstantString>& dependencies,
        bool scriptsOnly, dynamic_array<int>& ids);
    static void AddPreloadData(int instanceID, dynamic_array<PreloadData>& out, bool scriptsOnly);

    size_t GetRegisteredNameCount();
    size_t GetRegisteredSceneCount();

private:
    void CollectPreloadDataRecursively(const AssetBundle* bundle, const std::vector<ConstantString>& dependencies,
        const dynamic_array<int>& ids, std::set<int>& visited);
    bool IsLive(const AssetBundle* bundle) const { return m_Live.count(bundle) != 0; }
    void RemoveLocked(AssetBundle* bundle);

    Mutex m_Mutex;
    std::set<const AssetBundle*> m_Live;
    std::map<std::string, AssetBundle*> m_BundlesByName; // byte order, as strcmp
    std::map<std::string, AssetBundle*> m_BundlesByScene;

    friend class AssetBundle;
    void RemoveLiveAssetBundle(AssetBundle* bundle);
};

AssetBundleManager& GetAssetBundleManager();
// Scene loads by name find the scenes of loaded streamed-scene bundles.
void InstallAssetBundleScenePaths();
void UninstallAssetBundleScenePaths();
AssetBundleManager* GetAssetBundleManagerPtr();
void CleanupAssetBundleManager();
