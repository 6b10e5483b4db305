#include "Runtime/Meshes/Sprites/SpriteDrawing.h"

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/TransformVerticesStrided.h"
#include "Tests/Runtime/Meshes/Sprites/SpriteTestFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
template<typename T>
T ReadAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    T value;
    memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

ChannelAssigns ChannelsReading(std::initializer_list<ShaderChannel> channels)
{
    ChannelAssigns assigns;
    for (ShaderChannel channel : channels)
        assigns.Bind(channel, kVertexCompNone);
    return assigns;
}

// Two vertices of a sprite mesh: a triangle's worth for the layout tests.
void FillTwoVertices(SpriteVertex (&source)[2])
{
    source[0].pos = Vector3f(1, 2, 0);
    source[0].uv = Vector2f(0.25f, 0.5f);
    source[1].pos = Vector3f(-1, 0, 0);
    source[1].uv = Vector2f(1, 1);
}

class SpriteDrawingTest : public SpriteTest
{
};
} // namespace

TEST_F(SpriteDrawingTest, TheMaskAddsNormalAndTangentOnlyForShadersThatReadThem)
{
    EXPECT_EQ(0x0Du, CalculateSpriteChannelMask(ChannelsReading({ kShaderChannelVertex })));
    EXPECT_EQ(0x0Fu, CalculateSpriteChannelMask(ChannelsReading({ kShaderChannelVertex, kShaderChannelNormal })));
    EXPECT_EQ(0x8Fu,
        CalculateSpriteChannelMask(
            ChannelsReading({ kShaderChannelNormal, kShaderChannelTangent, kShaderChannelTexCoord1 })));
    EXPECT_EQ(24u, CalculateSpriteVertexSize(0x0D));
    EXPECT_EQ(36u, CalculateSpriteVertexSize(0x0F));
    EXPECT_EQ(52u, CalculateSpriteVertexSize(0x8F));
}

TEST_F(SpriteDrawingTest, SpriteVerticesAreWrittenInTheLayoutOfTheirMask)
{
    SpriteVertex source[2];
    FillTwoVertices(source);
    const uint16_t indices[3] = { 0, 1, 0 };
    Matrix4x4f matrix = Matrix4x4f::identity;
    matrix.Get(0, 3) = 10.0f; // moved 10 along x
    const ColorRGBA32 color(1, 2, 3, 4);
    struct Case
    {
        unsigned mask;
        size_t stride;
    };
    for (const Case& row : { Case { 0x0D, 24 }, Case { 0x0F, 36 }, Case { 0x8F, 52 }, Case { 0x8D, 40 } })
    {
        SCOPED_TRACE(row.mask);
        EXPECT_EQ(row.stride, CalculateSpriteVertexSize(row.mask));
        std::vector<uint8_t> vertexBytes(row.stride * 2 + 4, 0xEE);
        std::vector<uint16_t> indexBytes(4, 0xEEEE);
        uint8_t* vertexOut = vertexBytes.data();
        uint16_t* indexOut = indexBytes.data();
        TransformSprite(vertexOut, indexOut, row.mask, &matrix, source, 2, indices, 3, color, 7);
        EXPECT_EQ(vertexBytes.data() + row.stride * 2, vertexOut);
        EXPECT_EQ(indexBytes.data() + 3, indexOut);
        EXPECT_EQ((std::vector<uint16_t> { 7, 8, 7, 0xEEEE }), indexBytes);
        EXPECT_EQ(Vector3f(11, 2, 0), ReadAt<Vector3f>(vertexBytes, 0));
        size_t offset = 12;
        if (row.mask & 0x02)
        {
            EXPECT_EQ(Vector3f(0, 0, -1), ReadAt<Vector3f>(vertexBytes, offset));
            offset += 12;
        }
        EXPECT_EQ(color, ReadAt<ColorRGBA32>(vertexBytes, offset));
        EXPECT_EQ(Vector2f(0.25f, 0.5f), ReadAt<Vector2f>(vertexBytes, offset + 4));
        if (row.mask & 0x80)
        {
            EXPECT_EQ(Vector4f(1, 0, 0, -1), ReadAt<Vector4f>(vertexBytes, offset + 12));
        }
        EXPECT_EQ(Vector3f(9, 0, 0), ReadAt<Vector3f>(vertexBytes, row.stride));
        EXPECT_EQ(0xEE, vertexBytes[row.stride * 2]);
    }
}

// Copies of one mesh follow one another: each with its own matrix and colour, its indices past the
// copies before it.
TEST_F(SpriteDrawingTest, CopiesOfOneMeshTakeTheirOwnMatrixColourAndIndices)
{
    SpriteVertex source[2];
    FillTwoVertices(source);
    source[1].pos.z = 3.0f; // off the sprite's plane, so the third lane is checked too
    const uint16_t indices[3] = { 0, 1, 0 };
    SpriteInstance copies[2]
        = { { Matrix4x4f::identity, ColorRGBA32(1, 2, 3, 4) }, { Matrix4x4f::identity, ColorRGBA32(5, 6, 7, 8) } };
    copies[1].matrix.SetTranslate(Vector3f(10, 20, 30));
    copies[1].matrix.Get(0, 0) = 2.0f;
    for (unsigned mask : { 0x0Du, 0x0Fu })
    {
        SCOPED_TRACE(mask);
        const size_t stride = CalculateSpriteVertexSize(mask);
        std::vector<uint8_t> vertexBytes(stride * 4, 0xEE);
        std::vector<uint16_t> indexBytes(6, 0xEEEE);
        uint8_t* vertexOut = vertexBytes.data();
        uint16_t* indexOut = indexBytes.data();
        TransformSpriteInstances(vertexOut, indexOut, mask, copies, 2, source, 2, indices, 3, 7);
        EXPECT_EQ(vertexBytes.data() + stride * 4, vertexOut);
        EXPECT_EQ(indexBytes.data() + 6, indexOut);
        EXPECT_EQ((std::vector<uint16_t> { 7, 8, 7, 9, 10, 9 }), indexBytes);
        const size_t colorAt = (mask & 0x02) != 0 ? 24 : 12;
        for (unsigned copy = 0; copy < 2; ++copy)
            for (unsigned vertex = 0; vertex < 2; ++vertex)
            {
                const size_t at = stride * (copy * 2 + vertex);
                EXPECT_EQ(copies[copy].matrix.MultiplyPoint3(source[vertex].pos), ReadAt<Vector3f>(vertexBytes, at));
                EXPECT_EQ(copies[copy].color, ReadAt<ColorRGBA32>(vertexBytes, at + colorAt));
                EXPECT_EQ(source[vertex].uv, ReadAt<Vector2f>(vertexBytes, at + colorAt + 4));
            }
    }
}

// Copies of a quad in the usual layout take a path of their own that adds each copy's base to all
// six indices at once: every byte must match the plain per-vertex form, and indices that pass 16
// bits must wrap as a 16-bit index does, without carrying into their neighbours.
TEST_F(SpriteDrawingTest, QuadCopiesMatchThePlainFormUpToTheSixteenBitEnd)
{
    SpriteVertex quad[4];
    const Vector3f corners[4] = { Vector3f(-1, -1, 0), Vector3f(1, -1, 0), Vector3f(1, 1, 0.5f), Vector3f(-1, 1, 0) };
    for (unsigned corner = 0; corner < 4; ++corner)
    {
        quad[corner].pos = corners[corner];
        quad[corner].uv = Vector2f(float(corner & 1), float(corner >> 1));
    }
    const uint16_t indices[6] = { 0, 1, 2, 2, 3, 0 };
    SpriteInstance copies[3] = { { Matrix4x4f::identity, ColorRGBA32(1, 2, 3, 4) },
        { Matrix4x4f::identity, ColorRGBA32(5, 6, 7, 8) }, { Matrix4x4f::identity, ColorRGBA32(9, 10, 11, 12) } };
    copies[1].matrix.SetTranslate(Vector3f(0.1f, 20, -3));
    copies[2].matrix.SetTRS(Vector3f(5, 6, 7), Quaternionf(0.2f, 0.3f, 0.1f, 0.927f), Vector3f(2, 3, 4));
    struct Case
    {
        const char* what;
        unsigned baseVertex;
    };
    const Case cases[] = {
        { "a base inside a batch", 7 },
        { "the last copy's largest index is 0xFFFF", 0xFFFF - 3 - 8 },
        { "the last copy's indices pass 16 bits", 0xFFFF - 3 - 7 },
        { "every copy's indices pass 16 bits", 0x1FFFF },
        { "the base and the copies pass 32 bits", 0xFFFFFFF8u },
    };
    const size_t kStride = 24;
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.what);
        std::vector<uint8_t> expectedVertices(kStride * 12);
        std::vector<uint16_t> expectedIndices(18);
        for (unsigned copy = 0; copy < 3; ++copy)
        {
            for (unsigned corner = 0; corner < 4; ++corner)
            {
                uint8_t* at = expectedVertices.data() + kStride * (copy * 4 + corner);
                const Vector3f position = copies[copy].matrix.MultiplyPoint3(quad[corner].pos);
                memcpy(at, &position, sizeof(position));
                memcpy(at + 12, &copies[copy].color, sizeof(ColorRGBA32));
                memcpy(at + 16, &quad[corner].uv, sizeof(Vector2f));
            }
            for (unsigned index = 0; index < 6; ++index)
                expectedIndices[copy * 6 + index] = uint16_t(indices[index] + row.baseVertex + copy * 4);
        }
        std::vector<uint8_t> vertexBytes(kStride * 12, 0xEE);
        std::vector<uint16_t> indexBytes(18, 0xEEEE);
        uint8_t* vertexOut = vertexBytes.data();
        uint16_t* indexOut = indexBytes.data();
        TransformSpriteInstances(vertexOut, indexOut, 0x0D, copies, 3, quad, 4, indices, 6, row.baseVertex);
        EXPECT_EQ(vertexBytes.data() + vertexBytes.size(), vertexOut);
        EXPECT_EQ(indexBytes.data() + indexBytes.size(), indexOut);
        EXPECT_EQ(expectedVertices, vertexBytes);
        EXPECT_EQ(expectedIndices, indexBytes);
    }
}

// Every copy's vertices are the sprite vertex kernel's bytes for the mask's layout, with the copy's
// matrix and colour: the reference kernel's, which the built form's kernels match bit for bit.
TEST_F(SpriteDrawingTest, EachCopyIsWrittenByTheSpriteVertexKernel)
{
    SpriteVertex mesh[5];
    for (unsigned i = 0; i < 5; ++i)
    {
        mesh[i].pos = Vector3f(0.37f * float(i) - 1.1f, 1.3f - 0.71f * float(i), 0.05f * float(i));
        mesh[i].uv = Vector2f(0.2f * float(i), 1.0f - 0.2f * float(i));
    }
    const uint16_t indices[3] = { 0, 4, 2 };
    SpriteInstance copies[2]
        = { { Matrix4x4f::identity, ColorRGBA32(9, 8, 7, 6) }, { Matrix4x4f::identity, ColorRGBA32(1, 200, 3, 255) } };
    copies[0].matrix.SetTRS(Vector3f(-3, 0.5f, 9), Quaternionf(0.1f, -0.4f, 0.2f, 0.888f), Vector3f(1.5f, -2, 0.75f));
    copies[1].matrix.SetTRS(Vector3f(7, -8, 0.25f), Quaternionf(-0.3f, 0.1f, 0.6f, 0.735f), Vector3f(3, 3, 3));
    const struct
    {
        unsigned mask;
        bool normal, tangent;
    } layouts[] = { { 0x0D, false, false }, { 0x0F, true, false }, { 0x8F, true, true } };
    for (const auto& layout : layouts)
    {
        SCOPED_TRACE(layout.mask);
        const size_t bytes = CalculateSpriteVertexSize(layout.mask) * 5;
        std::vector<uint8_t> expected(bytes * 2);
        for (unsigned copy = 0; copy < 2; ++copy)
        {
            uint32_t color;
            memcpy(&color, &copies[copy].color, sizeof(color));
            TransformSpriteVerticesREF(expected.data() + bytes * copy, copies[copy].matrix, sizeof(mesh), mesh, color,
                layout.normal, layout.tangent);
        }
        std::vector<uint8_t> vertexBytes(bytes * 2, 0xEE);
        std::vector<uint16_t> indexBytes(6, 0xEEEE);
        uint8_t* vertexOut = vertexBytes.data();
        uint16_t* indexOut = indexBytes.data();
        TransformSpriteInstances(vertexOut, indexOut, layout.mask, copies, 2, mesh, 5, indices, 3, 0);
        EXPECT_EQ(expected, vertexBytes);
        EXPECT_EQ((std::vector<uint16_t> { 0, 4, 2, 5, 9, 7 }), indexBytes);
    }
}

TEST_F(SpriteDrawingTest, ARawSpriteDrawsItsMeshFromTheDynamicBuffer)
{
    Texture2D& texture = MakeFilledTexture(64, 32, 255);
    Sprite& sprite = MakeQuadSprite(texture, Rectf(0, 0, 64, 32), Vector2f(0.5f, 0.5f), 32.0f);
    const size_t before = Device().GetDraws().size();
    DrawUtil::DrawSpriteRaw(ChannelsReading({ kShaderChannelVertex }), sprite, ColorRGBAf(1, 0, 0, 1));
    ASSERT_EQ(before + 1, Device().GetDraws().size());
    const RecordingGfxDevice::DrawCall& draw = Device().GetDraws().back();
    ASSERT_FALSE(draw.streams.empty());
    EXPECT_EQ(24u, draw.streams[0].stride);
    ASSERT_EQ(1u, draw.ranges.size());
    EXPECT_EQ(4u, draw.ranges[0].vertexCount);
    EXPECT_EQ(6u, draw.ranges[0].indexCount);

    Sprite& empty = MakeSprite();
    DrawUtil::DrawSpriteRaw(ChannelsReading({ kShaderChannelVertex }), empty, ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(before + 1, Device().GetDraws().size());
}
