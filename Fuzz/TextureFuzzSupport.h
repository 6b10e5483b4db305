#pragma once

#include "Fuzz/FuzzSupport.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"
#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.h"

// The engine with the texture kinds registered and a recording device that can render to
// textures as the current device, made once for the texture targets.
inline RecordingGfxDevice& FuzzTextureDevice()
{
    static RecordingGfxDevice* s_Device = nullptr;
    if (s_Device == nullptr)
    {
        FuzzInitializeEngine();
        Texture2D::RegisterClass();
        RenderTexture::RegisterClass();
        Cubemap::RegisterClass();
        Texture3D::RegisterClass();
        Texture::InitializeClass();
        s_Device = new RecordingGfxDevice();
        SetGfxDevice(s_Device);
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxTextureSize = 4096;
        caps.npot = 1;
        caps.hasRenderToTexture = true;
        caps.maxRenderTextureSize = 4096;
        caps.npotRT = 1;
        caps.hasRenderToCubemap = true;
        caps.has3DTexture = true;
        caps.hasRenderTextureMipMaps = true;
        caps.hasMultiSample = true;
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
    }
    return *s_Device;
}
