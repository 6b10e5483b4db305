#pragma once

#include <cstdint>

// The OpenGL ES device's own enumerations, translated to GL values by TranslateGLES.
namespace gl
{
enum BufferTarget
{
    kElementArrayBuffer = 0,
    kArrayBuffer = 1,
    kCopyWriteBuffer = 2,
    kCopyReadBuffer = 3,
    kPixelPackBuffer = 4,
    kPixelUnpackBuffer = 5,
    kDispatchIndirectBuffer = 6,
    kDrawIndirectBuffer = 7,
    kParameterBuffer = 8,
    kQueryBuffer = 9,
    kUniformBuffer = 10,
    kTransformFeedbackBuffer = 11,
    kShaderStorageBuffer = 12,
    kAtomicCounterBuffer = 13,
    kBufferTargetCount = 14,
    // The targets 0..9 have a single binding the cache shadows.
    kBufferTargetSingleBindingCount = 10
};

enum FramebufferTarget
{
    kDrawFramebuffer = 0,
    kReadFramebuffer = 1,
    kFramebufferTargetCount = 2
};

enum EnabledCap
{
    kBlend = 0,
    kColorLogicOp = 1,
    kCullFace = 2,
    kDebugOutput = 3,
    kDebugOutputSynchronous = 4,
    kDepthClamp = 5,
    kDepthTest = 6,
    kDither = 7,
    kFramebufferSRGB = 8,
    kLineSmooth = 9,
    kMultisample = 10,
    kPolygonOffsetFill = 11,
    kPolygonOffsetLine = 12,
    kPolygonOffsetPoint = 13,
    kPolygonSmooth = 14,
    kPrimitiveRestart = 15,
    kPrimitiveRestartFixedIndex = 16,
    kRasterizerDiscard = 17,
    kSampleAlphaToCoverage = 18,
    kSampleAlphaToOne = 19,
    kSampleCoverage = 20,
    kSampleShading = 21,
    kSampleMask = 22,
    kScissorTest = 23,
    kStencilTest = 24,
    kTextureCubeMapSeamless = 25,
    kProgramPointSize = 26,
    kEnabledCapCount = 27
};

enum ShaderStage
{
    kVertexShaderStage = 0,
    kTessControlShaderStage = 1,
    kTessEvaluationShaderStage = 2,
    kGeometryShaderStage = 3,
    kFragmentShaderStage = 4,
    kComputeShaderStage = 5,
    kShaderStageCount = 6
};

enum DriverQuery
{
    kDriverQueryVendor = 0,
    kDriverQueryRenderer = 1,
    kDriverQueryVersion = 2,
    kDriverQueryExtensions = 3
};

enum SubmitMode
{
    kSubmitFlush = 0,
    kSubmitFinish = 1
};

enum VertexArrayAttribKind
{
    kVertexArrayAttribSNorm = 0,
    kVertexArrayAttribNormalized = 1,
    kVertexArrayAttribInteger = 2,
    kVertexArrayAttribLong = 3,
    kVertexArrayAttribKindCount = 4
};

enum TextureSwizzleFunc
{
    kTextureSwizzleFuncCount = 9
};

enum FramebufferRead
{
    kFramebufferReadNone = 0,
    kFramebufferReadDefault = 1,
    kFramebufferReadBack = 2,
    kFramebufferReadColor0 = 3,
    kFramebufferReadCount = 11
};

enum FramebufferMask
{
    kFramebufferMaskColor = 0,
    kFramebufferMaskDepth = 1,
    kFramebufferMaskStencil = 2,
    kFramebufferMaskColorDepth = 3,
    kFramebufferMaskCount = 4
};

enum ObjectType
{
    kObjectTypeBuffer = 0,
    kObjectTypeShader = 1,
    kObjectTypeProgram = 2,
    kObjectTypeVertexArray = 3,
    kObjectTypeQuery = 4,
    kObjectTypeProgramPipeline = 5,
    kObjectTypeTransformFeedback = 6,
    kObjectTypeSampler = 7,
    kObjectTypeTexture = 8,
    kObjectTypeRenderbuffer = 9,
    kObjectTypeFramebuffer = 10,
    kObjectTypeCount = 11
};

// The kinds of shader-write ordering glMemoryBarrier can enforce, in the order of their bits.
enum MemoryBarrierType
{
    kBarrierVertexAttribArray = 0,
    kBarrierElementArray = 1,
    kBarrierUniform = 2,
    kBarrierTextureFetch = 3,
    kBarrierShaderImageAccess = 4,
    kBarrierCommand = 5,
    kBarrierPixelBuffer = 6,
    kBarrierTextureUpdate = 7,
    kBarrierBufferUpdate = 8,
    kBarrierFramebuffer = 9,
    kBarrierTransformFeedback = 10,
    kBarrierAtomicCounter = 11,
    kBarrierShaderStorage = 12,
    kMemoryBarrierTypeCount = 13
};

enum TextureSrgbDecode
{
    kTextureSrgbDecode = 0,
    kTextureSrgbSkipDecode = 1,
    kTextureSrgbDecodeLeave = 2
};

// An index of the format descriptions (0..72); kTexFormatInvalid marks a format GL cannot hold.
typedef uint32_t TexFormat;
enum : uint32_t
{
    kTexFormatNone = 0,
    kTexFormatDescCount = 73,
    kTexFormatInvalid = 0xFFFFFFFF
};

// The value a translation table holds where GL has nothing to offer.
const uint32_t kInvalidValue = 0xBEEFBEEF;
// What a GL-name variable holds once its object is deleted.
const uint32_t kDeletedName = 0xFFFFFFFF;
} // namespace gl
