#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"

struct VeltoScene;
class LoadSceneOperation;

// What the scene manager needs of the asset-loading layer: its scene-load operation, the
// preload queue, the unload of unreferenced assets and the asset-bundle scene paths. The loading
// layer installs its implementation; without one, scenes can be created but not loaded.
class SceneLoadingServices
{
public:
    virtual ~SceneLoadingServices() { }

    // Makes a load operation for the scene (file, mode, must-complete-next-frame flag), adds it
    // to the preload queue and hands the caller one reference to it.
    virtual LoadSceneOperation* QueueLoadSceneOperation(
        VeltoScene& scene, const VeltoStr& fileToLoad, int mode, bool mustCompleteNextFrame)
        = 0;
    // Drops the caller's reference to an operation.
    virtual void ReleaseOperation(LoadSceneOperation* operation) = 0;
    // Queues an unload of every asset that nothing references.
    virtual void QueueUnloadUnusedAssets() = 0;
    // Runs preload steps on the main thread until nothing is queued or loading.
    virtual void WaitForAllAsyncOperationsToComplete() = 0;
    // The path of the scene of that name in a loaded asset bundle, or empty.
    virtual VeltoStr GetAssetBundleScenePath(const char* name) = 0;
    virtual bool HasMemoryOrCachedSerializedFile(const VeltoStr& path) = 0;
};

SceneLoadingServices* GetSceneLoadingServices();
void SetSceneLoadingServices(SceneLoadingServices* services);
