#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/GfxDevice/GfxDevice.h"

#include <pthread.h>

namespace
{
GfxDevice* s_MainDevice = nullptr;
GfxDevice* s_RealDevice = nullptr;
Thread::ThreadID s_RealDeviceOwner;
bool s_HasRealDeviceOwner = false;
GfxThreadingMode s_ThreadingMode = kGfxThreadingModeDirect;
GfxDeviceHooks s_Hooks;
} // namespace

GfxDevice& GetGfxDevice()
{
    return *s_MainDevice;
}

GfxDevice& GetMainThreadGfxDevice()
{
    return *s_MainDevice;
}

GfxDevice* GetUncheckedGfxDevice()
{
    return s_MainDevice;
}

bool IsGfxDevice()
{
    return s_MainDevice != nullptr;
}

bool IsNullGfxDevice()
{
    return s_MainDevice != nullptr && s_MainDevice->GetRenderer() == kGfxRendererNull;
}

void SetGfxDevice(GfxDevice* device)
{
    s_MainDevice = device;
}

GfxDevice& GetRealGfxDevice()
{
    return s_RealDevice != nullptr ? *s_RealDevice : *s_MainDevice;
}

GfxDevice* GetUncheckedRealGfxDevice()
{
    return s_RealDevice != nullptr ? s_RealDevice : s_MainDevice;
}

GfxDevice* GetSeparateRealGfxDevice()
{
    return s_RealDevice;
}

void SetRealGfxDevice(GfxDevice* device)
{
    s_RealDevice = device;
    SetRealGfxDeviceThreadOwnership();
}

void SetRealGfxDeviceThreadOwnership()
{
    s_RealDeviceOwner = Thread::GetCurrentThreadID();
    s_HasRealDeviceOwner = true;
}

bool IsRealGfxDeviceThreadOwner()
{
    if (s_RealDevice == nullptr)
        return true;
    return s_HasRealDeviceOwner && pthread_equal(s_RealDeviceOwner, Thread::GetCurrentThreadID()) != 0;
}

void SetGfxThreadingMode(GfxThreadingMode mode)
{
    s_ThreadingMode = mode;
}

GfxThreadingMode GetGfxThreadingMode()
{
    return s_ThreadingMode;
}

GfxDeviceHooks& GetGfxDeviceHooks()
{
    return s_Hooks;
}
