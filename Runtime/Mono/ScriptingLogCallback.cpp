#include "Runtime/Mono/ScriptingLogCallback.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingInvocation.h"

namespace
{
// Set while this thread runs the managed handler: what the handler logs goes no further.
thread_local bool t_InManagedHandler = false;
} // namespace

void ForwardLogMessageToManaged(const char* message, const char* stackTrace, int logType, bool mainThread)
{
    if (t_InManagedHandler || !scripting_thread_is_attached())
        return;
    const CoreScriptingClasses* core = GetCoreScriptingClassesIfBuilt();
    if (core == nullptr || core->callLogCallback.IsNull())
        return;
    t_InManagedHandler = true;
    ScriptingInvocation invocation(core->callLogCallback);
    invocation.arguments.AddString(message != nullptr ? message : "");
    invocation.arguments.AddString(stackTrace != nullptr ? stackTrace : "");
    invocation.arguments.AddInt(logType);
    invocation.arguments.AddBoolean(mainThread);
    invocation.Invoke();
    t_InManagedHandler = false;
}

void SetManagedLogCallbackDefined(bool defined)
{
    auto& callbacks = GlobalCallbacks::Get().logMessageReceived;
    if (defined && !callbacks.IsRegistered(&ForwardLogMessageToManaged))
        callbacks.Register(&ForwardLogMessageToManaged);
    else if (!defined && callbacks.IsRegistered(&ForwardLogMessageToManaged))
        callbacks.Unregister(&ForwardLogMessageToManaged);
}

bool IsManagedLogCallbackDefined()
{
    return GlobalCallbacks::Get().logMessageReceived.IsRegistered(&ForwardLogMessageToManaged);
}
