#pragma once

#include <string>

// Native plug-ins: shared libraries a game ships for its scripts' native calls. On the TV they load
// only from the system's library folder, and only once their signature verifies.

struct VeltoAudioEffectDefinition;

// What the loader found in a plug-in's library; each entry may be null.
struct VeltoPluginFunctions
{
    void (*setGraphicsDevice)(void* device, int renderer, int eventType);
    void (*renderEvent)(int eventId);
    int (*getAudioEffectDefinitions)(VeltoAudioEffectDefinition*** definitions);
    void (*pluginLoad)(struct IVeltoInterfaces* interfaces);
    void (*pluginUnload)();
};

// Resolves a plug-in name to its library and loads it; returns the resolved path, or "" when the
// plug-in cannot be used. `outHandle` (may be null) receives the library handle. Each call that
// opens the library is matched by one close at unload.
const char* FindAndLoadVeltoPlugin(const char* name, void** outHandle);
// "lib<name>.so" in the plug-in folder when it exists and its signature (beside the application)
// verifies; else "".
std::string FindPluginExecutable(const char* name);
// Keeps the plug-in (once per library handle), calls its load entry and hands it the device.
void RegisterPlugin(void* handle, const VeltoPluginFunctions& functions);
// Loads the plug-ins the build settings preload, right after the settings are read.
void PluginsInitializePreloadedPlugins();
// A device event (0 initialised, 1 shutting down) to the engine's listeners and every plug-in.
void PluginsSetGraphicsDevice(void* device, int renderer, int eventType);
// A script's render event to every plug-in that takes them.
void PluginsRenderMarker(int eventId);
int PluginsGetCount();
// 0 for an index out of range or a plug-in without audio effects.
int GetAudioEffectDefinitions(int index, VeltoAudioEffectDefinition*** definitions);
// Calls each plug-in's unload entry and closes its library; once, at shut-down.
void UnloadAllPlugins();

// While it lives, the calling thread owns the real graphics device (when it did not already).
class AutoGfxDeviceAcquireThreadOwnership
{
public:
    AutoGfxDeviceAcquireThreadOwnership();
    ~AutoGfxDeviceAcquireThreadOwnership();
    AutoGfxDeviceAcquireThreadOwnership(const AutoGfxDeviceAcquireThreadOwnership&) = delete;
    AutoGfxDeviceAcquireThreadOwnership& operator=(const AutoGfxDeviceAcquireThreadOwnership&) = delete;

private:
    bool m_Acquired;
};

// The loader's fixed folder and the services it installs, as tests need them.
struct NativePluginsTest
{
    // Null goes back to "/dtv/".
    static void SetPluginFolder(const char* folder);
    // Installs the loader and the trust check into the managed runtime and the device.
    static void InstallServices();
    // Library opens not yet matched by a close.
    static int GetOpenCount();
};
