#pragma once

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/threaded/ThreadedResources.h"

#include <cstring>
#include <map>

class GfxDeviceWorker;
class GfxDisplayList;
class ThreadedDisplayList;
class ThreadedStreamBuffer;

// One stream the client can write: the render thread's queue, or the recording stream of a
// display list, with what the recording collects.
struct DisplayListContext
{
    DisplayListContext();
    ~DisplayListContext();
    void ClearState();
    void Reset();

    ThreadedStreamBuffer* stream;
    GfxPatchInfo patchInfo;
    // Lists called while recording, each with the reference the recorded call holds; the finished
    // list takes them over.
    dynamic_array<ThreadedDisplayList*> calledLists;
    bool recordFailed;
    bool shadersSet;
    bool shadersActive[kShaderTypeCount];
    int32_t stencilRefWhenSkipped;

    DisplayListContext(const DisplayListContext&) = delete;
    DisplayListContext& operator=(const DisplayListContext&) = delete;
};

// The device the engine talks to when the device is not direct: it answers what it can from its
// own copies, and either calls the real device on the calling thread or writes each operation as
// a command for the render thread.
class GfxDeviceClient : public GfxDevice
{
public:
    GfxDeviceClient(bool threaded, unsigned flags);
    ~GfxDeviceClient() override;

    void SetRealGfxDevice(GfxThreadableDevice* device);
    GfxThreadableDevice* GetRealDevice() const { return m_RealDevice; }
    GfxDeviceWorker* GetDeviceWorker() const { return m_DeviceWorker; }
    bool IsThreaded() const { return m_Threaded; }
    bool IsSerializing() const { return m_Serialize; }
    ThreadedStreamBuffer& GetCommandQueue() { return *m_CommandQueue; }
    DisplayListContext& GetCurrentContext() { return *m_CurrentContext; }

    void SubmitCommands();
    void WakeRenderThread() override;
    void WaitForSignal();
    void WaitForPendingPresent();
    void DoLockstep();
    void UpdateShadersActive(const bool* flags);
    // Appends a data block to the command just written.
    void WriteBufferData(const void* data, int size, bool byReference);
    // Refuses an operation that waits for a reply while recording (the reply could never come).
    bool RefuseWhileRecording(const char* operation);

    virtual bool BeginRecording();
    virtual bool EndRecording(GfxDisplayList** list, const ShaderPropertySheet& properties);

    void InvalidateState() override;
    void BeforePluginRender() override { }
    void AfterPluginRender() override { }
    int GetDeviceLevel() const override;
    void SetMaxBufferedFrames(int frames) override;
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
    void SetStencilRefWhenStencilWasSkipped(int stencilRef) override;
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() override { return m_SRGBWrite; }
    void SetUserBackfaceMode(bool enable) override;
    void SetForceCullMode(CullMode mode) override;
    void SetWireframe(bool wire) override;
    bool GetWireframe() const override { return m_Wireframe; }

    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const Matrix4x4f& GetWorldViewMatrix() const override;
    const Matrix4x4f& GetWorldMatrix() const override { return m_TransformState.world; }
    const Matrix4x4f& GetViewMatrix() const override;
    const Matrix4x4f& GetProjectionMatrix() const override { return m_TransformState.projection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override;
    void SetLODFade(float value) override;
    void SetBackfaceMode(bool backface) override;

    void SetViewport(const RectT<int>& rect) override;
    RectT<int> GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const RectT<int>& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorEnabled == 1; }
    RectT<int> GetScissorRect() const override { return m_ScissorRect; }

    void SetTextures(ShaderType stage, int count, const GfxTextureParam* textures) override;
    void SetTextureParams(TextureID texture, TextureDimension dimension, TextureFilterMode filter, TextureWrapMode wrap,
        int anisoLevel, float mipBias, bool hasMipMaps, TextureColorSpace colorSpace,
        ShadowSamplingMode shadowSampling) override;
    void SetShaderPropertiesCopied(const ShaderPropertySheet& properties) override;
    void SetShaderPropertiesShared(const ShaderPropertySheet& properties) override;
    void SetShadersMainThread(
        RavidoDev::SubProgram** programs, const ShaderPropertySheet* local, const ShaderPropertySheet* global) override;
    bool IsShaderActive(ShaderType stage) const override { return m_CurrentContext->shadersActive[stage]; }
    void DestroySubProgram(RavidoDev::SubProgram* program) override;
    void SetConstantBufferInfo(int id, int size) override;
    GpuProgram* CreateGpuProgram(
        ShaderGpuProgramType type, const dynamic_array<uint8_t, 1>& source, CreateGpuProgramOutput& output) override;
    void DestroyGpuProgram(const GpuProgram* program) override;
    // The programs of the six stages with their layouts; the values are prepared from the sheets
    // here and travel with the command. What SetShadersMainThread does once sub-programs give
    // their programs.
    void SetShaders(GpuProgram* const* programs, const GpuProgramParameters* const* params,
        const ShaderPropertySheet* local, const ShaderPropertySheet* global);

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
    void DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount) override;
    void SwapDynamicVBOBuffers(unsigned frameIndex) override;

    void ScheduleGeometryJobsInternal(
        void (*function)(GeometryJobData*), const GeometryJobInstruction* instructions, unsigned count) override;
    void ScheduleDynamicVBOGeometryJobsInternal(void (*function)(GeometryJobData*),
        GeometryJobInstruction* instructions, unsigned count, GfxPrimitiveType topology,
        DynamicVBOChunkHandle* handle) override;
    void PutGeometryJobFence(UniqueSmallID fence) override;
    void EndGeometryJobFrame() override;
    bool BeginDynamicBatching(const ChannelAssigns& channels, unsigned availableChannels, unsigned stride,
        VertexDeclaration* declaration, unsigned maxVertices, unsigned maxIndices, GfxPrimitiveType topology) override;
    void DynamicBatchMesh(const Matrix4x4f& matrix, const VertexBufferData& vertices, unsigned firstVertex,
        unsigned vertexCount, const uint16_t* indices, unsigned indexCount, GfxTransformVerticesFlags flags) override;
    void EndDynamicBatching(TransformType type) override;

    GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() override;
    void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* buffer) override;
    void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* buffer, const Matrix4x4f* bones, int boneCount) override;
    void SkinOnGPU(const VertexStreamSource& source, GfxBuffer* destination, GPUSkinPoseBuffer* pose,
        GfxBuffer* weights, int vertexCount, int bonesPerVertex, unsigned channelMask, bool lastThisFrame) override;

    void AddStaticBatchStats(unsigned primitives, unsigned vertices, unsigned meshes) override;
    void AddBatchingStats(int primitives, int vertices, int meshes) override;
    void AddSetPassStat() override;
    void ReleaseSharedMeshData(SharedMeshData* data) override;
    void ReleaseSharedTextureData(SharedTextureData* data) override;
    void ReleaseAsyncCommandHeader(GfxDeviceAsyncCommand::Arg* header) override;

    void SetRenderTargets(const GfxRenderTargetSetup& setup) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
    void DiscardContents(RenderSurfaceHandle& surface) override;
    void IgnoreNextUnresolveOnCurrentRenderTarget() override;
    void IgnoreNextUnresolveOnRS(RenderSurfaceHandle surface) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override;
    int GetActiveRenderTargetCount() const override { return m_ActiveRenderTargetCount; }
    int GetActiveRenderSurfaceWidth() const override;
    int GetActiveRenderSurfaceHeight() const override;
    void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    size_t RenderSurfaceStructMemorySize(bool colorSurface) override;
    RenderSurfaceBase* AllocRenderSurface(bool colorSurface) override;
    void DeallocRenderSurface(RenderSurfaceBase* surface) override;
    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, RenderTextureFormat format) override;
    bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, DepthBufferFormat format) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override;
    void CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source) override;
    bool IsRenderTargetConfigValid(
        unsigned width, unsigned height, RenderTextureFormat format, DepthBufferFormat depthFormat) override;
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
    void RegisterNativeTexture(TextureID texture, intptr_t nativeTexture, TextureDimension dimension) override;
    void UnregisterNativeTexture(TextureID texture) override;
    SparseTextureInfo CreateSparseTexture(TextureID texture, int width, int height, TextureFormat format, int mipCount,
        TextureColorSpace colorSpace) override;
    void UploadSparseTextureTile(
        TextureID texture, int tileX, int tileY, int mip, const uint8_t* data, int dataSize, int rowBytes) override;
    void AsyncResourceUpload(int timeSlice, int bufferSize) override;
    void SyncAsyncResourceUpload(TextureID texture, AsyncFence fence, int bufferSize) override;

    PresentMode GetPresentMode() override;
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override { PresentFrame(nullptr); }
    void PresentFrame(const ChannelAssigns* channels) override;
    bool IsValidState() override;
    bool HandleInvalidState() override;
    void ResetDynamicResources() override;
    void FinishRendering() override;
    unsigned InsertCPUFence() override;
    unsigned GetNextCPUFence() override;
    void WaitOnCPUFence(unsigned fence) override;
    // Waits for the render thread, then counts fences on from count on both sides.
    void StartCPUFencesAt(uint32_t count);
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;

    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int unit, float x, float y, float z) override;
    void ImmediateBegin(GfxPrimitiveType topology, const ChannelAssigns* channels) override;
    void ImmediateEnd() override;

    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(
        ImageReference& image, int left, int bottom, int width, int height, int destX, int destY) override;
    void GrabIntoRenderTexture(
        RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height) override;
    void BeforeDrawCall() override;

    void ResetFrameStats() override;
    void BeginFrameStats() override;
    void EndFrameStats() override;
    void SaveDrawStats() override;
    void RestoreDrawStats() override;
    void SynchronizeStats() override;
    void SetGlobalDepthBias(float factor, float units) override;
    void ReloadResources() override { }
    RenderTextureFormat GetDefaultRTFormat() const override;
    RenderTextureFormat GetDefaultHDRRTFormat() const override;
    void InsertCustomMarker(int eventID) override;
    void InsertCustomMarkerCallback(void (*callback)(int), int eventID) override;
    void SetActiveContext(void* context) override;
    void SetTextureName(TextureID texture, const char* name) override;
    void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) override;
    void SetBufferName(GfxBuffer* buffer, const char* name) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;
    void* GetNativeGfxDevice() override;
    intptr_t GetNativeTexturePointer(TextureID texture) override;
    void SetStereoTarget(StereoscopicEye eye) override;
    void BeginFrameVR(unsigned frame) override;
    void EndFrameVR(unsigned frame) override;
    void EndEyeVR(unsigned eye) override;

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
        std::vector<ComputeShaderCB>& constantBuffers, std::vector<ComputeShaderParam>& params,
        bool preprocess) override;
    void CreateComputeConstantBuffers(unsigned count, const unsigned* sizes, ConstantBufferHandle* out) override;
    void DestroyComputeConstantBuffers(unsigned count, ConstantBufferHandle* buffers) override;
    void CreateComputeBuffer(ComputeBufferID id, unsigned count, unsigned stride, unsigned flags) override;
    void DestroyComputeBuffer(ComputeBufferID id) override;
    void UpdateComputeConstantBuffers(unsigned count, ConstantBufferHandle* buffers, unsigned dirtyMask,
        unsigned dataSize, const uint8_t* data, const unsigned* sizes, const unsigned* offsets,
        const int* bindPoints) override;
    void UpdateComputeResources(unsigned textureCount, const TextureID* textures, const TextureDimension* dimensions,
        const int* textureUnits, unsigned samplerCount, const unsigned* samplers, unsigned inBufferCount,
        const ComputeBufferID* inBuffers, const int* inBufferUnits, const ComputeBufferCounter* inCounters,
        unsigned outCount, const ComputeBufferID* outBuffers, const TextureID* outTextures,
        const TextureDimension* outDimensions, const unsigned* outUnits,
        const ComputeBufferCounter* outCounters) override;
    void SetComputeProgram(ComputeProgramHandle program) override;
    void DispatchComputeProgram(ComputeProgramHandle program, unsigned x, unsigned y, unsigned z) override;
    void DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID buffer, unsigned offset) override;
    int GetMultiGPUCount() override;
    int GetCurrentGPU() override { return m_CurrentGPU; }
    void CopyContextDataFrom(const GfxDevice* other) override;
    DynamicVBO* CreateDynamicVBO() override;

private:
    template<typename Record, typename Description>
    struct StateMap
    {
        struct Less
        {
            bool operator()(const Description& a, const Description& b) const
            {
                return memcmp(&a, &b, sizeof(Description)) < 0;
            }
        };
        std::map<Description, Record*, Less> records;
        ~StateMap();
    };

    struct TransformState
    {
        Matrix4x4f world;
        Matrix4x4f projection;
        mutable Matrix4x4f worldView;
        mutable unsigned dirty;
    };

    void AllocCommandQueue();
    void ReleaseCommandQueue();
    void InvalidateTransforms();
    void MakeFastStates();
    void BeforeRenderTargetChange(int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth);
    void AfterRenderTargetChange();
    void MarkActiveSurfaces(int usage, bool colors, bool depth);
    void ResetBackBufferUsage();
    bool IsRecordingStream() const { return m_RecordDepth > 0; }
    void MarkRecordFailed()
    {
        if (m_Serialize)
            m_CurrentContext->recordFailed = true;
    }
    // A name command: the object, the length counting the zero byte, the string as one piece.
    template<uint32_t Command, typename Object>
    void WriteName(Object object, const char* name);
    // Writes a block always streamed in chunks, whatever its size.
    void WriteStreamed(const void* data, unsigned size);
    template<uint32_t Command, typename Record, typename Description, typename Real>
    Record* Intern(
        StateMap<Record, Description>& map, const Description& state, Real* (GfxDevice::*create)(const Description&));

    ClientDeviceBlendState m_FastBlendStates[16];
    ClientDeviceDepthState m_FastDepthStates[2 * 9];
    ClientDeviceRasterState m_FastRasterStates[3];
    unsigned m_CreationFlags;
    GfxDeviceWorker* m_DeviceWorker;
    GfxThreadableDevice* m_RealDevice;
    bool m_Threaded;
    bool m_Serialize;
    int m_RecordDepth;
    ThreadedStreamBuffer* m_CommandQueue;
    DisplayListContext m_Contexts[2];
    DisplayListContext* m_CurrentContext;
    StateMap<ClientDeviceBlendState, GfxBlendState> m_BlendStateMap;
    StateMap<ClientDeviceStencilState, GfxStencilState> m_StencilStateMap;
    StateMap<ClientDeviceRasterState, GfxRasterState> m_RasterStateMap;
    TransformState m_TransformState;
    RectT<int> m_Viewport;
    RectT<int> m_ScissorRect;
    int m_ScissorEnabled;
    RenderSurfaceHandle m_ActiveRenderColorSurfaces[GfxRenderTargetSetup::kMaxColorTargets];
    RenderSurfaceHandle m_ActiveRenderDepthSurface;
    int m_ActiveRenderTargetCount;
    bool m_RandomWriteTargetActive;
    int m_ThreadOwnershipCount;
    uint32_t m_CurrentCPUFence;
    int m_CurrentGPU;
    uint32_t m_PresentFrameID;
    bool m_PresentPending;
    bool m_Wireframe;
    bool m_SRGBWrite;
    ThreadedVertexDeclarationCache m_VertexDeclCache;
    // The prepared values of SetShaders, kept to spare an allocation per call.
    GpuParameterBuffer m_PreparedValues;
    ClientDeviceRenderSurface* m_BackBufferColorRecord;
    ClientDeviceRenderSurface* m_BackBufferDepthRecord;
};

// How a sub-program of the shader layer gives its device program and layout (either may be
// null); the shader layer installs it, and without it SetShadersMainThread cannot be recorded.
typedef void (*SubProgramResolver)(
    RavidoDev::SubProgram* subProgram, GpuProgram*& program, const GpuProgramParameters*& params);
void SetSubProgramResolver(SubProgramResolver resolver);
SubProgramResolver GetSubProgramResolver();

// Flag 4 gives the real device itself; otherwise a client, null when its real device cannot be
// made; device selection creates the device stack through it.
GfxDevice* CreateThreadedClientGfxDevice(GfxDeviceRenderer renderer, unsigned flags);
