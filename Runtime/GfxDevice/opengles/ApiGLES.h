#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/TextureTypes.h"
#include "Runtime/GfxDevice/opengles/GLESTypes.h"
#include "Runtime/GfxDevice/opengles/GLFunctionTable.h"

#include <cstddef>
#include <cstdint>
#include <string>

class DebugGLES;
class TranslateGLES;
struct DeviceStencilStateGLES;
class ColorRGBAf;

class GfxContextGLES;

// One attachment of a framebuffer made by ApiGLES::CreateFramebuffer: the attachment point, the
// kind (GL_RENDERBUFFER or a texture target), the GL object, the level and the sample count.
struct AttachmentDescGLES
{
    uint32_t attachment;
    uint32_t kind;
    uint32_t object;
    int32_t level;
    int32_t samples;
};

// The single gateway between the device and the driver: the entry points fetched by name, a
// shadow of the GL state the device changes most, and one wrapper per operation. Filtered setters
// drop calls that repeat the shadow, unless the cache is marked invalid.
class ApiGLES : public GLFunctionTable
{
public:
    enum
    {
        kMaxTextureUnits = 32,
        kMaxVertexAttributes = 11,
        kMaxUniformBufferBindings = 64,
        kMaxTransformFeedbackBufferBindings = 4,
        kMaxShaderStorageBufferBindings = 24,
        kMaxAtomicCounterBufferBindings = 8
    };

    struct VertexArray
    {
        const void* pointer;
        int32_t stride;
        uint32_t buffer;
        uint8_t bits;
        bool operator==(const VertexArray& other) const
        {
            return pointer == other.pointer && stride == other.stride && buffer == other.buffer && bits == other.bits;
        }
    };

    ApiGLES();
    ~ApiGLES();
    ApiGLES(const ApiGLES&) = delete;
    ApiGLES& operator=(const ApiGLES&) = delete;

    // Loads the entry points, decides the capabilities (which may lower the level) and the
    // translation tables. Sets gGL to this object.
    void Init(const GfxContextGLES& context, GfxDeviceLevelGL& level);
    void Load(GfxDeviceLevelGL level);
    // Forces GL and the shadow to known defaults; the cache is valid afterwards.
    void Invalidate(const GfxContextGLES& context);

    bool QueryExtension(const char* name) const;
    std::string GetExtensionString() const;
    const char* GetDriverString(gl::DriverQuery query) const;
    int QueryCap(unsigned cap) const;
    bool Check(unsigned cap, const char* file, unsigned line) const;
    GfxDeviceLevelGL GetLevel() const { return m_Level; }
    bool IsStateCacheValid() const { return m_StateCacheValid; }

    // Programs and shaders.
    unsigned CreateShader(gl::ShaderStage stage, const char* source);
    bool CheckShader(unsigned& shader, bool reportSource);
    bool CheckProgram(unsigned& program);
    void DeleteShader(unsigned& shader);
    void DeleteProgram(unsigned& program);
    unsigned CreateProgram();
    void LinkProgram(unsigned program);
    unsigned CreateGraphicsProgram(
        unsigned vertex, unsigned tessControl, unsigned tessEvaluation, unsigned geometry, unsigned fragment);
    unsigned CreateComputeProgram(unsigned shader);
    void BindProgram(unsigned program, bool usesPatches = false);
    unsigned GetCurrentProgram() const { return m_CurrentProgram; }

    // Draws.
    void DrawArrays(GfxPrimitiveType type, int first, int count, int instanceCount);
    void DrawElements(GfxPrimitiveType type, const void* indices, int count, int baseVertex, int instanceCount);
    void DrawCapture(GfxPrimitiveType type, int count);
    void DrawIndirect(GfxPrimitiveType type, intptr_t offset);
    void Dispatch(unsigned x, unsigned y, unsigned z);
    void Clear(unsigned glMask, const ColorRGBAf& color, float depth, int stencil);
    void Submit(gl::SubmitMode mode);

    // Framebuffers and renderbuffers.
    unsigned CreateFramebuffer();
    void BindFramebuffer(gl::FramebufferTarget target, unsigned framebuffer);
    unsigned GetFramebufferBinding(gl::FramebufferTarget target) const { return m_FramebufferBindings[target]; }
    void DeleteFramebuffer(unsigned& framebuffer, unsigned fallback);
    void BindFramebufferDrawBuffers(unsigned framebuffer, int count, const unsigned* buffers);
    bool CheckFramebuffer(unsigned framebuffer, bool report);
    struct FramebufferInfo
    {
        int redBits, greenBits, blueBits, alphaBits, depthBits, stencilBits, samples, sampleBuffers, coverageSamples,
            coverageBuffers;
    };
    FramebufferInfo GetFramebufferInfo() const;
    unsigned CreateRenderbuffer(int samples, gl::TexFormat format, int width, int height);
    void DeleteRenderbuffer(unsigned& renderbuffer);
    // A framebuffer of the attachments, with its draw buffers set; all ones when it is
    // incomplete (it is reported and deleted). The draw binding is left as it was.
    unsigned CreateFramebuffer(unsigned count, const AttachmentDescGLES* attachments);
    // Copies the source rectangle of one framebuffer into the destination rectangle of another;
    // a scaled multisampled source goes through the intermediate framebuffer when the driver
    // cannot resolve and scale at once. Every binding it touches is restored.
    void BlitFramebuffer(unsigned source, gl::FramebufferRead read, unsigned destination, unsigned intermediate,
        int srcX, int srcY, int srcWidth, int srcHeight, int dstX, int dstY, int dstWidth, int dstHeight,
        gl::FramebufferMask mask);
    // The rectangle (0, 0, width, height) onto itself; nothing without framebuffer blits.
    void BlitFramebuffer(unsigned source, gl::FramebufferRead read, unsigned destination, int width, int height,
        gl::FramebufferMask mask);

    // Textures and samplers.
    void ActiveTextureUnit(unsigned unit);
    unsigned GetActiveTextureUnit() const { return m_ActiveTextureUnit; }
    void BindTexture(unsigned texture, TextureDimension dimension);
    void BindTexture(unsigned unit, unsigned texture, TextureDimension dimension);
    unsigned GetTextureBinding(unsigned unit) const { return m_TextureBindings[unit]; }
    TextureDimension GetTextureDimension(unsigned unit) const { return m_TextureDimensions[unit]; }
    unsigned GenTexture(TextureDimension dimension);
    void DeleteTexture(unsigned& texture);
    // Allocates every level; with more than one sample, where IsMultisampledTexture holds, one
    // multisampled level instead. Returns the level count.
    int CreateTexture(unsigned texture, TextureDimension dimension, gl::TexFormat format, int mipCount, int count,
        int width, int height, int depth);
    unsigned CreateTexture(TextureDimension dimension, gl::TexFormat format, int mipCount, int count, int width,
        int height, int depth, int* mipCountUsed = nullptr);
    void TextureImage(unsigned texture, TextureDimension dimension, int face, gl::TexFormat format, int level,
        int width, int height, int depth, int imageSize, const void* data);
    // Whether a texture of this dimension and sample count keeps its samples itself, on the
    // multisample target (which has no sampler state and one level). Where the driver renders
    // multisampled into single-sampled textures, the samples live in the framebuffer attachment
    // instead, and the texture stays an ordinary one.
    bool IsMultisampledTexture(TextureDimension dimension, int samples) const;
    void TextureSubImage(unsigned texture, TextureDimension dimension, gl::TexFormat format, int level, int x, int y,
        int z, int width, int height, int depth, int imageSize, const void* data);
    void GenerateMipmap(unsigned texture, TextureDimension dimension);
    // Sparse textures, on the texture bound to the dimension's target (the name and count are not
    // used). False, with an error, when the size is no multiple of the format's tile.
    bool CreateSparseTexture(unsigned texture, TextureDimension dimension, gl::TexFormat format, int mipCount,
        int width, int height, int count, int& tileWidth, int& tileHeight, int& sparseLevels);
    void CommitSparseTexturePages(unsigned texture, TextureDimension dimension, int level, int x, int y, int z,
        int width, int height, int depth, bool commit);
    void TextureSampler(unsigned texture, TextureDimension dimension, TextureFilterMode filter, TextureWrapMode wrap,
        int anisotropy, float mipBias, bool hasMipmaps, ShadowSamplingMode shadow, gl::TextureSrgbDecode decode);
    void TextureSwizzle(unsigned texture, TextureDimension dimension, gl::TextureSwizzleFunc swizzle);
    unsigned CreateSampler(TextureFilterMode filter, TextureWrapMode wrap, int anisotropy);
    void DeleteSampler(unsigned& sampler);
    void BindSampler(unsigned unit, unsigned sampler);
    unsigned GetSamplerBinding(unsigned unit) const { return m_SamplerBindings[unit]; }

    // Buffers.
    unsigned BindMemoryBuffer(unsigned buffer, gl::BufferTarget target);
    void UnbindMemoryBuffer(gl::BufferTarget target);
    void BindElementArrayBuffer(unsigned buffer);
    void BindArrayBuffer(unsigned buffer);
    void BindReadBuffer(unsigned buffer);
    void BindDrawIndirectBuffer(unsigned buffer);
    void BindUniformBuffer(unsigned index, unsigned buffer);
    void BindTransformFeedbackBuffer(unsigned index, unsigned buffer);
    void BindShaderStorageBuffer(unsigned index, unsigned buffer);
    void BindAtomicCounterBuffer(unsigned index, unsigned buffer);
    unsigned GetBufferBinding(gl::BufferTarget target) const { return m_BufferBindings[target]; }
    unsigned GetUniformBufferBinding(unsigned index) const { return m_UniformBufferBindings[index]; }
    unsigned GetTransformFeedbackBufferBinding(unsigned index) const
    {
        return m_TransformFeedbackBufferBindings[index];
    }
    unsigned GetShaderStorageBufferBinding(unsigned index) const { return m_ShaderStorageBufferBindings[index]; }
    unsigned GetAtomicCounterBufferBinding(unsigned index) const { return m_AtomicCounterBufferBindings[index]; }
    unsigned CreateBuffer(gl::BufferTarget target, ptrdiff_t size, const void* data, unsigned usage);
    void RecreateBuffer(unsigned buffer, gl::BufferTarget target, ptrdiff_t size, const void* data, unsigned usage);
    void UploadBufferSubData(
        unsigned buffer, gl::BufferTarget target, ptrdiff_t offset, ptrdiff_t size, const void* data);
    void* MapBuffer(unsigned buffer, gl::BufferTarget target, ptrdiff_t offset, ptrdiff_t length, unsigned access);
    void UnmapBuffer(unsigned buffer, gl::BufferTarget target);
    void FlushBuffer(unsigned buffer, gl::BufferTarget target, ptrdiff_t offset, ptrdiff_t length);
    void CopyBufferSubData(
        unsigned source, unsigned destination, ptrdiff_t sourceOffset, ptrdiff_t destinationOffset, ptrdiff_t size);
    void ClearBuffer(unsigned buffer, gl::BufferTarget target);
    void ClearBufferSubData(unsigned buffer, gl::BufferTarget target, ptrdiff_t offset, ptrdiff_t size);
    void DeleteBuffer(unsigned& buffer);

    // Vertex arrays and fixed-function state.
    unsigned CreateVertexArray();
    void DeleteVertexArray(unsigned& vertexArray);
    void BindVertexArray(unsigned vertexArray);
    bool IsVertexArray(unsigned vertexArray) const;
    void EnableVertexArrayAttrib(unsigned index, unsigned buffer, gl::VertexArrayAttribKind kind, int size,
        int vertexChannelFormat, int stride, const void* pointer);
    void DisableVertexArrayAttrib(unsigned index);
    uint32_t GetEnabledVertexAttribs() const { return m_EnabledVertexAttribs; }
    void Enable(gl::EnabledCap cap);
    void Disable(gl::EnabledCap cap);
    bool IsEnabled(gl::EnabledCap cap) const { return (m_EnabledCaps & (1ull << cap)) != 0; }
    void BindStencilState(const DeviceStencilStateGLES* state, int reference);
    void SetCullMode(CullMode mode);
    CullMode GetCullMode() const { return m_CullMode; }
    void SetPolygonMode(bool wireframe);
    void SetPatchVertices(int count);

    // Debug groups and object labels, for GPU debuggers; nothing without the capabilities.
    void DebugPushMarker(const char* message);
    void DebugPopMarker();
    void DebugLabel(gl::ObjectType type, unsigned name, int length, const char* label) const;
    void GetDebugLabel(gl::ObjectType type, unsigned name, int bufferSize, int* length, char* label) const;

    // Owned.
    TranslateGLES* translate;
    // The driver's debug messages and the record of the last announced GL call.
    DebugGLES* debug;

private:
    void InvalidateTextureBindings();
    void InvalidateBufferBindings();

    GfxDeviceLevelGL m_Level;
    unsigned m_CurrentProgram;
    int m_CurrentProgramUsesPatches;
    unsigned m_FramebufferBindings[gl::kFramebufferTargetCount];
    unsigned m_BufferBindings[gl::kBufferTargetSingleBindingCount];
    unsigned m_UniformBufferBindings[kMaxUniformBufferBindings];
    unsigned m_TransformFeedbackBufferBindings[kMaxTransformFeedbackBufferBindings];
    unsigned m_ShaderStorageBufferBindings[kMaxShaderStorageBufferBindings];
    unsigned m_AtomicCounterBufferBindings[kMaxAtomicCounterBufferBindings];
    unsigned m_CurrentVertexArray;
    VertexArray m_VertexArrays[kMaxVertexAttributes];
    unsigned m_DefaultVertexArray;
    uint32_t m_EnabledVertexAttribs;
    CullMode m_CullMode;
    int m_PatchVertices;
    uint64_t m_EnabledCaps;
    const DeviceStencilStateGLES* m_CurrentStencilState;
    int m_CurrentStencilRef;
    int m_PolygonModeWireframe;
    unsigned m_ActiveTextureUnit;
    unsigned m_TextureBindings[kMaxTextureUnits];
    TextureDimension m_TextureDimensions[kMaxTextureUnits];
    unsigned m_SamplerBindings[kMaxTextureUnits];
    void* m_Context;
    bool m_StateCacheValid;
};

// The device's gateway; set by ApiGLES::Init.
extern ApiGLES* gGL;

namespace gl
{
// The EGL context current on the calling thread, null when none.
void* GetCurrentContext();
} // namespace gl

namespace gles
{
// The array buffer that the element-bind wrapper restores is forgotten on invalidation.
void ForgetBindWrapperArrayBuffer();
} // namespace gles
