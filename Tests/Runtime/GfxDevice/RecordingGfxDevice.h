#pragma once

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// A device without a GPU: every call the base leaves to implementations is recorded with its
// arguments, in order; buffers keep their bytes in memory, so the dynamic vertex buffer,
// immediate mode and the default vertex buffers are tested end to end. Shared by the device's
// tests and the threaded device's.
class RecordingGfxDevice : public GfxThreadableDevice
{
public:
    // A buffer whose contents live in memory.
    class Buffer : public GfxBuffer
    {
    public:
        explicit Buffer(GfxBufferTarget target)
            : GfxBuffer(target)
        {
        }
        void SetStorage(GfxBufferMode mode, GfxBufferLabel label, unsigned size)
        {
            m_Mode = mode;
            m_Label = label;
            m_Size = size;
            bytes.resize(size);
        }
        std::vector<uint8_t> bytes;
    };

    // A vertex declaration that remembers its layout.
    class Declaration : public VertexDeclaration
    {
    public:
        explicit Declaration(const VertexChannelsInfo& channelLayout)
            : layout(channelLayout)
        {
        }
        VertexChannelsInfo layout;
    };

    struct DrawCall
    {
        GfxBuffer* indexBuffer;
        std::vector<VertexStreamSource> streams;
        std::vector<DrawBuffersRange> ranges;
        VertexDeclaration* declaration;
        ChannelAssigns channels;
        // The indices the call reads, copied from the index buffer as it was at the call.
        std::vector<uint16_t> indices;
    };

    struct BufferUpdate
    {
        GfxBuffer* buffer;
        GfxBufferMode mode;
        GfxBufferLabel label;
        unsigned size;
        unsigned flags;
        std::vector<uint8_t> data; // empty when no data was given
    };

    // Dynamic buffer settings that CreateDynamicVBO uses: mode 2 with the minimum sizes of the
    // OpenGL ES device by default.
    struct DynamicVBOSettings
    {
        GfxBufferMode mode = kGfxBufferModeCircular;
        unsigned minVertexBytes = 1048576;
        unsigned minIndexBytes = 65536;
    };

    explicit RecordingGfxDevice(GfxDeviceRenderer renderer = kGfxRendererOpenGLES20);
    ~RecordingGfxDevice() override;

    // The recorded calls, each as "Name(arguments)".
    const std::vector<std::string>& GetCalls() const
    {
        WritePendingCalls();
        return m_Calls;
    }
    void RecordSheet(const ShaderPropertySheet& properties);
    void ClearCalls();
    int CountCalls(const std::string& name) const;
    const std::vector<DrawCall>& GetDraws() const { return m_Draws; }
    const std::vector<BufferUpdate>& GetBufferUpdates() const { return m_Updates; }
    int GetLiveBufferCount() const { return m_LiveBuffers; }
    // The last render-target set-up applied.
    const GfxRenderTargetSetup& GetActiveTargets() const { return m_Targets; }

    // Runs as each pass's programs are set, when the device reads the values they take: what a
    // value set only for the length of a pass set-up was at that point.
    std::function<void()> onSetShaders;

    DynamicVBOSettings& GetDynamicVBOSettings() { return m_DynamicSettings; }
    void SetRenderer(GfxDeviceRenderer renderer) { m_Renderer = renderer; }
    void SetThreadable(bool threadable) { m_IsThreadable = threadable; }
    // Makes CreateVertexBuffer and CreateIndexBuffer fail.
    void SetFailBufferCreation(bool fail) { m_FailBufferCreation = fail; }
    // Benchmarks stand the device in for a driver, which reads no indices back: off, draws keep none.
    void SetCopyDrawIndices(bool copy) { m_CopyDrawIndices = copy; }
    // The tile size CreateSparseTexture answers.
    void SetSparseTileSize(int width, int height)
    {
        m_SparseTiles.tileWidth = width;
        m_SparseTiles.tileHeight = height;
    }

    void Clear(unsigned clearFlags, const ColorRGBAf& color, float depth, unsigned stencil) override;
    DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() override;
    void SetUserBackfaceMode(bool enable) override;
    void SetForceCullMode(CullMode mode) override;
    void SetWireframe(bool wire) override;
    bool GetWireframe() const override;

    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const Matrix4x4f& GetWorldViewMatrix() const override;
    const Matrix4x4f& GetWorldMatrix() const override;
    const Matrix4x4f& GetViewMatrix() const override;
    const Matrix4x4f& GetProjectionMatrix() const override;
    const Matrix4x4f& GetDeviceProjectionMatrix() const override;
    void SetBackfaceMode(bool backface) override;

    void SetViewport(const RectT<int>& rect) override;
    RectT<int> GetViewport() const override;
    void SetScissorRect(const RectT<int>& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override;
    RectT<int> GetScissorRect() const override;

    void SetTextures(ShaderType stage, int count, const GfxTextureParam* textures) override;
    void SetTextureParams(TextureID texture, TextureDimension dimension, TextureFilterMode filter, TextureWrapMode wrap,
        int anisoLevel, float mipBias, bool hasMipMaps, TextureColorSpace colorSpace,
        ShadowSamplingMode shadowSampling) override;
    void SetShaderPropertiesCopied(const ShaderPropertySheet& properties) override;
    void SetShaderPropertiesShared(const ShaderPropertySheet& properties) override;
    // The flat form of every sheet received, in order.
    const std::vector<std::vector<uint8_t>>& GetReceivedSheets() const { return m_ReceivedSheets; }
    bool IsShaderActive(ShaderType stage) const override;
    void DestroySubProgram(RavidoDev::SubProgram* program) override;

    GfxBuffer* CreateIndexBuffer() override;
    GfxBuffer* CreateVertexBuffer() override;
    void UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, GfxBufferLabel label, unsigned size, const void* data,
        unsigned flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, unsigned offset, unsigned size) override;
    void EndBufferWrite(GfxBuffer* buffer, unsigned bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsInfo& channels) override;
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
        const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
        const ChannelAssigns& channels) override;

    void SetRenderTargets(const GfxRenderTargetSetup& setup) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void DiscardContents(RenderSurfaceHandle& surface) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override;
    int GetActiveRenderTargetCount() const override;
    size_t RenderSurfaceStructMemorySize(bool colorSurface) override;
    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, RenderTextureFormat format) override;
    bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, DepthBufferFormat format) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override;
    void SetSurfaceFlags(RenderSurfaceHandle surface, unsigned flags, unsigned keepFlags) override;

    void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data, int dataSize, int width,
        int height, TextureFormat format, int mipCount, unsigned uploadFlags, TextureUsageMode usage,
        TextureColorSpace colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x, int y,
        int width, int height, TextureFormat format, TextureColorSpace colorSpace) override;
    void UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize, int size,
        TextureFormat format, int mipCount, unsigned uploadFlags, TextureColorSpace colorSpace) override;
    void UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height, int depth,
        TextureFormat format, int mipCount, unsigned uploadFlags) override;
    void DeleteTexture(TextureID texture) override;
    SparseTextureInfo CreateSparseTexture(TextureID texture, int width, int height, TextureFormat format, int mipCount,
        TextureColorSpace colorSpace) override;
    // Records the data's first byte, or -1 for none.
    void UploadSparseTextureTile(
        TextureID texture, int tileX, int tileY, int mip, const uint8_t* data, int dataSize, int rowBytes) override;

    PresentMode GetPresentMode() override;
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    using GfxDevice::PresentFrame;
    bool IsValidState() override;
    void FinishRendering() override;

    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(
        ImageReference& image, int left, int bottom, int width, int height, int destX, int destY) override;
    void GrabIntoRenderTexture(
        RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height) override;
    void BeforeDrawCall() override;
    void DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount) override;
    void DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID buffer, unsigned offset) override;
    void SetTextureName(TextureID texture, const char* name) override;
    void ReloadResources() override;
    DynamicVBO* CreateDynamicVBO() override;

    void OnDeviceCreated(bool callingFromRenderThread) override;
    void SetShadersThreadable(
        GpuProgram** programs, const GpuProgramParameters** params, const uint8_t* const* buffers) override;

private:
    class DeclarationCache : public VertexDeclarationCache
    {
    protected:
        VertexDeclaration* CreateVertexDeclaration(const VertexChannelsInfo& layout) override;
        void DestroyVertexDeclaration(VertexDeclaration* declaration) override;
    };

    // A call of whole-number arguments, kept as numbers: its text is made only when the calls are
    // read, so a benchmark uploading thousands of glyphs does not pay for text nobody reads.
    struct PendingCall
    {
        enum
        {
            kMaxArguments = 10
        };
        const char* name;
        int count;
        long long arguments[kMaxArguments];
    };

    void Record(const char* name, const std::string& arguments = std::string());
    void RecordNumbers(const char* name, std::initializer_list<long long> arguments);
    // Turns the pending calls into text, in order, before any other call is added or read.
    void WritePendingCalls() const;

    mutable std::vector<std::string> m_Calls;
    mutable std::vector<PendingCall> m_PendingCalls;
    SparseTextureInfo m_SparseTiles;
    std::vector<std::vector<uint8_t>> m_ReceivedSheets;
    std::vector<DrawCall> m_Draws;
    std::vector<BufferUpdate> m_Updates;
    std::vector<std::unique_ptr<DeviceBlendState>> m_BlendStates;
    std::vector<std::unique_ptr<DeviceDepthState>> m_DepthStates;
    std::vector<std::unique_ptr<DeviceStencilState>> m_StencilStates;
    std::vector<std::unique_ptr<DeviceRasterState>> m_RasterStates;
    DeclarationCache m_Declarations;
    DynamicVBOSettings m_DynamicSettings;
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
    Matrix4x4f m_WorldView;
    RectT<int> m_Viewport;
    RectT<int> m_Scissor;
    GfxRenderTargetSetup m_Targets;
    int m_LiveBuffers;
    bool m_ScissorEnabled;
    bool m_Wireframe;
    bool m_SRGBWrite;
    bool m_FailBufferCreation;
    bool m_CopyDrawIndices = true;
};
