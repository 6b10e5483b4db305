#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/TextureTypes.h"

#include <string>

// The engine-wide capability record, decided once when the device starts and read ever after
// from any thread. It starts with conservative defaults (static construction, before any device
// exists), the device fills it at creation, and SharedCapsPostInitialize finishes it. It lives
// with the device because the device and the OpenGL ES layer fill and read it.
struct GraphicsCaps
{
    // Every field zero, then the shared defaults and the OpenGL ES presets.
    GraphicsCaps();

    int maxRenderTextureSize = 0;
    GfxDeviceLevelGL glLevel = kGfxLevelUninitialized;
    bool hasES2Compatibility = false;
    bool hasES3Compatibility = false;
    bool hasES31Compatibility = false;
    bool hasNativeQuads = false;
    bool hasRenderToTexture = false;
    bool hasInstancing = false;
    bool hasIndirectDraw = false;
    // Off on this platform: immediate mode binds its channels to the fixed components.
    bool hasGenericAttributes = false;
    // Set by the constructor and never cleared: immediate geometry uses the dynamic buffer.
    bool useDynamicBufferForImmediate = false;
    bool usesOpenGLConventions = false;
    bool hasComputeShaders = false;
    // Bit c set when shader channel c can be fed.
    unsigned supportedShaderChannelMask = 0;
    // Rendering paths 2 (deferred lighting) and 3 (deferred shading); this player uses neither.
    bool hasDeferredLighting = false;
    bool hasDeferredShading = false;
    // Compressed textures are sized up to powers of two when non-power-of-two support is short.
    bool hasCompressedTexturesPowerOfTwo = false;
    // Logical blend operations (5 to 20).
    bool hasBlendLogicOps = false;

    // What the OpenGL ES device reads from the driver and decides at start-up.
    std::string rendererString;
    std::string vendorString;
    std::string driverVersionString;
    std::string fixedVersionString;
    std::string driverLibraryString;
    int vendorID = 0;
    int rendererID = 0;
    // Shader model times ten.
    int shaderCaps = 0;
    // Vertex channels every draw must supply; a mesh lacking one gets a default stream.
    int vertexFormatMask = 0;
    float videoMemoryMB = 0;
    int maxVSyncCount = 0;
    int maxAnisotropy = 0;
    int maxTexUnits = 0;
    int maxTexImageUnits = 0;
    int maxTexCoords = 0;
    int maxTextureSize = 0;
    int maxCubeMapSize = 0;
    int maxRenderbufferSize = 0;
    int maxMRTs = 0;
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
    bool legacyFeatureFlag = false;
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
    // Cameras: a colour clear is still wanted when a skybox covers the screen (tile-based GPUs
    // load the old colour otherwise); depth can be read by shaders in deferred rendering; a
    // multisampled screen may be composited with intermediate textures; pixel centres sit half a
    // texel off.
    bool needsColorClearUnderSkybox = false;
    bool hasDeferredDepth = false;
    bool hasMultiSampledScreenWithRT = false;
    bool needsHalfTexelOffset = false;
    bool supportsTextureFormat[kTexFormatTotalCount] = {};
    bool supportsRenderTextureFormat[kRTFormatCount] = {};
    bool supportsRandomWriteFormat[kRTFormatCount] = {};

    GraphicsCapsGLES gles;

    // Releases the five identity strings, leaving them empty.
    void ClearMemory();
    // ClearMemory on the global record; device destruction calls it.
    static void CleanupGraphicsCapsMemory();
    // Called once after the device filled the record: this player never takes a deferred path.
    void SharedCapsPostInitialize();
    // Empty when the GPU is good enough for the content's OpenGL level, else the reason: for the
    // current device's renderer kind, or the one given.
    std::string CheckGPUSupported() const;
    std::string CheckGPUSupported(GfxDeviceRenderer renderer) const;
    bool SupportsTextureFormat(int format) const;
    bool SupportsRenderTextureFormat(int format) const;
};

GraphicsCaps& GetGraphicsCaps();
