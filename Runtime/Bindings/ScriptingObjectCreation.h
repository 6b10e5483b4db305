#pragma once

// The Internal_Create calls' one shape: a new native object of class T under the base-object label
// with a fresh instance id, reset, tied to the managed object the script constructed, then awoken
// as created by code.
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Serialization/ObjectCreationMode.h"

template<class T, class Prepare>
T* CreateNativeForScript(MonoObject* wrapper, Prepare prepare)
{
    T* object = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(object);
    object->Reset();
    prepare(*object);
    Scripting::ConnectScriptingWrapperToObject(wrapper, object);
    object->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return object;
}

template<class T>
T* CreateNativeForScript(MonoObject* wrapper)
{
    return CreateNativeForScript<T>(wrapper, [](T&) {});
}
