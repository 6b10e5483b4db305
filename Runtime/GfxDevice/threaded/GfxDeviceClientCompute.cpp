// The client's compute operations. Programs and constant buffers are handed out as slots the
// render thread fills later, so the engine's handles are valid at once.
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

#include <algorithm>

using gfxcmd::Write;
using gfxcmd::WritePiece;

namespace
{
// The worker gathers handles in fixed arrays of this many.
const unsigned kMaxComputeListCount = 16;

unsigned ClampListCount(unsigned count, const char* operation)
{
    if (count <= kMaxComputeListCount)
        return count;
    ErrorStringMsg("%s: %u entries, only the first %u are used", operation, count, kMaxComputeListCount);
    return kMaxComputeListCount;
}
} // namespace

void GfxDeviceClient::WriteStreamed(const void* data, unsigned size)
{
    m_CommandQueue->WriteStreamingData(data, size, 4, kGfxStreamChunkSize);
}

void GfxDeviceClient::SetComputeBufferData(ComputeBufferID buffer, const void* data, unsigned size)
{
    if (!m_Serialize)
        return m_RealDevice->SetComputeBufferData(buffer, data, size);
    MarkRecordFailed();
    Write<kGfxCmd_SetComputeBufferData>(*m_CommandQueue, buffer, uint32_t(size));
    WriteStreamed(data, size);
}

void GfxDeviceClient::GetComputeBufferData(ComputeBufferID buffer, void* destination, unsigned size)
{
    if (!m_Serialize)
        return m_RealDevice->GetComputeBufferData(buffer, destination, size);
    if (RefuseWhileRecording("GetComputeBufferData"))
        return;
    Write<kGfxCmd_GetComputeBufferData>(*m_CommandQueue, buffer, uint32_t(size), destination);
    SubmitCommands();
    WaitForSignal();
}

void GfxDeviceClient::CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, unsigned offset)
{
    if (!m_Serialize)
        return m_RealDevice->CopyComputeBufferCount(source, destination, offset);
    Write<kGfxCmd_CopyComputeBufferCount>(*m_CommandQueue, source, destination, uint32_t(offset));
}

void GfxDeviceClient::SetRandomWriteTargetTexture(int index, TextureID texture)
{
    m_RandomWriteTargetActive = true;
    if (!m_Serialize)
        return m_RealDevice->SetRandomWriteTargetTexture(index, texture);
    Write<kGfxCmd_SetRandomWriteTargetTexture>(*m_CommandQueue, int32_t(index), texture);
}

void GfxDeviceClient::SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer)
{
    m_RandomWriteTargetActive = true;
    if (!m_Serialize)
        return m_RealDevice->SetRandomWriteTargetBuffer(index, buffer);
    Write<kGfxCmd_SetRandomWriteTargetBuffer>(*m_CommandQueue, int32_t(index), buffer);
}

void GfxDeviceClient::ClearRandomWriteTargets()
{
    m_RandomWriteTargetActive = false;
    if (!m_Serialize)
        return m_RealDevice->ClearRandomWriteTargets();
    Write<kGfxCmd_ClearRandomWriteTargets>(*m_CommandQueue);
}

bool GfxDeviceClient::HasActiveRandomWriteTarget() const
{
    return GetGraphicsCaps().hasComputeShaders && m_RandomWriteTargetActive;
}

ComputeProgramHandle GfxDeviceClient::CreateComputeProgram(const uint8_t* code, unsigned size)
{
    ThreadedComputeProgramSlot* slot = VELTO_NEW(ThreadedComputeProgramSlot, kMemGfxThread)();
    if (m_Serialize)
    {
        MarkRecordFailed();
        Write<kGfxCmd_CreateComputeProgram>(*m_CommandQueue, slot, uint32_t(size));
        WriteStreamed(code, size);
    }
    else
        slot->real = m_RealDevice->CreateComputeProgram(code, size);
    return ComputeProgramHandle(slot);
}

void GfxDeviceClient::DestroyComputeProgram(ComputeProgramHandle& program)
{
    ThreadedComputeProgramSlot* slot = ProgramSlot(program);
    if (slot == nullptr)
        return;
    program.Reset();
    if (m_Serialize)
        return Write<kGfxCmd_DestroyComputeProgram>(*m_CommandQueue, slot);
    m_RealDevice->DestroyComputeProgram(slot->real);
    VELTO_DELETE(slot, kMemGfxThread);
}

void GfxDeviceClient::ResolveComputeProgramResources(ComputeProgramHandle program, ComputeShaderKernel& kernel,
    std::vector<ComputeShaderCB>& constantBuffers, std::vector<ComputeShaderParam>& params, bool preprocess)
{
    ThreadedComputeProgramSlot* slot = ProgramSlot(program);
    if (slot == nullptr)
        return;
    if (!m_Serialize)
        return m_RealDevice->ResolveComputeProgramResources(slot->real, kernel, constantBuffers, params, preprocess);
    if (RefuseWhileRecording("ResolveComputeProgramResources"))
        return;
    GfxCmdResolveComputeProgram resolve;
    memset(static_cast<void*>(&resolve), 0, sizeof(resolve));
    resolve.slot = slot;
    resolve.kernel = &kernel;
    resolve.constantBuffers = &constantBuffers;
    resolve.params = &params;
    resolve.preResolved = preprocess ? 1 : 0;
    Write<kGfxCmd_ResolveComputeProgramResources>(*m_CommandQueue, resolve);
    SubmitCommands();
    WaitForSignal();
}

void GfxDeviceClient::CreateComputeConstantBuffers(unsigned count, const unsigned* sizes, ConstantBufferHandle* out)
{
    count = ClampListCount(count, "CreateComputeConstantBuffers");
    ThreadedConstantBufferSlot* slots[kMaxComputeListCount] = {};
    for (unsigned i = 0; i < count; ++i)
    {
        slots[i] = VELTO_NEW(ThreadedConstantBufferSlot, kMemGfxThread)();
        slots[i]->size = sizes[i];
        out[i] = ConstantBufferHandle(slots[i]);
    }
    if (m_Serialize)
    {
        Write<kGfxCmd_CreateComputeConstantBuffers>(*m_CommandQueue, uint32_t(count));
        for (unsigned i = 0; i < count; ++i)
            WritePiece(*m_CommandQueue, slots[i]);
        return;
    }
    ConstantBufferHandle real[kMaxComputeListCount];
    m_RealDevice->CreateComputeConstantBuffers(count, sizes, real);
    for (unsigned i = 0; i < count; ++i)
        slots[i]->real = real[i];
}

void GfxDeviceClient::DestroyComputeConstantBuffers(unsigned count, ConstantBufferHandle* buffers)
{
    count = ClampListCount(count, "DestroyComputeConstantBuffers");
    if (m_Serialize)
    {
        Write<kGfxCmd_DestroyComputeConstantBuffers>(*m_CommandQueue, uint32_t(count));
        for (unsigned i = 0; i < count; ++i)
            WritePiece(*m_CommandQueue, ConstantBufferSlot(buffers[i]));
    }
    else
    {
        ConstantBufferHandle real[kMaxComputeListCount];
        for (unsigned i = 0; i < count; ++i)
        {
            ThreadedConstantBufferSlot* slot = ConstantBufferSlot(buffers[i]);
            real[i] = RealConstantBuffer(slot);
            if (slot != nullptr)
                VELTO_DELETE(slot, kMemGfxThread);
        }
        m_RealDevice->DestroyComputeConstantBuffers(count, real);
    }
    for (unsigned i = 0; i < count; ++i)
        buffers[i].Reset();
}

void GfxDeviceClient::CreateComputeBuffer(ComputeBufferID id, unsigned count, unsigned stride, unsigned flags)
{
    if (!m_Serialize)
        return m_RealDevice->CreateComputeBuffer(id, count, stride, flags);
    Write<kGfxCmd_CreateComputeBuffer>(*m_CommandQueue, id, uint32_t(count), uint32_t(stride), uint32_t(flags));
}

void GfxDeviceClient::DestroyComputeBuffer(ComputeBufferID id)
{
    if (id == 0)
        return;
    if (!m_Serialize)
        return m_RealDevice->DestroyComputeBuffer(id);
    Write<kGfxCmd_DestroyComputeBuffer>(*m_CommandQueue, id);
}

void GfxDeviceClient::UpdateComputeConstantBuffers(unsigned count, ConstantBufferHandle* buffers, unsigned dirtyMask,
    unsigned dataSize, const uint8_t* data, const unsigned* sizes, const unsigned* offsets, const int* bindPoints)
{
    if (count == 0)
        return;
    count = ClampListCount(count, "UpdateComputeConstantBuffers");
    if (!m_Serialize)
    {
        ConstantBufferHandle real[kMaxComputeListCount];
        for (unsigned i = 0; i < count; ++i)
            real[i] = RealConstantBuffer(ConstantBufferSlot(buffers[i]));
        return m_RealDevice->UpdateComputeConstantBuffers(
            count, real, dirtyMask, dataSize, data, sizes, offsets, bindPoints);
    }
    ThreadedStreamBuffer& stream = *m_CommandQueue;
    Write<kGfxCmd_UpdateComputeConstantBuffers>(stream, uint32_t(count), uint32_t(dirtyMask));
    for (unsigned i = 0; i < count; ++i)
    {
        WritePiece(stream, ConstantBufferSlot(buffers[i]));
        WritePiece<uint32_t>(stream, sizes[i]);
        WritePiece<uint32_t>(stream, offsets[i]);
        WritePiece<int32_t>(stream, bindPoints[i]);
    }
    WritePiece<uint32_t>(stream, dataSize);
    WriteStreamed(data, dataSize);
}

void GfxDeviceClient::UpdateComputeResources(unsigned textureCount, const TextureID* textures,
    const TextureDimension* dimensions, const int* textureUnits, unsigned samplerCount, const unsigned* samplers,
    unsigned inBufferCount, const ComputeBufferID* inBuffers, const int* inBufferUnits,
    const ComputeBufferCounter* inCounters, unsigned outCount, const ComputeBufferID* outBuffers,
    const TextureID* outTextures, const TextureDimension* outDimensions, const unsigned* outUnits,
    const ComputeBufferCounter* outCounters)
{
    textureCount = ClampListCount(textureCount, "UpdateComputeResources");
    samplerCount = ClampListCount(samplerCount, "UpdateComputeResources");
    inBufferCount = ClampListCount(inBufferCount, "UpdateComputeResources");
    outCount = ClampListCount(outCount, "UpdateComputeResources");
    if (!m_Serialize)
        return m_RealDevice->UpdateComputeResources(textureCount, textures, dimensions, textureUnits, samplerCount,
            samplers, inBufferCount, inBuffers, inBufferUnits, inCounters, outCount, outBuffers, outTextures,
            outDimensions, outUnits, outCounters);
    ThreadedStreamBuffer& stream = *m_CommandQueue;
    Write<kGfxCmd_UpdateComputeResources>(stream);
    WritePiece<uint32_t>(stream, textureCount);
    for (unsigned i = 0; i < textureCount; ++i)
    {
        WritePiece(stream, textures[i]);
        WritePiece<int32_t>(stream, dimensions[i]);
        WritePiece<int32_t>(stream, textureUnits[i]);
    }
    WritePiece<uint32_t>(stream, samplerCount);
    for (unsigned i = 0; i < samplerCount; ++i)
        WritePiece<uint32_t>(stream, samplers[i]);
    WritePiece<uint32_t>(stream, inBufferCount);
    for (unsigned i = 0; i < inBufferCount; ++i)
    {
        WritePiece(stream, inBuffers[i]);
        WritePiece<int32_t>(stream, inBufferUnits[i]);
        WritePiece<int64_t>(stream, inCounters[i]);
    }
    WritePiece<uint32_t>(stream, outCount);
    for (unsigned i = 0; i < outCount; ++i)
    {
        WritePiece(stream, outBuffers[i]);
        WritePiece(stream, outTextures[i]);
        WritePiece<int32_t>(stream, outDimensions[i]);
        WritePiece<uint32_t>(stream, outUnits[i]);
        WritePiece<int64_t>(stream, outCounters[i]);
    }
}

void GfxDeviceClient::SetComputeProgram(ComputeProgramHandle program)
{
    ThreadedComputeProgramSlot* slot = ProgramSlot(program);
    if (!m_Serialize)
        return m_RealDevice->SetComputeProgram(RealProgram(slot));
    Write<kGfxCmd_SetComputeProgram>(*m_CommandQueue, slot);
}

void GfxDeviceClient::DispatchComputeProgram(ComputeProgramHandle program, unsigned x, unsigned y, unsigned z)
{
    ThreadedComputeProgramSlot* slot = ProgramSlot(program);
    if (!m_Serialize)
        return m_RealDevice->DispatchComputeProgram(RealProgram(slot), x, y, z);
    Write<kGfxCmd_DispatchComputeProgram>(*m_CommandQueue, slot, uint32_t(x), uint32_t(y), uint32_t(z));
}

void GfxDeviceClient::DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID buffer, unsigned offset)
{
    if (!m_Serialize)
        return m_RealDevice->DrawNullGeometryIndirect(topology, buffer, offset);
    Write<kGfxCmd_DrawNullGeometryIndirect>(*m_CommandQueue, int32_t(topology), buffer, uint32_t(offset));
}
