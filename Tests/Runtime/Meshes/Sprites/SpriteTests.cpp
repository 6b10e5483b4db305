#include "Runtime/Meshes/Sprites/Sprite.h"

#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Meshes/Mesh/MeshTestSupport.h"
#include "Tests/Runtime/Meshes/Sprites/SpriteTestFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct SpriteFields
{
    Sprite& sprite;
    static const char* GetTypeString() { return "Sprite"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        sprite.Transfer(transfer);
    }
};

// A vertex as data of the first version stored it, with its coordinates.
struct StoredSpriteVertexV1
{
    Vector3f pos;
    Vector2f uv;
    static const char* GetTypeString() { return "SpriteVertex"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(pos, "pos");
        transfer.Transfer(uv, "uv");
    }
};

void ExpectPositions(const Sprite& sprite, const std::vector<Vector3f>& expected)
{
    const dynamic_array<SpriteVertex>& vertices = sprite.GetRenderData(false).GetVertices();
    ASSERT_EQ(expected.size(), vertices.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_FLOAT_EQ(expected[i].x, vertices[i].pos.x) << i;
        EXPECT_FLOAT_EQ(expected[i].y, vertices[i].pos.y) << i;
        EXPECT_FLOAT_EQ(expected[i].z, vertices[i].pos.z) << i;
    }
}

class SpriteAssetTest : public SpriteTest
{
protected:
    ConsoleCapture console;
};
} // namespace

TEST_F(SpriteAssetTest, AQuadCoversTheRectangleAroundItsPivot)
{
    Texture2D& texture = MakeFilledTexture(64, 32, 255);
    Sprite& sprite = MakeQuadSprite(texture, Rectf(0, 0, 64, 32), Vector2f(0.5f, 0.5f), 32.0f);
    const SpriteRenderData& rd = sprite.GetRenderData(false);
    ExpectPositions(
        sprite, { Vector3f(-1, 0.5f, 0), Vector3f(1, 0.5f, 0), Vector3f(-1, -0.5f, 0), Vector3f(1, -0.5f, 0) });
    const std::vector<uint16_t> indices(rd.GetIndices().begin(), rd.GetIndices().end());
    EXPECT_EQ((std::vector<uint16_t> { 0, 1, 2, 2, 1, 3 }), indices);
    EXPECT_EQ(Vector4f(32, 32, 32, 16), rd.uvTransform);
    EXPECT_EQ(Rectf(0, 0, 64, 32), rd.textureRect);
    EXPECT_EQ(0u, rd.GetMeshType());

    sprite.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_FALSE(rd.IsDirty());
    const dynamic_array<SpriteVertex>& vertices = rd.GetVertices();
    EXPECT_EQ(Vector2f(0, 1), vertices[0].uv);
    EXPECT_EQ(Vector2f(1, 1), vertices[1].uv);
    EXPECT_EQ(Vector2f(0, 0), vertices[2].uv);
    EXPECT_EQ(Vector2f(1, 0), vertices[3].uv);
    EXPECT_EQ(Vector4f(0, 0, 1, 1), sprite.GetOuterUVs());
}

TEST_F(SpriteAssetTest, PackingRotationsMirrorTheCoordinatesAndUnknownOnesLeaveThem)
{
    Texture2D& texture = MakeFilledTexture(64, 32, 255);
    struct Case
    {
        unsigned rotation;
        Vector2f firstUV;
    };
    // Vertex 0 is the upper-left corner: (0, 1) unrotated.
    const Case cases[] = { { 0, Vector2f(0, 1) }, { 1, Vector2f(1, 1) }, { 2, Vector2f(0, 0) }, { 3, Vector2f(1, 0) },
        { 5, Vector2f(0, 0) } };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.rotation);
        Sprite& sprite = MakeQuadSprite(texture, Rectf(0, 0, 64, 32), Vector2f(0.5f, 0.5f), 32.0f);
        SpriteRenderData& rd = sprite.GetRenderData(false);
        rd.settingsRaw |= row.rotation << 2;
        rd.CalculateUVsIfNeeded(false, sprite.GetSourcePivot(), sprite.GetRect());
        EXPECT_EQ(row.firstUV, rd.GetVertices()[0].uv);
    }
}

TEST_F(SpriteAssetTest, TightMeshesNeedSizeAndPixelsUnlessPolygonOutlinesAreGiven)
{
    Texture2D& readable = MakeFilledTexture(64, 64, 255);
    Texture2D& empty = MakeTexture();
    {
        Sprite& narrow = MakeSprite();
        narrow.Initialize(&readable, Rectf(0, 0, 31, 40), Vector2f(0.5f, 0.5f), 100, 0, kSpriteMeshTypeTight,
            Vector4f(0, 0, 0, 0), false, nullptr);
        EXPECT_EQ(4u, narrow.GetRenderData(false).GetVertices().size());
        EXPECT_EQ(1u, narrow.GetRenderData(false).GetMeshType());
    }
    {
        Sprite& noPixels = MakeSprite();
        noPixels.Initialize(&empty, Rectf(0, 0, 40, 40), Vector2f(0.5f, 0.5f), 100, 0, kSpriteMeshTypeTight,
            Vector4f(0, 0, 0, 0), false, nullptr);
        EXPECT_EQ(4u, noPixels.GetRenderData(false).GetVertices().size());
    }
    {
        Sprite& polygon = MakeSprite();
        Sprite::Outlines outlines(1);
        const Vector2f triangle[3] = { Vector2f(0, 0), Vector2f(16, 0), Vector2f(0, 16) };
        outlines[0].assign(triangle, triangle + 3);
        polygon.Initialize(&readable, Rectf(0, 0, 16, 16), Vector2f(0, 0), 16, 0, kSpriteMeshTypeFullRect,
            Vector4f(0, 0, 0, 0), true, &outlines);
        EXPECT_EQ(1u, polygon.GetRenderData(false).GetMeshType());
        EXPECT_EQ(3u, polygon.GetRenderData(false).GetVertices().size());
        EXPECT_EQ(3u, polygon.GetRenderData(false).GetIndices().size());
    }
}

TEST_F(SpriteAssetTest, OverrideGeometryRefusesBadMeshesInOrderAndKeepsTheOldOne)
{
    Texture2D& texture = MakeFilledTexture(64, 32, 255);
    Sprite& sprite = MakeQuadSprite(texture, Rectf(0, 0, 64, 32), Vector2f(0.5f, 0.5f), 32.0f);
    const Vector2f corners[3] = { Vector2f(0, 0), Vector2f(64, 0), Vector2f(64, 32) };
    const Vector2f outside[3] = { Vector2f(0, 0), Vector2f(64.5f, 0), Vector2f(64, 32) };
    const uint16_t triangle[3] = { 0, 1, 2 };
    const uint16_t pastTheEnd[3] = { 0, 1, 3 };
    std::vector<Vector2f> many(65536, Vector2f(0, 0));
    struct Case
    {
        const Vector2f* vertices;
        unsigned vertexCount;
        const uint16_t* indices;
        unsigned indexCount;
        const char* error;
    };
    const Case cases[] = {
        { many.data(), 65536, triangle, 3,
            "Vertex array is too large. A sprite mesh may not have more than 65535 vertices." },
        { corners, 3, triangle, 2,
            "Invalid triangle index count. The number of supplied triangle indices must be a multiple of 3." },
        { corners, 3, pastTheEnd, 3,
            "Invalid triangle index array. Some indices are referencing out of bounds vertices. IndexCount: 3, "
            "VertexCount: 3." },
        { outside, 3, triangle, 3,
            "Invalid vertex array. Some vertices are outside of the Sprite rectangle: (64.000000, 32.000000)." },
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.error);
        console.Clear();
        EXPECT_FALSE(sprite.OverrideGeometry(row.vertices, row.vertexCount, row.indices, row.indexCount));
        EXPECT_TRUE(console.Logged(row.error));
        EXPECT_EQ(4u, sprite.GetRenderData(false).GetVertices().size());
    }
    console.Clear();
    EXPECT_TRUE(sprite.OverrideGeometry(many.data(), 65535, triangle, 3));
    EXPECT_TRUE(console.Logged(kNothingLogged));
    EXPECT_EQ(65535u, sprite.GetRenderData(false).GetVertices().size());
    // Points on the right and top edges belong to the rectangle.
    EXPECT_TRUE(sprite.OverrideGeometry(corners, 3, triangle, 3));
    ExpectPositions(sprite, { Vector3f(-1, -0.5f, 0), Vector3f(1, -0.5f, 0), Vector3f(1, 0.5f, 0) });
    EXPECT_EQ(Vector2f(1, 1), sprite.GetRenderData(false).GetVertices()[2].uv);
}

TEST_F(SpriteAssetTest, ACopyOfTheRenderDataWritesItsOwnMesh)
{
    Texture2D& texture = MakeFilledTexture(64, 32, 255);
    Sprite& sprite = MakeQuadSprite(texture, Rectf(0, 0, 64, 32), Vector2f(0.5f, 0.5f), 32.0f);
    SpriteRenderData copy = sprite.GetRenderData(false);
    EXPECT_EQ(sprite.GetRenderData(false).GetSharedData(), copy.GetSharedData());
    const uint16_t indices[3] = { 3, 2, 1 };
    copy.SetIndices(indices, 3);
    EXPECT_NE(sprite.GetRenderData(false).GetSharedData(), copy.GetSharedData());
    EXPECT_EQ(6u, sprite.GetRenderData(false).GetIndices().size());
    EXPECT_EQ(3u, copy.GetIndices().size());
}

TEST_F(SpriteAssetTest, BoundsFlipAroundTheOrigin)
{
    Texture2D& texture = MakeFilledTexture(64, 32, 255);
    // Pivot at the left edge: the sprite reaches from 0 to its width, flipped from -width to 0.
    Sprite& sprite = MakeQuadSprite(texture, Rectf(0, 0, 64, 32), Vector2f(0, 0.5f), 32.0f);
    const AABB plain = sprite.GetBounds(Vector2f(0, 0), false, false);
    EXPECT_EQ(Vector3f(0, -0.5f, -0.1f), plain.CalculateMin());
    EXPECT_EQ(Vector3f(2, 0.5f, 0.1f), plain.CalculateMax());
    const AABB flipped = sprite.GetBounds(Vector2f(0, 0), true, false);
    EXPECT_EQ(Vector3f(-2, -0.5f, -0.1f), flipped.CalculateMin());
    EXPECT_EQ(Vector3f(0, 0.5f, 0.1f), flipped.CalculateMax());
}

TEST_F(SpriteAssetTest, InnerCoordinatesShrinkByTheBordersLessThePadding)
{
    Texture2D& texture = MakeFilledTexture(64, 64, 255);
    Sprite& sprite = MakeSprite();
    sprite.Initialize(&texture, Rectf(0, 0, 32, 32), Vector2f(0.5f, 0.5f), 100, 0, kSpriteMeshTypeFullRect,
        Vector4f(4, 8, 4, 8), false, nullptr);
    EXPECT_EQ(Vector4f(4.0f / 64, 8.0f / 64, 28.0f / 64, 24.0f / 64), sprite.GetInnerUVs());
    EXPECT_EQ(Vector4f(0, 0, 0, 0), sprite.GetPadding());
    Sprite& loose = MakeSprite();
    EXPECT_EQ(Vector4f(0, 0, 1, 1), loose.GetInnerUVs());
}

TEST_F(SpriteAssetTest, ASpriteRoundTripsThroughBothByteOrders)
{
    Texture2D& texture = MakeFilledTexture(64, 32, 255);
    Sprite& sprite = MakeQuadSprite(texture, Rectf(0, 0, 64, 32), Vector2f(0.25f, 0.5f), 32.0f);
    sprite.GetRenderData(false).settingsRaw |= 1;
    SpriteFields fields { sprite };
    for (bool swap : { false, true })
    {
        SCOPED_TRACE(swap);
        Sprite& read = MakeSprite();
        SpriteFields readFields { read };
        const dynamic_array<uint8_t> bytes
            = swap ? MeshTestSupport::WriteStream<true>(fields) : MeshTestSupport::WriteStream<false>(fields);
        EXPECT_TRUE(swap ? MeshTestSupport::ReadStream<true>(readFields, bytes)
                         : MeshTestSupport::ReadStream<false>(readFields, bytes));
        EXPECT_EQ(sprite.GetRect(), read.GetRect());
        EXPECT_EQ(sprite.GetOffset(), read.GetOffset());
        EXPECT_EQ(1u, read.GetRenderData(false).settingsRaw & 1u);
        const dynamic_array<uint16_t>& indices = read.GetRenderData(false).GetIndices();
        EXPECT_EQ((std::vector<uint16_t> { 0, 1, 2, 2, 1, 3 }), std::vector<uint16_t>(indices.begin(), indices.end()));
        ExpectPositions(read,
            { Vector3f(-0.5f, 0.5f, 0), Vector3f(1.5f, 0.5f, 0), Vector3f(-0.5f, -0.5f, 0), Vector3f(1.5f, -0.5f, 0) });
    }
}

TEST_F(SpriteAssetTest, VerticesOfTheFirstVersionKeepTheirStoredCoordinates)
{
    StoredSpriteVertexV1 stored { Vector3f(1, 2, 0), Vector2f(0.25f, 0.75f) };
    const dynamic_array<uint8_t> bytes = MeshTestSupport::WriteStream<false>(stored);
    SpriteVertex vertex;
    MeshTestSupport::ReadSafe(stored, bytes, vertex);
    EXPECT_EQ(Vector3f(1, 2, 0), vertex.pos);
    EXPECT_EQ(Vector2f(0.25f, 0.75f), vertex.uv);
}

TEST_F(SpriteAssetTest, LoadedGeometryWithBadIndicesIsDroppedWithAnError)
{
    Texture2D& texture = MakeFilledTexture(64, 32, 255);
    struct Case
    {
        std::vector<uint16_t> indices;
        bool kept;
    };
    const Case cases[] = { { { 0, 1, 2, 2, 1, 3 }, true }, { { 0, 1, 4 }, false }, { { 0, 1, 2, 3 }, false } };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.indices.size());
        Sprite& sprite = MakeQuadSprite(texture, Rectf(0, 0, 64, 32), Vector2f(0.5f, 0.5f), 32.0f);
        sprite.SetName("Broken");
        sprite.GetRenderData(false).SetIndices(row.indices.data(), unsigned(row.indices.size()));
        SpriteFields fields { sprite };
        Sprite& read = MakeSprite();
        SpriteFields readFields { read };
        EXPECT_TRUE(MeshTestSupport::ReadStream<false>(readFields, MeshTestSupport::WriteStream<false>(fields)));
        console.Clear();
        read.AwakeFromLoad(kDidLoadFromDisk);
        if (row.kept)
        {
            EXPECT_TRUE(console.Logged(kNothingLogged));
            EXPECT_EQ(4u, read.GetRenderData(false).GetVertices().size());
        }
        else
        {
            EXPECT_TRUE(console.Logged("Sprite 'Broken' has invalid geometry"));
            EXPECT_EQ(0u, read.GetRenderData(false).GetVertices().size());
            EXPECT_EQ(0u, read.GetRenderData(false).GetIndices().size());
        }
    }
}
