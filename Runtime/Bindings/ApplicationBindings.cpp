// Application: the embedding host and the log forwarding to managed handlers.
#include "VeltoEngineApplicationBindings.gen.h"

#include "Runtime/Mono/MonoRuntimeAdditions.h"
#include "Runtime/Mono/ScriptingLogCallback.h"

MonoString* Application_Get_Custom_PropEmbeddingHostName()
{
    return mono_velto_get_embeddinghostname();
}

void Application_CUSTOM_SetLogCallbackDefined(bool defined)
{
    SetManagedLogCallbackDefined(defined);
}
