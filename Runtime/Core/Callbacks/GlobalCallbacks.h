#pragma once

#include "Runtime/Core/Callbacks/CallbackArray.h"

// The engine's event moments. Core code invokes an array at its moment and does not care who
// listens; classes and modules register in their initialisation and unregister in their clean-up.
class AwakeFromLoadQueue;
class BaseRenderer;
class Camera;
class GarbageCollectorThreadState;
class IndexList;
struct RendererCullData;
struct VeltoScene;

enum
{
    kRendererTypeCount = 11
};

// Scene loading mode as the runtime scene manager passes it (its values are defined there).
typedef int SceneLoadingMode;

struct GlobalCallbacks
{
    CallbackArray sceneLoadCompleted;
    CallbackArray managedDomainReloaded;
    CallbackArrayWithArguments<int> sceneUnloaded;
    CallbackArray worldObjectsDestroyed;
    CallbackArray loadingThreadStep;
    CallbackArrayWithArguments<int, AwakeFromLoadQueue&, SceneLoadingMode> beforeLoadedSceneAwake;
    CallbackArrayWithArguments<int, AwakeFromLoadQueue&, SceneLoadingMode> afterLoadedSceneAwake;
    CallbackArrayWithArguments<GarbageCollectorThreadState&> markGarbageCollectionRoots;
    CallbackArray afterLoadCleanup;
    CallbackArray settingsLoaded;
    CallbackArray beforeGraphicsDeviceCreated;
    CallbackArray engineGraphicsInitialized;
    CallbackArray beforeShutdownObjectCleanup;
    CallbackArray beforeShutdownFinalDeletion;
    CallbackArray managedDomainUnloading;
    CallbackArrayWithArguments<bool> playerPauseChanged;
    CallbackArray playerShuttingDown;
    CallbackArray exitingPlayMode;
    CallbackArrayWithArguments<Camera&> beforeCameraRender;
    CallbackArrayWithArguments<Camera&> beforeStandaloneCameraRender;
    CallbackArrayWithArguments<const IndexList*, const RendererCullData*> sceneCullingOutputReady;
    // Indexed by renderer type number.
    CallbackArrayWithArguments<BaseRenderer**, unsigned, const Camera*> rendererCullingOutputReady[kRendererTypeCount];
    // (message, stack trace, log type, logged on the main thread); invoked on whatever thread logs.
    CallbackArrayWithArguments<const char*, const char*, int, bool> logMessageReceived;
    CallbackArrayWithArguments<VeltoScene*, VeltoScene*> activeSceneChanged;
    CallbackArrayWithArguments<int> graphicsDeviceEvent;

    // The one record, valid from library load to exit.
    static GlobalCallbacks& Get();
};

typedef CallbackArrayWithArguments<const char*, const char*, int, bool>::Callback LogMessageReceivedCallback;
typedef CallbackArrayWithArguments<int>::Callback GraphicsDeviceEventCallback;

void RegisterUnloadDomainCallback(CallbackArray::Callback callback);
void RegisterDeviceEventCallbackImpl(GraphicsDeviceEventCallback callback);
void UnregisterDeviceEventCallbackImpl(GraphicsDeviceEventCallback callback);
