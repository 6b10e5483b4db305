#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MeshBuffers.h"

#include <algorithm>

namespace
{
// The smallest power of two at or above value (value itself when it is one).
unsigned NextPowerOfTwo(unsigned value)
{
    if (value <= 1)
        return 1;
    --value;
    value |= value >> 1;
    value |= value >> 2;
    value |= value >> 4;
    value |= value >> 8;
    value |= value >> 16;
    return value + 1;
}

enum
{
    kChunkTableReserve = 64
};
} // namespace

GenericDynamicVBO::GenericDynamicVBO(
    GfxDevice& device, GfxBufferMode mode, unsigned minVertexBufferSize, unsigned minIndexBufferSize)
    : m_Device(device)
    , m_Mode(mode)
    , m_VertexBuffers(kMemDefault)
    , m_IndexBuffers(kMemDefault)
    , m_VertexWriteOffset(0)
    , m_IndexWriteOffset(0)
    , m_CurrentVertexBuffer(-1)
    , m_CurrentIndexBuffer(-1)
    , m_MinVertexBufferSize(minVertexBufferSize)
    , m_MinIndexBufferSize(minIndexBufferSize)
{
    m_VertexBuffers.reserve(8);
    m_IndexBuffers.reserve(8);
    for (dynamic_array<Chunk>& table : m_MainThreadChunks)
        table.reserve(kChunkTableReserve);
    m_RenderThreadChunks.reserve(kChunkTableReserve);
}

GenericDynamicVBO::~GenericDynamicVBO()
{
    for (GfxBuffer* buffer : m_VertexBuffers)
        m_Device.DeleteBuffer(buffer);
    for (GfxBuffer* buffer : m_IndexBuffers)
        m_Device.DeleteBuffer(buffer);
}

dynamic_array<DynamicVBO::Chunk>& GenericDynamicVBO::TableFor(const DynamicVBOChunkHandle& handle)
{
    if (handle.IsRenderThread())
        return m_RenderThreadChunks;
    return m_MainThreadChunks[handle.GetFrame() & 1];
}

DynamicVBO::Chunk* GenericDynamicVBO::HandleToChunk(const DynamicVBOChunkHandle& handle, bool create)
{
    if (handle.id == DynamicVBOChunkHandle::kInvalidChunkID)
        return nullptr;
    dynamic_array<Chunk>& table = TableFor(handle);
    if (handle.id >= table.size())
    {
        if (!create)
            return nullptr;
        // Ids of a frame arrive one by one: the storage doubles only once they pass it, so the
        // table stays within twice the frame's chunk count.
        table.resize_initialized(handle.id + 1, Chunk(), true);
        if (handle.id >= table.size())
            return nullptr;
    }
    return &table[handle.id];
}

unsigned GenericDynamicVBO::GetAllocateSize(const GfxBuffer* buffer, unsigned requested) const
{
    if (m_Mode == kGfxBufferModeDynamic || m_Mode == kGfxBufferModeDynamicExact)
        return buffer->GetSize() != requested ? requested : 0;
    if (buffer->GetSize() >= requested)
        return 0;
    return NextPowerOfTwo(requested);
}

bool GenericDynamicVBO::Reserve(GfxBuffer* buffer, unsigned size)
{
    const unsigned allocate = GetAllocateSize(buffer, size);
    if (allocate != 0)
        m_Device.UpdateBuffer(buffer, m_Mode, kGfxBufferLabelInternal, allocate, nullptr, 0);
    return buffer->GetSize() >= size;
}

bool GenericDynamicVBO::ReserveVertexBuffer(unsigned index, unsigned size)
{
    return index < m_VertexBuffers.size() && Reserve(m_VertexBuffers[index], size);
}

bool GenericDynamicVBO::ReserveIndexBuffer(unsigned index, unsigned size)
{
    return index < m_IndexBuffers.size() && Reserve(m_IndexBuffers[index], size);
}

void* GenericDynamicVBO::Allocate(const BufferSide& side, unsigned bytes, DynamicVBOChunkHandle& handle)
{
    Chunk* chunk = HandleToChunk(handle, true);
    if (chunk == nullptr)
        return nullptr;
    dynamic_array<GfxBuffer*>& buffers = *side.buffers;
    if (m_Mode != kGfxBufferModeCircular)
    {
        ++*side.current;
        *side.writeOffset = 0;
    }
    else if (*side.current < 0)
    {
        *side.current = 0;
    }
    else
    {
        if (side.vertex && chunk->stride != 0)
            *side.writeOffset = (*side.writeOffset + chunk->stride - 1) / chunk->stride * chunk->stride;
        const GfxBuffer* current
            = static_cast<unsigned>(*side.current) < buffers.size() ? buffers[*side.current] : nullptr;
        if (current != nullptr && *side.writeOffset + bytes >= current->GetSize())
        {
            ++*side.current;
            *side.writeOffset = 0;
        }
    }
    while (static_cast<unsigned>(*side.current) >= buffers.size())
    {
        GfxBuffer* created = side.vertex ? m_Device.CreateVertexBuffer() : m_Device.CreateIndexBuffer();
        if (created == nullptr)
            return nullptr;
        buffers.push_back(created);
    }
    GfxBuffer* buffer = buffers[*side.current];
    if (!Reserve(buffer, std::max(bytes, side.minSize)))
        return nullptr;
    if (side.vertex)
        chunk->vertexBuffer = buffer;
    else
        chunk->indexBuffer = buffer;
    return m_Device.BeginBufferWrite(buffer, *side.writeOffset, bytes);
}

void* GenericDynamicVBO::AllocateVB(unsigned bytes, DynamicVBOChunkHandle& handle)
{
    const BufferSide side
        = { &m_VertexBuffers, &m_VertexWriteOffset, &m_CurrentVertexBuffer, m_MinVertexBufferSize, true };
    return Allocate(side, bytes, handle);
}

void* GenericDynamicVBO::AllocateIB(unsigned bytes, DynamicVBOChunkHandle& handle)
{
    const BufferSide side
        = { &m_IndexBuffers, &m_IndexWriteOffset, &m_CurrentIndexBuffer, m_MinIndexBufferSize, false };
    return Allocate(side, bytes, handle);
}

void GenericDynamicVBO::ReleaseChunkInternal(
    const DynamicVBOChunkHandle& handle, unsigned vertexCount, unsigned indexCount)
{
    Chunk* chunk = HandleToChunk(handle, false);
    if (chunk == nullptr)
        return;
    chunk->vertexByteOffset = m_VertexWriteOffset;
    m_VertexWriteOffset += vertexCount * chunk->stride;
    chunk->indexByteOffset = m_IndexWriteOffset;
    m_IndexWriteOffset += indexCount * 2;
    if (chunk->vertexBuffer != nullptr)
        m_Device.EndBufferWrite(chunk->vertexBuffer, vertexCount * chunk->stride);
    if (chunk->indexBuffer != nullptr)
        m_Device.EndBufferWrite(chunk->indexBuffer, indexCount * 2);
}

void GenericDynamicVBO::DrawChunkInternal(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels,
    unsigned availableChannels, VertexDeclaration* declaration, DrawBuffersRange* ranges, int rangeCount,
    unsigned stride)
{
    Chunk* chunk = HandleToChunk(handle, false);
    if (chunk == nullptr || stride == 0)
        return;
    MeshBuffers buffers;
    buffers.vertexStreams[0] = VertexStreamSource { chunk->vertexBuffer, stride };
    buffers.vertexStreamCount = 1;
    buffers.indexBuffer = chunk->indexBuffer;
    unsigned vertexExtent = 0;
    for (int i = 0; i < rangeCount; ++i)
    {
        DrawBuffersRange& range = ranges[i];
        const unsigned firstVertex
            = (chunk->vertexByteOffset + range.baseVertex + range.firstVertex + stride - 1) / stride;
        if (chunk->indexBuffer != nullptr)
        {
            range.firstIndexByte += chunk->indexByteOffset;
            range.baseVertex = firstVertex;
        }
        else
        {
            range.firstVertex = firstVertex;
        }
        vertexExtent = std::max(vertexExtent, range.firstVertex + range.baseVertex + range.vertexCount);
    }
    AddDefaultStreamsToMeshBuffers(m_Device, buffers, vertexExtent, channels.GetSourceMap(), availableChannels);
    m_Device.DrawBuffers(buffers.indexBuffer, buffers.vertexStreams, buffers.vertexStreamCount, ranges, rangeCount,
        declaration, channels);
}

void GenericDynamicVBO::SwapBuffers(unsigned short frame)
{
    DynamicVBO::SwapBuffers(frame);
    m_RenderThreadChunks.clear();
    m_MainThreadChunks[frame & 1].clear();
    // Every frame starts again at the first buffer. Outside the circular mode each allocation
    // first moves on to the next buffer, so the frame starts from before the first one: started
    // at the first, it would write from the second on, and the first would hold its memory unused
    // for the device's lifetime.
    const int frameStart = m_Mode == kGfxBufferModeCircular ? 0 : -1;
    if (m_CurrentVertexBuffer != -1)
        m_CurrentVertexBuffer = frameStart;
    if (m_CurrentIndexBuffer != -1)
        m_CurrentIndexBuffer = frameStart;
    m_VertexWriteOffset = 0;
    m_IndexWriteOffset = 0;
}
