#include "Platform/TV/Plugins/NativePlugins.h"

#include "Platform/TV/Plugins/ZRKVerify.h"
#include "Runtime/Audio/AudioEffectDefinitions.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Misc/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Files/FileHelpers.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/PluginInterface.h"
#include "Runtime/Mono/MonoServices.h"
#include "Runtime/Player/BuildSettings.h"

#include <dlfcn.h>
#include <map>
#include <vector>

namespace
{
const char* const kDefaultPluginFolder = "/dtv/";
// Renderers whose state a plug-in's own GL calls may have changed behind the device.
const int kRendererOpenGLES20 = 8;
const int kRendererOpenGLES3 = 11;
const int kRendererOpenGLCore = 17;
// What the preloaded plug-ins are told before the device exists.
const int kPreloadRenderer = 4;

struct Plugin
{
    void* handle;
    VeltoPluginFunctions functions;
};

// The registry: one record per distinct library handle, in load order, and the number of opens
// each handle owes a close.
struct PluginRegistry
{
    std::vector<Plugin> plugins;
    std::map<void*, int> opens;
};

PluginRegistry& Registry()
{
    static PluginRegistry s_Registry;
    return s_Registry;
}

// Name to resolved path; shared with the managed runtime's loader on any thread.
struct PluginPathNameContainer
{
    Mutex lock;
    std::map<std::string, std::string> paths;
};

PluginPathNameContainer& PathNames()
{
    static PluginPathNameContainer s_PathNames;
    return s_PathNames;
}

std::string s_PluginFolder = kDefaultPluginFolder;
// Set while PluginsSetGraphicsDevice raises the event itself, so its own fan-out is not doubled.
bool s_RaisingDeviceEvent = false;

void SendDeviceEventToPlugins(void* device, int renderer, int eventType)
{
    for (const Plugin& plugin : Registry().plugins)
        if (plugin.functions.setGraphicsDevice != nullptr)
            plugin.functions.setGraphicsDevice(device, renderer, eventType);
}

// A device that raises its own events (at creation and shut-down) reaches the plug-ins too.
void OnGraphicsDeviceEvent(int eventType)
{
    if (s_RaisingDeviceEvent || !IsGfxDevice())
        return;
    GfxDevice& device = GetRealGfxDevice();
    SendDeviceEventToPlugins(device.GetNativeGfxDevice(), device.GetRenderer(), eventType);
}

template<typename Function>
Function LookUp(void* handle, const char* name)
{
    return reinterpret_cast<Function>(dlsym(handle, name));
}

bool VerifyEngineAssembly(const std::string& path)
{
    return ZRKVerify::VerifyVeltoEngineSha1(path.c_str());
}

bool VerifySignedFile(const std::string& path, const std::string& signaturePath, bool inRuntimeFolder)
{
    return ZRKVerify::VerifyCorvaneFile(path.c_str(), signaturePath.c_str(), inRuntimeFolder);
}

// The audio layer reads the plug-ins' effect definitions through this.
const AudioEffectPluginSource kAudioEffectPluginSource = { &PluginsGetCount, &GetAudioEffectDefinitions };

void InstallPluginServices(void*)
{
    MonoServices& services = GetMonoServices();
    services.findAndLoadPlugin = &FindAndLoadVeltoPlugin;
    services.verifyEngineAssembly = &VerifyEngineAssembly;
    services.verifySignedFile = &VerifySignedFile;
    GetGfxDeviceHooks().pluginsRenderMarker = &PluginsRenderMarker;
    SetEngineDeviceEventListener(&OnGraphicsDeviceEvent);
    SetAudioEffectPluginSource(&kAudioEffectPluginSource);
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    // The preloaded plug-ins load right after the settings are read.
    if (!callbacks.settingsLoaded.IsRegistered(&PluginsInitializePreloadedPlugins))
        callbacks.settingsLoaded.Register(&PluginsInitializePreloadedPlugins);
}

RegisterRuntimeInitializeAndCleanup s_PluginServices(&InstallPluginServices, nullptr);
} // namespace

AutoGfxDeviceAcquireThreadOwnership::AutoGfxDeviceAcquireThreadOwnership()
    : m_Acquired(false)
{
    if (IsGfxDevice() && !IsRealGfxDeviceThreadOwner())
    {
        GetRealGfxDevice().AcquireThreadOwnership();
        m_Acquired = true;
    }
}

AutoGfxDeviceAcquireThreadOwnership::~AutoGfxDeviceAcquireThreadOwnership()
{
    if (m_Acquired)
        GetRealGfxDevice().ReleaseThreadOwnership();
}

std::string FindPluginExecutable(const char* name)
{
    const std::string base = GetLastPathNameComponent(std::string(name));
    const std::string fileName = AppendPathNameExtension("lib" + base, "so");
    const std::string path = s_PluginFolder + fileName;
    if (!IsFileCreated(path))
    {
        printf_console("ERROR: File does not exist %s\n", path.c_str());
        return std::string();
    }
    const std::string signature = AppendPathName(GetApplicationPath(), fileName + ".signature");
    if (ZRKVerify::VerifyCorvaneFile(path.c_str(), signature.c_str(), false))
        return path;
    printf_console("ERROR: Unable to verify file %s\n", path.c_str());
    return std::string();
}

const char* FindAndLoadVeltoPlugin(const char* name, void** outHandle)
{
    const char* path = nullptr;
    {
        PluginPathNameContainer& names = PathNames();
        Mutex::AutoLock lock(names.lock);
        auto found = names.paths.find(name);
        if (found == names.paths.end())
            found = names.paths.emplace(name, FindPluginExecutable(name)).first;
        // Map nodes stay put, so the path outlives the lock (until the map is emptied at unload).
        path = found->second.c_str();
    }
    if (path[0] == '\0' || std::string(path) == name)
        return path;

    void* handle = dlopen(path, RTLD_NOW);
    if (handle == nullptr)
    {
        const char* reason = dlerror();
        ErrorStringMsg("Couldn't open %s, error: %s", path, reason != nullptr ? reason : "");
        return path;
    }
    ++Registry().opens[handle];
    VeltoPluginFunctions functions;
    functions.setGraphicsDevice = LookUp<decltype(functions.setGraphicsDevice)>(handle, "VeltoSetGraphicsDevice");
    functions.renderEvent = LookUp<decltype(functions.renderEvent)>(handle, "VeltoRenderEvent");
    functions.getAudioEffectDefinitions
        = LookUp<decltype(functions.getAudioEffectDefinitions)>(handle, "VeltoGetAudioEffectDefinitions");
    functions.pluginLoad = LookUp<decltype(functions.pluginLoad)>(handle, "VeltoPluginLoad");
    functions.pluginUnload = LookUp<decltype(functions.pluginUnload)>(handle, "VeltoPluginUnload");
    RegisterPlugin(handle, functions);
    if (outHandle != nullptr)
        *outHandle = handle;
    return path;
}

void RegisterPlugin(void* handle, const VeltoPluginFunctions& functions)
{
    std::vector<Plugin>& plugins = Registry().plugins;
    for (const Plugin& plugin : plugins)
        if (plugin.handle == handle)
            return;
    plugins.push_back(Plugin { handle, functions });

    if (functions.pluginLoad != nullptr)
    {
        {
            AutoGfxDeviceAcquireThreadOwnership ownership;
            functions.pluginLoad(GetVeltoInterfaces());
        }
        if (IsGfxDevice())
        {
            const int renderer = GetRealGfxDevice().GetRenderer();
            if (renderer == kRendererOpenGLES20 || renderer == kRendererOpenGLES3 || renderer == kRendererOpenGLCore)
                GetRealGfxDevice().InvalidateState();
        }
    }
    if (IsGfxDevice() && functions.setGraphicsDevice != nullptr)
    {
        AutoGfxDeviceAcquireThreadOwnership ownership;
        GfxDevice& device = GetRealGfxDevice();
        functions.setGraphicsDevice(device.GetNativeGfxDevice(), device.GetRenderer(), kVeltoGfxDeviceEventInitialize);
    }
}

void PluginsInitializePreloadedPlugins()
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    if (settings == nullptr)
        return;
    for (const VeltoStr& name : settings->preloadedPlugins)
    {
        FindAndLoadVeltoPlugin(name.c_str(), nullptr);
        PluginsSetGraphicsDevice(nullptr, kPreloadRenderer, kVeltoGfxDeviceEventInitialize);
    }
}

void PluginsSetGraphicsDevice(void* device, int renderer, int eventType)
{
    s_RaisingDeviceEvent = true;
    RaiseGraphicsDeviceEvent(renderer, eventType);
    s_RaisingDeviceEvent = false;
    SendDeviceEventToPlugins(device, renderer, eventType);
}

void PluginsRenderMarker(int eventId)
{
    if (!IsGfxDevice())
        return;
    for (const Plugin& plugin : Registry().plugins)
    {
        if (plugin.functions.renderEvent == nullptr)
            continue;
        GfxDevice& device = GetRealGfxDevice();
        device.BeforePluginRender();
        plugin.functions.renderEvent(eventId);
        device.AfterPluginRender();
    }
}

int PluginsGetCount()
{
    return static_cast<int>(Registry().plugins.size());
}

int GetAudioEffectDefinitions(int index, VeltoAudioEffectDefinition*** definitions)
{
    const std::vector<Plugin>& plugins = Registry().plugins;
    if (index < 0 || index >= static_cast<int>(plugins.size())
        || plugins[index].functions.getAudioEffectDefinitions == nullptr)
        return 0;
    return plugins[index].functions.getAudioEffectDefinitions(definitions);
}

void UnloadAllPlugins()
{
    PluginRegistry& registry = Registry();
    for (const Plugin& plugin : registry.plugins)
    {
        if (plugin.functions.pluginUnload != nullptr)
            plugin.functions.pluginUnload();
        // One close for every open the loader made of this library.
        for (int opens = registry.opens[plugin.handle]; opens > 0; --opens)
            dlclose(plugin.handle);
    }
    registry.plugins.clear();
    registry.opens.clear();
    PluginPathNameContainer& names = PathNames();
    Mutex::AutoLock lock(names.lock);
    names.paths.clear();
}

void NativePluginsTest::SetPluginFolder(const char* folder)
{
    s_PluginFolder = folder != nullptr ? folder : kDefaultPluginFolder;
}

void NativePluginsTest::InstallServices()
{
    InstallPluginServices(nullptr);
}

int NativePluginsTest::GetOpenCount()
{
    int count = 0;
    for (const auto& entry : Registry().opens)
        count += entry.second;
    return count;
}
