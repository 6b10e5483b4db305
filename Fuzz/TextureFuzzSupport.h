#pragma once

#include "Fuzz/FuzzSupport.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.h"

// The engine with Texture2D registered and a recording device as the current device, made once
// for the texture targets.
inline RecordingGfxDevice& FuzzTextureDevice()
{
    static RecordingGfxDevice* s_Device = nullptr;
    if (s_Device == nullptr)
    {
        FuzzInitializeEngine();
        Texture2D::RegisterClass();
        Texture::InitializeClass();
        s_Device = new RecordingGfxDevice();
        SetGfxDevice(s_Device);
        GetGraphicsCaps().maxTextureSize = 4096;
        GetGraphicsCaps().npot = 1;
    }
    return *s_Device;
}
