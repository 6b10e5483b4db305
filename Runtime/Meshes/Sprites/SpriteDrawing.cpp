#include "Runtime/Meshes/Sprites/SpriteDrawing.h"

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Simd/Lanes.h"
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

const unsigned kBaseStride = sizeof(Vector3f) + sizeof(ColorRGBA32) + sizeof(Vector2f);

// One vertex of the usual layout (position, colour, uv): the four-lane position, its last lane
// replaced by the colour, and the uv after it. The lanes add in the order the sprite vertex kernels
// do, so the bits are theirs.
inline void WriteBaseVertex(uint8_t* out, const math::lanes::Register (&columns)[4], math::lanes::Register x,
    math::lanes::Register y, math::lanes::Register z, math::lanes::Register positionLanes, math::lanes::Register color,
    const Vector2f& uv)
{
    namespace lanes = math::lanes;
    lanes::Register position = lanes::add(
        lanes::add(lanes::add(lanes::mul(columns[0], x), lanes::mul(columns[1], y)), lanes::mul(columns[2], z)),
        columns[3]);
    position = lanes::bitOr(lanes::bitAnd(position, positionLanes), color);
    float written[4];
    lanes::store(written, position);
    memcpy(out, written, sizeof(written));
    memcpy(out + sizeof(written), &uv, sizeof(Vector2f));
}

// Runs of copies of a quad in the usual layout are most sprites: the corners' coordinates are spread
// across lanes once for the whole run, where the sprite vertex kernel, called for each copy, would
// spread them again for every copy (two fifths more time over the sprite benchmark). The bytes are the
// kernel's.
void TransformSpriteQuadRun(
    uint8_t* out, const SpriteInstance* instances, unsigned instanceCount, const SpriteVertex* vertices)
{
    namespace lanes = math::lanes;
    const lanes::Register positionLanes = lanes::fromBits(~0u, ~0u, ~0u, 0u);
    // Written out corner by corner: the compiler keeps a loop of four, with its counting and loads.
    const lanes::Register x0 = lanes::splat(vertices[0].pos.x), y0 = lanes::splat(vertices[0].pos.y),
                          z0 = lanes::splat(vertices[0].pos.z);
    const lanes::Register x1 = lanes::splat(vertices[1].pos.x), y1 = lanes::splat(vertices[1].pos.y),
                          z1 = lanes::splat(vertices[1].pos.z);
    const lanes::Register x2 = lanes::splat(vertices[2].pos.x), y2 = lanes::splat(vertices[2].pos.y),
                          z2 = lanes::splat(vertices[2].pos.z);
    const lanes::Register x3 = lanes::splat(vertices[3].pos.x), y3 = lanes::splat(vertices[3].pos.y),
                          z3 = lanes::splat(vertices[3].pos.z);
    const Vector2f uv0 = vertices[0].uv, uv1 = vertices[1].uv, uv2 = vertices[2].uv, uv3 = vertices[3].uv;
    for (unsigned instance = 0; instance < instanceCount; ++instance, out += 4 * kBaseStride)
    {
        const float* m = instances[instance].matrix.GetPtr();
        const lanes::Register columns[4]
            = { lanes::load(m), lanes::load(m + 4), lanes::load(m + 8), lanes::load(m + 12) };
        uint32_t colorBits;
        memcpy(&colorBits, &instances[instance].color, sizeof(colorBits));
        const lanes::Register color = lanes::fromBits(0u, 0u, 0u, colorBits);
        WriteBaseVertex(out, columns, x0, y0, z0, positionLanes, color, uv0);
        WriteBaseVertex(out + kBaseStride, columns, x1, y1, z1, positionLanes, color, uv1);
        WriteBaseVertex(out + 2 * kBaseStride, columns, x2, y2, z2, positionLanes, color, uv2);
        WriteBaseVertex(out + 3 * kBaseStride, columns, x3, y3, z3, positionLanes, color, uv3);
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
    const bool quadIndicesFit = QuadIndicesFit(instanceCount, vertexCount, indices, indexCount, baseVertex);
    if (channelMask == kSpriteBaseChannels && quadIndicesFit)
    {
        TransformSpriteQuadRun(vertexOut, instances, instanceCount, vertices);
        vertexOut += vertexBytes * instanceCount;
        WriteQuadIndices(indexOut, indices, instanceCount, baseVertex);
        return;
    }
    // The kernel TransformSpriteVerticesSIMD takes for the layout, chosen once for every copy.
    const SpriteTransformKernel kernel = BuiltSpriteKernel(withNormal, withTangent);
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
            kernel(vertices, vertices + vertexCount, m.GetPtr(), vertexOut, colorBits);
        }
    }
    if (quadIndicesFit)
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
