#include "Runtime/Meshes/Sprites/SpriteDrawing.h"

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TransformVerticesStrided.h"
#include "Runtime/Meshes/Mesh/MeshVertexFormatManager.h"
#include "Runtime/Meshes/Mesh/VertexLayouts.h"
#include "Runtime/Meshes/Sprites/Sprite.h"

#include <algorithm>
#include <cstring>

namespace
{
const unsigned kSpriteBaseChannels
    = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);

template<typename T>
void WriteSpriteValue(uint8_t*& out, const T& value)
{
    memcpy(out, &value, sizeof(T));
    out += sizeof(T);
}

void WriteSpriteIndices(uint16_t*& indexOut, const uint16_t* indices, unsigned indexCount, unsigned baseVertex)
{
    if (baseVertex == 0)
        memcpy(indexOut, indices, indexCount * sizeof(uint16_t));
    else
    {
        for (unsigned i = 0; i < indexCount; ++i)
            indexOut[i] = uint16_t(indices[i] + baseVertex);
    }
    indexOut += indexCount;
}

// Copies of a quad (six indices) are most sprites: each copy's indices are the quad's plus its base
// in every 16-bit lane at once. No lane carries into the next while the largest index plus the last
// base fits in 16 bits; the caller checks that.
void WriteQuadIndices(uint16_t*& indexOut, const uint16_t* indices, unsigned instanceCount, unsigned baseVertex)
{
    uint64_t low = 0;
    uint32_t high = 0;
    memcpy(&low, indices, sizeof(low));
    memcpy(&high, indices + 4, sizeof(high));
    const uint64_t kEveryLow = 0x0001000100010001ull;
    const uint32_t kEveryHigh = 0x00010001u;
    unsigned base = baseVertex;
    for (unsigned instance = 0; instance < instanceCount; ++instance, base += 4)
    {
        const uint64_t writtenLow = low + kEveryLow * base;
        const uint32_t writtenHigh = high + kEveryHigh * base;
        memcpy(indexOut, &writtenLow, sizeof(writtenLow));
        memcpy(indexOut + 4, &writtenHigh, sizeof(writtenHigh));
        indexOut += 6;
    }
}

bool QuadIndicesFit(
    unsigned instanceCount, unsigned vertexCount, const uint16_t* indices, unsigned indexCount, unsigned baseVertex)
{
    if (vertexCount != 4 || indexCount != 6 || instanceCount == 0)
        return false;
    const unsigned largest = *std::max_element(indices, indices + 6);
    return uint64_t(largest) + baseVertex + 4ull * (instanceCount - 1) <= 0xFFFFu;
}

// The sprite kernels lay a tangent only after a normal, but a shader may read the tangent alone and
// the mask's vertex size then holds position, colour, uv and tangent: written here in that layout,
// so every vertex has the size its chunk was given.
void TransformSpriteVerticesWithTangentOnly(
    uint8_t* out, const Matrix4x4f& m, const SpriteVertex* vertices, unsigned vertexCount, ColorRGBA32 color)
{
    const Vector4f tangent(m.Get(0, 0), m.Get(1, 0), m.Get(2, 0), -1.0f);
    for (unsigned i = 0; i < vertexCount; ++i)
    {
        WriteSpriteValue(out, m.MultiplyPoint3(vertices[i].pos));
        WriteSpriteValue(out, color);
        WriteSpriteValue(out, vertices[i].uv);
        WriteSpriteValue(out, tangent);
    }
}
} // namespace

unsigned CalculateSpriteChannelMask(const ChannelAssigns& channels)
{
    const unsigned wanted = channels.GetSourceMap();
    return kSpriteBaseChannels | (wanted & (1u << kShaderChannelNormal)) | (wanted & (1u << kShaderChannelTangent));
}

unsigned CalculateSpriteVertexSize(unsigned channelMask)
{
    return unsigned(CalculateVertexSize(channelMask, VertexLayouts::kVertexChannelsDefault));
}

void TransformSprite(uint8_t*& vertexOut, uint16_t*& indexOut, unsigned channelMask, const Matrix4x4f* matrix,
    const SpriteVertex* vertices, unsigned vertexCount, const uint16_t* indices, unsigned indexCount, ColorRGBA32 color,
    unsigned baseVertex)
{
    const SpriteInstance instance = { matrix != nullptr ? *matrix : Matrix4x4f::identity, color };
    TransformSpriteInstances(
        vertexOut, indexOut, channelMask, &instance, 1, vertices, vertexCount, indices, indexCount, baseVertex);
}

void TransformSpriteInstances(uint8_t*& vertexOut, uint16_t*& indexOut, unsigned channelMask,
    const SpriteInstance* instances, unsigned instanceCount, const SpriteVertex* vertices, unsigned vertexCount,
    const uint16_t* indices, unsigned indexCount, unsigned baseVertex)
{
    const bool withNormal = (channelMask & (1u << kShaderChannelNormal)) != 0;
    // The tangent follows the mask on its own, so every vertex has the size the mask's layout gives.
    const bool withTangent = (channelMask & (1u << kShaderChannelTangent)) != 0;
    const size_t vertexBytes = size_t(vertexCount) * CalculateSpriteVertexSize(channelMask);
    for (unsigned instance = 0; instance < instanceCount; ++instance, vertexOut += vertexBytes)
    {
        const Matrix4x4f& m = instances[instance].matrix;
        const ColorRGBA32 color = instances[instance].color;
        if (withTangent && !withNormal)
            TransformSpriteVerticesWithTangentOnly(vertexOut, m, vertices, vertexCount, color);
        else
        {
            uint32_t colorBits;
            memcpy(&colorBits, &color, sizeof(colorBits));
            TransformSpriteVerticesSIMD(vertexOut, m, unsigned(vertexCount * sizeof(SpriteVertex)), vertices, colorBits,
                withNormal, withTangent);
        }
    }
    if (QuadIndicesFit(instanceCount, vertexCount, indices, indexCount, baseVertex))
    {
        WriteQuadIndices(indexOut, indices, instanceCount, baseVertex);
        return;
    }
    unsigned base = baseVertex;
    for (unsigned instance = 0; instance < instanceCount; ++instance, base += vertexCount)
        WriteSpriteIndices(indexOut, indices, indexCount, base);
}

void DrawUtil::DrawSpriteRaw(const ChannelAssigns& channels, Sprite& sprite, const ColorRGBAf& color)
{
    SharedSpriteRenderData* shared = sprite.GetRenderData(false).AcquireSharedData();
    const unsigned vertexCount = unsigned(shared->vertices.size()), indexCount = unsigned(shared->indices.size());
    if (indexCount != 0 && vertexCount != 0)
    {
        const unsigned mask = CalculateSpriteChannelMask(channels);
        DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
        DynamicVBOChunkHandle chunk;
        if (vbo.GetChunk(CalculateSpriteVertexSize(mask), vertexCount, indexCount, kPrimitiveTriangles, &chunk))
        {
            uint8_t* vertexOut = static_cast<uint8_t*>(chunk.vertexData);
            uint16_t* indexOut = static_cast<uint16_t*>(chunk.indexData);
            const ColorRGBA32 packed(uint8_t(NormalizedToByte(color.r)), uint8_t(NormalizedToByte(color.g)),
                uint8_t(NormalizedToByte(color.b)), uint8_t(NormalizedToByte(color.a)));
            TransformSprite(vertexOut, indexOut, mask, nullptr, shared->vertices.data(), vertexCount,
                shared->indices.data(), indexCount, packed, 0);
            vbo.ReleaseChunk(chunk, vertexCount, indexCount);
            MeshVertexFormat* format = GetMeshVertexFormatManager().GetDefault(mask);
            vbo.DrawChunk(chunk, channels, mask, format->GetVertexDeclaration(channels.GetSourceMap(), nullptr));
        }
    }
    shared->Release();
}
