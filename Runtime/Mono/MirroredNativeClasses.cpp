#include "Runtime/Mono/MirroredNativeClasses.h"

#include "Runtime/Mono/SerializationCommands.h"

void* GetMirroredNativePointer(MonoObject* object)
{
    if (object == nullptr)
        return nullptr;
    void* value;
    memcpy(&value, reinterpret_cast<char*>(object) + ScriptingObjectHeaderSize(), sizeof(value));
    return value;
}

MonoObject* CreateMirroredObject(MonoClass* klass)
{
    MonoObject* object = ScriptingInstantiateObject(klass);
    if (object != nullptr)
        RuntimeObjectInitLogException(object);
    return object;
}
