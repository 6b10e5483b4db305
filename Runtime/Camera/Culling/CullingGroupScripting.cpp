#include "Runtime/Camera/Culling/CullingGroupScripting.h"

#include "Runtime/Camera/Culling/CullingGroup.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoInitialization.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingInvocation.h"

#include <cstddef>

// The managed event struct reads these records in place: an int and two bytes, 8 bytes a record.
static_assert(sizeof(CullingGroupEvent) == 8, "the managed CullingGroupEvent is 8 bytes");
static_assert(offsetof(CullingGroupEvent, previousState) == 4 && offsetof(CullingGroupEvent, currentState) == 5,
    "the managed CullingGroupEvent's states follow its index");

void SendCullingGroupEventsToScripts(uint32_t ownerHandle, const CullingGroupEvent* events, int count)
{
    if (ownerHandle == 0 || !IsMonoRunning())
        return;
    const CoreScriptingClasses* classes = GetCoreScriptingClassesIfBuilt();
    if (classes == nullptr || classes->cullingGroupSendEvents.IsNull())
        return;
    MonoObject* owner = scripting_gchandle_get_target(ownerHandle);
    if (owner == nullptr)
        return;
    // The managed side reads the records in place for the length of the call.
    ScriptingInvocation invocation(classes->cullingGroupSendEvents);
    invocation.arguments.AddObject(owner);
    invocation.arguments.AddIntPtr(const_cast<CullingGroupEvent*>(events));
    invocation.arguments.AddInt(count);
    invocation.Invoke();
}

void FreeCullingGroupScriptingHandle(uint32_t handle)
{
    if (handle != 0 && IsMonoRunning())
        scripting_gchandle_free(handle);
}
