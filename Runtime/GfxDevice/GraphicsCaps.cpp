#include "Runtime/GfxDevice/GraphicsCaps.h"

GraphicsCaps::GraphicsCaps()
    : maxRenderTextureSize(2048)
    , glLevel(kGfxLevelUninitialized)
    , hasES2Compatibility(false)
    , hasES3Compatibility(false)
    , hasES31Compatibility(false)
    , hasNativeQuads(false)
    , hasRenderToTexture(true)
    , hasInstancing(false)
    , hasIndirectDraw(false)
    , hasGenericAttributes(false)
    , useDynamicBufferForImmediate(true)
    , usesOpenGLConventions(true)
    , hasComputeShaders(false)
    , supportedShaderChannelMask((1u << kShaderChannelCount) - 1)
{
}

void GraphicsCaps::CleanupGraphicsCapsMemory() { }

void GraphicsCaps::SharedCapsPostInitialize() { }

GraphicsCaps& GetGraphicsCaps()
{
    static GraphicsCaps s_Caps;
    return s_Caps;
}
