#include "Runtime/Player/WorldCleanup.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Logging/LogRepeating.h"
#include "Runtime/Core/Platform/PlatformTime.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Objects/Managers/DelayedCallManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Objects/SceneGraph/RuntimeSceneManager.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/PlayerQuit.h"

namespace
{
const int kKeepOutOfSceneCleanupFlag = 4;
const int kAfterLoadDelayedCalls = 16;

WorldDestroyObjectFunction s_Destroy = nullptr;
const WorldCleanupRenderingHooks* s_RenderingHooks = nullptr;

void Destroy(Object* object)
{
    if (s_Destroy != nullptr)
        s_Destroy(object, false);
    else
        Velto::DestroyObjectHighLevel(object, false);
}

bool IsGameManager(const Object& object)
{
    return object.IsDerivedFrom(kClassIDGameManager);
}

bool HasKeepFlag(const Object& object)
{
    return (object.GetHideFlags() & kKeepOutOfSceneCleanupFlag) != 0;
}
} // namespace

void SetWorldCleanupRenderingHooks(const WorldCleanupRenderingHooks* hooks)
{
    s_RenderingHooks = hooks;
}

void SetWorldDestroyObjectFunction(WorldDestroyObjectFunction destroy)
{
    s_Destroy = destroy;
}

void CollectSceneGameObjects(dynamic_array<int>& result)
{
    dynamic_array<Object*> gameObjects(kMemTempAlloc);
    Object::FindObjectsOfType(kClassIDGameObject, gameObjects);
    for (Object* object : gameObjects)
        if (!object->IsPersistent() && !HasKeepFlag(*object))
            result.push_back(object->GetInstanceID());
}

void CollectWorldObjects(dynamic_array<int>& result, bool)
{
    CollectSceneGameObjects(result);
}

void DestroyWorldObjects(const dynamic_array<int>& instanceIDs)
{
    for (int id : instanceIDs)
    {
        Object* object = Object::IDToPointer(id);
        if (object == nullptr || !object->IsDerivedFrom(kClassIDGameObject))
            continue;
        Velto::Transform* transform = static_cast<Velto::GameObject*>(object)->QueryComponentTransform();
        if (transform == nullptr || transform->GetParent() == nullptr)
            Destroy(object);
    }
    for (int id : instanceIDs)
        if (Object* object = Object::IDToPointer(id))
            Destroy(object);
    if (RuntimeSceneManager* scenes = GetSceneManagerPtr())
        scenes->UnloadAllScenesWithoutDestroyingGameObjects();
    GlobalCallbacks::Get().worldObjectsDestroyed.Invoke();
}

void DestroyWorld(bool)
{
    dynamic_array<int> ids(kMemTempAlloc);
    CollectWorldObjects(ids, false);
    DestroyWorldObjects(ids);
}

void UnloadGameScene()
{
    const double start = GetTimeSinceStartup();
    DestroyWorld(true);
    printf_console("UnloadTime: %f ms\n", (GetTimeSinceStartup() - start) * 1000.0);
}

void CleanupAfterLoad()
{
    GlobalCallbacks::Get().afterLoadCleanup.Invoke();
    // The render buffers, the device state, the managed collection, the renderers and the quality
    // settings join here with their subsystems.
    ClearRepeatingLogMessageState();
    if (Object* physics = GetManagerFromContext(kPhysicsManager))
        physics->AwakeFromLoad(kDefaultAwakeFromLoad);
    if (DelayedCallManager* delayed = GetDelayedCallManagerPtr())
        delayed->Update(kAfterLoadDelayedCalls);
}

namespace
{
void FindAllIDs(ClassIDType classID, dynamic_array<int>& ids)
{
    ids.clear();
    Object::FindInstanceIDsOfType(classID, ids);
}

// Deletes every listed object that still exists and passes the test.
template<typename Test>
void DeleteObjects(const dynamic_array<int>& ids, Test test)
{
    for (int id : ids)
    {
        Object* object = Object::IDToPointer(id);
        if (object != nullptr && test(*object))
            delete_object_internal(object);
    }
}
} // namespace

void CleanupAllObjects()
{
    GlobalCallbacks::Get().beforeShutdownObjectCleanup.Invoke();
    dynamic_array<int> ids(kMemTempAlloc);
    FindAllIDs(kClassIDGameObject, ids);
    for (int id : ids)
        if (Object* object = Object::IDToPointer(id))
            if (!object->IsPersistent() && !HasKeepFlag(*object))
                Destroy(object);
    FindAllIDs(kClassIDGameObject, ids);
    for (int id : ids)
        if (Object* object = Object::IDToPointer(id))
            if (!object->IsPersistent())
                Destroy(object);

    // Loading takes the persistent manager's lock before the creation lock, so the managers leave
    // their files before the creation lock is taken.
    if (PersistentManager* persistent = GetPersistentManagerPtr())
        for (int slot = kManagerCount - 1; slot >= 1; --slot)
            if (Object* manager = GetManagerFromContext(slot))
                persistent->MakeObjectUnpersistent(manager->GetInstanceID(), kDontDestroyFromFile);

    Object::LockObjectCreation();
    // Text generation and render buffers are flushed here by their subsystems.
    if (s_RenderingHooks != nullptr && s_RenderingHooks->didClearAllTempRenderTextures != nullptr)
        s_RenderingHooks->didClearAllTempRenderTextures();
    FindAllIDs(kClassIDObject, ids);
    DeleteObjects(ids, [](Object& object) { return !IsGameManager(object) && !HasKeepFlag(object); });
    GlobalCallbacks::Get().beforeShutdownFinalDeletion.Invoke();
    FindAllIDs(kClassIDObject, ids);
    DeleteObjects(ids, [](Object& object) { return !IsGameManager(object); });
    for (int slot = kManagerCount - 1; slot >= 1; --slot)
    {
        Object* manager = GetManagerFromContext(slot);
        if (manager == nullptr)
            continue;
        ClearManagerSlotForHostThreads(slot);
        delete_object_internal(manager);
    }
    FindAllIDs(kClassIDObject, ids);
    DeleteObjects(ids, [](Object&) { return true; });
    if (s_RenderingHooks != nullptr && s_RenderingHooks->clearAllMaterialProperties != nullptr)
        s_RenderingHooks->clearAllMaterialProperties();
    // Pending screenshots are finished here by their subsystem.
    Object::UnlockObjectCreation();
}
