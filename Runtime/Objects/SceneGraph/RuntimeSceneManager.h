#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Identifiers/VeltoGUID.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#include <set>

struct VeltoScene;
class LoadSceneOperation;
namespace Velto
{
class GameObject;
}

// Keeper of every scene: the scene list in creation order, the active scene (whose level managers
// sit in the manager context and which receives new roots), the stack of scenes being integrated
// after loading, and the objects that survive scene changes. Main thread only.
class RuntimeSceneManager
{
public:
    // Passed through to the load operation: 0 replaces every loaded scene, 1 adds the scene,
    // 2 loads the first scene at start-up. 0 and 3 are followed by an unload of unused assets.
    typedef int LoadingMode;
    enum
    {
        kLoadSceneReplace = 0,
        kLoadSceneAdditive = 1,
        kLoadSceneFirst = 2
    };

    // The newest instance is the one GetSceneManager answers until it is destroyed.
    RuntimeSceneManager();
    virtual ~RuntimeSceneManager();

    virtual VeltoScene* GetScene(int handle);
    // Moves every root of source behind destination's roots, then unloads and removes source.
    virtual bool MergeScenes(VeltoScene& source, VeltoScene& destination);

    VeltoScene* CreateScene();
    bool PrepareNewBootstrapScene();
    LoadSceneOperation* LoadSceneAsync(const VeltoStr& path, const VeltoStr& fileToLoad,
        const VeltoStr& sharedAssetsPath, const VeltoGUID& guid, int buildIndex, LoadingMode mode,
        bool mustCompleteNextFrame, VeltoScene*& scene);
    LoadSceneOperation* LoadSceneAsyncInto(
        VeltoScene& scene, const VeltoStr& fileToLoad, LoadingMode mode, bool mustCompleteNextFrame);
    VeltoScene* LoadScene(const VeltoStr& path, const VeltoStr& fileToLoad, const VeltoStr& sharedAssetsPath,
        const VeltoGUID& guid, int buildIndex, LoadingMode mode);
    void BeginIntegrateMainThread(VeltoScene* scene);
    void EndIntegrateMainThread();

    // The active scene; while none is set, the scene being integrated; else null.
    VeltoScene* GetActiveScene() const;
    // The scene a new or loaded root joins: the one being integrated, else the active one.
    VeltoScene* GetIntegratingOrActiveScene() const;
    bool SetActiveScene(VeltoScene& scene);

    bool UnloadScene(VeltoScene* scene);
    bool RemoveScene(VeltoScene* scene);
    bool UnloadAndRemoveScene(VeltoScene* scene);
    // Forgets every scene that is not still loading; their game objects stay alive.
    void UnloadAllScenesWithoutDestroyingGameObjects();

    bool DontDestroyOnLoad(Object& object);
    void CollectDontDestroyOnLoadObjects(std::set<int>& instanceIDs);
    void ClearDontDestroyOnLoad() { m_DontDestroyOnLoad.clear(); }
    int GetDontDestroyOnLoadCount() const { return static_cast<int>(m_DontDestroyOnLoad.size()); }

    void GetScenes(const dynamic_array<int>& handles, dynamic_array<VeltoScene*>& scenes);
    void GetLoadedScenes(dynamic_array<VeltoScene*>& scenes) const;
    int GetLoadedSceneCount() const;
    int GetSceneCount() const { return static_cast<int>(m_Scenes.size()); }
    VeltoScene* GetSceneAt(int index) const { return m_Scenes[index]; }
    VeltoScene* FindSceneByPath(const char* path) const;
    VeltoScene* FindSceneByBuildIndex(int buildIndex) const;
    VeltoScene* FindSceneByName(const char* name) const;
    bool IsLevelManagerOwnedByScene(const Object* manager) const;

    RuntimeSceneManager(const RuntimeSceneManager&) = delete;
    RuntimeSceneManager& operator=(const RuntimeSceneManager&) = delete;

private:
    int FindSceneIndex(const VeltoScene* scene) const;
    void DeleteScene(VeltoScene* scene);

    dynamic_array<VeltoScene*> m_Scenes;
    VeltoScene* m_ActiveScene;
    dynamic_array<VeltoScene*> m_IntegrationStack;
    dynamic_array<PPtr<Velto::GameObject>> m_DontDestroyOnLoad;
    RuntimeSceneManager* m_PreviousInstance;
};

RuntimeSceneManager& GetSceneManager();
// Null before start-up has made the scene manager.
RuntimeSceneManager* GetSceneManagerPtr();
