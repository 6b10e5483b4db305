#include "Modules/VR/VRModule.h"

#include "Modules/VR/VRDevice.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/PlayerPause.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/PlayerSettings.h"

#include <cstring>
#include <string_view>

namespace
{
VRDevice* s_VRDevice = nullptr;
bool s_RecreateDevice = false;
int s_RequestedDeviceType = kVRDeviceNone;
bool s_RecreateEyeTextures = false;

void VRHookFixedUpdate()
{
    if (s_VRDevice != nullptr)
        s_VRDevice->FixedUpdate();
}

void VRHookBeginFrame()
{
    if (s_VRDevice != nullptr)
        s_VRDevice->BeginFrame();
}

void VRHookUpdate()
{
    if (s_VRDevice != nullptr)
        s_VRDevice->Update();
}

void VRHookEndFrame()
{
    if (s_VRDevice != nullptr)
        s_VRDevice->EndFrame();
}

void SetDeviceHooks(bool installed)
{
    gPlayerLoopCallbacks.slots[kPlayerLoopVRFixedUpdate] = installed ? &VRHookFixedUpdate : nullptr;
    gPlayerLoopCallbacks.slots[kPlayerLoopVRBeginFrame] = installed ? &VRHookBeginFrame : nullptr;
    gPlayerLoopCallbacks.slots[kPlayerLoopVRUpdate] = installed ? &VRHookUpdate : nullptr;
    gPlayerLoopCallbacks.slots[kPlayerLoopVREndFrame] = installed ? &VRHookEndFrame : nullptr;
}

void DestroyVRDevice()
{
    if (s_VRDevice == nullptr)
        return;
    SetDeviceHooks(false);
    SetIVRDevice(nullptr);
    VELTO_DELETE(s_VRDevice, kMemVR);
    s_VRDevice = nullptr;
}

void CreateRequestedVRDeviceOnGraphics()
{
    CreateVRDevice(DetermineWhichVRDeviceIsRequested());
}

void InitializeDeviceGfxResources()
{
    if (s_VRDevice != nullptr)
        s_VRDevice->InitializeGfxResources();
}

void CleanupDeviceGfxResources()
{
    if (s_VRDevice != nullptr)
        s_VRDevice->CleanupGfxResources();
}
} // namespace

int DetermineWhichVRDeviceIsRequested()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    if (settings == nullptr)
        return kVRDeviceNone;
    const char* name = settings->virtualRealitySupported ? "oculus" : "none";
    if (settings->m_Stereoscopic3D && PlayerPrefs::GetInt("Screenmanager Stereo 3D", 1) != 0)
        name = "stereo";
    for (int type = 0; type < kVRDeviceTypeCount; ++type)
        if (std::string_view(GetVRDeviceTypeName(type)) == name)
            return type;
    return kVRDeviceNone;
}

void CreateVRDevice(int type)
{
    DestroyVRDevice();
    VRDevice* device = nullptr;
    if (type == kVRDeviceStereo)
        device = VELTO_NEW(VRDeviceStereo, kMemVR)();
    else if (type == kVRDeviceSplit)
        device = VELTO_NEW(VRDeviceSplit, kMemVR)();
    if (device != nullptr && !device->Initialize())
    {
        ErrorString(Format("[VRDevice] Initialization of device %s failed.\n", GetVRDeviceTypeName(type)).c_str());
        VELTO_DELETE(device, kMemVR);
        device = nullptr;
    }
    if (device == nullptr)
    {
        s_VRDevice = VELTO_NEW(VRDeviceNull, kMemVR)();
        SetIVRDevice(s_VRDevice);
        return;
    }
    s_VRDevice = device;
    SetIVRDevice(device);
    printf_console("[VRDevice] Successfully created device %s.\n", GetVRDeviceTypeName(type));
    SetDeviceHooks(true);
}

VRDevice* GetVRDevice()
{
    return s_VRDevice;
}

void RequestVRDevice(int type, bool force)
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    if (settings == nullptr || !settings->virtualRealitySupported)
    {
        WarningString("Virtual Reality is not supported in this project. Enable Virtual Reality Supported in Player "
                      "Settings.");
        return;
    }
    if (type < 0 || type >= kVRDeviceTypeCount)
        return;
    const int current = s_VRDevice != nullptr ? s_VRDevice->GetDeviceType() : kVRDeviceNone;
    if (type == current && !force)
        return;
    s_RequestedDeviceType = type;
    s_RecreateDevice = true;
}

void RequestVREyeTexturesRecreation()
{
    s_RecreateEyeTextures = true;
}

void RecreateRequestedVRDevice()
{
    if (!s_RecreateDevice || GetPlayerPause() == kPlayerPaused)
        return;
    if (IsGfxDevice() && static_cast<int>(GetGfxDevice().GetRenderer()) == 4)
        return;
    if (s_VRDevice != nullptr)
    {
        s_VRDevice->ExitPlayMode();
        s_VRDevice->CleanupGfxResources();
    }
    CreateVRDevice(s_RequestedDeviceType);
    s_VRDevice->InitializeGfxResources();
    s_VRDevice->EnterPlayMode();
    s_RecreateDevice = false;
    s_RecreateEyeTextures = false;
}

void VRFrameStart()
{
    if (s_VRDevice != nullptr)
    {
        const bool focus = s_VRDevice->GetApplicationHasVRFocus();
        if (focus && s_VRDevice->GetHasLostFocus())
        {
            SetPlayerPause(kPlayerRunning, true);
            s_VRDevice->SetHasLostFocus(false);
        }
        else if (!focus && !s_VRDevice->GetHasLostFocus())
        {
            s_VRDevice->SetHasLostFocus(true);
            SetPlayerPause(kPlayerPausing, true);
        }
    }
    RecreateRequestedVRDevice();
    if (s_RecreateEyeTextures && GetPlayerPause() != kPlayerPaused && s_VRDevice != nullptr
        && s_VRDevice->RecreateEyeTextures())
        s_RecreateEyeTextures = false;
    if (s_VRDevice != nullptr)
        s_VRDevice->UpdateSplashScreen();
}

void InitializeVRModule()
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.engineGraphicsInitialized.Register(&CreateRequestedVRDeviceOnGraphics);
    callbacks.engineGraphicsInitialized.Register(&InitializeDeviceGfxResources);
    callbacks.playerShuttingDown.Register(&CleanupDeviceGfxResources);
    gPlayerLoopCallbacks.slots[kPlayerLoopVRFrameStart] = &VRFrameStart;
}

void CleanupVRModule()
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.engineGraphicsInitialized.Unregister(&CreateRequestedVRDeviceOnGraphics);
    callbacks.engineGraphicsInitialized.Unregister(&InitializeDeviceGfxResources);
    callbacks.playerShuttingDown.Unregister(&CleanupDeviceGfxResources);
    if (gPlayerLoopCallbacks.slots[kPlayerLoopVRFrameStart] == &VRFrameStart)
        gPlayerLoopCallbacks.slots[kPlayerLoopVRFrameStart] = nullptr;
    DestroyVRDevice();
    s_RecreateDevice = false;
    s_RecreateEyeTextures = false;
}
