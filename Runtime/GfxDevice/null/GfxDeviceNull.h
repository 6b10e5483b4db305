#pragma once

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

#include <memory>
#include <vector>

// The device of a player without a GPU (servers, game tests, benchmarks): the scene, scripts,
// physics, animation and audio run as ever, and nothing is drawn. State is kept where callers read
// it back (matrices, viewport, scissor, targets); buffers keep their bytes in memory, because
// meshes, the dynamic buffer and immediate mode write into them; programs, textures and draws are
// dropped. Screenshots cannot be taken.
class GfxDeviceNull : public GfxThreadableDevice
{
public:
    GfxDeviceNull();
    ~GfxDeviceNull() override;

    void Clear(unsigned clearFlags, const ColorRGBAf& color, float depth, unsigned stencil) override;
    DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetSRGBWrite(bool enable) override { m_SRGBWrite = enable; }
    bool GetSRGBWrite() override { return m_SRGBWrite; }
    void SetUserBackfaceMode(bool enable) override { m_UserBackfaceMode = enable; }
    void SetForceCullMode(CullMode mode) override { m_ForcedCullMode = mode; }
    void SetWireframe(bool wire) override { m_Wireframe = wire; }
    bool GetWireframe() const override { return m_Wireframe; }

    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const Matrix4x4f& GetWorldViewMatrix() const override { return m_WorldView; }
    const Matrix4x4f& GetWorldMatrix() const override { return m_World; }
    const Matrix4x4f& GetViewMatrix() const override { return m_View; }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Projection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return m_Projection; }
    void SetBackfaceMode(bool backface) override { m_InvertProjectionMatrix = backface; }

    void SetViewport(const RectT<int>& rect) override { m_Viewport = rect; }
    RectT<int> GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const RectT<int>& rect) override;
    void DisableScissor() override { m_ScissorEnabled = false; }
    bool IsScissorEnabled() const override { return m_ScissorEnabled; }
    RectT<int> GetScissorRect() const override { return m_Scissor; }

    void SetTextures(ShaderType stage, int count, const GfxTextureParam* textures) override;
    void SetTextureParams(TextureID texture, TextureDimension dimension, TextureFilterMode filter, TextureWrapMode wrap,
        int anisoLevel, float mipBias, bool hasMipMaps, TextureColorSpace colorSpace,
        ShadowSamplingMode shadowSampling) override;
    void SetShaderPropertiesCopied(const ShaderPropertySheet& properties) override;
    // No program runs here: shaders keep their sub-programs without GPU programs.
    GpuProgram* CreateGpuProgram(
        ShaderGpuProgramType type, const dynamic_array<uint8_t, 1>& source, CreateGpuProgramOutput& output) override;
    void SetShadersThreadable(
        GpuProgram** programs, const GpuProgramParameters** params, const uint8_t* const* buffers) override;
    // Not threadable, so programs come from the main thread as they are.
    void SetShadersMainThread(
        RavidoDev::SubProgram** programs, const ShaderPropertySheet* local, const ShaderPropertySheet* global) override;
    bool IsShaderActive(ShaderType stage) const override;
    void DestroySubProgram(RavidoDev::SubProgram* program) override;

    GfxBuffer* CreateIndexBuffer() override;
    GfxBuffer* CreateVertexBuffer() override;
    void UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, GfxBufferLabel label, unsigned size, const void* data,
        unsigned flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, unsigned offset, unsigned size) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsInfo& channels) override;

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

    PresentMode GetPresentMode() override;
    void BeginFrame() override { m_InsideFrame = true; }
    void EndFrame() override { m_InsideFrame = false; }
    void PresentFrame() override { }
    using GfxDevice::PresentFrame;
    bool IsValidState() override { return true; }
    void FinishRendering() override { }

    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(
        ImageReference& image, int left, int bottom, int width, int height, int destX, int destY) override;
    void GrabIntoRenderTexture(
        RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height) override;
    void BeforeDrawCall() override { }
    void ReloadResources() override { }
    DynamicVBO* CreateDynamicVBO() override;

private:
    class DeclarationCache : public VertexDeclarationCache
    {
    protected:
        VertexDeclaration* CreateVertexDeclaration(const VertexChannelsInfo& layout) override;
        void DestroyVertexDeclaration(VertexDeclaration* declaration) override;
    };

    std::vector<std::unique_ptr<DeviceBlendState>> m_BlendStates;
    std::vector<std::unique_ptr<DeviceDepthState>> m_DepthStates;
    std::vector<std::unique_ptr<DeviceStencilState>> m_StencilStates;
    std::vector<std::unique_ptr<DeviceRasterState>> m_RasterStates;
    DeclarationCache m_Declarations;
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
    Matrix4x4f m_WorldView;
    RectT<int> m_Viewport;
    RectT<int> m_Scissor;
    GfxRenderTargetSetup m_Targets;
    RenderSurfaceBase* m_OwnBackBufferColor = nullptr;
    RenderSurfaceBase* m_OwnBackBufferDepth = nullptr;
    bool m_ScissorEnabled = false;
    bool m_Wireframe = false;
    bool m_SRGBWrite = false;
};

// The null device, its capabilities filled in as a device with every feature and format the
// engine asks about, so content loads as it would on a GPU.
GfxDevice* CreateNullGfxDevice();
