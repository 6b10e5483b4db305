#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Misc/CommandLine.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/SystemInfo.h"

int g_ForcedGfxThreadingMode = 3;
int g_ForcedGfxRenderer = -1;
int g_ForcedGLLevel = 0;
int g_RequestedGLLevel = 5;

namespace
{
struct RendererRow
{
    const char* name;
    bool threadable;
};

const RendererRow kRenderers[kGfxRendererCount] = {
    { "OpenGL", true },
    { "Direct3D 9", true },
    { "Direct3D 11", true },
    { "PS3", false },
    { "Null", false },
    { "", false },
    { "Xbox 360", true },
    { "", false },
    { "OpenGL ES 2", true },
    { "", false },
    { "", false },
    { "OpenGL ES 3", true },
    { "PS Vita", true },
    { "PS4", true },
    { "Xbox One", true },
    { "PSM", false },
    { "Metal", false },
    { "OpenGL Core", true },
    { "Direct3D 12", true },
    { "Nintendo 3DS", false },
    { "Wii U", true },
};

bool IsKnownRenderer(int renderer)
{
    return renderer >= 0 && renderer < kGfxRendererCount;
}

GfxDeviceSetupHooks s_SetupHooks;
} // namespace

GfxDeviceSetupHooks& GetGfxDeviceSetupHooks()
{
    return s_SetupHooks;
}

bool IsThreadableGfxDevice(GfxDeviceRenderer renderer)
{
    return IsKnownRenderer(renderer) && kRenderers[renderer].threadable;
}

bool IsUnifiedGLRenderer(GfxDeviceRenderer renderer)
{
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x
        || renderer == kGfxRendererOpenGLCore;
}

const char* GetGfxDeviceTypeName(GfxDeviceRenderer renderer)
{
    return IsKnownRenderer(renderer) ? kRenderers[renderer].name : "Unknown device type";
}

GfxDevice* CreateRealGfxDevice(GfxDeviceRenderer renderer, bool flag)
{
    if (renderer == kGfxRendererNull)
        return s_SetupHooks.createNullDevice != nullptr ? s_SetupHooks.createNullDevice() : nullptr;
    if (!IsUnifiedGLRenderer(renderer) || s_SetupHooks.createRealDevice == nullptr)
        return nullptr;
    return s_SetupHooks.createRealDevice(renderer, flag);
}

GfxDevice* CreateClientGfxDevice(GfxDeviceRenderer renderer, unsigned flags)
{
    if ((flags & kGfxCreateDirect) != 0)
        return CreateRealGfxDevice(renderer, (flags & kGfxCreateRealDeviceFlag) != 0);
    if (s_SetupHooks.createClientDevice != nullptr)
        return s_SetupHooks.createClientDevice(renderer, flags);
    return CreateThreadedClientGfxDevice(renderer, flags);
}

GfxDevice* InitializeGfxDevice(unsigned flags)
{
    GlobalCallbacks::Get().beforeGraphicsDeviceCreated.Invoke();

    const int processors
        = s_SetupHooks.processorCount != nullptr ? s_SetupHooks.processorCount() : systeminfo::GetProcessorCount();
    bool automatic = IsHumanControllingUs() && processors > 1;
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    if (settings != nullptr && !settings->GetMTRenderingRuntime())
    {
        automatic = false;
        g_ForcedGfxThreadingMode = kGfxThreadingModeDirect;
    }
    unsigned bits;
    switch (g_ForcedGfxThreadingMode)
    {
    case 1:
        bits = kGfxCreateThreaded;
        break;
    case 2:
        bits = 0;
        break;
    case 0:
        bits = (automatic ? kGfxCreateThreaded : 0) | kGfxCreateDirect;
        break;
    default:
        bits = automatic ? kGfxCreateThreaded : 0;
        break;
    }
    bits |= flags;

    GfxDevice* device = nullptr;
    if (IsKnownRenderer(g_ForcedGfxRenderer))
    {
        const GfxDeviceRenderer forced = static_cast<GfxDeviceRenderer>(g_ForcedGfxRenderer);
        printf_console("Forcing GfxDevice: %s\n", GetGfxDeviceTypeName(forced));
        unsigned forcedBits = bits;
        if (!IsThreadableGfxDevice(forced))
            forcedBits |= kGfxCreateDirect;
        device = CreateClientGfxDevice(forced, forcedBits);
    }
    if (device == nullptr)
        device = CreateClientGfxDevice(kGfxRendererOpenGLES20, bits);
    if (device == nullptr)
        return nullptr;

    if ((bits & kGfxCreateDoNotInstall) == 0)
        SetGfxDevice(device);
    GetActiveColorSpace();
    GetGraphicsCaps().SharedCapsPostInitialize();
    TextureIdMap::Initialize();
    if (s_SetupHooks.initializeRenderTextures != nullptr)
        s_SetupHooks.initializeRenderTextures();
    return device;
}

void DestroyGfxDevice()
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return;
    VELTO_DELETE(device, kMemGfxDevice);
    SetGfxDevice(nullptr);
    GetGraphicsCaps().CleanupGraphicsCapsMemory();
    TextureIdMap::Cleanup();
    if (s_SetupHooks.cleanupRenderTextures != nullptr)
        s_SetupHooks.cleanupRenderTextures();
}

void DestroyRealGfxDevice()
{
    GfxDevice* real = GetSeparateRealGfxDevice();
    if (real == nullptr)
        return;
    VELTO_DELETE(real, kMemGfxDevice);
    SetRealGfxDevice(nullptr);
}

void ParseGfxDeviceArgs()
{
    if (HasARGV("force-gfx-direct"))
        g_ForcedGfxThreadingMode = 0;
    else if (HasARGV("force-gfx-st"))
        g_ForcedGfxThreadingMode = 2;
    else if (HasARGV("force-gfx-mt"))
        g_ForcedGfxThreadingMode = 1;

    struct Option
    {
        const char* name;
        int renderer;
        int level;
    };
    static const Option kOptions[] = {
        { "force-gles20", kGfxRendererOpenGLES20, kGfxLevelES2 },
        { "force-gles30", kGfxRendererOpenGLES3x, kGfxLevelES3 },
        { "force-gles31", kGfxRendererOpenGLES3x, kGfxLevelES31 },
        { "force-gles31aep", kGfxRendererOpenGLES3x, kGfxLevelES31AEP },
        { "force-gles", kGfxRendererOpenGLES3x, kGfxLevelES31AEP },
    };
    for (const Option& option : kOptions)
    {
        if (!HasARGV(option.name))
            continue;
        g_ForcedGfxRenderer = option.renderer;
        g_ForcedGLLevel = option.level;
    }
}

void RecreateSkinnedMeshResources()
{
    if (s_SetupHooks.unloadSkinnedMesh == nullptr || s_SetupHooks.reloadSkinnedMesh == nullptr)
        return;
    dynamic_array<Object*> renderers(kMemTempAlloc);
    Object::FindObjectsOfType(kClassIDSkinnedMeshRenderer, renderers);
    for (Object* renderer : renderers)
        s_SetupHooks.unloadSkinnedMesh(renderer);
    renderers.clear();
    Object::FindObjectsOfType(kClassIDSkinnedMeshRenderer, renderers);
    for (Object* renderer : renderers)
        s_SetupHooks.reloadSkinnedMesh(renderer);
}
