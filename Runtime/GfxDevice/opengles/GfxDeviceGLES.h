#pragma once

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/ComputeGLES.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/MemoryBarriersGLES.h"
#include "Runtime/GfxDevice/opengles/VertexDeclarationGLES.h"

#include <set>
#include <string>

class GfxContextGLES;
class GfxFramebufferGLES;

// The OpenGL ES device: the device interface on OpenGL ES 2.0/3.x (and desktop core levels
// through the same code). It owns the context wrapper, the GL gateway and the record of current
// state, and hands render targets to the framebuffer manager, programs to the GLSL programs and
// buffers to the buffer manager.
class GfxDeviceGLES : public GfxThreadableDevice
{
public:
    GfxDeviceGLES();
    ~GfxDeviceGLES() override;

    // Creates the platform context and brings the device up at the level; false when the
    // platform context cannot be made.
    bool Init(GfxDeviceLevelGL level);

    void InvalidateState() override;
    void BeforePluginRender() override;
    void AfterPluginRender() override;
    int GetDeviceLevel() const override;
    void Clear(unsigned clearFlags, const ColorRGBAf& color, float depth, unsigned stencil) override;
    void SetInvertProjectionMatrix(bool enable) override;
    void RenderTargetBarrier() override;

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
    bool IsShaderActive(ShaderType stage) const override;
    void DestroySubProgram(RavidoDev::SubProgram* program) override;
    void DestroyGpuProgram(const GpuProgram* program) override;
    void SetConstantBufferInfo(int id, int size) override;
    void SetShadersThreadable(
        GpuProgram** programs, const GpuProgramParameters** params, const uint8_t* const* buffers) override;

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
    void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
    void DiscardContents(RenderSurfaceHandle& surface) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override;
    int GetActiveRenderTargetCount() const override;
    void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    size_t RenderSurfaceStructMemorySize(bool colorSurface) override;
    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, RenderTextureFormat format) override;
    bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, DepthBufferFormat format) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override;
    void SetSurfaceFlags(RenderSurfaceHandle surface, unsigned flags, unsigned keepFlags) override;

    void RegisterNativeTexture(TextureID texture, intptr_t nativeTexture, TextureDimension dimension) override;
    void UnregisterNativeTexture(TextureID texture) override;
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
    intptr_t GetNativeTexturePointer(TextureID texture) override;
    SparseTextureInfo CreateSparseTexture(TextureID texture, int width, int height, TextureFormat format, int mipCount,
        TextureColorSpace colorSpace) override;
    void UploadSparseTextureTile(
        TextureID texture, int tileX, int tileY, int mip, const uint8_t* data, int dataSize, int rowBytes) override;

    // Labels for GPU debuggers.
    void SetTextureName(TextureID texture, const char* name) override;
    void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) override;
    void SetBufferName(GfxBuffer* buffer, const char* name) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;

    PresentMode GetPresentMode() override;
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    bool IsValidState() override;
    bool HandleInvalidState() override;
    void FinishRendering() override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;

    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(
        ImageReference& image, int left, int bottom, int width, int height, int destX, int destY) override;
    void GrabIntoRenderTexture(
        RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height) override;
    void BeforeDrawCall() override;
    void SetActiveContext(void* context) override;
    void ReloadResources() override;
    RenderTextureFormat GetDefaultRTFormat() const override;
    RenderTextureFormat GetDefaultHDRRTFormat() const override;
    DynamicVBO* CreateDynamicVBO() override;

    void SetStereoTarget(StereoscopicEye eye) override;
    void DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount) override;

    // Skinning through transform feedback (OpenGL ES 3.x).
    GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() override;
    void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* buffer) override;
    void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* buffer, const Matrix4x4f* bones, int boneCount) override;
    void SkinOnGPU(const VertexStreamSource& source, GfxBuffer* destination, GPUSkinPoseBuffer* pose,
        GfxBuffer* weights, int vertexCount, int bonesPerVertex, unsigned channelMask, bool lastThisFrame) override;

    // Compute, buffers written by shaders and random-write targets; inert without compute shaders.
    void SetComputeBufferData(ComputeBufferID buffer, const void* data, unsigned size) override;
    void GetComputeBufferData(ComputeBufferID buffer, void* destination, unsigned size) override;
    void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, unsigned offset) override;
    void SetRandomWriteTargetTexture(int index, TextureID texture) override;
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer) override;
    void ClearRandomWriteTargets() override;
    bool HasActiveRandomWriteTarget() const override;
    ComputeProgramHandle CreateComputeProgram(const uint8_t* code, unsigned size) override;
    void DestroyComputeProgram(ComputeProgramHandle& program) override;
    void ResolveComputeProgramResources(ComputeProgramHandle program, ComputeShaderKernel& kernel,
        std::vector<ComputeShaderCB>& constantBuffers, std::vector<ComputeShaderParam>& params, bool preserve) override;
    void CreateComputeConstantBuffers(unsigned count, const unsigned* sizes, ConstantBufferHandle* out) override;
    void DestroyComputeConstantBuffers(unsigned count, ConstantBufferHandle* buffers) override;
    void CreateComputeBuffer(ComputeBufferID id, unsigned count, unsigned stride, unsigned flags) override;
    void DestroyComputeBuffer(ComputeBufferID id) override;
    void SetComputeUniform(
        ComputeProgramHandle program, ComputeShaderParam& param, unsigned size, const void* data) override;
    void UpdateComputeConstantBuffers(unsigned count, ConstantBufferHandle* buffers, unsigned dirtyMask,
        unsigned dataSize, const uint8_t* data, const unsigned* sizes, const unsigned* offsets,
        const int* bindPoints) override;
    void UpdateComputeResources(unsigned textureCount, const TextureID* textures, const TextureDimension* dimensions,
        const int* textureUnits, unsigned samplerCount, const unsigned* samplers, unsigned inBufferCount,
        const ComputeBufferID* inBuffers, const int* inBufferUnits, const ComputeBufferCounter* inCounters,
        unsigned outCount, const ComputeBufferID* outBuffers, const TextureID* outTextures,
        const TextureDimension* outDimensions, const unsigned* outUnits,
        const ComputeBufferCounter* outCounters) override;
    void DispatchComputeProgram(ComputeProgramHandle program, unsigned x, unsigned y, unsigned z) override;
    void DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID buffer, unsigned offset) override;
    // Binds a compute buffer as shader storage (a bind point of 2147483647: no binding) and, when
    // the shader has an atomic counter for it (binding and offset not negative), brings its
    // counter into the staging slot. `rendered` records a read, `written` a write by the shader.
    void SetComputeBuffer(ComputeBufferID id, int bindPoint, int counterBinding, int counterOffset, bool reset,
        bool rendered, bool written);
    void SetImageTexture(TextureID texture, unsigned unit);
    const ComputeStateGLES& GetComputeState() const { return m_Compute; }

    // The operations only this device has.
    unsigned GetCurrentTargetAA() const;
    int ActivateDisplay(unsigned display);
    int SetDisplayTarget(unsigned display);
    void SetAntiAliasFlag(bool enable);

    GfxFramebufferGLES& GetFramebuffer();
    DeviceStateGLES& GetState() { return m_State; }
    ApiGLES& GetApi() { return m_Api; }
    MemoryBarriersGLES& GetBarriers() { return m_Barriers; }

private:
    void InitCommonState();
    void AllocBackBufferRecords();
    void ReleaseBackBufferRecords();
    void ApplyBackfaceMode();
    void UpdateSRGBWrite();
    void SetupVertexState(const ChannelAssigns& channels, VertexDeclaration* declaration,
        const VertexStreamSource* streams, int streamCount, int baseVertex, unsigned vertexCount);
    void UploadBuiltinMatrices(uint32_t dirty);
    void BindRandomWriteTargets();
    void SetComputeBufferCounterValue(ComputeBufferGLES& buffer, uint32_t value);
    void ReleaseComputeState();

    ApiGLES m_Api;
    DeviceStateGLES m_State;
    MemoryBarriersGLES m_Barriers;
    ComputeStateGLES m_Compute;
    GfxContextGLES* m_Context;
    VertexDeclarationCacheGLES m_VertexDeclarations;
    Matrix4x4f m_WorldViewScratch;
    std::set<std::string> m_LoggedTopologyErrors;
    bool m_ContextCreated;
};

// The framebuffer manager of the current real device.
GfxFramebufferGLES& GetFramebufferGLES();

// Makes and starts the device at level 1, 2 or 6..13 whatever the renderer asked; null when it
// cannot start. Installed as the factory of the unified GL renderers.
GfxDevice* CreateGLESGfxDevice(GfxDeviceRenderer renderer, bool flag);
// Puts CreateGLESGfxDevice into the device set-up hooks.
void InstallGLESGfxDeviceFactory();
