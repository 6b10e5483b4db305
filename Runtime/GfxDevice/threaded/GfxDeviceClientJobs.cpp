// The client's GPU programs, geometry jobs, dynamic batching and GPU skinning.
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

#include <atomic>
#include <vector>

using gfxcmd::Write;

// ---- GPU programs ----

GpuProgram* GfxDeviceClient::CreateGpuProgram(
    ShaderGpuProgramType type, const dynamic_array<uint8_t, 1>& source, CreateGpuProgramOutput& output)
{
    if (!m_Threaded || IsRealGfxDeviceThreadOwner())
        return m_RealDevice->CreateGpuProgram(type, source, output);
    // The caller waits, so the source travels by address; the live queue carries the command even
    // while a display list is being recorded, as nothing could replay a program's creation.
    GpuProgram* program = nullptr;
    ThreadedStreamBuffer& queue = *m_Contexts[0].stream;
    Write<kGfxCmd_CreateGpuProgram>(
        queue, GfxCmdCreateGpuProgram { int32_t(type), source.data(), uint32_t(source.size()), &output, &program });
    queue.WriteSubmitData();
    WaitForSignal();
    std::atomic_thread_fence(std::memory_order_seq_cst);
    return program;
}

void GfxDeviceClient::DestroyGpuProgram(const GpuProgram* program)
{
    if (!m_Threaded || IsRealGfxDeviceThreadOwner())
        return m_RealDevice->DestroyGpuProgram(program);
    Write<kGfxCmd_DestroyGpuProgram>(*m_CommandQueue, program);
}

void GfxDeviceClient::SetShaders(GpuProgram* const* programs, const GpuProgramParameters* const* params,
    const ShaderPropertySheet* local, const ShaderPropertySheet* global)
{
    DisplayListContext& context = *m_CurrentContext;
    GfxCmdSetShaders shaders;
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        const bool present = programs[stage] != nullptr && params[stage] != nullptr;
        shaders.programs[stage] = present ? programs[stage] : nullptr;
        shaders.params[stage] = present ? params[stage] : nullptr;
        if (present && params[stage]->GetStatus() != 2)
            const_cast<GpuProgramParameters*>(params[stage])->MakeReady();
        context.shadersActive[stage] = present;
    }
    context.shadersSet = true;

    GpuParameterBuffer& scratch = m_PreparedValues;
    if (!m_Serialize)
    {
        // The values of all stages in one buffer, then a pointer to each stage's part.
        size_t offsets[kShaderTypeCount] = {};
        scratch.resize_uninitialized(0);
        for (int stage = 0; stage < kShaderTypeCount; ++stage)
        {
            offsets[stage] = scratch.size();
            if (shaders.programs[stage] != nullptr)
                shaders.params[stage]->PrepareValues(local, global, scratch);
        }
        const uint8_t* values[kShaderTypeCount] = {};
        for (int stage = 0; stage < kShaderTypeCount; ++stage)
            values[stage] = shaders.programs[stage] != nullptr ? scratch.data() + offsets[stage] : nullptr;
        return m_RealDevice->SetShadersThreadable(shaders.programs, shaders.params, values);
    }
    ThreadedStreamBuffer& stream = *m_CommandQueue;
    Write<kGfxCmd_SetShadersMainThread>(stream, shaders);
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        if (shaders.programs[stage] == nullptr)
            continue;
        scratch.resize_uninitialized(0);
        bool unpatchable = false;
        // While recording, the values land right after their byte count and may be patched there.
        const bool recording = IsRecordingStream();
        const unsigned offset = recording ? unsigned(stream.GetCurrentSize() + 4) : 0;
        shaders.params[stage]->PrepareValues(
            local, global, scratch, offset, recording ? &context.patchInfo : nullptr, &unpatchable);
        if (unpatchable && recording)
            context.recordFailed = true;
        gfxcmd::WritePiece<uint32_t>(stream, uint32_t(scratch.size()));
        gfxcmd::WriteBytes(stream, scratch.data(), scratch.size());
    }
}

// ---- Geometry jobs ----

void GfxDeviceClient::ScheduleGeometryJobsInternal(
    void (*function)(GeometryJobData*), const GeometryJobInstruction* instructions, unsigned count)
{
    // The instructions name client buffers on both paths, hence the proxy flag.
    if (!m_Threaded)
        return m_RealDevice->GetGeometryJobTasks().ScheduleGeometryJobs(
            *m_RealDevice, function, instructions, count, true);
    ThreadedStreamBuffer& stream = *m_CommandQueue;
    Write<kGfxCmd_ScheduleGeometryJobsInternal>(stream, function, uint32_t(count));
    gfxcmd::WriteBytes(stream, instructions, sizeof(GeometryJobInstruction) * count);
    SubmitCommands();
}

void GfxDeviceClient::ScheduleDynamicVBOGeometryJobsInternal(void (*function)(GeometryJobData*),
    GeometryJobInstruction* instructions, unsigned count, GfxPrimitiveType topology, DynamicVBOChunkHandle* handle)
{
    if (!m_Threaded)
        return m_RealDevice->ScheduleDynamicVBOGeometryJobsInternal(function, instructions, count, topology, handle);
    // The caller gets its handle at once; the render thread fills the chunk behind it.
    *handle = GetDynamicVBO().AllocateHandle();
    ThreadedStreamBuffer& stream = *m_CommandQueue;
    Write<kGfxCmd_ScheduleDynamicVBOGeometryJobsInternal>(stream, function, uint32_t(count));
    gfxcmd::WriteBytes(stream, instructions, sizeof(GeometryJobInstruction) * count);
    gfxcmd::WritePiece<int32_t>(stream, topology);
    gfxcmd::WritePiece(stream, *handle);
    SubmitCommands();
}

void GfxDeviceClient::PutGeometryJobFence(UniqueSmallID fence)
{
    if (!m_GeometryJobFences.Exists(fence))
        return;
    m_GeometryJobFences.DestroyID(fence);
    const unsigned slot = fence & UniqueIDGenerator::kIndexMask;
    if (m_Threaded)
        return Write<kGfxCmd_PutGeometryJobFence>(*m_CommandQueue, uint32_t(slot));
    GeometryJobTasks& tasks = m_RealDevice->GetGeometryJobTasks();
    if (slot < tasks.GetTaskCount())
        tasks.PutGeometryJobFence(*m_RealDevice, slot);
}

void GfxDeviceClient::EndGeometryJobFrame()
{
    m_GeometryJobFences.DestroyAllIndices();
    if (!m_Threaded)
        return m_RealDevice->EndGeometryJobFrame();
    Write<kGfxCmd_EndGeometryJobFrame>(*m_CommandQueue);
    SubmitCommands();
}

// ---- Dynamic batching ----

bool GfxDeviceClient::BeginDynamicBatching(const ChannelAssigns& channels, unsigned availableChannels, unsigned stride,
    VertexDeclaration* declaration, unsigned maxVertices, unsigned maxIndices, GfxPrimitiveType topology)
{
    if (!m_Threaded)
        return m_RealDevice->BeginDynamicBatching(
            channels, availableChannels, stride, RealDeclaration(declaration), maxVertices, maxIndices, topology);
    GfxCmdBeginDynamicBatching begin;
    memset(static_cast<void*>(&begin), 0, sizeof(begin));
    begin.channels = channels;
    begin.availableChannels = availableChannels;
    begin.stride = stride;
    begin.declaration = static_cast<ThreadedVertexDeclaration*>(declaration);
    begin.maxVertices = maxVertices;
    begin.maxIndices = maxIndices;
    begin.topology = topology;
    Write<kGfxCmd_BeginDynamicBatching>(*m_CommandQueue, begin);
    return true;
}

void GfxDeviceClient::DynamicBatchMesh(const Matrix4x4f& matrix, const VertexBufferData& vertices, unsigned firstVertex,
    unsigned vertexCount, const uint16_t* indices, unsigned indexCount, GfxTransformVerticesFlags flags)
{
    if (!m_Threaded)
        return m_RealDevice->DynamicBatchMesh(matrix, vertices, firstVertex, vertexCount, indices, indexCount, flags);
    // The mesh's memory travels by address: the render thread reads it when it runs the command.
    GfxCmdDynamicBatchMesh mesh;
    memset(static_cast<void*>(&mesh), 0, sizeof(mesh));
    mesh.matrix = matrix;
    mesh.vertices = vertices;
    mesh.firstVertex = firstVertex;
    mesh.vertexCount = vertexCount;
    mesh.indices = indices;
    mesh.indexCount = indexCount;
    mesh.flags = flags;
    Write<kGfxCmd_DynamicBatchMesh>(*m_CommandQueue, mesh);
    SubmitCommands();
}

void GfxDeviceClient::EndDynamicBatching(TransformType type)
{
    if (!m_Threaded)
        return m_RealDevice->EndDynamicBatching(type);
    Write<kGfxCmd_EndDynamicBatching>(*m_CommandQueue, int32_t(type));
    SubmitCommands();
}

// ---- GPU skinning ----

GPUSkinPoseBuffer* GfxDeviceClient::CreateGPUSkinPoseBuffer()
{
    ThreadedGPUSkinPoseBuffer* record = VELTO_NEW(ThreadedGPUSkinPoseBuffer, kMemGfxThread)();
    if (m_Threaded)
    {
        Write<kGfxCmd_CreateGPUSkinPoseBuffer>(*m_CommandQueue, record);
        SubmitCommands();
    }
    else
        record->realBuffer = m_RealDevice->CreateGPUSkinPoseBuffer();
    return record;
}

void GfxDeviceClient::DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* buffer)
{
    ThreadedGPUSkinPoseBuffer* record = ClientPoseBuffer(buffer);
    if (record == nullptr)
        return;
    if (m_Threaded)
    {
        Write<kGfxCmd_DeleteGPUSkinPoseBuffer>(*m_CommandQueue, record);
        SubmitCommands();
        return;
    }
    if (record->realBuffer != nullptr)
        m_RealDevice->DeleteGPUSkinPoseBuffer(record->realBuffer);
    VELTO_DELETE(record, kMemGfxThread);
}

void GfxDeviceClient::UpdateSkinPoseBuffer(GPUSkinPoseBuffer* buffer, const Matrix4x4f* bones, int boneCount)
{
    ThreadedGPUSkinPoseBuffer* record = ClientPoseBuffer(buffer);
    record->boneCount = boneCount;
    if (!m_Threaded)
        return m_RealDevice->UpdateSkinPoseBuffer(record->realBuffer, bones, boneCount);
    Write<kGfxCmd_UpdateSkinPoseBuffer>(*m_CommandQueue, record, int32_t(boneCount));
    WriteBufferData(bones, boneCount * int(sizeof(Matrix4x4f)), false);
    SubmitCommands();
}

void GfxDeviceClient::SkinOnGPU(const VertexStreamSource& source, GfxBuffer* destination, GPUSkinPoseBuffer* pose,
    GfxBuffer* weights, int vertexCount, int bonesPerVertex, unsigned channelMask, bool lastThisFrame)
{
    if (!m_Threaded)
    {
        const VertexStreamSource real = { RealBuffer(source.buffer), source.stride };
        return m_RealDevice->SkinOnGPU(real, RealBuffer(destination), RealPoseBuffer(ClientPoseBuffer(pose)),
            RealBuffer(weights), vertexCount, bonesPerVertex, channelMask, lastThisFrame);
    }
    GfxCmdSkinOnGPU skin;
    memset(static_cast<void*>(&skin), 0, sizeof(skin));
    skin.source = source;
    skin.destination = static_cast<ThreadedBuffer*>(destination);
    skin.pose = ClientPoseBuffer(pose);
    skin.weights = static_cast<ThreadedBuffer*>(weights);
    skin.vertexCount = vertexCount;
    skin.bonesPerVertex = bonesPerVertex;
    skin.channelMask = channelMask;
    skin.lastThisFrame = lastThisFrame ? 1 : 0;
    Write<kGfxCmd_SkinOnGPU>(*m_CommandQueue, skin);
    SubmitCommands();
}
