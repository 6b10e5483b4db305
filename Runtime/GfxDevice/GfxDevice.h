#pragma once

#include "Runtime/Core/Callbacks/CallbackArray.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Identifiers/UniqueIDGenerator.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBOChunkHandle.h"
#include "Runtime/GfxDevice/GeometryJobTasks.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/TextureTypes.h"

#include <atomic>
#include <map>
#include <vector>

class DrawImmediate;
class DynamicVBO;
class GpuProgram;
class GpuProgramParameters;
class CreateGpuProgramOutput;
class ShaderPropertySheet;
class VertexDeclaration;
struct VertexChannelsInfo;
struct VertexBufferData;
struct GfxTextureParam;
class GPUSkinPoseBuffer;
class ImageReference;
struct JobFence;
namespace RavidoDev
{
class SubProgram;
}

// The one interface through which renderers, cameras, materials and scripts reach the graphics
// hardware, with the state every implementation shares. Operations an implementation does not
// support are silent no-ops of this base whose queries answer null, 0 or false.
class GfxDevice
{
public:
    enum ImmediateShapeType
    {
        kShapeCube = 0,
        kShapeDodecahedron = 1
    };

    GfxDevice();
    virtual ~GfxDevice();

    // Lifetime and device-wide state.
    virtual void InvalidateState();
    virtual void BeforePluginRender() { InvalidateState(); }
    virtual void AfterPluginRender() { InvalidateState(); }
    virtual int GetDeviceLevel() const { return 0; }
    virtual void SetMaxBufferedFrames(int frames) { m_MaxBufferedFrames = frames; }
    virtual void Clear(unsigned clearFlags, const ColorRGBAf& color, float depth, unsigned stencil) = 0;
    virtual void SetInvertProjectionMatrix(bool enable);
    virtual void RenderTargetBarrier() { }

    // Render state objects.
    virtual DeviceBlendState* CreateBlendState(const GfxBlendState& state) = 0;
    virtual DeviceDepthState* CreateDepthState(const GfxDepthState& state) = 0;
    virtual DeviceStencilState* CreateStencilState(const GfxStencilState& state) = 0;
    virtual DeviceRasterState* CreateRasterState(const GfxRasterState& state) = 0;
    virtual void SetBlendState(const DeviceBlendState* state) = 0;
    virtual void SetRasterState(const DeviceRasterState* state) = 0;
    virtual void SetDepthState(const DeviceDepthState* state) = 0;
    virtual void SetStencilState(const DeviceStencilState* state, int stencilRef) = 0;
    virtual void SetStencilRefWhenStencilWasSkipped(int stencilRef) { m_StencilRefWhenSkipped = stencilRef; }
    virtual void SetSRGBWrite(bool enable) = 0;
    virtual bool GetSRGBWrite() = 0;
    virtual void SetUserBackfaceMode(bool enable) = 0;
    virtual void SetForceCullMode(CullMode mode) = 0;
    virtual void SetWireframe(bool wire) = 0;
    virtual bool GetWireframe() const = 0;

    // Transforms.
    virtual void SetWorldMatrixAndType(const Matrix4x4f& matrix, TransformType type);
    virtual void SetWorldMatrix(const Matrix4x4f& matrix) = 0;
    virtual void SetViewMatrix(const Matrix4x4f& matrix) = 0;
    virtual void SetProjectionMatrix(const Matrix4x4f& matrix) = 0;
    virtual const Matrix4x4f& GetWorldViewMatrix() const = 0;
    virtual const Matrix4x4f& GetWorldMatrix() const = 0;
    virtual const Matrix4x4f& GetViewMatrix() const = 0;
    virtual const Matrix4x4f& GetProjectionMatrix() const = 0;
    virtual const Matrix4x4f& GetDeviceProjectionMatrix() const = 0;
    virtual void CalculateDeviceProjectionMatrix(Matrix4x4f& matrix, bool usesOpenGLConventions, bool invertY) const;
    virtual void SetLODFade(float value);
    virtual void SetBackfaceMode(bool backface) = 0;

    // Viewport and scissor.
    virtual void SetViewport(const RectT<int>& rect) = 0;
    virtual RectT<int> GetViewport() const = 0;
    virtual void SetScissorRect(const RectT<int>& rect) = 0;
    virtual void DisableScissor() = 0;
    virtual bool IsScissorEnabled() const = 0;
    virtual RectT<int> GetScissorRect() const = 0;

    // Textures, property sheets and GPU programs.
    virtual void SetTextures(ShaderType stage, int count, const GfxTextureParam* textures) = 0;
    virtual void SetTextureParams(TextureID texture, TextureDimension dimension, TextureFilterMode filter,
        TextureWrapMode wrap, int anisoLevel, float mipBias, bool hasMipMaps, TextureColorSpace colorSpace,
        ShadowSamplingMode shadowSampling)
        = 0;
    virtual void SetShaderPropertiesCopied(const ShaderPropertySheet& properties) = 0;
    virtual void SetShaderPropertiesShared(const ShaderPropertySheet& properties)
    {
        SetShaderPropertiesCopied(properties);
    }
    virtual GpuProgram* CreateGpuProgram(
        ShaderGpuProgramType type, const dynamic_array<uint8_t, 1>& source, CreateGpuProgramOutput& output);
    virtual void SetShadersMainThread(
        RavidoDev::SubProgram** programs, const ShaderPropertySheet* local, const ShaderPropertySheet* global)
        = 0;
    virtual bool IsShaderActive(ShaderType stage) const = 0;
    virtual void DestroySubProgram(RavidoDev::SubProgram* program) = 0;
    virtual void DestroyGpuProgram(const GpuProgram* program);
    virtual void SetConstantBufferInfo(int id, int size) { (void)id, (void)size; }

    // Buffers and draws.
    virtual GfxBuffer* CreateIndexBuffer() { return nullptr; }
    virtual GfxBuffer* CreateVertexBuffer() { return nullptr; }
    virtual void UpdateBuffer(
        GfxBuffer* buffer, GfxBufferMode mode, GfxBufferLabel label, unsigned size, const void* data, unsigned flags);
    virtual void* BeginBufferWrite(GfxBuffer* buffer, unsigned offset, unsigned size);
    virtual void EndBufferWrite(GfxBuffer* buffer, unsigned bytesWritten) { (void)buffer, (void)bytesWritten; }
    virtual void DeleteBuffer(GfxBuffer* buffer) { (void)buffer; }
    virtual VertexDeclaration* GetVertexDeclaration(const VertexChannelsInfo& channels);
    virtual void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
        const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration, const ChannelAssigns& channels);

    // Geometry jobs.
    virtual void ScheduleGeometryJobsInternal(
        void (*function)(GeometryJobData*), const GeometryJobInstruction* instructions, unsigned count);
    virtual void ScheduleDynamicVBOGeometryJobsInternal(void (*function)(GeometryJobData*),
        GeometryJobInstruction* instructions, unsigned count, GfxPrimitiveType topology, DynamicVBOChunkHandle* handle);
    virtual void PutGeometryJobFence(UniqueSmallID fence);
    virtual void EndGeometryJobFrame();

    // Batching and statistics.
    virtual void AddStaticBatchStats(unsigned primitives, unsigned vertices, unsigned meshes);
    virtual bool BeginDynamicBatching(const ChannelAssigns& channels, unsigned availableChannels, unsigned stride,
        VertexDeclaration* declaration, unsigned maxVertices, unsigned maxIndices, GfxPrimitiveType topology);
    virtual void DynamicBatchMesh(const Matrix4x4f& matrix, const VertexBufferData& vertices, unsigned firstVertex,
        unsigned vertexCount, const uint16_t* indices, unsigned indexCount, GfxTransformVerticesFlags flags);
    virtual void EndDynamicBatching(TransformType type);
    virtual void AddBatchingStats(int primitives, int vertices, int meshes);
    virtual void AddSetPassStat() { m_Stats.AddSetPass(); }

    // Shared data release.
    virtual void ReleaseSharedMeshData(SharedMeshData* data);
    virtual void ReleaseSharedTextureData(SharedTextureData* data);
    virtual void ReleaseAsyncCommandHeader(GfxDeviceAsyncCommand::Arg* header);

    // GPU skinning.
    virtual GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() { return nullptr; }
    virtual void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* buffer) { (void)buffer; }
    virtual void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* buffer, const Matrix4x4f* bones, int boneCount);
    virtual void SkinOnGPU(const VertexStreamSource& source, GfxBuffer* destination, GPUSkinPoseBuffer* pose,
        GfxBuffer* weights, int vertexCount, int bonesPerVertex, unsigned channelMask, bool lastThisFrame);

    // Render targets and surfaces.
    virtual void SetRenderTargets(const GfxRenderTargetSetup& setup) = 0;
    virtual RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int width, int height, int samples,
        int depth, TextureDimension dimension, RenderTextureFormat format, unsigned createFlags);
    virtual RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
        TextureDimension dimension, DepthBufferFormat format, unsigned createFlags);
    virtual void DestroyRenderSurface(RenderSurfaceHandle& surface);
    virtual void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) = 0;
    virtual void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth);
    virtual void DiscardContents(RenderSurfaceHandle& surface) = 0;
    virtual void IgnoreNextUnresolveOnCurrentRenderTarget() { }
    virtual void IgnoreNextUnresolveOnRS(RenderSurfaceHandle surface) { (void)surface; }
    virtual RenderSurfaceHandle GetActiveRenderColorSurface(int index) const = 0;
    virtual RenderSurfaceHandle GetActiveRenderDepthSurface() const = 0;
    virtual int GetActiveRenderTargetCount() const = 0;
    virtual int GetActiveRenderSurfaceWidth() const;
    virtual int GetActiveRenderSurfaceHeight() const;
    virtual RenderSurfaceHandle GetBackBufferColorSurface() { return RenderSurfaceHandle(m_BackBufferColor); }
    virtual RenderSurfaceHandle GetBackBufferDepthSurface() { return RenderSurfaceHandle(m_BackBufferDepth); }
    virtual void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth);
    virtual size_t RenderSurfaceStructMemorySize(bool colorSurface) = 0;
    virtual RenderSurfaceBase* AllocRenderSurface(bool colorSurface);
    virtual void DeallocRenderSurface(RenderSurfaceBase* surface);
    virtual bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, RenderTextureFormat format) = 0;
    virtual bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, DepthBufferFormat format) = 0;
    virtual void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) = 0;
    virtual void CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source);
    virtual bool IsRenderTargetConfigValid(
        unsigned width, unsigned height, RenderTextureFormat format, DepthBufferFormat depthFormat);
    virtual void SetSurfaceFlags(RenderSurfaceHandle surface, unsigned flags, unsigned keepFlags) = 0;

    // Textures.
    virtual TextureID CreateTextureID();
    virtual void FreeTextureID(TextureID texture) { (void)texture; }
    virtual void RegisterNativeTexture(TextureID texture, intptr_t nativeTexture, TextureDimension dimension);
    virtual void UnregisterNativeTexture(TextureID texture);
    virtual void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data, int dataSize,
        int width, int height, TextureFormat format, int mipCount, unsigned uploadFlags, TextureUsageMode usage,
        TextureColorSpace colorSpace)
        = 0;
    virtual void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x,
        int y, int width, int height, TextureFormat format, TextureColorSpace colorSpace)
        = 0;
    virtual void UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize, int size,
        TextureFormat format, int mipCount, unsigned uploadFlags, TextureColorSpace colorSpace)
        = 0;
    virtual void UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height, int depth,
        TextureFormat format, int mipCount, unsigned uploadFlags)
        = 0;
    virtual void DeleteTexture(TextureID texture) = 0;
    virtual SparseTextureInfo CreateSparseTexture(
        TextureID texture, int width, int height, TextureFormat format, int mipCount, TextureColorSpace colorSpace);
    virtual void UploadSparseTextureTile(
        TextureID texture, int tileX, int tileY, int mip, const uint8_t* data, int dataSize, int rowBytes);

    // Frames.
    virtual PresentMode GetPresentMode() = 0;
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual void PresentFrame() = 0;
    virtual void PresentFrame(const ChannelAssigns* channels)
    {
        (void)channels;
        PresentFrame();
    }
    virtual void SwapDynamicVBOBuffers(unsigned frameIndex);
    virtual bool IsValidState() = 0;
    virtual bool HandleInvalidState() { return true; }
    virtual void ResetDynamicResources() { }
    virtual void FinishRendering() = 0;
    virtual unsigned InsertCPUFence() { return 0; }
    virtual unsigned GetNextCPUFence() { return 0; }
    virtual void WaitOnCPUFence(unsigned fence) { (void)fence; }
    virtual void AcquireThreadOwnership() { }
    virtual void ReleaseThreadOwnership() { }

    // Immediate mode.
    virtual void ImmediateShape(float x, float y, float z, float size, ImmediateShapeType type);
    virtual void ImmediateVertex(float x, float y, float z);
    virtual void ImmediateNormal(float x, float y, float z);
    virtual void ImmediateColor(float r, float g, float b, float a);
    virtual void ImmediateTexCoordAll(float x, float y, float z);
    virtual void ImmediateTexCoord(int unit, float x, float y, float z);
    virtual void ImmediateBegin(GfxPrimitiveType topology, const ChannelAssigns* channels);
    virtual void ImmediateEnd();

    // Readback and draw-call hooks.
    virtual bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) = 0;
    virtual bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY)
        = 0;
    virtual void GrabIntoRenderTexture(
        RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height)
        = 0;
    virtual void BeforeDrawCall() = 0;
    virtual void AfterDrawCall() { }

    // Miscellaneous.
    virtual void SetActiveContext(void* context) { (void)context; }
    virtual void ResetFrameStats() { m_Stats.ResetFrame(); }
    virtual void BeginFrameStats() { m_Stats.BeginFrameStats(); }
    virtual void EndFrameStats() { m_Stats.EndClientFrameStats(); }
    virtual void SaveDrawStats();
    virtual void RestoreDrawStats();
    virtual void SynchronizeStats() { }
    virtual void SetGlobalDepthBias(float factor, float units);
    virtual void SetTextureName(TextureID texture, const char* name) { (void)texture, (void)name; }
    virtual void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) { (void)surface, (void)name; }
    virtual void SetBufferName(GfxBuffer* buffer, const char* name) { (void)buffer, (void)name; }
    virtual void SetGpuProgramName(GpuProgram* program, const char* name) { (void)program, (void)name; }
    virtual void ReloadResources() = 0;
    virtual void WakeRenderThread() { }
    virtual RenderTextureFormat GetDefaultRTFormat() const { return 0; }
    virtual RenderTextureFormat GetDefaultHDRRTFormat() const { return 2; }
    virtual void* GetNativeGfxDevice() { return nullptr; }
    virtual intptr_t GetNativeTexturePointer(TextureID texture)
    {
        (void)texture;
        return 0;
    }
    virtual void InsertCustomMarker(int eventID);
    virtual void InsertCustomMarkerCallback(void (*callback)(int), int eventID);

    // Compute.
    virtual ComputeBufferID CreateComputeBufferID();
    virtual void FreeComputeBufferID(ComputeBufferID buffer) { (void)buffer; }
    virtual void SetComputeBufferData(ComputeBufferID buffer, const void* data, unsigned size);
    virtual void GetComputeBufferData(ComputeBufferID buffer, void* destination, unsigned size);
    virtual void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, unsigned offset);
    virtual void SetRandomWriteTargetTexture(int index, TextureID texture) { (void)index, (void)texture; }
    virtual void SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer) { (void)index, (void)buffer; }
    virtual void ClearRandomWriteTargets() { }
    virtual bool HasActiveRandomWriteTarget() const { return false; }
    virtual ComputeProgramHandle CreateComputeProgram(const uint8_t* code, unsigned size);
    virtual void DestroyComputeProgram(ComputeProgramHandle& program) { (void)program; }
    virtual void ResolveComputeProgramResources(ComputeProgramHandle program, ComputeShaderKernel& kernel,
        std::vector<ComputeShaderCB>& constantBuffers, std::vector<ComputeShaderParam>& params, bool preprocess);
    virtual void CreateComputeConstantBuffers(unsigned count, const unsigned* sizes, ConstantBufferHandle* out);
    virtual void DestroyComputeConstantBuffers(unsigned count, ConstantBufferHandle* buffers);
    virtual void CreateComputeBuffer(ComputeBufferID id, unsigned count, unsigned stride, unsigned flags);
    virtual void DestroyComputeBuffer(ComputeBufferID id) { (void)id; }
    virtual void SetComputeUniform(
        ComputeProgramHandle program, ComputeShaderParam& param, unsigned size, const void* data);
    virtual void UpdateComputeConstantBuffers(unsigned count, ConstantBufferHandle* buffers, unsigned dirtyMask,
        unsigned dataSize, const uint8_t* data, const unsigned* sizes, const unsigned* offsets, const int* bindPoints);
    virtual void UpdateComputeResources(unsigned textureCount, const TextureID* textures,
        const TextureDimension* dimensions, const int* textureUnits, unsigned samplerCount, const unsigned* samplers,
        unsigned inBufferCount, const ComputeBufferID* inBuffers, const int* inBufferUnits,
        const ComputeBufferCounter* inCounters, unsigned outCount, const ComputeBufferID* outBuffers,
        const TextureID* outTextures, const TextureDimension* outDimensions, const unsigned* outUnits,
        const ComputeBufferCounter* outCounters);
    virtual void SetComputeProgram(ComputeProgramHandle program) { (void)program; }
    virtual void DispatchComputeProgram(ComputeProgramHandle program, unsigned x, unsigned y, unsigned z);
    virtual void DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount);
    virtual void DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID buffer, unsigned offset);

    // Stereo and VR.
    virtual void SetStereoTarget(StereoscopicEye eye) { (void)eye; }
    virtual void BeginFrameVR(unsigned frame);
    virtual void EndFrameVR(unsigned frame);
    virtual void EndEyeVR(unsigned eye);

    // Multi-GPU, asynchronous work and the dynamic buffer.
    virtual int GetMultiGPUCount() { return 1; }
    virtual int GetCurrentGPU() { return 0; }
    virtual void AsyncResourceUpload(int timeSlice, int bufferSize);
    virtual void SyncAsyncResourceUpload(TextureID texture, AsyncFence fence, int bufferSize);
    virtual void CopyContextDataFrom(const GfxDevice* other);
    virtual void ExecuteAsync(void (*function)(void*), GfxDeviceAsyncCommand::Arg* argument, JobFence& fence);
    virtual DynamicVBO* CreateDynamicVBO() = 0;

    // Non-virtual members that implementations call.
    DynamicVBO& GetDynamicVBO();
    void DeleteDynamicVBO();
    void OnCreateBuffer(GfxBuffer* buffer);
    void OnDeleteBuffer(GfxBuffer* buffer);
    int GetBufferCount(GfxBufferLabel label, GfxBufferTarget target) const;
    size_t GetBufferBytes(GfxBufferLabel label, GfxBufferTarget target) const;
    int GetTotalBufferCount() const;
    size_t GetTotalBufferBytes() const;
    void ResetDynamicBuffers();
    void ResetAllBuffers();
    void CleanupSharedBuffers();
    // {buffer, stride 8} of constant vertices for channels a mesh lacks; grown to a power of two.
    VertexStreamSource GetDefaultVertexBuffer(GfxDefaultVertexBufferType type, unsigned vertexCount);
    RenderSurfaceBase* CloneRenderSurface(RenderSurfaceBase* source);
    static unsigned GetMaxStaticBatchIndices() { return 0xC000; }
    // Flags: 4 reload textures, 2 shaders (not possible here), 1 release render textures.
    static void CommonReloadResources(unsigned flags);
    // Between top-left and bottom-left origin, for a target of the given height.
    static void FlipRectForViewport(RectT<int>& rect, int targetHeight);

    // Shared state.
    const BuiltinShaderParamValues& GetBuiltinParamValues() const { return m_BuiltinParamValues; }
    BuiltinShaderParamValues& GetBuiltinParamValues() { return m_BuiltinParamValues; }
    GfxDeviceStats& GetFrameStats() { return m_Stats; }
    const GfxDeviceStats& GetFrameStats() const { return m_Stats; }
    GfxDeviceRenderer GetRenderer() const { return m_Renderer; }
    bool IsInsideFrame() const { return m_InsideFrame; }
    void SetInsideFrame(bool inside) { m_InsideFrame = inside; }
    bool IsRecording() const { return m_IsRecording; }
    bool IsThreadable() const { return m_IsThreadable; }
    int GetActiveCubeFace() const { return m_ActiveCubeFace; }
    bool GetInvertProjectionMatrix() const { return m_InvertProjectionMatrix; }
    bool GetUserBackfaceMode() const { return m_UserBackfaceMode; }
    CullMode GetForcedCullMode() const { return m_ForcedCullMode; }
    int GetMaxBufferedFrames() const { return m_MaxBufferedFrames; }
    float GetGlobalDepthBiasFactor() const { return m_GlobalDepthBias[0]; }
    float GetGlobalDepthBiasUnits() const { return m_GlobalDepthBias[1]; }
    int GetStencilRefWhenSkipped() const { return m_StencilRefWhenSkipped; }
    DepthBufferFormat GetBackBufferDepthFormat() const { return m_BackBufferDepthFormat; }
    DrawImmediate* GetDrawImmediate() { return m_Immediate; }
    UniqueIDGenerator& GetGeometryJobFences() { return m_GeometryJobFences; }
    GeometryJobTasks& GetGeometryJobTasks() { return m_GeometryJobTasks; }
    dynamic_array<uint8_t>& GetParameterScratch() { return m_ParameterScratch; }
    const BuiltinShaderParamIndices* GetStageBuiltinIndices(ShaderType stage) const
    {
        return m_StageBuiltinIndices[stage];
    }

    static std::atomic<int32_t> ms_TextureIDGenerator;
    static std::atomic<int32_t> ms_ComputeBufferIDGenerator;
    // Registration points for other subsystems; nothing in the device invokes them.
    static CallbackArray InitializeGfxDeviceResourcesCallbacks;
    static CallbackArray ResetGfxDeviceDynamicResourcesCallbacks;
    static CallbackArray CleanupGfxDeviceResourcesCallbacks;

protected:
    void OnCreate();
    void OnDelete();

    // The dynamic batch in progress.
    struct DynamicBatching
    {
        bool active = false;
        uint64_t startTime = 0;
        ChannelAssigns channels;
        unsigned availableChannels = 0;
        unsigned stride = 0;
        unsigned maxVertices = 0;
        unsigned maxIndices = 0;
        unsigned vertexCount = 0;
        unsigned indexCount = 0;
        unsigned meshCount = 0;
        GfxPrimitiveType topology = kPrimitiveTriangles;
        DynamicVBOChunkHandle chunk;
        uint8_t* vertexWrite = nullptr;
        uint16_t* indexWrite = nullptr;
        VertexDeclaration* declaration = nullptr;
    };

    BuiltinShaderParamValues m_BuiltinParamValues;
    GfxDeviceStats m_Stats;
    GfxDeviceStats m_SavedStats;
    bool m_InsideFrame;
    bool m_IsRecording;
    bool m_IsThreadable;
    int32_t m_ActiveCubeFace;
    GfxBuffer* m_DefaultVertexBuffers[kDefaultVertexBufferCount];
    const BuiltinShaderParamIndices* m_StageBuiltinIndices[kShaderTypeCount];
    BuiltinShaderParamIndices m_DefaultBuiltinIndices;
    float m_GlobalDepthBias[2];
    int32_t m_StencilRefWhenSkipped;
    bool m_InvertProjectionMatrix;
    bool m_UserBackfaceMode;
    CullMode m_ForcedCullMode;
    GfxDeviceRenderer m_Renderer;
    int32_t m_MaxBufferedFrames;
    DepthBufferFormat m_BackBufferDepthFormat;
    RenderSurfaceBase* m_BackBufferColor;
    RenderSurfaceBase* m_BackBufferDepth;
    DrawImmediate* m_Immediate;
    UniqueIDGenerator m_GeometryJobFences;
    GeometryJobTasks m_GeometryJobTasks;
    dynamic_array<uint8_t> m_ParameterScratch;
    DynamicVBO* m_DynamicVBO;
    List<GfxBuffer>* m_BufferLists[kGfxBufferTargetCount];
    // Left to implementations' own bookkeeping; the base never fills it.
    std::map<TextureID, uint32_t> m_TextureIDToValue;
    DynamicBatching m_Batching;
};

// A device that can run on a render thread behind a client.
class GfxThreadableDevice : public GfxDevice
{
public:
    // Called once by the client's creation, between acquiring and releasing the thread ownership.
    virtual void OnDeviceCreated(bool callingFromRenderThread) { (void)callingFromRenderThread; }
    // Programs, their layouts and their prepared parameter buffers, one per stage.
    virtual void SetShadersThreadable(
        GpuProgram** programs, const GpuProgramParameters** params, const uint8_t* const* buffers);
    // A threadable device takes prepared buffers only.
    void SetShadersMainThread(
        RavidoDev::SubProgram** programs, const ShaderPropertySheet* local, const ShaderPropertySheet* global) override;
};

// The main device: a client, or the real device itself in direct mode.
GfxDevice& GetGfxDevice();
GfxDevice& GetMainThreadGfxDevice();
GfxDevice* GetUncheckedGfxDevice();
bool IsGfxDevice();
// Whether the main device is the null device, which draws and compiles nothing.
bool IsNullGfxDevice();
void SetGfxDevice(GfxDevice* device);
// The device that executes; the main device when no separate real device is set.
GfxDevice& GetRealGfxDevice();
GfxDevice* GetUncheckedRealGfxDevice();
// The real device only when one is set apart from the main device, else null.
GfxDevice* GetSeparateRealGfxDevice();
// Sets the real device and makes the calling thread its owner.
void SetRealGfxDevice(GfxDevice* device);
void SetRealGfxDeviceThreadOwnership();
bool IsRealGfxDeviceThreadOwner();
void SetGfxThreadingMode(GfxThreadingMode mode);
GfxThreadingMode GetGfxThreadingMode();

// The services of higher layers that the device calls; each installs its own, and a missing one
// is skipped.
struct GfxDeviceHooks
{
    void (*reloadAllTextures)(bool unload, bool load) = nullptr;
    void (*releaseAllRenderTextures)() = nullptr;
    // The colour format of the render texture whose colour is the texture id, -1 for any other id.
    int (*renderTextureFormat)(TextureID texture) = nullptr;
    void (*pluginsRenderMarker)(int eventID) = nullptr;
    void (*asyncUploadStep)(GfxDevice& device, int timeSlice, int bufferSize) = nullptr;
    bool (*asyncUploadFenceDone)(AsyncFence fence) = nullptr;
};
GfxDeviceHooks& GetGfxDeviceHooks();
