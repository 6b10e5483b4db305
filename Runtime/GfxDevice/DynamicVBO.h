#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/DynamicVBOChunkHandle.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <atomic>
#include <cstdint>

class ChannelAssigns;
class GfxDevice;
class VertexDeclaration;

// Transient vertex and index memory for geometry that changes every frame. A caller asks for a
// chunk, writes through its pointers, releases it with the counts written and draws it.
class DynamicVBO
{
public:
    // One draw range of a chunk; offsets in bytes from the chunk's start.
    struct DrawParams
    {
        uint32_t stride;
        uint32_t vertexOffset;
        uint32_t vertexCount;
        uint32_t indexOffset;
        uint32_t indexCount;
    };

    // The bookkeeping of one chunk.
    struct Chunk
    {
        bool indexed = false;
        uint32_t stride = 0;
        uint32_t vertexCount = 0;
        uint32_t indexCount = 0;
        int32_t topology = -1;
        GfxBuffer* vertexBuffer = nullptr;
        GfxBuffer* indexBuffer = nullptr;
        uint32_t vertexByteOffset = 0;
        uint32_t indexByteOffset = 0;
    };

    DynamicVBO();
    virtual ~DynamicVBO() { }

    virtual bool GetChunk(unsigned stride, unsigned vertexCount, unsigned indexCount, GfxPrimitiveType topology,
        DynamicVBOChunkHandle* handle);
    virtual void ReleaseChunk(DynamicVBOChunkHandle& handle, unsigned vertexCount, unsigned indexCount);
    virtual void DrawChunk(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels,
        unsigned availableChannels, VertexDeclaration* declaration, const DrawParams* params = nullptr,
        int paramCount = 0);
    virtual void SwapBuffers(unsigned short frame);
    virtual Chunk* HandleToChunk(const DynamicVBOChunkHandle& handle, bool create)
    {
        (void)handle, (void)create;
        return nullptr;
    }

    // Starts the next frame: chunk ids from 0 again; returns the finished frame's index.
    static uint32_t NextFrame();
    DynamicVBOChunkHandle AllocateHandle();
    bool IsHandleValid(const DynamicVBOChunkHandle& handle) const;
    bool GetLastChunkOk() const { return m_LastChunkOk; }

    void FillQuadIndexBuffer(DynamicVBOChunkHandle& handle);

protected:
    virtual void* AllocateVB(unsigned bytes, DynamicVBOChunkHandle& handle) = 0;
    virtual void* AllocateIB(unsigned bytes, DynamicVBOChunkHandle& handle) = 0;
    virtual void DrawChunkInternal(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels,
        unsigned availableChannels, VertexDeclaration* declaration, DrawBuffersRange* ranges, int rangeCount,
        unsigned stride)
        = 0;
    virtual void ReleaseChunkInternal(const DynamicVBOChunkHandle& handle, unsigned vertexCount, unsigned indexCount)
        = 0;

    bool AreQuadsEmulated() const;

    dynamic_array<uint16_t> m_QuadScratch;
    bool m_LastChunkOk;
    bool m_IsRenderThread;

    static std::atomic<uint32_t> s_CurrentChunkId;
    static std::atomic<uint32_t> s_FrameIndex;
    static uint32_t s_CurrentRenderThreadChunkId;
};

// Writes a, b, c, a, c, d for each whole quad of count indices (corners 4k.. without a source).
void TranslateQuadIndexBufferToTriangleList(uint16_t* destination, const uint16_t* source, unsigned count);

// The dynamic buffer over ordinary device buffers. In mode 2 the chunks of a frame are
// sub-allocated from a few large buffers reused from offset 0 each frame; in the other modes each
// allocation takes a buffer of its own.
class GenericDynamicVBO : public DynamicVBO
{
public:
    GenericDynamicVBO(GfxDevice& device, GfxBufferMode mode, unsigned minVertexBufferSize, unsigned minIndexBufferSize);
    ~GenericDynamicVBO() override;

    Chunk* HandleToChunk(const DynamicVBOChunkHandle& handle, bool create) override;
    void SwapBuffers(unsigned short frame) override;

    unsigned GetAllocateSize(const GfxBuffer* buffer, unsigned requested) const;
    bool ReserveVertexBuffer(unsigned index, unsigned size);
    bool ReserveIndexBuffer(unsigned index, unsigned size);

    const dynamic_array<GfxBuffer*>& GetVertexBuffers() const { return m_VertexBuffers; }
    const dynamic_array<GfxBuffer*>& GetIndexBuffers() const { return m_IndexBuffers; }
    unsigned GetVertexWriteOffset() const { return m_VertexWriteOffset; }

protected:
    void* AllocateVB(unsigned bytes, DynamicVBOChunkHandle& handle) override;
    void* AllocateIB(unsigned bytes, DynamicVBOChunkHandle& handle) override;
    void DrawChunkInternal(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels,
        unsigned availableChannels, VertexDeclaration* declaration, DrawBuffersRange* ranges, int rangeCount,
        unsigned stride) override;
    void ReleaseChunkInternal(const DynamicVBOChunkHandle& handle, unsigned vertexCount, unsigned indexCount) override;

private:
    // One buffer list with its cursor: the vertex side and the index side work alike.
    struct BufferSide
    {
        dynamic_array<GfxBuffer*>* buffers;
        unsigned* writeOffset;
        int* current;
        unsigned minSize;
        bool vertex;
    };
    void* Allocate(const BufferSide& side, unsigned bytes, DynamicVBOChunkHandle& handle);
    bool Reserve(GfxBuffer* buffer, unsigned size);
    dynamic_array<Chunk>& TableFor(const DynamicVBOChunkHandle& handle);

    GfxDevice& m_Device;
    GfxBufferMode m_Mode;
    dynamic_array<GfxBuffer*> m_VertexBuffers;
    dynamic_array<GfxBuffer*> m_IndexBuffers;
    unsigned m_VertexWriteOffset;
    unsigned m_IndexWriteOffset;
    int m_CurrentVertexBuffer;
    int m_CurrentIndexBuffer;
    unsigned m_MinVertexBufferSize;
    unsigned m_MinIndexBufferSize;

    // Main-thread chunks by the parity of their frame, and render-thread chunks. Kept per buffer
    // object rather than process-wide, so no table outlives the memory manager at exit.
    dynamic_array<Chunk> m_MainThreadChunks[2];
    dynamic_array<Chunk> m_RenderThreadChunks;
};
