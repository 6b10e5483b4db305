#include "Runtime/GfxDevice/GfxDevice.h"

#include "Runtime/Core/Interfaces/IVRDevice.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/DrawImmediate.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Texture ids start at 11, compute-buffer ids at 1; neither is ever reused.
std::atomic<int32_t> GfxDevice::ms_TextureIDGenerator(10);
std::atomic<int32_t> GfxDevice::ms_ComputeBufferIDGenerator(0);
CallbackArray GfxDevice::InitializeGfxDeviceResourcesCallbacks;
CallbackArray GfxDevice::ResetGfxDeviceDynamicResourcesCallbacks;
CallbackArray GfxDevice::CleanupGfxDeviceResourcesCallbacks;

GfxDevice::GfxDevice()
    : m_InsideFrame(false)
    , m_IsRecording(false)
    , m_IsThreadable(false)
    , m_ActiveCubeFace(-1)
    , m_DefaultVertexBuffers {}
    , m_StageBuiltinIndices {}
    , m_GlobalDepthBias {}
    , m_StencilRefWhenSkipped(0)
    , m_InvertProjectionMatrix(false)
    , m_UserBackfaceMode(false)
    , m_ForcedCullMode(kCullUnknown)
    , m_Renderer(kGfxRendererNull)
    , m_MaxBufferedFrames(1)
    , m_BackBufferDepthFormat(kDepthFormatNone)
    , m_BackBufferColor(nullptr)
    , m_BackBufferDepth(nullptr)
    , m_Immediate(nullptr)
    , m_GeometryJobFences(kMemDynamicArray)
    , m_ParameterScratch(kMemDynamicArray)
    , m_DynamicVBO(nullptr)
    , m_BufferLists {}
{
    OnCreate();
}

GfxDevice::~GfxDevice()
{
    OnDelete();
}

void GfxDevice::OnCreate()
{
    m_Stats.ResetFrame();
    m_SavedStats.ResetFrame();
    m_ActiveCubeFace = -1;
    m_GlobalDepthBias[0] = 0.0f;
    m_GlobalDepthBias[1] = 0.0f;
    m_StencilRefWhenSkipped = 0;
    m_InsideFrame = false;
    m_IsRecording = false;
    m_IsThreadable = false;
    m_InvertProjectionMatrix = false;
    m_UserBackfaceMode = false;
    m_ForcedCullMode = kCullUnknown;
    m_BackBufferDepthFormat = kDepthFormatNone;
    for (const BuiltinShaderParamIndices*& indices : m_StageBuiltinIndices)
        indices = &m_DefaultBuiltinIndices;
    m_DynamicVBO = nullptr;
    for (GfxBuffer*& buffer : m_DefaultVertexBuffers)
        buffer = nullptr;
    m_Immediate = VELTO_NEW(DrawImmediate, kMemGfxDevice)(*this);
    for (List<GfxBuffer>*& list : m_BufferLists)
        list = VELTO_NEW(List<GfxBuffer>, kMemGfxDevice)();
    m_Batching = DynamicBatching();
}

void GfxDevice::OnDelete()
{
    EndGeometryJobFrame();
    DeleteDynamicVBO();
    // Implementations call CleanupSharedBuffers while their API still works; whatever is left
    // goes without it.
    VELTO_DELETE(m_Immediate, kMemGfxDevice);
    for (List<GfxBuffer>*& list : m_BufferLists)
    {
        if (list != nullptr)
            list->clear();
        VELTO_DELETE(list, kMemGfxDevice);
    }
}

void GfxDevice::InvalidateState()
{
    m_UserBackfaceMode = false;
    m_ForcedCullMode = kCullUnknown;
    if (m_Immediate != nullptr)
        m_Immediate->Invalidate();
}

void GfxDevice::SetInvertProjectionMatrix(bool enable)
{
    if (enable == m_InvertProjectionMatrix)
        return;
    m_InvertProjectionMatrix = enable;
    m_BuiltinParamValues.GetWritableVectorParam(kShaderVecProjectionParams).x = enable ? -1.0f : 1.0f;
    Matrix4x4f& projection = m_BuiltinParamValues.GetWritableMatrixParam(kShaderMatProj);
    projection[5] = -projection[5];
    projection[13] = -projection[13];
}

void GfxDevice::SetWorldMatrixAndType(const Matrix4x4f& matrix, TransformType type)
{
    SetWorldMatrix(matrix);
    SetBackfaceMode((type & kOddNegativeScaleTransform) != 0);
}

void GfxDevice::CalculateDeviceProjectionMatrix(Matrix4x4f& matrix, bool usesOpenGLConventions, bool invertY) const
{
    if (usesOpenGLConventions)
        return;
    if (invertY)
    {
        for (int column = 0; column < 4; ++column)
            matrix.Get(1, column) = -matrix.Get(1, column);
    }
    // Clip depth from [-w, w] to [0, w].
    for (int column = 0; column < 4; ++column)
        matrix.Get(2, column) = 0.5f * matrix.Get(2, column) + 0.5f * matrix.Get(3, column);
}

void GfxDevice::SetLODFade(float value)
{
    const float quantized = std::min(std::floor(16.0f * value), 15.0f) / 16.0f;
    m_BuiltinParamValues.SetVectorParam(kShaderVecLODFade, Vector4f(value, quantized, 0, 0));
}

GpuProgram* GfxDevice::CreateGpuProgram(
    ShaderGpuProgramType type, const dynamic_array<uint8_t, 1>& source, CreateGpuProgramOutput& output)
{
    return ::CreateGpuProgram(type, source, output);
}

void GfxDevice::DestroyGpuProgram(const GpuProgram* program)
{
    if (program != nullptr)
        velto_delete(const_cast<GpuProgram*>(program), kMemShader);
}

void GfxDevice::UpdateBuffer(
    GfxBuffer* buffer, GfxBufferMode mode, GfxBufferLabel label, unsigned size, const void* data, unsigned flags)
{
    (void)buffer, (void)mode, (void)label, (void)size, (void)data, (void)flags;
}

void* GfxDevice::BeginBufferWrite(GfxBuffer* buffer, unsigned offset, unsigned size)
{
    (void)buffer, (void)offset, (void)size;
    return nullptr;
}

VertexDeclaration* GfxDevice::GetVertexDeclaration(const VertexChannelsInfo& channels)
{
    (void)channels;
    return nullptr;
}

void GfxDevice::DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
    const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration, const ChannelAssigns& channels)
{
    (void)indexBuffer, (void)streams, (void)streamCount, (void)ranges, (void)rangeCount, (void)declaration,
        (void)channels;
}

void GfxDevice::ScheduleGeometryJobsInternal(
    void (*function)(GeometryJobData*), const GeometryJobInstruction* instructions, unsigned count)
{
    m_GeometryJobTasks.ScheduleGeometryJobs(*this, function, instructions, count, false);
}

void GfxDevice::ScheduleDynamicVBOGeometryJobsInternal(void (*function)(GeometryJobData*),
    GeometryJobInstruction* instructions, unsigned count, GfxPrimitiveType topology, DynamicVBOChunkHandle* handle)
{
    m_GeometryJobTasks.ScheduleDynamicVBOGeometryJobs(*this, function, instructions, count, topology, handle);
}

void GfxDevice::PutGeometryJobFence(UniqueSmallID fence)
{
    if (!m_GeometryJobFences.Exists(fence))
        return;
    const unsigned slot = fence & UniqueIDGenerator::kIndexMask;
    if (slot < m_GeometryJobTasks.GetTaskCount())
        m_GeometryJobTasks.PutGeometryJobFence(*this, slot);
    m_GeometryJobFences.DestroyID(fence);
}

void GfxDevice::EndGeometryJobFrame()
{
    m_GeometryJobTasks.EndGeometryJobFrame(*this);
    m_GeometryJobFences.DestroyAllIndices();
}

void GfxDevice::AddStaticBatchStats(unsigned primitives, unsigned vertices, unsigned meshes)
{
    m_Stats.AddStaticBatch(static_cast<int>(meshes), static_cast<int>(primitives), static_cast<int>(vertices));
}

void GfxDevice::AddBatchingStats(int primitives, int vertices, int meshes)
{
    m_Stats.AddDynamicBatch(meshes, primitives, vertices, 0);
}

void GfxDevice::ReleaseSharedMeshData(SharedMeshData* data)
{
    if (data != nullptr)
        data->Release();
}

void GfxDevice::ReleaseSharedTextureData(SharedTextureData* data)
{
    if (data != nullptr)
        data->Release();
}

void GfxDevice::ReleaseAsyncCommandHeader(GfxDeviceAsyncCommand::Arg* header)
{
    if (header != nullptr)
        header->Release();
}

void GfxDevice::UpdateSkinPoseBuffer(GPUSkinPoseBuffer* buffer, const Matrix4x4f* bones, int boneCount)
{
    (void)buffer, (void)bones, (void)boneCount;
}

void GfxDevice::SkinOnGPU(const VertexStreamSource& source, GfxBuffer* destination, GPUSkinPoseBuffer* pose,
    GfxBuffer* weights, int vertexCount, int bonesPerVertex, unsigned channelMask, bool lastThisFrame)
{
    (void)source, (void)destination, (void)pose, (void)weights, (void)vertexCount, (void)bonesPerVertex,
        (void)channelMask, (void)lastThisFrame;
}

RenderSurfaceHandle GfxDevice::CreateRenderColorSurface(TextureID texture, int width, int height, int samples,
    int depth, TextureDimension dimension, RenderTextureFormat format, unsigned createFlags)
{
    RenderSurfaceBase* surface = AllocRenderSurface(true);
    surface->textureID = texture;
    surface->width = width;
    surface->height = height;
    surface->depth = depth;
    surface->samples = samples;
    surface->flags = createFlags;
    surface->dim = dimension;
    surface->backBuffer = 0;
    if (!CreateColorRenderSurfacePlatform(surface, format))
        surface->flags |= RenderSurfaceBase::kSurfaceCreateFailed;
    return RenderSurfaceHandle(surface);
}

RenderSurfaceHandle GfxDevice::CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
    TextureDimension dimension, DepthBufferFormat format, unsigned createFlags)
{
    RenderSurfaceBase* surface = AllocRenderSurface(false);
    surface->textureID = texture;
    surface->width = width;
    surface->height = height;
    surface->depth = 1;
    surface->samples = samples;
    surface->flags = createFlags;
    surface->dim = dimension;
    surface->backBuffer = 0;
    if (!CreateDepthRenderSurfacePlatform(surface, format))
        surface->flags |= RenderSurfaceBase::kSurfaceCreateFailed;
    return RenderSurfaceHandle(surface);
}

void GfxDevice::DestroyRenderSurface(RenderSurfaceHandle& surface)
{
    if (!surface.IsValid() || surface.object->backBuffer)
        return;
    DestroyRenderSurfacePlatform(surface.object);
    DeallocRenderSurface(surface.object);
    surface.Reset();
}

void GfxDevice::ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    (void)color, (void)depth;
}

int GfxDevice::GetActiveRenderSurfaceWidth() const
{
    const RenderSurfaceHandle surface = GetActiveRenderColorSurface(0);
    return surface.IsValid() ? surface.object->width : 0;
}

int GfxDevice::GetActiveRenderSurfaceHeight() const
{
    const RenderSurfaceHandle surface = GetActiveRenderColorSurface(0);
    return surface.IsValid() ? surface.object->height : 0;
}

void GfxDevice::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    // A record handed back to itself is already what it describes.
    if (color != nullptr && m_BackBufferColor != nullptr && color != m_BackBufferColor)
        CopyRenderSurfaceDesc(m_BackBufferColor, color);
    if (depth != nullptr && m_BackBufferDepth != nullptr && depth != m_BackBufferDepth)
        CopyRenderSurfaceDesc(m_BackBufferDepth, depth);
    if (m_BackBufferColor != nullptr)
        m_BackBufferColor->backBuffer = 1;
    if (m_BackBufferDepth != nullptr)
        m_BackBufferDepth->backBuffer = 1;
}

RenderSurfaceBase* GfxDevice::AllocRenderSurface(bool colorSurface)
{
    const size_t size = RenderSurfaceStructMemorySize(colorSurface);
    RenderSurfaceBase* surface = static_cast<RenderSurfaceBase*>(VELTO_MALLOC_ALIGNED(kMemGfxDevice, size, 16));
    memset(static_cast<void*>(surface), 0, size);
    surface->colorSurface = colorSurface ? 1 : 0;
    surface->samples = 1;
    surface->dim = kTexDim2D;
    return surface;
}

void GfxDevice::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    VELTO_FREE(kMemGfxDevice, surface);
}

void GfxDevice::CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    memcpy(static_cast<void*>(destination), source, RenderSurfaceStructMemorySize(source->colorSurface != 0));
}

RenderSurfaceBase* GfxDevice::CloneRenderSurface(RenderSurfaceBase* source)
{
    RenderSurfaceBase* clone = AllocRenderSurface(source->colorSurface != 0);
    CopyRenderSurfaceDesc(clone, source);
    return clone;
}

bool GfxDevice::IsRenderTargetConfigValid(
    unsigned width, unsigned height, RenderTextureFormat format, DepthBufferFormat depthFormat)
{
    (void)format, (void)depthFormat;
    const unsigned maximum = static_cast<unsigned>(GetGraphicsCaps().maxRenderTextureSize);
    return width <= maximum && height <= maximum;
}

TextureID GfxDevice::CreateTextureID()
{
    return static_cast<TextureID>(ms_TextureIDGenerator.fetch_add(1, std::memory_order_seq_cst) + 1);
}

void GfxDevice::RegisterNativeTexture(TextureID texture, intptr_t nativeTexture, TextureDimension dimension)
{
    (void)dimension;
    TextureIdMap::UpdateTexture(texture, nativeTexture);
}

void GfxDevice::UnregisterNativeTexture(TextureID texture)
{
    TextureIdMap::RemoveTexture(texture);
}

SparseTextureInfo GfxDevice::CreateSparseTexture(
    TextureID texture, int width, int height, TextureFormat format, int mipCount, TextureColorSpace colorSpace)
{
    (void)texture, (void)width, (void)height, (void)format, (void)mipCount, (void)colorSpace;
    return SparseTextureInfo();
}

void GfxDevice::UploadSparseTextureTile(
    TextureID texture, int tileX, int tileY, int mip, const uint8_t* data, int dataSize, int rowBytes)
{
    (void)texture, (void)tileX, (void)tileY, (void)mip, (void)data, (void)dataSize, (void)rowBytes;
}

void GfxDevice::SwapDynamicVBOBuffers(unsigned frameIndex)
{
    GetDynamicVBO().SwapBuffers(static_cast<unsigned short>(frameIndex & 0xFFFF));
}

void GfxDevice::SaveDrawStats()
{
    m_SavedStats.CopyAllDrawStats(m_Stats);
    m_SavedStats.CopyClientStats(m_Stats);
}

void GfxDevice::RestoreDrawStats()
{
    m_Stats.CopyAllDrawStats(m_SavedStats);
    m_Stats.CopyClientStats(m_SavedStats);
}

void GfxDevice::SetGlobalDepthBias(float factor, float units)
{
    m_GlobalDepthBias[0] = factor;
    m_GlobalDepthBias[1] = units;
}

void GfxDevice::InsertCustomMarker(int eventID)
{
    if (GetGfxDeviceHooks().pluginsRenderMarker != nullptr)
        GetGfxDeviceHooks().pluginsRenderMarker(eventID);
}

void GfxDevice::InsertCustomMarkerCallback(void (*callback)(int), int eventID)
{
    BeforePluginRender();
    callback(eventID);
    AfterPluginRender();
}

ComputeBufferID GfxDevice::CreateComputeBufferID()
{
    return static_cast<ComputeBufferID>(ms_ComputeBufferIDGenerator.fetch_add(1, std::memory_order_seq_cst) + 1);
}

void GfxDevice::SetComputeBufferData(ComputeBufferID buffer, const void* data, unsigned size)
{
    (void)buffer, (void)data, (void)size;
}

void GfxDevice::GetComputeBufferData(ComputeBufferID buffer, void* destination, unsigned size)
{
    (void)buffer, (void)destination, (void)size;
}

void GfxDevice::CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, unsigned offset)
{
    (void)source, (void)destination, (void)offset;
}

ComputeProgramHandle GfxDevice::CreateComputeProgram(const uint8_t* code, unsigned size)
{
    (void)code, (void)size;
    return ComputeProgramHandle();
}

void GfxDevice::ResolveComputeProgramResources(ComputeProgramHandle program, ComputeShaderKernel& kernel,
    std::vector<ComputeShaderCB>& constantBuffers, std::vector<ComputeShaderParam>& params, bool preprocess)
{
    (void)program, (void)kernel, (void)constantBuffers, (void)params, (void)preprocess;
}

void GfxDevice::CreateComputeConstantBuffers(unsigned count, const unsigned* sizes, ConstantBufferHandle* out)
{
    (void)count, (void)sizes, (void)out;
}

void GfxDevice::DestroyComputeConstantBuffers(unsigned count, ConstantBufferHandle* buffers)
{
    (void)count, (void)buffers;
}

void GfxDevice::CreateComputeBuffer(ComputeBufferID id, unsigned count, unsigned stride, unsigned flags)
{
    (void)id, (void)count, (void)stride, (void)flags;
}

void GfxDevice::SetComputeUniform(
    ComputeProgramHandle program, ComputeShaderParam& param, unsigned size, const void* data)
{
    (void)program, (void)param, (void)size, (void)data;
}

void GfxDevice::UpdateComputeConstantBuffers(unsigned count, ConstantBufferHandle* buffers, unsigned dirtyMask,
    unsigned dataSize, const uint8_t* data, const unsigned* sizes, const unsigned* offsets, const int* bindPoints)
{
    (void)count, (void)buffers, (void)dirtyMask, (void)dataSize, (void)data, (void)sizes, (void)offsets,
        (void)bindPoints;
}

void GfxDevice::UpdateComputeResources(unsigned textureCount, const TextureID* textures,
    const TextureDimension* dimensions, const int* textureUnits, unsigned samplerCount, const unsigned* samplers,
    unsigned inBufferCount, const ComputeBufferID* inBuffers, const int* inBufferUnits,
    const ComputeBufferCounter* inCounters, unsigned outCount, const ComputeBufferID* outBuffers,
    const TextureID* outTextures, const TextureDimension* outDimensions, const unsigned* outUnits,
    const ComputeBufferCounter* outCounters)
{
    (void)textureCount, (void)textures, (void)dimensions, (void)textureUnits, (void)samplerCount, (void)samplers,
        (void)inBufferCount, (void)inBuffers, (void)inBufferUnits, (void)inCounters, (void)outCount, (void)outBuffers,
        (void)outTextures, (void)outDimensions, (void)outUnits, (void)outCounters;
}

void GfxDevice::DispatchComputeProgram(ComputeProgramHandle program, unsigned x, unsigned y, unsigned z)
{
    (void)program, (void)x, (void)y, (void)z;
}

void GfxDevice::DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    (void)topology, (void)vertexCount, (void)instanceCount;
}

void GfxDevice::DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID buffer, unsigned offset)
{
    (void)topology, (void)buffer, (void)offset;
}

void GfxDevice::BeginFrameVR(unsigned frame)
{
    if (IVRDevice* vr = GetIVRDevice())
        vr->BeginFrameGfxThread(frame);
}

void GfxDevice::EndFrameVR(unsigned frame)
{
    if (IVRDevice* vr = GetIVRDevice())
        vr->EndFrameGfxThread(frame);
}

void GfxDevice::EndEyeVR(unsigned eye)
{
    if (IVRDevice* vr = GetIVRDevice())
        vr->EndEyeGfxThread(static_cast<int>(eye));
}

void GfxDevice::AsyncResourceUpload(int timeSlice, int bufferSize)
{
    if (GetGfxDeviceHooks().asyncUploadStep != nullptr)
        GetGfxDeviceHooks().asyncUploadStep(*this, timeSlice, bufferSize);
}

void GfxDevice::SyncAsyncResourceUpload(TextureID texture, AsyncFence fence, int bufferSize)
{
    (void)texture;
    const GfxDeviceHooks& hooks = GetGfxDeviceHooks();
    if (hooks.asyncUploadFenceDone == nullptr || hooks.asyncUploadStep == nullptr)
        return;
    while (!hooks.asyncUploadFenceDone(fence))
        hooks.asyncUploadStep(*this, 2, bufferSize);
}

void GfxDevice::CopyContextDataFrom(const GfxDevice* other)
{
    memcpy(static_cast<void*>(&m_BuiltinParamValues), &other->m_BuiltinParamValues, sizeof(m_BuiltinParamValues));
}

void GfxDevice::ExecuteAsync(void (*function)(void*), GfxDeviceAsyncCommand::Arg* argument, JobFence& fence)
{
    if (fence.IsSet())
        SyncFence(fence);
    function(argument);
}

DynamicVBO& GfxDevice::GetDynamicVBO()
{
    if (m_DynamicVBO == nullptr)
        m_DynamicVBO = CreateDynamicVBO();
    return *m_DynamicVBO;
}

void GfxDevice::DeleteDynamicVBO()
{
    VELTO_DELETE(m_DynamicVBO, kMemGfxDevice);
}

void GfxDevice::OnCreateBuffer(GfxBuffer* buffer)
{
    List<GfxBuffer>& list = *m_BufferLists[buffer->GetTarget()];
    if (!list.empty() && &list.front() == buffer)
        return;
    list.push_front(*buffer);
}

void GfxDevice::OnDeleteBuffer(GfxBuffer* buffer)
{
    buffer->RemoveFromList();
}

int GfxDevice::GetBufferCount(GfxBufferLabel label, GfxBufferTarget target) const
{
    int count = 0;
    for (const GfxBuffer& buffer : *m_BufferLists[target])
        count += buffer.GetLabel() == label ? 1 : 0;
    return count;
}

size_t GfxDevice::GetBufferBytes(GfxBufferLabel label, GfxBufferTarget target) const
{
    size_t bytes = 0;
    for (const GfxBuffer& buffer : *m_BufferLists[target])
        bytes += buffer.GetLabel() == label ? buffer.GetSize() : 0;
    return bytes;
}

int GfxDevice::GetTotalBufferCount() const
{
    return GetBufferCount(kGfxBufferLabelDefault, kGfxBufferTargetVertex)
        + GetBufferCount(kGfxBufferLabelDefault, kGfxBufferTargetIndex);
}

size_t GfxDevice::GetTotalBufferBytes() const
{
    return GetBufferBytes(kGfxBufferLabelDefault, kGfxBufferTargetVertex)
        + GetBufferBytes(kGfxBufferLabelDefault, kGfxBufferTargetIndex);
}

void GfxDevice::ResetDynamicBuffers()
{
    for (List<GfxBuffer>* list : m_BufferLists)
    {
        for (GfxBuffer& buffer : *list)
        {
            if (buffer.GetMode() == kGfxBufferModeDynamic || buffer.GetMode() == kGfxBufferModeCircular)
                buffer.Reset();
        }
    }
}

void GfxDevice::ResetAllBuffers()
{
    for (List<GfxBuffer>* list : m_BufferLists)
    {
        for (GfxBuffer& buffer : *list)
            buffer.Reset();
    }
}

void GfxDevice::CleanupSharedBuffers()
{
    VELTO_DELETE(m_Immediate, kMemGfxDevice);
    for (GfxBuffer*& buffer : m_DefaultVertexBuffers)
    {
        if (buffer != nullptr)
            DeleteBuffer(buffer);
        buffer = nullptr;
    }
}

VertexStreamSource GfxDevice::GetDefaultVertexBuffer(GfxDefaultVertexBufferType type, unsigned vertexCount)
{
    enum
    {
        kDefaultVertexStride = 8,
        // No mesh the engine draws comes near this; a larger count is damage, and its buffer would take
        // gigabytes before its byte count wrapped.
        kMaxDefaultVertices = 1u << 24
    };
    const unsigned wanted = std::max(vertexCount, 1u);
    if (wanted > kMaxDefaultVertices)
    {
        // A vertex count this large comes from a damaged mesh: its draw gets no default stream.
        ErrorStringMsg("No default vertex stream for %u vertices: more than %u", vertexCount,
            static_cast<unsigned>(kMaxDefaultVertices));
        return VertexStreamSource { nullptr, 0 };
    }
    GfxBuffer*& buffer = m_DefaultVertexBuffers[type];
    if (buffer == nullptr)
        buffer = CreateVertexBuffer();
    if (buffer != nullptr && buffer->GetSize() < wanted * kDefaultVertexStride)
    {
        unsigned count = wanted - 1;
        count |= count >> 1;
        count |= count >> 2;
        count |= count >> 4;
        count |= count >> 8;
        count |= count >> 16;
        ++count;
        static const uint8_t kVertices[kDefaultVertexBufferCount][kDefaultVertexStride]
            = { { 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00 },
                  { 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00 } };
        dynamic_array<uint8_t> data(count * kDefaultVertexStride, kMemTempAlloc);
        for (unsigned vertex = 0; vertex < count; ++vertex)
            memcpy(data.data() + vertex * kDefaultVertexStride, kVertices[type], kDefaultVertexStride);
        UpdateBuffer(
            buffer, kGfxBufferModeImmutable, kGfxBufferLabelInternal, count * kDefaultVertexStride, data.data(), 0);
    }
    return VertexStreamSource { buffer, kDefaultVertexStride };
}

void GfxDevice::CommonReloadResources(unsigned flags)
{
    const GfxDeviceHooks& hooks = GetGfxDeviceHooks();
    if ((flags & 4) != 0 && hooks.reloadAllTextures != nullptr)
        hooks.reloadAllTextures(true, true);
    if ((flags & 2) != 0)
        ErrorString("Cannot reload shaders on this platform");
    if ((flags & 1) != 0 && hooks.releaseAllRenderTextures != nullptr)
        hooks.releaseAllRenderTextures();
}

void GfxDevice::FlipRectForViewport(RectT<int>& rect, int targetHeight)
{
    const int h = targetHeight - rect.y;
    const int y = std::max(0, std::min(h - rect.height, h));
    rect.height = std::max(0, std::max(h - rect.height, h) - y);
    rect.y = y;
}

void GfxThreadableDevice::SetShadersThreadable(
    GpuProgram** programs, const GpuProgramParameters** params, const uint8_t* const* buffers)
{
    (void)programs, (void)params, (void)buffers;
}

void GfxThreadableDevice::SetShadersMainThread(
    RavidoDev::SubProgram** programs, const ShaderPropertySheet* local, const ShaderPropertySheet* global)
{
    (void)programs, (void)local, (void)global;
    ErrorString("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead");
}
