#include "Runtime/Meshes/Geometry/AtlasPacking.h"
#include "Runtime/Meshes/Geometry/PackingNode.h"
#include "Runtime/Meshes/Geometry/Polygon2D.h"
#include "Runtime/Meshes/Geometry/TangentFrames.h"
#include "Runtime/Meshes/Geometry/TriangleAreas.h"

#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Polygon2DTest, ANewPolygonIsTheSquareAndNSidedOnesGoClockwiseFromTheTop)
{
    Polygon2D polygon;
    ASSERT_EQ(1, polygon.GetPathCount());
    ASSERT_EQ(4u, polygon.GetPath(0).size());
    EXPECT_EQ(Vector2f(-1, 1), polygon.GetPath(0)[1]);

    polygon.GenerateNSidedPolygon(4, Vector2f(1, 1), Vector2f(0, 0));
    const Vector2f expected[4] = { Vector2f(0, 1), Vector2f(1, 0), Vector2f(0, -1), Vector2f(-1, 0) };
    ASSERT_EQ(4u, polygon.GetPath(0).size());
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(expected[i].x, polygon.GetPath(0)[i].x, 1e-6f) << i;
        EXPECT_NEAR(expected[i].y, polygon.GetPath(0)[i].y, 1e-6f) << i;
    }
}

TEST(Polygon2DTest, PathsAreSetWithinTheCountOnly)
{
    Polygon2D polygon;
    Polygon2D::TPath path;
    path.push_back(Vector2f(5, 5));
    ConsoleCapture console;
    polygon.SetPath(1, path);
    EXPECT_TRUE(console.Contains("Failed setting path. Index is out of bounds."));
    EXPECT_EQ(4u, polygon.GetPath(0).size());
    polygon.SetPath(0, path);
    EXPECT_EQ(1u, polygon.GetPath(0).size());

    polygon.SetPathCount(0);
    console.Clear();
    polygon.SetPath(0, path);
    EXPECT_EQ("", console.Get());
    EXPECT_EQ(1, polygon.GetPathCount());

    Polygon2D copy;
    copy.CopyFrom(polygon);
    EXPECT_EQ(1u, copy.GetTotalPointCount());
}

TEST(Polygon2DTest, NearestPointsAndEdges)
{
    Polygon2D polygon;
    int path = -1, index = -1, from = -1, to = -1;
    float distance = 0.0f;
    ASSERT_TRUE(polygon.GetNearestPoint(Vector2f(2, 2), path, index, distance));
    EXPECT_EQ(2, index);
    EXPECT_FLOAT_EQ(std::sqrt(2.0f), distance);
    // Left of the closing edge (1, -1) to (-1, -1): found only with loop.
    ASSERT_TRUE(polygon.GetNearestEdge(Vector2f(0, -3), path, from, to, distance, true));
    EXPECT_EQ(3, from);
    EXPECT_EQ(0, to);
    EXPECT_FLOAT_EQ(2.0f, distance);
    ASSERT_TRUE(polygon.GetNearestEdge(Vector2f(0, -3), path, from, to, distance, false));
    EXPECT_NE(3, from);

    polygon.SetPathCount(0);
    EXPECT_FALSE(polygon.GetNearestPoint(Vector2f(0, 0), path, index, distance));
    EXPECT_FALSE(polygon.GetNearestEdge(Vector2f(0, 0), path, from, to, distance, true));
}

TEST(AtlasPackingTest, ARectangleLargerThanTheAtlasIsShrunkIntoANewOne)
{
    dynamic_array<Vector2f> sizes(kMemTempAlloc);
    sizes.push_back(Vector2f(60, 60));
    sizes.push_back(Vector2f(400, 200));
    sizes.push_back(Vector2f(30, 30));
    dynamic_array<Vector2f> offsets(kMemTempAlloc);
    dynamic_array<int> atlases(kMemTempAlloc);
    int atlasCount = 0;
    ASSERT_TRUE(PackAtlases(sizes, 100, 100, 0.0f, offsets, atlases, atlasCount, nullptr));
    EXPECT_EQ(2, atlasCount);
    EXPECT_EQ(Vector2f(100, 50), sizes[1]);
    EXPECT_EQ(Vector2f(0, 0), offsets[1]);
    EXPECT_EQ(1, atlases[1]);
    // The small one still fits the first atlas.
    EXPECT_EQ(0, atlases[2]);

    EXPECT_FALSE(PackAtlases(sizes, 100, 100, -1.0f, offsets, atlases, atlasCount, nullptr));
    const volatile bool cancelled = true;
    EXPECT_FALSE(PackAtlases(sizes, 100, 100, 0.0f, offsets, atlases, atlasCount, &cancelled));
}

TEST(AtlasPackingTest, NodesSplitAcrossTheLargerLeftover)
{
    PackingNode root(0, 0, 64, 32);
    PackingNode* first = root.Insert(10, 30, 0, false);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(0.0f, first->x);
    PackingNode* second = root.Insert(10, 30, 0, false);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(10.0f, second->x);
    EXPECT_EQ(nullptr, root.Insert(70, 10, 0, false));
}

TEST(TriangleAreasTest, FlatAndProjectedAreas)
{
    EXPECT_FLOAT_EQ(-0.5f, SignedTriangleArea2D(Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1)));
    EXPECT_FLOAT_EQ(0.5f, TriangleArea3D(Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)));
    Vector3f corners[8];
    for (int i = 0; i < 8; ++i)
        corners[i] = Vector3f(i & 1 ? 2.0f : 0.0f, i & 2 ? 3.0f : 0.0f, i & 4 ? 1.0f : 0.0f);
    // Seen along z the box outline is its 2 x 3 face.
    EXPECT_FLOAT_EQ(6.0f, CalculateProjectedBoxArea2D(corners));
}

TEST(TangentFramesTest, TangentsFollowTheTextureAndDegenerateTrianglesAddNothing)
{
    const Vector3f positions[4] = { Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 2, 0), Vector3f(5, 5, 0) };
    const Vector2f uvs[4] = { Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1), Vector2f(0, 0) };
    const Vector3f normals[4] = { Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1) };
    const int indices[6] = { 0, 1, 2, 3, 3, 3 };
    Matrix3x3f frames[4];
    CreateTangentSpaceTangents(positions, uvs, normals, frames, 4, indices, 2);
    EXPECT_NEAR(1.0f, frames[0].Get(0, 0), 1e-6f);
    EXPECT_NEAR(1.0f, frames[0].Get(1, 1), 1e-6f);
    EXPECT_NEAR(1.0f, frames[0].Get(2, 2), 1e-6f);
    // Vertex 3 only has a degenerate triangle: its frame still holds its normal.
    EXPECT_EQ(1.0f, frames[3].Get(2, 2));
}
