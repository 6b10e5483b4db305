#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Objects/ObjectModel/InstanceIDMap.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Objects/ObjectModel/PersistentObjectProvider.h"
#include "Runtime/Objects/ObjectModel/ScriptingObjectBridge.h"

#include <atomic>

namespace
{
std::atomic<bool> s_DisableImmediateDestruction { false };
} // namespace

void delete_object_internal_step1(Object* object)
{
    if (object->HasEventList())
    {
        object->InvokeEvent(kWillDestroyEvent);
        object->RemoveAllEvents();
    }
    const int instanceID = object->GetInstanceID();
    Object::EraseObjectFromMap(instanceID);
    if (Object::DestroyedObjectCallback callback = Object::GetDestroyedCallback())
        callback(instanceID);
    object->MainThreadCleanup();
    object->SetInstanceID(0);
    if (ScriptingObjectPtr wrapper = object->GetCachedScriptingObject())
    {
        if (ScriptingObjectBridge* bridge = GetScriptingObjectBridge())
            bridge->SetInstanceIDOnScriptingWrapper(wrapper, 0);
        object->SetCachedScriptingObject(nullptr);
    }
}

void delete_object_internal_step2(Object* object)
{
    const MemLabelIdentifier label = object->GetMemoryLabel();
    object->~Object();
    velto_free(object, label);
}

void delete_object_internal(Object* object)
{
    if (object == nullptr)
        return;
    delete_object_internal_step1(object);
    delete_object_internal_step2(object);
}

void UnloadObject(Object* object)
{
    if (object == nullptr)
        return;
    {
        Mutex::AutoLock lock(gCreateObjectMutex);
        delete_object_internal_step1(object);
    }
    // As a batch deletion does: once out of the id map nothing finds the object, so its destructor
    // runs without the creation lock and may take others (a bundle releases its files under the
    // loader's lock, which loading holds while it takes the creation lock).
    delete_object_internal_step2(object);
}

void DestroySingleObject(Object* object)
{
    if (object == nullptr)
        return;
    if (object->IsPersistent())
    {
        if (PersistentObjectProvider* provider = GetPersistentObjectProvider())
            provider->MakeObjectUnpersistent(object->GetInstanceID(), kDestroyFromFile);
    }
    Mutex::AutoLock lock(gCreateObjectMutex);
    delete_object_internal(object);
}

void DestroyWithoutLoadingButDontDestroyFromFile(int instanceID)
{
    if (PersistentObjectProvider* provider = GetPersistentObjectProvider())
        provider->MakeObjectUnpersistent(instanceID, kDontDestroyFromFile);
    if (Object* object = Object::IDToPointer(instanceID))
        UnloadObject(object);
}

void SetDisableImmediateDestruction(bool disable)
{
    s_DisableImmediateDestruction.store(disable);
}

bool GetDisableImmediateDestruction()
{
    return s_DisableImmediateDestruction.load();
}
