#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/TextureTypes.h"
#include "Runtime/GfxDevice/opengles/GLESTypes.h"

#include <cstdint>

struct GraphicsCaps;

namespace gl
{
// How a texture format is described to GL.
struct FormatDesc
{
    enum Flags : uint32_t
    {
        kCompressed = 1,
        kCompressedBlock4x4 = 2,
        kUseStorage = 4,
        kDepth = 8,
        kStencil = 16,
        kFloat = 32,
        kHalf = 64,
        kInteger = 128
    };

    uint32_t internalFormat;
    uint32_t externalFormat;
    uint32_t type;
    uint32_t flags;
    uint32_t swizzle;
    uint32_t blockSize;
};

bool IsFormatDepthStencil(TexFormat format);
bool IsFormatFloat(TexFormat format);
bool IsFormatHalf(TexFormat format);
bool IsFormatIEEE754(TexFormat format);
bool IsFormatInteger(TexFormat format);
} // namespace gl

// Engine enumerations to GL values. The capability-dependent tables are filled once by Init; the
// fixed tables are shared constants.
class TranslateGLES
{
public:
    TranslateGLES();

    void Init(const GraphicsCaps& caps, GfxDeviceLevelGL level);

    // gl::kTexFormatInvalid (render-texture format 21) has no description: the caller refuses it.
    const gl::FormatDesc& GetFormatDesc(gl::TexFormat format) const;
    gl::TexFormat GetFormat(TextureFormat format, TextureColorSpace colorSpace) const;
    gl::TexFormat GetFormatForRenderTexture(RenderTextureFormat format, TextureColorSpace colorSpace) const;
    gl::TexFormat GetFormat(DepthBufferFormat format) const;
    const gl::FormatDesc& GetFormatDesc(TextureFormat format, TextureColorSpace colorSpace) const;
    const gl::FormatDesc& GetFormatDesc(DepthBufferFormat format) const;
    gl::TexFormat GetFormatGLES(uint32_t glInternalFormat) const;

    uint32_t GetTextureTarget(TextureDimension dimension) const;
    // The dimension of a GL texture target (2, 3 or 4), or -1.
    TextureDimension GetTextureTargetDimension(uint32_t glTarget) const;
    uint32_t GetBufferTarget(gl::BufferTarget target) const { return m_BufferTargets[target]; }
    uint32_t FramebufferTarget(gl::FramebufferTarget target) const { return m_FramebufferTargets[target]; }
    uint32_t VertexType(int vertexChannelFormat) const;
    uint32_t ObjectType(gl::ObjectType type) const;

    // The fixed tables.
    static uint32_t Func(int compareFunction);
    static uint32_t StencilOperation(int stencilOp);
    static uint32_t BlendFactor(int blendMode);
    static uint32_t BlendEquation(int blendOp);
    static uint32_t Topology(GfxPrimitiveType type);
    static uint32_t FilterMag(TextureFilterMode filter);
    static uint32_t FilterMin(TextureFilterMode filter, bool hasMips);
    static uint32_t Wrap(TextureWrapMode wrap);
    static uint32_t FramebufferRead(gl::FramebufferRead read);
    static uint32_t FramebufferMask(gl::FramebufferMask mask);
    static uint32_t Enable(gl::EnabledCap cap);
    static uint32_t GetShaderStage(gl::ShaderStage stage);
    static uint32_t GetShaderStageFromGL(uint32_t glStage);
    static const char* GetShaderTitle(gl::ShaderStage stage);
    // The four sources (R, G, B, A) of a swizzle.
    static const int32_t* GetTextureSwizzle(gl::TextureSwizzleFunc swizzle);
    static uint8_t VertexArrayKindBitfield(gl::VertexArrayAttribKind kind);
    static uint8_t VertexArraySizeBitfield(int size);
    static uint8_t VertexArrayTypeBitfield(int vertexChannelFormat);
    static uint32_t MemoryBarrierBits(gl::MemoryBarrierType type);

private:
    void InitFormat(const GraphicsCaps& caps, GfxDeviceLevelGL level);
    void InitTextureTarget(const GraphicsCaps& caps);
    void InitBufferTarget();

    uint32_t m_FramebufferTargets[gl::kFramebufferTargetCount];
    uint32_t m_TextureTargets[3];
    gl::FormatDesc m_Formats[gl::kTexFormatDescCount];
    uint32_t m_BufferTargets[gl::kBufferTargetCount];
};

// A blend state with its GL translation.
struct GfxBlendState;
struct GfxStencilState;
