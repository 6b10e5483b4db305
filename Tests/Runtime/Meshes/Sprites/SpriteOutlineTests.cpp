#include "Runtime/Meshes/Geometry/Polygon2D.h"
#include "Runtime/Meshes/Sprites/SpriteMeshGenerator.h"
#include "Runtime/Meshes/Sprites/SpriteOutline.h"
#include "Runtime/Meshes/Sprites/SpriteTessellator.h"

#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Meshes/Sprites/SpriteTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
float TriangleArea(const Vector2f& a, const Vector2f& b, const Vector2f& c)
{
    return 0.5f * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
}

// Covered area of a triangle list, counting each triangle's signed area.
float CoveredArea(const dynamic_array<SpriteVertex>& vertices, const dynamic_array<uint16_t>& indices, float scale)
{
    float area = 0.0f;
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
    {
        const Vector3f& a = vertices[indices[i]].pos;
        const Vector3f& b = vertices[indices[i + 1]].pos;
        const Vector3f& c = vertices[indices[i + 2]].pos;
        area += std::fabs(
            TriangleArea(Vector2f(a.x, a.y) * scale, Vector2f(b.x, b.y) * scale, Vector2f(c.x, c.y) * scale));
    }
    return area;
}

bool AnyTriangleContains(
    const dynamic_array<SpriteVertex>& vertices, const dynamic_array<uint16_t>& indices, const Vector2f& p)
{
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
    {
        const Vector2f a(vertices[indices[i]].pos.x, vertices[indices[i]].pos.y);
        const Vector2f b(vertices[indices[i + 1]].pos.x, vertices[indices[i + 1]].pos.y);
        const Vector2f c(vertices[indices[i + 2]].pos.x, vertices[indices[i + 2]].pos.y);
        const float d0 = TriangleArea(a, b, p), d1 = TriangleArea(b, c, p), d2 = TriangleArea(c, a, p);
        if ((d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0))
            return true;
    }
    return false;
}

class SpriteOutlineTest : public SpriteTest
{
protected:
    // A square of opaque pixels with a transparent square in its middle.
    Texture2D& MakeRing(int size, int holeSize)
    {
        std::vector<ColorRGBA32> pixels(size_t(size * size), ColorRGBA32(255, 255, 255, 255));
        const int from = (size - holeSize) / 2;
        for (int y = from; y < from + holeSize; ++y)
            for (int x = from; x < from + holeSize; ++x)
                pixels[size_t(x + y * size)] = ColorRGBA32(0, 0, 0, 0);
        return MakeTextureWithPixels(size, size, pixels);
    }
    std::vector<std::vector<Vector2f>> Outline(
        Texture2D& texture, float detail, uint8_t tolerance, bool holes, unsigned extrude)
    {
        Sprite::Outlines outlines;
        const Rectf rect(0, 0, float(texture.GetDataWidth()), float(texture.GetDataHeight()));
        GenerateSpriteOutline(PPtr<Texture2D>(&texture), 1.0f, rect, Vector2f(0, 0), detail, tolerance, holes, extrude,
            1, true, &outlines, nullptr, nullptr, nullptr, nullptr);
        std::vector<std::vector<Vector2f>> points;
        for (const dynamic_array<Vector2f>& outline : outlines)
            points.push_back(std::vector<Vector2f>(outline.begin(), outline.end()));
        return points;
    }

    ConsoleCapture console;
};
} // namespace

TEST_F(SpriteOutlineTest, OneOpaquePixelGrowsIntoACrossTracedAsAnOctagon)
{
    const ColorRGBA32 clear(0, 0, 0, 0), solid(255, 255, 255, 255);
    const ColorRGBA32 pixels[9] = { clear, clear, clear, clear, solid, clear, clear, clear, clear };
    SpriteMeshGenerator::mask alone(pixels, 3, 3, 0, 0);
    SpriteMeshGenerator::mask aloneTracing = alone;
    std::vector<Vector2f> points;
    bool outer = false;
    float area = 0.0f;
    // Four corners of area 1 are too small to keep.
    EXPECT_FALSE(SpriteMeshGenerator::contour(aloneTracing, alone, points, outer, area));

    SpriteMeshGenerator::mask grown(pixels, 3, 3, 0, 1);
    SpriteMeshGenerator::mask tracing = grown;
    ASSERT_TRUE(SpriteMeshGenerator::contour(tracing, grown, points, outer, area));
    EXPECT_TRUE(outer);
    EXPECT_FLOAT_EQ(7.0f, area);
    const std::vector<Vector2f> octagon = { Vector2f(1, 0), Vector2f(2, 0), Vector2f(3, 1), Vector2f(3, 2),
        Vector2f(2, 3), Vector2f(1, 3), Vector2f(0, 2), Vector2f(0, 1) };
    EXPECT_EQ(octagon, points);
    // The traced region left the tracing mask.
    EXPECT_FALSE(SpriteMeshGenerator::contour(tracing, grown, points, outer, area));
}

TEST_F(SpriteOutlineTest, AnOpaqueSquareGetsATightMeshCoveringAllOfIt)
{
    Texture2D& texture = MakeFilledTexture(40, 40, 255);
    dynamic_array<SpriteVertex> vertices;
    dynamic_array<uint16_t> indices;
    Rectf meshRect;
    Vector4f uvTransform;
    GenerateSpriteOutline(PPtr<Texture2D>(&texture), 10.0f, Rectf(0, 0, 40, 40), Vector2f(0, 0), -1, 0, true, 0, 1,
        false, nullptr, &vertices, &indices, &meshRect, &uvTransform);
    EXPECT_EQ(0u, indices.size() % 3);
    EXPECT_NEAR(1600.0f, CoveredArea(vertices, indices, 10.0f), 0.01f);
    for (const SpriteVertex& v : vertices)
    {
        EXPECT_LE(std::fabs(v.pos.x), 2.0f);
        EXPECT_LE(std::fabs(v.pos.y), 2.0f);
    }
    EXPECT_EQ(Rectf(0, 0, 40, 40), meshRect);
    EXPECT_EQ(Vector4f(10, 20, 10, 20), uvTransform);
}

TEST_F(SpriteOutlineTest, HolesAreKeptOnlyWhenAskedForAndLargeEnough)
{
    Texture2D& texture = MakeRing(40, 20);
    EXPECT_EQ(2u, Outline(texture, 0.5f, 0, true, 0).size());
    EXPECT_EQ(1u, Outline(texture, 0.5f, 0, false, 0).size());
    // Automatic detail drops holes under a quarter of the window.
    EXPECT_EQ(1u, Outline(texture, -1.0f, 0, true, 0).size());

    // A hole of most of the window stays with automatic detail, and the mesh keeps out of it.
    Texture2D& wide = MakeRing(40, 30);
    Sprite& sprite = MakeSprite();
    sprite.Initialize(&wide, Rectf(0, 0, 40, 40), Vector2f(0.5f, 0.5f), 1, 0, kSpriteMeshTypeTight,
        Vector4f(0, 0, 0, 0), false, nullptr);
    const SpriteRenderData& rd = sprite.GetRenderData(false);
    ASSERT_FALSE(rd.GetIndices().empty());
    EXPECT_FALSE(AnyTriangleContains(rd.GetVertices(), rd.GetIndices(), Vector2f(0, 0)));
    EXPECT_TRUE(AnyTriangleContains(rd.GetVertices(), rd.GetIndices(), Vector2f(-18, -18)));
    EXPECT_EQ(1u, rd.GetMeshType());
}

TEST_F(SpriteOutlineTest, ExtrusionBelowOneIsOneAndAboveThirtyTwoIsThirtyTwo)
{
    std::vector<ColorRGBA32> pixels(size_t(90 * 90), ColorRGBA32(0, 0, 0, 0));
    pixels[size_t(45 + 45 * 90)] = ColorRGBA32(255, 255, 255, 255);
    Texture2D& texture = MakeTextureWithPixels(90, 90, pixels);
    EXPECT_EQ(Outline(texture, 0.5f, 0, true, 0), Outline(texture, 0.5f, 0, true, 1));
    EXPECT_EQ(Outline(texture, 0.5f, 0, true, 100), Outline(texture, 0.5f, 0, true, 32));
    EXPECT_NE(Outline(texture, 0.5f, 0, true, 32), Outline(texture, 0.5f, 0, true, 31));
}

TEST_F(SpriteOutlineTest, EmptyWindowsAndFullToleranceTraceNothing)
{
    Texture2D& clearTexture = MakeFilledTexture(8, 8, 0);
    Texture2D& opaqueTexture = MakeFilledTexture(8, 8, 255);
    dynamic_array<SpriteVertex> vertices(1, SpriteVertex(), kMemDynamicArray);
    vertices[0].pos = Vector3f(7, 7, 7);
    dynamic_array<uint16_t> indices(3, uint16_t(0), kMemDynamicArray);
    Rectf meshRect;
    GenerateSpriteOutline(PPtr<Texture2D>(&clearTexture), 1.0f, Rectf(0, 0, 8, 8), Vector2f(0, 0), -1, 0, true, 0, 1,
        false, nullptr, &vertices, &indices, &meshRect, nullptr);
    EXPECT_EQ(1u, vertices.size());
    EXPECT_EQ(Vector3f(7, 7, 7), vertices[0].pos);
    EXPECT_EQ(Rectf(0, 0, 8, 8), meshRect);
    EXPECT_TRUE(Outline(opaqueTexture, 0.5f, 255, true, 0).empty());
    EXPECT_FALSE(Outline(opaqueTexture, 0.5f, 254, true, 0).empty());
}

TEST_F(SpriteOutlineTest, UnreadablePixelsAreReportedAndMakeNothing)
{
    Texture2D& texture = MakeTexture();
    ASSERT_TRUE(texture.InitTexture(8, 8, kTexFormatRGBA32, Texture2D::kNoPixelBlockMask));
    console.Clear();
    EXPECT_TRUE(Outline(texture, 0.5f, 0, true, 0).empty());
    EXPECT_TRUE(console.Logged("Sprite outline generation failed - could not read texture pixel data. Did you forget "
                               "to make the texture readable?"));
}

TEST_F(SpriteOutlineTest, RectanglesMayReachOnePixelPastTheTexture)
{
    struct Case
    {
        Rectf rect;
        bool unusable;
        int x1;
    };
    const Case cases[] = { { Rectf(0, 0, 11, 5), false, 10 }, { Rectf(0, 0, 11.5f, 5), true, 10 },
        { Rectf(-1, 0, 4, 4), true, 3 }, { Rectf(2.5f, 0, 4, 4), false, 7 } };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.rect.width);
        int x0, y0, x1, y1;
        EXPECT_EQ(row.unusable, GetSpriteMeshRectPixelBounds(10, 10, row.rect, x0, y0, x1, y1));
        if (!row.unusable || row.rect.x >= 0)
        {
            EXPECT_EQ(row.x1, x1);
        }
    }
}

TEST_F(SpriteOutlineTest, AMeshOutlineFollowsItsBoundaryEdges)
{
    dynamic_array<SpriteVertex> vertices(4, SpriteVertex(), kMemDynamicArray);
    const Vector3f corners[4] = { Vector3f(0, 1, 0), Vector3f(1, 1, 0), Vector3f(0, 0, 0), Vector3f(1, 0, 0) };
    for (int i = 0; i < 4; ++i)
        vertices[size_t(i)].pos = corners[i];
    const uint16_t quad[6] = { 0, 1, 2, 2, 1, 3 };
    dynamic_array<uint16_t> indices;
    indices.assign(quad, quad + 6);
    dynamic_array<Vector2f> outline;
    GenerateOutlineFromMeshData(indices, vertices, outline);
    ASSERT_EQ(4u, outline.size());
    // A closed loop: each point is one edge away from the next.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(1.0f, Magnitude(outline[i] - outline[(i + 1) % 4])) << i;
    indices.clear();
    GenerateOutlineFromMeshData(indices, vertices, outline);
    EXPECT_TRUE(outline.empty());
}

TEST_F(SpriteOutlineTest, CrossingContoursTessellateToTheirUnion)
{
    const std::vector<std::vector<Vector2f>> contours
        = { { Vector2f(0, 0), Vector2f(2, 0), Vector2f(2, 2), Vector2f(0, 2) },
              { Vector2f(1, 1), Vector2f(3, 1), Vector2f(3, 3), Vector2f(1, 3) } };
    dynamic_array<Vector2f> corners;
    TessellateContours(contours, corners);
    ASSERT_EQ(0u, corners.size() % 3);
    float area = 0.0f;
    for (size_t i = 0; i < corners.size(); i += 3)
        area += std::fabs(TriangleArea(corners[i], corners[i + 1], corners[i + 2]));
    EXPECT_NEAR(7.0f, area, 1e-4f);
}

TEST_F(SpriteOutlineTest, APolygonTakesTheSpriteOutlineMovedByTheOffset)
{
    Texture2D& texture = MakeFilledTexture(40, 40, 255);
    Sprite& sprite = MakeQuadSprite(texture, Rectf(0, 0, 40, 40), Vector2f(0.5f, 0.5f), 10.0f);
    Sprite::Outlines outlines;
    sprite.GenerateOutline(0.5f, 0, true, outlines, -1);
    ASSERT_EQ(1u, outlines.size());
    Polygon2D polygon;
    polygon.GenerateFrom(&sprite, Vector2f(1, 2), 0.5f, 0, true);
    ASSERT_EQ(1, polygon.GetPathCount());
    ASSERT_EQ(outlines[0].size(), polygon.GetPath(0).size());
    for (size_t i = 0; i < outlines[0].size(); ++i)
        EXPECT_EQ(outlines[0][i] + Vector2f(1, 2), polygon.GetPath(0)[i]);
    // World units around the pivot: the 40-pixel square at 10 pixels per unit spans 4 units.
    for (const Vector2f& p : outlines[0])
    {
        EXPECT_LE(std::fabs(p.x), 2.0f);
        EXPECT_LE(std::fabs(p.y), 2.0f);
    }
}

TEST_F(SpriteOutlineTest, GivenOutlinesUnderThreePointsMakeNoPath)
{
    Texture2D& texture = MakeFilledTexture(16, 16, 255);
    Sprite::Outlines outlines(2);
    const Vector2f segment[2] = { Vector2f(0, 0), Vector2f(16, 16) };
    const Vector2f triangle[3] = { Vector2f(0, 0), Vector2f(16, 0), Vector2f(0, 16) };
    outlines[0].assign(segment, segment + 2);
    outlines[1].assign(triangle, triangle + 3);
    dynamic_array<SpriteVertex> vertices;
    dynamic_array<uint16_t> indices;
    GenerateSpriteOutline(PPtr<Texture2D>(&texture), 1.0f, Rectf(0, 0, 16, 16), Vector2f(0, 0), -1, 0, true, 0, 1, true,
        &outlines, &vertices, &indices, nullptr, nullptr);
    EXPECT_EQ(3u, vertices.size());
    EXPECT_EQ(3u, indices.size());
    outlines.pop_back();
    vertices.clear();
    indices.clear();
    GenerateSpriteOutline(PPtr<Texture2D>(&texture), 1.0f, Rectf(0, 0, 16, 16), Vector2f(0, 0), -1, 0, true, 0, 1, true,
        &outlines, &vertices, &indices, nullptr, nullptr);
    EXPECT_TRUE(vertices.empty());
    EXPECT_TRUE(indices.empty());
}
