#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

// The OpenGL ES part of the capability record. It is declared beside the record because the record
// holds it; only the OpenGL ES device fills and reads it. Every field starts at zero.
struct GraphicsCapsGLES
{
    GraphicsCapsGLES();

    GfxDeviceLevelGL featureLevel;
    int majorVersion;
    int minorVersion;
    int versionFromString;

    // Vendor detection.
    bool isPowerVR;
    bool isMali;
    bool isAdreno;
    bool isTegra;
    bool isIntel;
    bool isAMD;
    bool isVivante;
    bool isNVIDIA;

    // Driver-specific handling.
    bool invalidateAttachmentsOnSwitch;
    bool tiledClearWorkaround;
    bool useActualBufferTargetForUploads;
    bool hasHighpFloatInFragmentShader;
    bool rebindFramebuffersAfterSamplesQuery;
    bool noStorageForDXT;
    bool noStorageForETC2;
    bool unbindBufferAfterUpload;
    bool rebindArrayBufferAfterElementBind;
    // Drivers that miss uniform changes unless a program in use is bound again; no rule sets it.
    bool rebindProgramOnReuse;
    bool forceClamped;

    // Limits.
    int maxAASamples;
    int maxVertexAttributes;
    int maxUniformBufferBindings;
    int maxUniformBlockSize;
    int maxTransformFeedbackBufferBindings;
    int maxShaderStorageBufferBindings;
    int maxAtomicCounterBufferBindings;
    int maxVertexUniforms;
    int bufferUploadTarget;
    unsigned framebufferTarget;
    int framebufferColorFormat;
    int textureSwizzleSupport;

    // Features.
    bool hasVertexTextures;
    bool hasDrawIndirect;
    bool hasDrawBaseVertex;
    bool hasMultiDrawIndirect;
    bool hasDirectStateAccess;
    bool hasSRGB;
    bool hasTextureSRGBDecode;
    bool hasSRGBS3TC;
    bool hasSRGBPVRTC;
    bool hasTextureBaseLevel;
    bool hasTextureStorage;
    bool hasES2TextureStorage;
    bool hasMultisampleTexture;
    bool isNotDesktop;
    bool hasHalfFloatLinearFilter;
    bool hasFloatLinearFilter;
    bool isNotES;
    bool hasSeamlessCubemap;
    bool hasStencilTexturing;
    bool hasSamplerObject;
    bool hasInternalformatQuery2;
    bool hasPackedDepthStencil;
    bool hasInvalidateFramebuffer;
    bool hasBlitFramebuffer;
    bool hasReadDrawFramebuffer;
    bool hasFramebufferMultisampleBlitScaled;
    bool requireDrawBufferNone;
    bool hasDrawBuffers;
    bool hasDepth24;
    bool hasImplementationColorReadFormat;
    bool hasFramebufferSRGBEnable;
    bool hasClearDepthf;
    bool hasMapbuffer;
    bool hasMapbufferRange;
    bool useMappedDynamicBuffers;
    bool hasCopyBuffer;
    bool hasVertexArrayObject;
    bool hasIndirectParameters;
    bool hasQueryBufferObject;
    bool hasClearBufferObject;
    bool hasES3Compatibility;
    bool hasES31Compatibility;
    bool hasShaderTextureLod;
    bool hasFenceSync;
    bool hasProgramPointSizeEnable;
    bool hasGeometryShader;
    bool hasTessellationShader;
    bool hasBufferStorage;
    bool hasUniformBuffer;
    bool useUniformBuffer;
    bool hasPolygonMode;
    bool hasDisjointTimerQuery;
    bool hasDebugLabel;
    bool hasDebugKHR;
    bool hasDebugOutput;
    bool hasDebugMarker;
    bool hasNVDepthNonlinear;
    bool hasNVCoverageSample;
    bool hasProgramBinaryCache;
    bool hasProgramBinary;
    bool hasExtraESCompatibility;
    bool hasRenderToMipLevel;
    bool reservedFlags[3];

    // The renderer names a shader's renderer list uses for this device.
    enum
    {
        kMaxShaderRendererNames = 10
    };
    const char* shaderRendererNames[kMaxShaderRendererNames];
    int shaderRendererNameCount;
};
