#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Loading/LoadOperation.h"
#include "Runtime/Objects/ObjectModel/AwakeFromLoadQueue.h"
#include "Runtime/Serialization/TransferFlags.h"

struct VeltoScene;

// Loads a scene: on the preload thread its preload list, its shared assets and the scene file;
// on the main thread the time-sliceable assets in slices, then in one step the unload of the
// previous scene (when replacing), the awakening of the scene's objects in class order and the
// level-loaded message.
class LoadSceneOperation : public LoadOperation
{
public:
    enum
    {
        kReplace = 0,
        kAdditive = 1,
        kFirstScene = 2
    };

    LoadSceneOperation(VeltoScene& scene, const VeltoStr& sceneFilePath, int loadingMode, bool mustCompleteNextFrame);
    ~LoadSceneOperation() override;

    void Perform() override;
    bool IntegrateTimeSliced(int milliseconds) override;
    void IntegrateMainThread() override;
    bool MustCompleteNextFrame() override { return m_MustCompleteNextFrame; }
    bool GetAllowSceneActivation() override { return m_AllowSceneActivation.load(); }
    void SetAllowSceneActivation(bool allow) override { m_AllowSceneActivation.store(allow); }

    static TransferInstructionFlags GetTransferInstructionFlags(int loadingMode);
    // Classes integrated in time slices while the scene still loads.
    static bool IsTimeslicableAsset(int classID);

private:
    void PlayerLoadSceneFromThread();
    void CompletePreloadManagerLoadScene();
    void CompleteAwakeSequence();
    void PostLoadSceneAdditive();
    void CompleteLoadFirstScene();

    VeltoScene* m_Scene;
    VeltoStr m_SceneFilePath;
    AwakeFromLoadQueue m_AwakeQueue;
    int m_LoadingMode;
    std::atomic<bool> m_AllowSceneActivation;
    bool m_SliceDoneOnce;
    bool m_MustCompleteNextFrame;
};

// Releases unused serialized files on the preload thread, then destroys unused assets on the
// main thread; nothing else runs on the preload thread in between.
class UnloadUnusedAssetsOperation : public PreloadManagerOperation
{
public:
    explicit UnloadUnusedAssetsOperation(bool includeScripts)
        : m_IncludeScripts(includeScripts)
    {
    }
    void Perform() override;
    void IntegrateMainThread() override;
    bool GetAllowParallelExecution() override { return false; }

private:
    bool m_IncludeScripts;
};

// One reference for the caller; queued.
UnloadUnusedAssetsOperation* CreateUnloadUnusedAssetsOperation(bool includeScripts);
// Returns once the collection has run.
void UnloadUnusedAssetsImmediate(bool includeScripts);

// Installs the scene manager's loader (the operations above and the preload queue).
void InstallSceneLoadingServices();
void UninstallSceneLoadingServices();
// Asset bundles sit above loading: they install how a scene's path in a loaded bundle is found.
typedef VeltoStr (*AssetBundleScenePathFunction)(const char* sceneName);
void SetAssetBundleScenePathFunction(AssetBundleScenePathFunction function);
