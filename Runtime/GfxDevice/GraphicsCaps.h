#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/TextureTypes.h"

#include <string>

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

    // What the OpenGL ES device reads from the driver and decides at start-up.
    std::string rendererString;
    std::string vendorString;
    std::string driverVersionString;
    std::string fixedVersionString;
    std::string driverLibraryString;
    int vendorID = 0;
    int rendererID = 0;
    int shaderCaps = 0;
    int vertexFormatMask = 0;
    float videoMemoryMB = 0;
    int maxVSyncCount = 0;
    int maxAnisotropy = 1;
    int maxTexUnits = 0;
    int maxTexImageUnits = 0;
    int maxTexCoords = 0;
    int maxTextureSize = 0;
    int maxCubeMapSize = 0;
    int maxRenderbufferSize = 0;
    int maxMRTs = 1;
    // 0 none, 1 restricted, 2 full.
    int npot = 0;
    int npotRT = 0;
    int hasSparseTextures = 0;
    bool usesOpenGLTextureCoords = false;
    bool hasMRTMixedBitDepth = false;
    bool hasAnisoFilter = false;
    bool hasMipLevelBias = false;
    bool hasMipMaxLevel = false;
    bool hasStereo = false;
    bool hasMultiSample = false;
    bool hasMultiSampleAutoResolve = false;
    bool hasFullBlendFactors = false;
    bool hasSeparateAlphaBlend = false;
    bool hasBlendSub = false;
    bool hasBlendMinMax = false;
    bool hasBlendAdvanced = false;
    bool hasBlendAdvancedCoherent = false;
    bool hasS3TCCompression = false;
    bool hasTimerQuery = false;
    bool hasRenderTextureMipMaps = false;
    bool isOpenGLES = false;
    bool isOpenGLES2 = false;
    bool isDesktopGL = false;
    bool has3DTexture = false;
    bool hasSRGBReadWrite = false;
    bool srgbWriteFollowsTarget = false;
    bool requiresSRGBBlitDisable = false;
    bool legacyFeatureFlag = true;
    bool hasRenderToCubemap = false;
    bool hasRenderTo3D = false;
    bool hasStencil = false;
    bool hasShadows = false;
    bool hasRawShadowDepthSampling = false;
    bool hasNativeDepthCubemap = false;
    bool hasNativeDepthTexture = false;
    bool hasNativeDepthStencilTexture = false;
    bool hasNativeShadowMap = false;
    bool isMobileGPUFamily = false;
    bool isPowerVRGPU = false;
    bool hasTwoSidedStencil = false;
    bool hasTransformFeedback = false;
    bool hasHalfVertexFormat = false;
    bool supportsTextureFormat[kTexFormatTotalCount] = {};
    bool supportsRenderTextureFormat[kRTFormatCount] = {};
    bool supportsRandomWriteFormat[kRTFormatCount] = {};

    GraphicsCapsGLES gles;

    // Frees the record's dynamic memory at device destruction.
    void CleanupGraphicsCapsMemory();
    // Finishes the fields that depend on the created device; called once after creation.
    void SharedCapsPostInitialize();
};

GraphicsCaps& GetGraphicsCaps();
