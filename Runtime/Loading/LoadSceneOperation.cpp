#include "Runtime/Loading/LoadSceneOperation.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Loading/LoadProgress.h"
#include "Runtime/Loading/LoadSceneHooks.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ClassAnswerCache.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Objects/SceneGraph/GarbageCollectSharedAssets.h"
#include "Runtime/Objects/SceneGraph/RuntimeSceneManager.h"
#include "Runtime/Objects/SceneGraph/SceneLoadingServices.h"
#include "Runtime/Objects/SceneGraph/VeltoScene.h"

#include <set>

namespace
{
const int kDontSaveInBuildFlag = 4;
const TransferInstructionFlags kLoadingSceneFlag = 0x10000000;

// What the scene load asks of each object's class before reading.
enum SceneClassKind : uint8_t
{
    kGlobalManagerClass = 1,
    kTimeslicableClass = 2
};

uint8_t SceneClassKindOf(int classID)
{
    return (Object::IsDerivedFromClassID(classID, kClassIDGlobalGameManager) ? kGlobalManagerClass : 0)
        | (LoadSceneOperation::IsTimeslicableAsset(classID) ? kTimeslicableClass : 0);
}
} // namespace

LoadSceneOperation::LoadSceneOperation(
    VeltoScene& scene, const VeltoStr& sceneFilePath, int loadingMode, bool mustCompleteNextFrame)
    : m_Scene(&scene)
    , m_SceneFilePath(sceneFilePath)
    , m_AwakeQueue(kMemSerialization)
    , m_LoadingMode(loadingMode)
    , m_AllowSceneActivation(true)
    , m_SliceDoneOnce(false)
    , m_MustCompleteNextFrame(mustCompleteNextFrame)
{
}

LoadSceneOperation::~LoadSceneOperation()
{
    RuntimeSceneManager* scenes = GetSceneManagerPtr();
    if (m_Scene != nullptr && scenes != nullptr && m_Scene->GetLoadingState() == VeltoScene::kLoading)
        scenes->RemoveScene(m_Scene);
}

TransferInstructionFlags LoadSceneOperation::GetTransferInstructionFlags(int loadingMode)
{
    return loadingMode == 0 || loadingMode == 1 || loadingMode == 2 || loadingMode == 4 ? kLoadingSceneFlag : 0;
}

bool LoadSceneOperation::IsTimeslicableAsset(int classID)
{
    return Object::IsDerivedFromClassID(classID, kClassIDMaterial)
        || Object::IsDerivedFromClassID(classID, kClassIDSprite)
        || Object::IsDerivedFromClassID(classID, kClassIDAnimationClip)
        || Object::IsDerivedFromClassID(classID, kClassIDTexture)
        || Object::IsDerivedFromClassID(classID, kClassIDMesh);
}

void LoadSceneOperation::Perform()
{
    PersistentManager& manager = GetPersistentManager();
    const VeltoStr sharedAssetsPath = m_Scene->GetSharedAssetsPath();

    // The preload list: the PreloadData of the shared assets, local id 1.
    dynamic_array<int> preloaded(kMemTempAlloc);
    if (!sharedAssetsPath.empty())
    {
        const int id = manager.GetInstanceIDFromPathAndFileID(sharedAssetsPath, 1);
        Object* object = Object::IDToPointerThreadSafe(id);
        if (object == nullptr)
            object = manager.ReadObjectThreaded(id);
        if (PreloadData* preloadData = dynamic_pptr_cast<PreloadData>(object))
            preloadData->GetInstanceIDArray(preloaded);
    }

    // The scene's own file and the shared assets file it reads first: a file refused as it opens
    // says why, or its objects would only be missing later with no word of the file.
    const VeltoStr* const readFirst[] = { &m_SceneFilePath, &sharedAssetsPath };
    for (const VeltoStr* path : readFirst)
    {
        const VeltoStr error = path->empty() ? VeltoStr() : manager.GetLoadErrorMessageFromPath(*path);
        if (!error.empty())
            ErrorString(error.c_str());
    }

    // The scene's objects in file order without the global managers; C holds the positions of
    // those that are not integrated in slices.
    dynamic_array<long long> sceneIDs(kMemTempAlloc);
    dynamic_array<int> notSliced(kMemTempAlloc);
    {
        manager.Lock();
        dynamic_array<long long> allIDs(kMemTempAlloc);
        dynamic_array<int> classIDs(kMemTempAlloc);
        manager.GetAllFileIDsAndClassIDsFromPath(m_SceneFilePath, allIDs, classIDs);
        ClassAnswerCache kinds(&SceneClassKindOf);
        for (size_t i = 0; i < allIDs.size(); ++i)
        {
            const uint8_t kind = kinds.Answer(classIDs[i]);
            if ((kind & kGlobalManagerClass) != 0)
                continue;
            if ((kind & kTimeslicableClass) == 0)
                notSliced.push_back(static_cast<int>(sceneIDs.size()));
            sceneIDs.push_back(allIDs[i]);
        }
        manager.Unlock();
    }

    LoadProgress progress(&m_Progress, 0.9f, static_cast<float>(preloaded.size() + sceneIDs.size()));
    progress.AddCallback(
        &TimeSliceAwakeFromLoadQueue::AddToTimeSliceAwakeFromLoadQueueProgressCallback, &m_TimeSliceQueue);
    manager.LoadObjectsThreaded(preloaded.data(), static_cast<int>(preloaded.size()), progress);
    if (!sharedAssetsPath.empty())
        manager.LoadFileCompletelyThreaded(sharedAssetsPath, nullptr, nullptr, -1, false, progress);
    manager.ExtractTimeSliceAwakeFromLoadQueue(m_TimeSliceQueue);

    manager.Lock();
    dynamic_array<int> instanceIDs(sceneIDs.size(), kMemTempAlloc);
    manager.LoadFileCompletelyThreaded(
        m_SceneFilePath, sceneIDs.data(), instanceIDs.data(), static_cast<int>(sceneIDs.size()), true, progress);
    dynamic_array<int> awakeIDs(kMemTempAlloc);
    for (int position : notSliced)
        awakeIDs.push_back(instanceIDs[position]);
    manager.ExtractAwakeFromLoadQueue(awakeIDs.data(), static_cast<unsigned>(awakeIDs.size()), m_AwakeQueue);
    manager.ExtractTimeSliceAwakeFromLoadQueue(m_TimeSliceQueue);
    // Files from the data folder are released; bundle files stay open.
    if (!manager.HasMemoryOrCachedSerializedFile(m_SceneFilePath))
        manager.UnloadStream(m_SceneFilePath, true);
    if (!sharedAssetsPath.empty() && !manager.HasMemoryOrCachedSerializedFile(sharedAssetsPath))
        manager.UnloadStream(sharedAssetsPath, true);
    manager.Unlock();
    SetProgress(0.9f);
}

bool LoadSceneOperation::IntegrateTimeSliced(int milliseconds)
{
    if (!LoadOperation::IntegrateTimeSliced(milliseconds))
        return false;
    if (m_SliceDoneOnce)
        return true;
    if (GetStatus() != kPerformed)
        return true;
    // One more call ends this frame's integration: the scene completes on a following one.
    m_SliceDoneOnce = true;
    return false;
}

void LoadSceneOperation::IntegrateMainThread()
{
    RuntimeSceneManager& scenes = GetSceneManager();
    scenes.BeginIntegrateMainThread(m_Scene);
    LoadOperation::IntegrateMainThread();
    switch (m_LoadingMode)
    {
    case kReplace:
        PlayerLoadSceneFromThread();
        break;
    case kAdditive:
    case 5:
        PostLoadSceneAdditive();
        break;
    case kFirstScene:
        CompleteLoadFirstScene();
        break;
    default:
        break;
    }
    scenes.EndIntegrateMainThread();
    m_Scene = nullptr;
    m_AwakeQueue.Clear();
    m_TimeSliceQueue.CleanupMemory();
    SetProgress(1.0f);
}

void LoadSceneOperation::PlayerLoadSceneFromThread()
{
    std::set<int> survivors;
    GetSceneManager().CollectDontDestroyOnLoadObjects(survivors);
    dynamic_array<int> marked(kMemTempAlloc);
    for (int id : survivors)
    {
        Object* object = Object::IDToPointer(id);
        if (object == nullptr || (object->GetHideFlags() & kDontSaveInBuildFlag) != 0)
            continue;
        marked.push_back(id);
        object->SetHideFlags(object->GetHideFlags() | kDontSaveInBuildFlag);
    }
    LoadSceneHooks& hooks = GetLoadSceneHooks();
    if (hooks.unloadGameScene != nullptr)
        hooks.unloadGameScene();
    for (int id : marked)
        if (Object* object = Object::IDToPointer(id))
            object->SetHideFlags(object->GetHideFlags() & ~kDontSaveInBuildFlag);

    CompletePreloadManagerLoadScene();
    if (m_LoadingMode != kFirstScene)
    {
        MessageData data;
        data.SetData(m_Scene->GetBuildIndex(), MessageIdentifier::kIntParameter);
        Velto::SendMessageToEveryone(kSceneWasLoaded, data);
    }
    GlobalCallbacks::Get().sceneLoadCompleted.Invoke();
    if (hooks.didFinishLoadingScene != nullptr)
        hooks.didFinishLoadingScene();
}

void LoadSceneOperation::CompletePreloadManagerLoadScene()
{
    LoadSceneHooks& hooks = GetLoadSceneHooks();
    if (hooks.resetInput != nullptr)
        hooks.resetInput();
    m_AwakeQueue.RegisterObjectInstanceIDs();
    CompleteAwakeSequence();
    if (hooks.cleanupAfterLoad != nullptr)
        hooks.cleanupAfterLoad();
}

void LoadSceneOperation::CompleteAwakeSequence()
{
    m_Scene->ExtractLevelGameManagers(m_AwakeQueue);
    if (m_LoadingMode != kAdditive && m_LoadingMode != 5)
        m_Scene->RegisterLevelGameManagersWithManagerContext();
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.beforeLoadedSceneAwake.Invoke(m_Scene->GetHandle(), m_AwakeQueue, m_LoadingMode);
    m_AwakeQueue.PersistentManagerAwakeFromLoad();
    callbacks.afterLoadedSceneAwake.Invoke(m_Scene->GetHandle(), m_AwakeQueue, m_LoadingMode);
}

void LoadSceneOperation::PostLoadSceneAdditive()
{
    m_AwakeQueue.RegisterObjectInstanceIDs();
    CompleteAwakeSequence();
}

void LoadSceneOperation::CompleteLoadFirstScene()
{
    PlayerLoadSceneFromThread();
    if (Object* physics = GetManagerFromContext(kPhysicsManager))
        physics->AwakeFromLoad(kDefaultAwakeFromLoad);
}

// ---- unused assets ----

void UnloadUnusedAssetsOperation::Perform()
{
    GetPersistentManager().UnloadNonDirtyStreams();
}

void UnloadUnusedAssetsOperation::IntegrateMainThread()
{
    GarbageCollectSharedAssets(m_IncludeScripts);
    SetProgress(1.0f);
}

UnloadUnusedAssetsOperation* CreateUnloadUnusedAssetsOperation(bool includeScripts)
{
    UnloadUnusedAssetsOperation* operation = VELTO_NEW(UnloadUnusedAssetsOperation, kMemSerialization)(includeScripts);
    GetPreloadManager().AddToQueue(operation);
    return operation;
}

void UnloadUnusedAssetsImmediate(bool includeScripts)
{
    UnloadUnusedAssetsOperation* operation = CreateUnloadUnusedAssetsOperation(includeScripts);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    operation->Release();
}

// ---- the scene manager's loader ----

namespace
{
std::atomic<AssetBundleScenePathFunction> s_AssetBundleScenePath { nullptr };

class PreloadSceneLoadingServices : public SceneLoadingServices
{
public:
    LoadSceneOperation* QueueLoadSceneOperation(
        VeltoScene& scene, const VeltoStr& fileToLoad, int mode, bool mustCompleteNextFrame) override
    {
        LoadSceneOperation* operation
            = VELTO_NEW(LoadSceneOperation, kMemSerialization)(scene, fileToLoad, mode, mustCompleteNextFrame);
        GetPreloadManager().AddToQueue(operation);
        return operation;
    }
    void ReleaseOperation(LoadSceneOperation* operation) override { operation->Release(); }
    void QueueUnloadUnusedAssets() override { CreateUnloadUnusedAssetsOperation(true)->Release(); }
    void WaitForAllAsyncOperationsToComplete() override { GetPreloadManager().WaitForAllAsyncOperationsToComplete(); }
    VeltoStr GetAssetBundleScenePath(const char* name) override
    {
        const AssetBundleScenePathFunction function = s_AssetBundleScenePath.load(std::memory_order_acquire);
        return function != nullptr && name != nullptr ? function(name) : VeltoStr();
    }
    bool HasMemoryOrCachedSerializedFile(const VeltoStr& path) override
    {
        return GetPersistentManager().HasMemoryOrCachedSerializedFile(path);
    }
};

PreloadSceneLoadingServices s_SceneLoadingServices;
} // namespace

void InstallSceneLoadingServices()
{
    SetSceneLoadingServices(&s_SceneLoadingServices);
}

void SetAssetBundleScenePathFunction(AssetBundleScenePathFunction function)
{
    s_AssetBundleScenePath.store(function, std::memory_order_release);
}

void UninstallSceneLoadingServices()
{
    if (GetSceneLoadingServices() == &s_SceneLoadingServices)
        SetSceneLoadingServices(nullptr);
}
