#include "Runtime/Meshes/Sprites/SpriteDrawing.h"

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Simd/Lanes.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Meshes/Mesh/MeshVertexFormatManager.h"
#include "Runtime/Meshes/Mesh/VertexLayouts.h"
#include "Runtime/Meshes/Sprites/Sprite.h"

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

// The usual layout (position, colour, uv) has a fixed stride: each vertex is one four-lane
// position, its last lane replaced by the colour, and the uv after it. The lanes add in the order
// MultiplyPoint3 does, so the bits are the same.
void TransformSpriteBaseInstances(uint8_t*& vertexOut, uint16_t*& indexOut, const SpriteInstance* instances,
    unsigned instanceCount, const SpriteVertex* vertices, unsigned vertexCount, const uint16_t* indices,
    unsigned indexCount, unsigned baseVertex)
{
    namespace lanes = math::lanes;
    const unsigned kStride = sizeof(Vector3f) + sizeof(ColorRGBA32) + sizeof(Vector2f);
    const lanes::Register positionLanes = lanes::fromBits(~0u, ~0u, ~0u, 0u);
    uint8_t* out = vertexOut;
    uint16_t* indexWrite = indexOut;
    unsigned base = baseVertex;
    for (unsigned instance = 0; instance < instanceCount; ++instance)
    {
        const float* m = instances[instance].matrix.GetPtr();
        const lanes::Register column0 = lanes::load(m);
        const lanes::Register column1 = lanes::load(m + 4);
        const lanes::Register column2 = lanes::load(m + 8);
        const lanes::Register column3 = lanes::load(m + 12);
        uint32_t colorBits;
        memcpy(&colorBits, &instances[instance].color, sizeof(colorBits));
        const lanes::Register color = lanes::fromBits(0u, 0u, 0u, colorBits);
        for (unsigned i = 0; i < vertexCount; ++i, out += kStride)
        {
            const Vector3f& p = vertices[i].pos;
            lanes::Register position = lanes::add(
                lanes::add(lanes::add(lanes::mul(column0, lanes::splat(p.x)), lanes::mul(column1, lanes::splat(p.y))),
                    lanes::mul(column2, lanes::splat(p.z))),
                column3);
            position = lanes::bitOr(lanes::bitAnd(position, positionLanes), color);
            float written[4];
            lanes::store(written, position);
            memcpy(out, written, sizeof(written));
            memcpy(out + sizeof(written), &vertices[i].uv, sizeof(Vector2f));
        }
        for (unsigned i = 0; i < indexCount; ++i)
            indexWrite[i] = uint16_t(indices[i] + base);
        indexWrite += indexCount;
        base += vertexCount;
    }
    vertexOut = out;
    indexOut = indexWrite;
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
    if (channelMask == kSpriteBaseChannels)
    {
        TransformSpriteBaseInstances(
            vertexOut, indexOut, instances, instanceCount, vertices, vertexCount, indices, indexCount, baseVertex);
        return;
    }
    const bool withNormal = (channelMask & (1u << kShaderChannelNormal)) != 0;
    // The tangent follows the mask on its own, so every vertex has the size the mask's layout gives.
    const bool withTangent = (channelMask & (1u << kShaderChannelTangent)) != 0;
    unsigned base = baseVertex;
    for (unsigned instance = 0; instance < instanceCount; ++instance)
    {
        const Matrix4x4f& m = instances[instance].matrix;
        const ColorRGBA32 color = instances[instance].color;
        // A flat sprite faces down its local z axis: the same normal and tangent for every vertex.
        const Vector3f normal(-m.Get(0, 2), -m.Get(1, 2), -m.Get(2, 2));
        const Vector4f tangent(m.Get(0, 0), m.Get(1, 0), m.Get(2, 0), -1.0f);
        for (unsigned i = 0; i < vertexCount; ++i)
        {
            WriteSpriteValue(vertexOut, m.MultiplyPoint3(vertices[i].pos));
            if (withNormal)
                WriteSpriteValue(vertexOut, normal);
            WriteSpriteValue(vertexOut, color);
            WriteSpriteValue(vertexOut, vertices[i].uv);
            if (withTangent)
                WriteSpriteValue(vertexOut, tangent);
        }
        WriteSpriteIndices(indexOut, indices, indexCount, base);
        base += vertexCount;
    }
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
