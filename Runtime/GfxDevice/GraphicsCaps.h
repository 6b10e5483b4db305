#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// The engine-wide capability record, decided once when the device starts and read ever after.
// It lives with the device because the device reads it; the shader layer and the OpenGL ES device
// complete its fields.
struct GraphicsCaps
{
    GraphicsCaps();

    int maxRenderTextureSize;
    GfxDeviceLevelGL glLevel;
    bool hasES2Compatibility;
    bool hasES3Compatibility;
    bool hasES31Compatibility;
    bool hasNativeQuads;
    bool hasRenderToTexture;
    bool hasInstancing;
    bool hasIndirectDraw;
    // Off on this platform: immediate mode binds its channels to the fixed components.
    bool hasGenericAttributes;
    // Set by the constructor and never cleared: immediate geometry uses the dynamic buffer.
    bool useDynamicBufferForImmediate;
    bool usesOpenGLConventions;
    bool hasComputeShaders;
    // Bit c set when shader channel c can be fed.
    unsigned supportedShaderChannelMask;

    // Frees the record's dynamic memory at device destruction.
    void CleanupGraphicsCapsMemory();
    // Finishes the fields that depend on the created device; called once after creation.
    void SharedCapsPostInitialize();
};

GraphicsCaps& GetGraphicsCaps();
