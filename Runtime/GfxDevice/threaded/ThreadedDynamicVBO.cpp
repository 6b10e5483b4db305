#include "Runtime/GfxDevice/threaded/ThreadedDynamicVBO.h"

#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

ThreadedDynamicVBO::ThreadedDynamicVBO(GfxDeviceClient& client)
    : m_Client(client)
    , m_VertexStaging(kMemDefault)
    , m_IndexStaging(kMemDefault)
    , m_ReleasedVertexCount(0)
    , m_ReleasedIndexCount(0)
    , m_Stride(0)
    , m_Topology(kPrimitiveTriangles)
    , m_ChunkValid(false)
{
}

ThreadedDynamicVBO::~ThreadedDynamicVBO() { }

namespace
{
GfxDevice& RealDevice(GfxDeviceClient& client)
{
    return *client.GetRealDevice();
}
} // namespace

bool ThreadedDynamicVBO::GetChunk(unsigned stride, unsigned maxVertices, unsigned maxIndices, GfxPrimitiveType topology,
    DynamicVBOChunkHandle* handle)
{
    if (!m_Client.IsSerializing())
        return RealDevice(m_Client).GetDynamicVBO().GetChunk(stride, maxVertices, maxIndices, topology, handle);
    m_Topology = topology;
    m_Stride = stride;
    *handle = AllocateHandle();
    bool ok = true;
    if (maxVertices != 0)
    {
        m_VertexStaging.resize_uninitialized(stride * maxVertices);
        handle->vertexData = m_VertexStaging.data();
        ok = handle->vertexData != nullptr;
    }
    if (maxIndices != 0)
    {
        m_IndexStaging.resize_uninitialized(maxIndices);
        handle->indexData = m_IndexStaging.data();
        if (handle->indexData == nullptr)
            ok = false;
    }
    m_ChunkValid = ok;
    return ok;
}

void ThreadedDynamicVBO::ReleaseChunk(DynamicVBOChunkHandle& handle, unsigned vertexCount, unsigned indexCount)
{
    if (!m_Client.IsSerializing())
    {
        RealDevice(m_Client).GetDynamicVBO().ReleaseChunk(handle, vertexCount, indexCount);
        return;
    }
    m_ReleasedVertexCount = vertexCount;
    m_ReleasedIndexCount = indexCount;
    m_ChunkValid = false;
    if (vertexCount != 0 && (m_IndexStaging.size() == 0 || indexCount != 0))
    {
        ThreadedStreamBuffer& stream = m_Client.GetCommandQueue();
        const GfxCmdDynamicVBOReleaseChunk release = { m_Stride, vertexCount, indexCount, m_Topology, handle };
        gfxcmd::Write<kGfxCmd_DynamicVBOReleaseChunk>(stream, release);
        stream.WriteStreamingData(handle.vertexData, m_Stride * vertexCount, 4, kGfxStreamChunkSize);
        if (indexCount != 0)
            stream.WriteStreamingData(handle.indexData, 2 * indexCount, 4, kGfxStreamChunkSize);
        stream.WriteSubmitData();
    }
    // Freed rather than kept, so no later write can reach bytes still queued.
    m_VertexStaging.clear();
    m_IndexStaging.clear();
}

void ThreadedDynamicVBO::DrawChunk(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels,
    unsigned availableChannels, VertexDeclaration* declaration, const DrawParams* params, int paramCount)
{
    if (!m_Client.IsSerializing())
    {
        RealDevice(m_Client).GetDynamicVBO().DrawChunk(
            handle, channels, availableChannels, RealDeclaration(declaration), params, paramCount);
        return;
    }
    m_Client.BeforeDrawCall();
    DrawParams whole = { m_Stride, 0, m_ReleasedVertexCount, 0, m_ReleasedIndexCount };
    if (params == nullptr || paramCount == 0)
    {
        params = &whole;
        paramCount = 0;
    }
    if (params[0].vertexCount == 0)
        return;
    ThreadedStreamBuffer& stream = m_Client.GetCommandQueue();
    GfxCmdDynamicVBODrawChunk draw;
    memset(static_cast<void*>(&draw), 0, sizeof(draw));
    draw.channels = channels;
    draw.channelMask = availableChannels;
    draw.declaration = static_cast<ThreadedVertexDeclaration*>(declaration);
    draw.handle = handle;
    draw.paramCount = static_cast<uint32_t>(paramCount);
    gfxcmd::Write<kGfxCmd_DynamicVBODrawChunk>(stream, draw);
    gfxcmd::WriteBytes(stream, params, sizeof(DrawParams) * paramCount);
    m_Client.SubmitCommands();
}

void* ThreadedDynamicVBO::AllocateVB(unsigned bytes, DynamicVBOChunkHandle& handle)
{
    (void)bytes, (void)handle;
    return nullptr;
}

void* ThreadedDynamicVBO::AllocateIB(unsigned bytes, DynamicVBOChunkHandle& handle)
{
    (void)bytes, (void)handle;
    return nullptr;
}

void ThreadedDynamicVBO::DrawChunkInternal(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels,
    unsigned availableChannels, VertexDeclaration* declaration, DrawBuffersRange* ranges, int rangeCount,
    unsigned stride)
{
    (void)handle, (void)channels, (void)availableChannels, (void)declaration, (void)ranges, (void)rangeCount,
        (void)stride;
}

void ThreadedDynamicVBO::ReleaseChunkInternal(
    const DynamicVBOChunkHandle& handle, unsigned vertexCount, unsigned indexCount)
{
    (void)handle, (void)vertexCount, (void)indexCount;
}
