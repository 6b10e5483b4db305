#include "Runtime/Mono/TrackedReference.h"

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptingBackend.h"

namespace Scripting
{
MonoObject* TrackedReferenceBaseToScriptingObjectImpl(TrackedReferenceBase* reference, MonoClass* klass)
{
    if (reference == nullptr)
        return nullptr;
    if (reference->m_MonoObjectReference != 0)
    {
        const uint32_t handle = static_cast<uint32_t>(reference->m_MonoObjectReference);
        if (MonoObject* target = scripting_gchandle_get_target(handle))
            return target;
        scripting_gchandle_free(handle);
        reference->m_MonoObjectReference = 0;
    }
    MonoObject* object = scripting_object_new(klass);
    if (object == nullptr)
        return nullptr;
    reference->m_MonoObjectReference = static_cast<int>(scripting_gchandle_new(object));
    // The managed class's first field is the pointer back to the native object.
    *reinterpret_cast<TrackedReferenceBase**>(reinterpret_cast<char*>(object) + sizeof(MonoObject)) = reference;
    return object;
}

void ReleaseTrackedReference(TrackedReferenceBase& reference)
{
    if (reference.m_MonoObjectReference == 0)
        return;
    const uint32_t handle = static_cast<uint32_t>(reference.m_MonoObjectReference);
    if (MonoObject* target = scripting_gchandle_get_target(handle))
        *reinterpret_cast<TrackedReferenceBase**>(reinterpret_cast<char*>(target) + sizeof(MonoObject)) = nullptr;
    scripting_gchandle_free(handle);
    reference.m_MonoObjectReference = 0;
}
} // namespace Scripting
