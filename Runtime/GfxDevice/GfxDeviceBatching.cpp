#include "Runtime/Core/Platform/PlatformTime.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TransformVertices.h"

// Dynamic batching: small meshes transformed into one chunk of the dynamic vertex buffer and
// drawn with one call.

namespace
{
uint64_t NowNanoseconds()
{
    return static_cast<uint64_t>(GetTimeSinceStartup() * 1e9);
}
} // namespace

bool GfxDevice::BeginDynamicBatching(const ChannelAssigns& channels, unsigned availableChannels, unsigned stride,
    VertexDeclaration* declaration, unsigned maxVertices, unsigned maxIndices, GfxPrimitiveType topology)
{
    DynamicBatching& batch = m_Batching;
    batch.startTime = NowNanoseconds();
    batch.channels = channels;
    batch.topology = topology;
    batch.vertexCount = 0;
    batch.indexCount = 0;
    batch.meshCount = 0;
    batch.availableChannels = availableChannels;
    batch.stride = stride;
    batch.maxVertices = maxVertices;
    batch.declaration = declaration;
    batch.maxIndices = topology == kPrimitiveQuads ? (maxIndices / 4) * 6 : maxIndices;
    batch.chunk.Reset();
    // Quads are batched as triangles.
    const GfxPrimitiveType chunkTopology = topology == kPrimitiveQuads ? kPrimitiveTriangles : topology;
    batch.active = GetDynamicVBO().GetChunk(stride, maxVertices, batch.maxIndices, chunkTopology, &batch.chunk);
    batch.vertexWrite = static_cast<uint8_t*>(batch.chunk.vertexData);
    batch.indexWrite = static_cast<uint16_t*>(batch.chunk.indexData);
    return batch.active;
}

void GfxDevice::DynamicBatchMesh(const Matrix4x4f& matrix, const VertexBufferData& vertices, unsigned firstVertex,
    unsigned vertexCount, const uint16_t* indices, unsigned indexCount, GfxTransformVerticesFlags flags)
{
    DynamicBatching& batch = m_Batching;
    if (!batch.active)
        return;
    const uint16_t* source = indices;
    dynamic_array<uint16_t> triangles(kMemTempAlloc);
    if (batch.topology == kPrimitiveQuads)
    {
        const unsigned quads = indexCount / 4;
        triangles.resize_uninitialized(quads * 6);
        TranslateQuadIndexBufferToTriangleList(triangles.data(), indices, quads * 4);
        source = triangles.data();
        indexCount = quads * 6;
    }
    const unsigned writtenIndices = TransformIndices(batch.indexWrite, source, 0, indexCount, firstVertex,
        batch.vertexCount, batch.topology == kPrimitiveTriangleStrip);
    const unsigned writtenVertices = TransformVertices(
        batch.vertexWrite, matrix, vertices, firstVertex, vertexCount, batch.availableChannels, flags);
    batch.indexWrite += writtenIndices;
    batch.vertexWrite += writtenVertices * batch.stride;
    batch.indexCount += writtenIndices;
    batch.vertexCount += writtenVertices;
    ++batch.meshCount;
}

void GfxDevice::EndDynamicBatching(TransformType type)
{
    DynamicBatching& batch = m_Batching;
    if (!batch.active)
        return;
    DynamicVBO& vbo = GetDynamicVBO();
    vbo.ReleaseChunk(batch.chunk, batch.vertexCount, batch.indexCount);
    SetWorldMatrixAndType(Matrix4x4f::identity, type);
    vbo.DrawChunk(batch.chunk, batch.channels, batch.availableChannels, batch.declaration);
    batch.chunk.Reset();
    // A quad batch was written as a triangle list.
    const GfxPrimitiveType counted = batch.topology == kPrimitiveQuads ? kPrimitiveTriangles : batch.topology;
    m_Stats.AddDynamicBatch(static_cast<int>(batch.meshCount),
        GetPrimitiveCount(static_cast<int>(batch.indexCount), counted), static_cast<int>(batch.vertexCount),
        static_cast<int64_t>(NowNanoseconds() - batch.startTime));
    batch.active = false;
}
