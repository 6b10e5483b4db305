#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/DynamicVBO.h"

class GfxDeviceClient;

// The client's dynamic vertex buffer: callers write into main-thread staging memory, and the
// release ships the written bytes to the render thread's real buffer through the command stream.
// When the client does not serialise, every call goes to the real device's buffer.
class ThreadedDynamicVBO : public DynamicVBO
{
public:
    explicit ThreadedDynamicVBO(GfxDeviceClient& client);
    ~ThreadedDynamicVBO() override;

    bool GetChunk(unsigned stride, unsigned maxVertices, unsigned maxIndices, GfxPrimitiveType topology,
        DynamicVBOChunkHandle* handle) override;
    void ReleaseChunk(DynamicVBOChunkHandle& handle, unsigned vertexCount, unsigned indexCount) override;
    void DrawChunk(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels, unsigned availableChannels,
        VertexDeclaration* declaration, const DrawParams* params = nullptr, int paramCount = 0) override;

    size_t GetStagingBytes() const { return m_VertexStaging.capacity() + m_IndexStaging.capacity() * 2; }

protected:
    void* AllocateVB(unsigned bytes, DynamicVBOChunkHandle& handle) override;
    void* AllocateIB(unsigned bytes, DynamicVBOChunkHandle& handle) override;
    void DrawChunkInternal(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels,
        unsigned availableChannels, VertexDeclaration* declaration, DrawBuffersRange* ranges, int rangeCount,
        unsigned stride) override;
    void ReleaseChunkInternal(const DynamicVBOChunkHandle& handle, unsigned vertexCount, unsigned indexCount) override;

private:
    GfxDeviceClient& m_Client;
    dynamic_array<uint8_t, 32> m_VertexStaging;
    dynamic_array<uint16_t, 32> m_IndexStaging;
    uint32_t m_ReleasedVertexCount;
    uint32_t m_ReleasedIndexCount;
    uint32_t m_Stride;
    GfxPrimitiveType m_Topology;
    bool m_ChunkValid;
};
