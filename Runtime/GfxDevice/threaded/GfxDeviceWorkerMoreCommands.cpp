// The worker's compute, GPU program, geometry job, batching, skinning and service commands.
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedResources.h"

#include <atomic>
#include <cstring>
#include <vector>

using gfxcmd::Read;
using gfxcmd::ReadPiece;
using std::get;

namespace
{
const unsigned kMaxWorkerComputeListCount = 16;

// A counted list read past the worker's arrays is still consumed, so the stream stays in step.
template<typename T>
T ReadListEntry(ThreadedStreamBuffer& stream, unsigned index, T* entries)
{
    const T value = ReadPiece<T>(stream);
    if (index < kMaxWorkerComputeListCount)
        entries[index] = value;
    return value;
}
} // namespace

const void* GfxDeviceWorker::ReadStreamed(ThreadedStreamBuffer& stream, unsigned size)
{
    m_Scratch.resize_uninitialized(size);
    stream.ReadStreamingData(m_Scratch.data(), size, 4, kGfxStreamChunkSize);
    return m_Scratch.data();
}

const char* GfxDeviceWorker::ReadName(ThreadedStreamBuffer& stream, unsigned length)
{
    return static_cast<const char*>(gfxcmd::ReadPieceBytes(stream, length));
}

bool GfxDeviceWorker::RunComputeCommand(uint32_t id, ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    switch (id)
    {
    case kGfxCmd_SetComputeBufferData:
    {
        const auto pieces = Read<kGfxCmd_SetComputeBufferData>(stream);
        device.SetComputeBufferData(get<0>(pieces), ReadStreamed(stream, get<1>(pieces)), get<1>(pieces));
        ReadBufferDataComplete();
        return true;
    }
    case kGfxCmd_GetComputeBufferData:
    {
        const auto pieces = Read<kGfxCmd_GetComputeBufferData>(stream);
        device.GetComputeBufferData(get<0>(pieces), get<2>(pieces), get<1>(pieces));
        stream.ReadReleaseData();
        Signal();
        return true;
    }
    case kGfxCmd_CopyComputeBufferCount:
    {
        const auto pieces = Read<kGfxCmd_CopyComputeBufferCount>(stream);
        device.CopyComputeBufferCount(get<0>(pieces), get<1>(pieces), get<2>(pieces));
        return true;
    }
    case kGfxCmd_SetRandomWriteTargetTexture:
    {
        const auto pieces = Read<kGfxCmd_SetRandomWriteTargetTexture>(stream);
        device.SetRandomWriteTargetTexture(get<0>(pieces), get<1>(pieces));
        return true;
    }
    case kGfxCmd_SetRandomWriteTargetBuffer:
    {
        const auto pieces = Read<kGfxCmd_SetRandomWriteTargetBuffer>(stream);
        device.SetRandomWriteTargetBuffer(get<0>(pieces), get<1>(pieces));
        return true;
    }
    case kGfxCmd_ClearRandomWriteTargets:
        device.ClearRandomWriteTargets();
        return true;
    case kGfxCmd_CreateComputeProgram:
    {
        const auto pieces = Read<kGfxCmd_CreateComputeProgram>(stream);
        const void* code = ReadStreamed(stream, get<1>(pieces));
        get<0>(pieces)->real = device.CreateComputeProgram(static_cast<const uint8_t*>(code), get<1>(pieces));
        ReadBufferDataComplete();
        return true;
    }
    case kGfxCmd_DestroyComputeProgram:
    {
        ThreadedComputeProgramSlot* slot = get<0>(Read<kGfxCmd_DestroyComputeProgram>(stream));
        device.DestroyComputeProgram(slot->real);
        VELTO_DELETE(slot, kMemGfxThread);
        return true;
    }
    case kGfxCmd_ResolveComputeProgramResources:
    {
        const GfxCmdResolveComputeProgram r = get<0>(Read<kGfxCmd_ResolveComputeProgramResources>(stream));
        device.ResolveComputeProgramResources(
            RealProgram(r.slot), *r.kernel, *r.constantBuffers, *r.params, r.preResolved != 0);
        Signal();
        return true;
    }
    case kGfxCmd_CreateComputeConstantBuffers:
    {
        const uint32_t count = get<0>(Read<kGfxCmd_CreateComputeConstantBuffers>(stream));
        ThreadedConstantBufferSlot* slots[kMaxWorkerComputeListCount] = {};
        unsigned sizes[kMaxWorkerComputeListCount] = {};
        for (uint32_t i = 0; i < count; ++i)
        {
            ThreadedConstantBufferSlot* slot = ReadListEntry(stream, i, slots);
            if (slot != nullptr && i < kMaxWorkerComputeListCount)
                sizes[i] = slot->size;
        }
        const unsigned used = count < kMaxWorkerComputeListCount ? count : kMaxWorkerComputeListCount;
        ConstantBufferHandle handles[kMaxWorkerComputeListCount];
        device.CreateComputeConstantBuffers(used, sizes, handles);
        for (unsigned i = 0; i < used; ++i)
            if (slots[i] != nullptr)
                slots[i]->real = handles[i];
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmd_DestroyComputeConstantBuffers:
    {
        const uint32_t count = get<0>(Read<kGfxCmd_DestroyComputeConstantBuffers>(stream));
        ThreadedConstantBufferSlot* slots[kMaxWorkerComputeListCount] = {};
        for (uint32_t i = 0; i < count; ++i)
            ReadListEntry(stream, i, slots);
        const unsigned used = count < kMaxWorkerComputeListCount ? count : kMaxWorkerComputeListCount;
        ConstantBufferHandle handles[kMaxWorkerComputeListCount];
        for (unsigned i = 0; i < used; ++i)
        {
            handles[i] = RealConstantBuffer(slots[i]);
            if (slots[i] != nullptr)
                VELTO_DELETE(slots[i], kMemGfxThread);
        }
        device.DestroyComputeConstantBuffers(used, handles);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmd_CreateComputeBuffer:
    {
        const auto pieces = Read<kGfxCmd_CreateComputeBuffer>(stream);
        device.CreateComputeBuffer(get<0>(pieces), get<1>(pieces), get<2>(pieces), get<3>(pieces));
        return true;
    }
    case kGfxCmd_DestroyComputeBuffer:
        device.DestroyComputeBuffer(get<0>(Read<kGfxCmd_DestroyComputeBuffer>(stream)));
        return true;
    case kGfxCmd_UpdateComputeConstantBuffers:
    {
        const auto pieces = Read<kGfxCmd_UpdateComputeConstantBuffers>(stream);
        const uint32_t count = get<0>(pieces);
        ThreadedConstantBufferSlot* slots[kMaxWorkerComputeListCount] = {};
        unsigned sizes[kMaxWorkerComputeListCount] = {};
        unsigned offsets[kMaxWorkerComputeListCount] = {};
        int binds[kMaxWorkerComputeListCount] = {};
        for (uint32_t i = 0; i < count; ++i)
        {
            ReadListEntry(stream, i, slots);
            ReadListEntry(stream, i, sizes);
            ReadListEntry(stream, i, offsets);
            ReadListEntry(stream, i, binds);
        }
        const uint32_t dataSize = ReadPiece<uint32_t>(stream);
        const void* data = ReadStreamed(stream, dataSize);
        const unsigned used = count < kMaxWorkerComputeListCount ? count : kMaxWorkerComputeListCount;
        ConstantBufferHandle handles[kMaxWorkerComputeListCount];
        for (unsigned i = 0; i < used; ++i)
            handles[i] = RealConstantBuffer(slots[i]);
        device.UpdateComputeConstantBuffers(
            used, handles, get<1>(pieces), dataSize, static_cast<const uint8_t*>(data), sizes, offsets, binds);
        ReadBufferDataComplete();
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmd_SetComputeProgram:
        device.SetComputeProgram(RealProgram(get<0>(Read<kGfxCmd_SetComputeProgram>(stream))));
        return true;
    case kGfxCmd_UpdateComputeResources:
    {
        TextureID textures[kMaxWorkerComputeListCount] = {};
        TextureDimension dimensions[kMaxWorkerComputeListCount] = {};
        int textureUnits[kMaxWorkerComputeListCount] = {};
        unsigned samplers[kMaxWorkerComputeListCount] = {};
        ComputeBufferID inBuffers[kMaxWorkerComputeListCount] = {};
        int inUnits[kMaxWorkerComputeListCount] = {};
        ComputeBufferCounter inCounters[kMaxWorkerComputeListCount] = {};
        ComputeBufferID outBuffers[kMaxWorkerComputeListCount] = {};
        TextureID outTextures[kMaxWorkerComputeListCount] = {};
        TextureDimension outDimensions[kMaxWorkerComputeListCount] = {};
        unsigned outUnits[kMaxWorkerComputeListCount] = {};
        ComputeBufferCounter outCounters[kMaxWorkerComputeListCount] = {};
        const uint32_t textureCount = ReadPiece<uint32_t>(stream);
        for (uint32_t i = 0; i < textureCount; ++i)
        {
            ReadListEntry(stream, i, textures);
            const int32_t dimension = ReadPiece<int32_t>(stream);
            if (i < kMaxWorkerComputeListCount)
                dimensions[i] = static_cast<TextureDimension>(dimension);
            ReadListEntry(stream, i, textureUnits);
        }
        const uint32_t samplerCount = ReadPiece<uint32_t>(stream);
        for (uint32_t i = 0; i < samplerCount; ++i)
            ReadListEntry(stream, i, samplers);
        const uint32_t inCount = ReadPiece<uint32_t>(stream);
        for (uint32_t i = 0; i < inCount; ++i)
        {
            ReadListEntry(stream, i, inBuffers);
            ReadListEntry(stream, i, inUnits);
            const int64_t counter = ReadPiece<int64_t>(stream);
            if (i < kMaxWorkerComputeListCount)
                inCounters[i] = static_cast<ComputeBufferCounter>(counter);
        }
        const uint32_t outCount = ReadPiece<uint32_t>(stream);
        for (uint32_t i = 0; i < outCount; ++i)
        {
            ReadListEntry(stream, i, outBuffers);
            ReadListEntry(stream, i, outTextures);
            const int32_t dimension = ReadPiece<int32_t>(stream);
            if (i < kMaxWorkerComputeListCount)
                outDimensions[i] = static_cast<TextureDimension>(dimension);
            ReadListEntry(stream, i, outUnits);
            const int64_t counter = ReadPiece<int64_t>(stream);
            if (i < kMaxWorkerComputeListCount)
                outCounters[i] = static_cast<ComputeBufferCounter>(counter);
        }
        auto clamp
            = [](uint32_t count) { return count < kMaxWorkerComputeListCount ? count : kMaxWorkerComputeListCount; };
        device.UpdateComputeResources(clamp(textureCount), textures, dimensions, textureUnits, clamp(samplerCount),
            samplers, clamp(inCount), inBuffers, inUnits, inCounters, clamp(outCount), outBuffers, outTextures,
            outDimensions, outUnits, outCounters);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmd_DispatchComputeProgram:
    {
        const auto pieces = Read<kGfxCmd_DispatchComputeProgram>(stream);
        device.DispatchComputeProgram(RealProgram(get<0>(pieces)), get<1>(pieces), get<2>(pieces), get<3>(pieces));
        return true;
    }
    case kGfxCmd_DrawNullGeometryIndirect:
    {
        const auto pieces = Read<kGfxCmd_DrawNullGeometryIndirect>(stream);
        device.DrawNullGeometryIndirect(static_cast<GfxPrimitiveType>(get<0>(pieces)), get<1>(pieces), get<2>(pieces));
        return true;
    }
    default:
        return false;
    }
}

bool GfxDeviceWorker::RunJobCommand(uint32_t id, ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    switch (id)
    {
    case kGfxCmd_CreateGpuProgram:
    {
        const GfxCmdCreateGpuProgram create = get<0>(Read<kGfxCmd_CreateGpuProgram>(stream));
        dynamic_array<uint8_t, 1> source(kMemTempAlloc);
        source.resize_uninitialized(create.sourceSize);
        if (create.sourceSize != 0)
            memcpy(source.data(), create.source, create.sourceSize);
        *create.result
            = device.CreateGpuProgram(static_cast<ShaderGpuProgramType>(create.type), source, *create.output);
        std::atomic_thread_fence(std::memory_order_seq_cst);
        Signal();
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmd_DestroyGpuProgram:
        device.DestroyGpuProgram(get<0>(Read<kGfxCmd_DestroyGpuProgram>(stream)));
        return true;
    case kGfxCmd_SetShadersMainThread:
    {
        GfxCmdSetShaders shaders = get<0>(Read<kGfxCmd_SetShadersMainThread>(stream));
        const uint8_t* values[kShaderTypeCount] = {};
        for (int stage = 0; stage < kShaderTypeCount; ++stage)
        {
            if (shaders.programs[stage] == nullptr)
                continue;
            const uint32_t size = ReadPiece<uint32_t>(stream);
            values[stage] = static_cast<const uint8_t*>(gfxcmd::ReadPieceBytes(stream, size));
        }
        static_cast<GfxThreadableDevice&>(device).SetShadersThreadable(shaders.programs, shaders.params, values);
        return true;
    }
    case kGfxCmd_EndGeometryJobFrame:
        device.EndGeometryJobFrame();
        stream.ReadReleaseData();
        return true;
    case kGfxCmd_PutGeometryJobFence:
    {
        // The fence ids live on the main thread; the slot is what the job tasks know.
        const uint32_t slot = get<0>(Read<kGfxCmd_PutGeometryJobFence>(stream));
        GeometryJobTasks& tasks = device.GetGeometryJobTasks();
        if (slot < tasks.GetTaskCount())
            tasks.PutGeometryJobFence(device, slot);
        return true;
    }
    case kGfxCmd_ScheduleGeometryJobsInternal:
    case kGfxCmd_ScheduleDynamicVBOGeometryJobsInternal:
    {
        const auto pieces = id == kGfxCmd_ScheduleGeometryJobsInternal
            ? Read<kGfxCmd_ScheduleGeometryJobsInternal>(stream)
            : Read<kGfxCmd_ScheduleDynamicVBOGeometryJobsInternal>(stream);
        const uint32_t count = get<1>(pieces);
        std::vector<GeometryJobInstruction> instructions(count);
        if (count > 0)
            memcpy(static_cast<void*>(instructions.data()),
                gfxcmd::ReadPieceBytes(stream, sizeof(GeometryJobInstruction) * count),
                sizeof(GeometryJobInstruction) * count);
        GeometryJobTasks& tasks = device.GetGeometryJobTasks();
        if (id == kGfxCmd_ScheduleGeometryJobsInternal)
            tasks.ScheduleGeometryJobs(device, get<0>(pieces), instructions.data(), count, true);
        else
        {
            const GfxPrimitiveType topology = static_cast<GfxPrimitiveType>(ReadPiece<int32_t>(stream));
            DynamicVBOChunkHandle handle = ReadPiece<DynamicVBOChunkHandle>(stream);
            tasks.ScheduleDynamicVBOGeometryJobs(device, get<0>(pieces), instructions.data(), count, topology, &handle);
        }
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmd_BeginDynamicBatching:
    {
        const GfxCmdBeginDynamicBatching b = get<0>(Read<kGfxCmd_BeginDynamicBatching>(stream));
        device.BeginDynamicBatching(b.channels, b.availableChannels, b.stride, RealDeclaration(b.declaration),
            b.maxVertices, b.maxIndices, static_cast<GfxPrimitiveType>(b.topology));
        return true;
    }
    case kGfxCmd_DynamicBatchMesh:
    {
        const GfxCmdDynamicBatchMesh m = get<0>(Read<kGfxCmd_DynamicBatchMesh>(stream));
        device.DynamicBatchMesh(m.matrix, m.vertices, m.firstVertex, m.vertexCount, m.indices, m.indexCount,
            static_cast<GfxTransformVerticesFlags>(m.flags));
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmd_EndDynamicBatching:
        device.EndDynamicBatching(static_cast<TransformType>(get<0>(Read<kGfxCmd_EndDynamicBatching>(stream))));
        stream.ReadReleaseData();
        return true;
    case kGfxCmd_CreateGPUSkinPoseBuffer:
        get<0>(Read<kGfxCmd_CreateGPUSkinPoseBuffer>(stream))->realBuffer = device.CreateGPUSkinPoseBuffer();
        return true;
    case kGfxCmd_DeleteGPUSkinPoseBuffer:
    {
        ThreadedGPUSkinPoseBuffer* record = get<0>(Read<kGfxCmd_DeleteGPUSkinPoseBuffer>(stream));
        if (record->realBuffer != nullptr)
            device.DeleteGPUSkinPoseBuffer(record->realBuffer);
        VELTO_DELETE(record, kMemGfxThread);
        return true;
    }
    case kGfxCmd_UpdateSkinPoseBuffer:
    {
        const auto pieces = Read<kGfxCmd_UpdateSkinPoseBuffer>(stream);
        const int boneCount = get<1>(pieces);
        const void* bones = ReadBufferData(stream, boneCount * int(sizeof(Matrix4x4f)), false);
        device.UpdateSkinPoseBuffer(RealPoseBuffer(get<0>(pieces)), static_cast<const Matrix4x4f*>(bones), boneCount);
        ReadBufferDataComplete();
        return true;
    }
    case kGfxCmd_SkinOnGPU:
    {
        const GfxCmdSkinOnGPU s = get<0>(Read<kGfxCmd_SkinOnGPU>(stream));
        const VertexStreamSource source = { RealBuffer(s.source.buffer), s.source.stride };
        device.SkinOnGPU(source, RealBuffer(s.destination), RealPoseBuffer(s.pose), RealBuffer(s.weights),
            s.vertexCount, s.bonesPerVertex, s.channelMask, s.lastThisFrame != 0);
        stream.ReadReleaseData();
        return true;
    }
    default:
        return false;
    }
}

bool GfxDeviceWorker::RunServiceCommand(uint32_t id, ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    switch (id)
    {
    case kGfxCmd_ResolveDepthIntoTexture:
    {
        const auto pieces = Read<kGfxCmd_ResolveDepthIntoTexture>(stream);
        device.ResolveDepthIntoTexture(RealHandle(get<0>(pieces)), RealHandle(get<1>(pieces)));
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmd_RegisterNativeTexture:
    {
        const GfxCmdRegisterNativeTexture r = get<0>(Read<kGfxCmd_RegisterNativeTexture>(stream));
        device.RegisterNativeTexture(r.texture, r.nativeTexture, static_cast<TextureDimension>(r.dimension));
        return true;
    }
    case kGfxCmd_UnregisterNativeTexture:
        device.UnregisterNativeTexture(get<0>(Read<kGfxCmd_UnregisterNativeTexture>(stream)));
        return true;
    case kGfxCmd_CreateSparseTexture:
    {
        const GfxCmdCreateSparseTexture c = get<0>(Read<kGfxCmd_CreateSparseTexture>(stream));
        *c.result = device.CreateSparseTexture(
            c.texture, c.width, c.height, c.format, c.mipCount, static_cast<TextureColorSpace>(c.colorSpace));
        stream.ReadReleaseData();
        Signal();
        return true;
    }
    case kGfxCmd_UploadSparseTextureTile:
    {
        const GfxCmdUploadSparseTextureTile t = get<0>(Read<kGfxCmd_UploadSparseTextureTile>(stream));
        const void* data = t.dataSize != 0 ? ReadBufferData(stream, t.dataSize, false) : nullptr;
        device.UploadSparseTextureTile(
            t.texture, t.tileX, t.tileY, t.mipLevel, static_cast<const uint8_t*>(data), t.dataSize, t.rowPitch);
        stream.ReadReleaseData();
        ReadBufferDataComplete();
        return true;
    }
    case kGfxCmd_SetActiveContext:
        device.SetActiveContext(get<0>(Read<kGfxCmd_SetActiveContext>(stream)));
        Signal();
        return true;
    case kGfxCmd_InsertCustomMarkerCallback:
    {
        const auto pieces = Read<kGfxCmd_InsertCustomMarkerCallback>(stream);
        device.InsertCustomMarkerCallback(get<0>(pieces), get<1>(pieces));
        return true;
    }
    case kGfxCmd_BeginFrameVR:
        device.BeginFrameVR(get<0>(Read<kGfxCmd_BeginFrameVR>(stream)));
        return true;
    case kGfxCmd_EndFrameVR:
        device.EndFrameVR(get<0>(Read<kGfxCmd_EndFrameVR>(stream)));
        return true;
    case kGfxCmd_EndEyeVR:
        device.EndEyeVR(get<0>(Read<kGfxCmd_EndEyeVR>(stream)));
        return true;
    case kGfxCmd_SetTextureName:
    {
        const auto pieces = Read<kGfxCmd_SetTextureName>(stream);
        device.SetTextureName(get<0>(pieces), ReadName(stream, get<1>(pieces)));
        return true;
    }
    case kGfxCmd_SetRenderSurfaceName:
    {
        const auto pieces = Read<kGfxCmd_SetRenderSurfaceName>(stream);
        device.SetRenderSurfaceName(RealSurface(get<0>(pieces)), ReadName(stream, get<1>(pieces)));
        return true;
    }
    case kGfxCmd_SetBufferName:
    {
        const auto pieces = Read<kGfxCmd_SetBufferName>(stream);
        device.SetBufferName(RealBuffer(get<0>(pieces)), ReadName(stream, get<1>(pieces)));
        return true;
    }
    case kGfxCmd_SetGpuProgramName:
    {
        const auto pieces = Read<kGfxCmd_SetGpuProgramName>(stream);
        device.SetGpuProgramName(get<0>(pieces), ReadName(stream, get<1>(pieces)));
        return true;
    }
    case kGfxCmd_AsyncResourceUpload:
    {
        const auto pieces = Read<kGfxCmd_AsyncResourceUpload>(stream);
        device.AsyncResourceUpload(get<0>(pieces), get<1>(pieces));
        return true;
    }
    case kGfxCmd_SyncAsyncResourceUpload:
    {
        const auto pieces = Read<kGfxCmd_SyncAsyncResourceUpload>(stream);
        device.SyncAsyncResourceUpload(get<0>(pieces), get<1>(pieces), get<2>(pieces));
        Signal();
        return true;
    }
    default:
        return false;
    }
}
