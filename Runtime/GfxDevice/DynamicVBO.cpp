#include "Runtime/GfxDevice/DynamicVBO.h"

#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <algorithm>

std::atomic<uint32_t> DynamicVBO::s_CurrentChunkId(0);
std::atomic<uint32_t> DynamicVBO::s_FrameIndex(0);
uint32_t DynamicVBO::s_CurrentRenderThreadChunkId = 0;

DynamicVBO::DynamicVBO()
    : m_QuadScratch(kMemTempAlloc)
    , m_LastChunkOk(false)
    , m_IsRenderThread(!Thread::CurrentThreadIsMainThread())
{
}

uint32_t DynamicVBO::NextFrame()
{
    s_CurrentChunkId.store(0);
    return s_FrameIndex.fetch_add(1);
}

DynamicVBOChunkHandle DynamicVBO::AllocateHandle()
{
    DynamicVBOChunkHandle handle;
    if (m_IsRenderThread)
    {
        handle.id = s_CurrentRenderThreadChunkId++;
        handle.frame = DynamicVBOChunkHandle::kRenderThreadBit;
    }
    else
    {
        handle.id = s_CurrentChunkId.fetch_add(1);
        handle.frame = s_FrameIndex.load() & DynamicVBOChunkHandle::kFrameMask;
    }
    return handle;
}

bool DynamicVBO::IsHandleValid(const DynamicVBOChunkHandle& handle) const
{
    if (handle.id == DynamicVBOChunkHandle::kInvalidChunkID)
        return false;
    if (m_IsRenderThread || handle.IsRenderThread())
        return true;
    return handle.GetFrame() == (s_FrameIndex.load() & DynamicVBOChunkHandle::kFrameMask);
}

bool DynamicVBO::AreQuadsEmulated() const
{
    return !GetGraphicsCaps().hasNativeQuads;
}

bool DynamicVBO::GetChunk(unsigned stride, unsigned vertexCount, unsigned indexCount, GfxPrimitiveType topology,
    DynamicVBOChunkHandle* handle)
{
    if (!IsHandleValid(*handle))
        *handle = AllocateHandle();
    Chunk* chunk = HandleToChunk(*handle, true);
    bool good = chunk != nullptr;
    if (good)
    {
        // A handle used again in the same frame names the same record: a chunk's buffers are
        // those of its own write, never the ones an earlier write through the handle left there.
        *chunk = Chunk();
        chunk->stride = stride;
        chunk->vertexCount = vertexCount;
        chunk->topology = topology;
        chunk->indexed = indexCount != 0;
        chunk->indexCount = indexCount;
    }
    handle->vertexData = nullptr;
    handle->indexData = nullptr;
    unsigned indexBytes = indexCount * 2;
    if (good && topology == kPrimitiveQuads && AreQuadsEmulated())
    {
        // The caller writes quad indices into scratch memory; release turns them into triangles.
        m_QuadScratch.resize_uninitialized(indexCount);
        handle->indexData = m_QuadScratch.data();
        indexBytes = 0;
        good = indexCount == 0 || m_QuadScratch.data() != nullptr;
    }
    if (good && stride * vertexCount != 0)
    {
        handle->vertexData = AllocateVB(stride * vertexCount, *handle);
        good = handle->vertexData != nullptr;
    }
    if (good && indexBytes != 0)
    {
        handle->indexData = AllocateIB(indexBytes, *handle);
        good = handle->indexData != nullptr;
    }
    if (!good)
    {
        if (chunk != nullptr)
            ReleaseChunkInternal(*handle, 0, 0);
        handle->vertexData = nullptr;
        handle->indexData = nullptr;
    }
    m_LastChunkOk = good;
    return good;
}

void DynamicVBO::ReleaseChunk(DynamicVBOChunkHandle& handle, unsigned vertexCount, unsigned indexCount)
{
    Chunk* chunk = HandleToChunk(handle, false);
    if (chunk == nullptr)
        return;
    chunk->vertexCount = vertexCount;
    chunk->indexCount = indexCount;
    if (chunk->topology == kPrimitiveQuads && AreQuadsEmulated())
    {
        FillQuadIndexBuffer(handle);
        m_QuadScratch.clear();
    }
    ReleaseChunkInternal(handle, chunk->vertexCount, chunk->indexCount);
}

void TranslateQuadIndexBufferToTriangleList(uint16_t* destination, const uint16_t* source, unsigned count)
{
    const unsigned quads = count / 4;
    for (unsigned quad = 0; quad < quads; ++quad)
    {
        const unsigned corner = quad * 4;
        const uint16_t a = source != nullptr ? source[corner] : static_cast<uint16_t>(corner);
        const uint16_t b = source != nullptr ? source[corner + 1] : static_cast<uint16_t>(corner + 1);
        const uint16_t c = source != nullptr ? source[corner + 2] : static_cast<uint16_t>(corner + 2);
        const uint16_t d = source != nullptr ? source[corner + 3] : static_cast<uint16_t>(corner + 3);
        uint16_t* out = destination + quad * 6;
        out[0] = a;
        out[1] = b;
        out[2] = c;
        out[3] = a;
        out[4] = c;
        out[5] = d;
    }
}

void DynamicVBO::FillQuadIndexBuffer(DynamicVBOChunkHandle& handle)
{
    Chunk* chunk = HandleToChunk(handle, false);
    if (chunk == nullptr)
        return;
    const unsigned count = chunk->indexed ? chunk->indexCount : chunk->vertexCount;
    if (count == 0)
        return;
    uint16_t* indices = nullptr;
    if (count > 3)
    {
        indices = static_cast<uint16_t*>(AllocateIB((count / 4) * 12, handle));
        handle.indexData = indices;
    }
    if (indices != nullptr)
        TranslateQuadIndexBufferToTriangleList(indices, chunk->indexed ? m_QuadScratch.data() : nullptr, count);
    chunk->indexed = true;
    chunk->topology = kPrimitiveTriangles;
    chunk->indexCount = (count / 4) * 6;
}

void DynamicVBO::DrawChunk(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels,
    unsigned availableChannels, VertexDeclaration* declaration, const DrawParams* params, int paramCount)
{
    Chunk* chunk = HandleToChunk(handle, false);
    if (chunk == nullptr || (chunk->indexed && chunk->indexCount == 0) || chunk->vertexCount == 0)
        return;
    DrawParams single;
    if (params == nullptr || paramCount == 0)
    {
        single = DrawParams { chunk->stride, 0, chunk->vertexCount, 0, chunk->indexCount };
        params = &single;
        paramCount = 1;
    }
    // Up to 70 ranges fit on the stack; more come from temporary memory.
    enum
    {
        kStackRanges = 70
    };
    DrawBuffersRange stackRanges[kStackRanges];
    DrawBuffersRange* ranges = stackRanges;
    if (paramCount > kStackRanges)
        ranges = static_cast<DrawBuffersRange*>(VELTO_MALLOC(kMemTempAlloc, sizeof(DrawBuffersRange) * paramCount));
    for (int i = 0; i < paramCount; ++i)
    {
        DrawBuffersRange& range = ranges[i];
        range = DrawBuffersRange {};
        range.topology = static_cast<GfxPrimitiveType>(chunk->topology);
        if (chunk->indexed)
        {
            range.firstIndexByte = params[i].indexOffset;
            range.indexCount = params[i].indexCount;
            range.baseVertex = params[i].vertexOffset;
        }
        else
        {
            range.firstVertex = params[i].vertexOffset;
        }
        range.vertexCount = params[i].vertexCount;
        range.instanceCount = 0;
    }
    DrawChunkInternal(handle, channels, availableChannels, declaration, ranges, paramCount, params[0].stride);
    if (ranges != stackRanges)
        VELTO_FREE(kMemTempAlloc, ranges);
}

void DynamicVBO::SwapBuffers(unsigned short frame)
{
    (void)frame;
    s_CurrentRenderThreadChunkId = 0;
}
