#include "Modules/AI/NavMeshSettings.h"

#include "Modules/AI/NavMeshManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/AwakeFromLoadQueue.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/GarbageCollectSharedAssets.h"

IMPLEMENT_OBJECT_SERIALIZE(NavMeshSettings)
IMPLEMENT_OBJECT_CLASS(NavMeshSettings)

namespace
{
// Additive loads (and their asynchronous form) keep the current scene's managers installed, so
// the loaded scene's settings are found among its queued objects.
const int kLoadSceneAdditive = 1;
const int kLoadSceneAdditiveAsync = 5;

NavMeshSettings* FindQueuedSettings(AwakeFromLoadQueue& queue)
{
    for (int index = 0; index < AwakeFromLoadQueue::kMaxQueues; ++index)
        for (const AwakeFromLoadQueue::Item& item : queue.GetItems(index))
            if (item.object != nullptr && item.object->IsDerivedFrom(kClassIDNavMeshSettings))
                return static_cast<NavMeshSettings*>(item.object);
    return nullptr;
}

void NavMeshSceneUnloaded(int sceneHandle)
{
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->UnloadNavMeshData(sceneHandle);
}

void NavMeshSceneLoaded(int sceneHandle, AwakeFromLoadQueue& queue, SceneLoadingMode mode)
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (manager == nullptr)
        return;
    NavMeshSettings* settings = mode == kLoadSceneAdditive || mode == kLoadSceneAdditiveAsync
        ? FindQueuedSettings(queue)
        : GetNavMeshSettingsPtr();
    if (settings != nullptr)
        manager->LoadNavMeshData(sceneHandle, settings->GetNavMeshData());
}

// The mesh reads loaded tiles in place: their data must survive the unused-asset collection.
void NavMeshMarkRoots(GarbageCollectorThreadState& state)
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (manager == nullptr)
        return;
    for (int i = 0; i < manager->GetNavMeshDataCount(); ++i)
        MarkInstanceIDAsRoot(manager->GetNavMeshDataInstanceID(i), state);
}
} // namespace

NavMeshSettings::NavMeshSettings(MemLabelIdentifier label, ObjectCreationMode mode)
    : LevelGameManager(label, mode)
{
}

NavMeshSettings::~NavMeshSettings() { }

void NavMeshSettings::InitializeClass()
{
    InitializeNavMeshManager();
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.sceneUnloaded.Register(&NavMeshSceneUnloaded);
    callbacks.beforeLoadedSceneAwake.Register(&NavMeshSceneLoaded);
    callbacks.markGarbageCollectionRoots.Register(&NavMeshMarkRoots);
}

void NavMeshSettings::CleanupClass()
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.sceneUnloaded.Unregister(&NavMeshSceneUnloaded);
    callbacks.beforeLoadedSceneAwake.Unregister(&NavMeshSceneLoaded);
    callbacks.markGarbageCollectionRoots.Unregister(&NavMeshMarkRoots);
    CleanupNavMeshManager();
}

NavMeshSettings* GetNavMeshSettingsPtr()
{
    Object* manager = GetManagerFromContext(kNavMeshSettings);
    return manager != nullptr && manager->IsDerivedFrom(kClassIDNavMeshSettings)
        ? static_cast<NavMeshSettings*>(manager)
        : nullptr;
}

void RegisterClass_NavMeshSettings()
{
    Object::RegisterInitializeClassCallback(kClassIDNavMeshSettings, &NavMeshSettings::RegisterClass,
        &NavMeshSettings::InitializeClass, nullptr, &NavMeshSettings::CleanupClass);
}
