#include "Runtime/Core/Callbacks/GlobalCallbacks.h"

// Constant-initialised static storage: empty before any static constructor runs, so code that
// registers while the library loads finds it ready, and it is never torn down before exit.
static GlobalCallbacks s_GlobalCallbacks;

GlobalCallbacks& GlobalCallbacks::Get()
{
    return s_GlobalCallbacks;
}

void RegisterUnloadDomainCallback(CallbackArray::Callback callback)
{
    GlobalCallbacks::Get().managedDomainUnloading.Register(callback);
}

void RegisterDeviceEventCallbackImpl(GraphicsDeviceEventCallback callback)
{
    GlobalCallbacks::Get().graphicsDeviceEvent.Register(callback);
}

void UnregisterDeviceEventCallbackImpl(GraphicsDeviceEventCallback callback)
{
    GlobalCallbacks::Get().graphicsDeviceEvent.Unregister(callback);
}
