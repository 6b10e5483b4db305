#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

#include <cstdint>

class Matrix4x4f;

// A mesh's vertices in memory: the layout of each channel and the bytes of its streams. The mesh
// layer owns the full record; batching reads these fields.
struct VertexBufferData
{
    enum
    {
        kMaxStreams = 4
    };
    struct Stream
    {
        uint32_t offset;
        uint32_t stride;
    };

    VertexChannelsInfo channels;
    Stream streams[kMaxStreams] = {};
    const uint8_t* buffer = nullptr;
    uint32_t vertexCount = 0;
};

// Bytes of one channel of a layout.
unsigned GetChannelByteSize(const ChannelInfo& channel);
// Bytes of one vertex holding the channels of the mask, packed in channel order.
unsigned CalculatePackedVertexSize(const VertexChannelsInfo& layout, unsigned channelMask);

// Writes count indices offset by (batchVertexCount - firstVertex). A strip joining a non-empty
// batch first gets two degenerate indices, and one more after an odd count. Returns the indices
// written.
unsigned TransformIndices(uint16_t* destination, const void* source, unsigned sourceByteOffset, unsigned count,
    unsigned firstVertex, unsigned batchVertexCount, bool isStrip);

// Writes the vertices with positions, normals and tangents through the matrix and the other
// channels of the mask copied, packed in channel order. Returns the vertices written.
unsigned TransformVertices(uint8_t* destination, const Matrix4x4f& matrix, const VertexBufferData& source,
    unsigned firstVertex, unsigned count, unsigned channelMask, GfxTransformVerticesFlags flags);
