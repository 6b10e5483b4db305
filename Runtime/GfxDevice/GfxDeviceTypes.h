#pragma once

#include <cstdint>

// The small value types every device operation speaks. Texture and shader enumerations that the
// device's interface takes live here too, below the texture and shader layers that complete them,
// because a lower layer cannot include a higher one.

typedef uint32_t TextureID;
typedef uint32_t ComputeBufferID;

// The renderer kinds; only the unified-GL kinds (8, 11, 17) can be created on this platform.
enum GfxDeviceRenderer
{
    kGfxRendererOpenGL = 0,
    kGfxRendererNull = 4,
    kGfxRendererOpenGLES20 = 8,
    kGfxRendererOpenGLES3x = 11,
    kGfxRendererMetal = 16,
    kGfxRendererOpenGLCore = 17,
    kGfxRendererCount = 21
};

// 0: no client; 1: client with a render thread; 2: client without one.
enum GfxThreadingMode
{
    kGfxThreadingModeDirect = 0,
    kGfxThreadingModeThreaded = 1,
    kGfxThreadingModeNonThreaded = 2
};

// The OpenGL level the capabilities report.
enum GfxDeviceLevelGL
{
    kGfxLevelUninitialized = 0,
    kGfxLevelES2 = 1,
    kGfxLevelES3 = 2,
    kGfxLevelES31 = 3,
    kGfxLevelES31AEP = 4,
    kGfxLevelCore21 = 5,
    kGfxLevelCore32 = 6,
    kGfxLevelCore45 = 13
};

enum GfxPrimitiveType
{
    kPrimitiveTriangles = 0,
    kPrimitiveTriangleStrip = 1,
    kPrimitiveQuads = 2,
    kPrimitiveLines = 3,
    kPrimitiveLineStrip = 4,
    kPrimitivePoints = 5,
    kPrimitiveTypeCount
};

enum GfxBufferTarget
{
    kGfxBufferTargetVertex = 0,
    kGfxBufferTargetIndex = 1,
    kGfxBufferTargetCount = 2
};

// 0 immutable, 1 dynamic, 2 circular (sub-allocated), 3 streaming, 4 dynamic resized exactly.
enum GfxBufferMode
{
    kGfxBufferModeImmutable = 0,
    kGfxBufferModeDynamic = 1,
    kGfxBufferModeCircular = 2,
    kGfxBufferModeStreaming = 3,
    kGfxBufferModeDynamicExact = 4
};

enum GfxBufferLabel
{
    kGfxBufferLabelDefault = 0,
    kGfxBufferLabelInternal = 1
};

enum GfxDefaultVertexBufferType
{
    kDefaultVertexBufferBlackWhite = 0,
    kDefaultVertexBufferUpRight = 1,
    kDefaultVertexBufferCount = 2
};

// Which buffers a Clear empties.
enum GfxClearFlags
{
    kGfxClearColor = 1,
    kGfxClearDepth = 2,
    kGfxClearStencil = 4,
    kGfxClearAll = kGfxClearColor | kGfxClearDepth | kGfxClearStencil
};

enum ShaderType
{
    kShaderNone = 0,
    kShaderVertex = 1,
    kShaderFragment = 2,
    kShaderGeometry = 3,
    kShaderHull = 4,
    kShaderDomain = 5,
    kShaderTypeCount = 6
};

enum CullMode
{
    kCullUnknown = -1,
    kCullOff = 0,
    kCullFront = 1,
    kCullBack = 2
};

enum ShaderChannel
{
    kShaderChannelNone = -1,
    kShaderChannelVertex = 0,
    kShaderChannelNormal = 1,
    kShaderChannelColor = 2,
    kShaderChannelTexCoord0 = 3,
    kShaderChannelTexCoord1 = 4,
    kShaderChannelTexCoord2 = 5,
    kShaderChannelTexCoord3 = 6,
    kShaderChannelTangent = 7,
    kShaderChannelCount = 8
};

enum VertexComponent
{
    kVertexCompNone = -1,
    kVertexCompVertex = 0,
    kVertexCompColor = 1,
    kVertexCompNormal = 2,
    kVertexCompTexCoord = 3,
    kVertexCompTexCoord0 = 4,
    kVertexCompTexCoord1 = 5,
    kVertexCompTexCoord2 = 6,
    kVertexCompTexCoord3 = 7,
    kVertexCompAttrib0 = 12,
    kVertexCompCount = 28
};

// 0 unknown; 1 a program for another API; 2 to 8 the GLSL kinds this device creates; 9 to 24
// programs of other APIs; anything else is unrecognised.
typedef int ShaderGpuProgramType;
enum
{
    kShaderGpuProgramUnknown = 0,
    kShaderGpuProgramGLLegacy = 1,
    kShaderGpuProgramGLES31AEP = 2,
    kShaderGpuProgramGLES31 = 3,
    kShaderGpuProgramGLES3 = 4,
    kShaderGpuProgramGLES = 5,
    kShaderGpuProgramGLCore32 = 6,
    kShaderGpuProgramGLCore41 = 7,
    kShaderGpuProgramGLCore43 = 8,
    kShaderGpuProgramLastKnown = 24
};

enum ShaderParamType
{
    kShaderParamFloat = 0,
    kShaderParamInt = 1,
    kShaderParamBool = 2,
    kShaderParamHalf = 3
};

// Declared with its base type where the VR interface names it.
enum StereoscopicEye : int
{
    kStereoscopicEyeLeft = 0,
    kStereoscopicEyeRight = 1
};

enum GfxTransformVerticesFlags
{
    kGfxTransformVerticesNone = 0,
    kGfxTransformVerticesNormalize = 1
};

enum PresentMode
{
    kPresentBeforeUpdate = 0,
    kPresentAfterDraw = 1
};
