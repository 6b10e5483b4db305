#include "Runtime/Loading/LoadingRuntimeHooks.h"

#include "Runtime/Loading/LoadSceneHooks.h"

LoadingRuntimeHooks& GetLoadingRuntimeHooks()
{
    static LoadingRuntimeHooks s_Hooks;
    return s_Hooks;
}

LoadSceneHooks& GetLoadSceneHooks()
{
    static LoadSceneHooks s_Hooks;
    return s_Hooks;
}
