#include "Modules/AI/NavMesh/ObstacleShapes.h"

#include <gtest/gtest.h>

namespace
{
dynamic_array<Vector2f> Points(std::initializer_list<Vector2f> list)
{
    dynamic_array<Vector2f> points(kMemAI);
    for (const Vector2f& p : list)
        points.push_back(p);
    return points;
}

// Corners of an axis-aligned box as float triples.
void AxisBoxCorners(float* out, const Vector3f& center, const Vector3f& extents)
{
    Vector3f corners[8];
    CalculateOrientedBoxCorners(corners, center, extents, Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1));
    for (int i = 0; i < 8; ++i)
    {
        out[3 * i] = corners[i].x;
        out[3 * i + 1] = corners[i].y;
        out[3 * i + 2] = corners[i].z;
    }
}
} // namespace

TEST(ObstacleShapesTest, CapsulesFitTheirExtentsAndWorldBoxesFollowTheAxes)
{
    struct Case
    {
        float extents[3];
        float radius, halfHeight;
    };
    const Case cases[] = {
        { { 0.5f, 0.2f, 0.3f }, 0.5f, 0.0f },
        { { 0.3f, 2.0f, 0.5f }, 0.5f, 1.5f },
        { { 1.0f, 1.0f, 1.0f }, 1.0f, 0.0f },
    };
    for (const Case& c : cases)
    {
        float radius = -1, halfHeight = -1;
        FitCapsuleToExtents(&radius, &halfHeight, c.extents);
        EXPECT_FLOAT_EQ(c.radius, radius);
        EXPECT_FLOAT_EQ(c.halfHeight, halfHeight);
    }

    // A box turned a quarter round z swaps its x and y half sizes in the world.
    const float extents[3] = { 1, 2, 3 };
    const float xAxis[3] = { 0, 1, 0 }, yAxis[3] = { -1, 0, 0 }, zAxis[3] = { 0, 0, 1 };
    float out[3];
    CalcBoxWorldExtents(out, extents, xAxis, yAxis, zAxis);
    EXPECT_FLOAT_EQ(2, out[0]);
    EXPECT_FLOAT_EQ(1, out[1]);
    EXPECT_FLOAT_EQ(3, out[2]);
    const float tall[3] = { 0.5f, 2.0f, 0.5f };
    CalcCapsuleWorldExtents(out, tall, xAxis, yAxis, zAxis);
    EXPECT_FLOAT_EQ(2.0f, out[0]);
    EXPECT_FLOAT_EQ(0.5f, out[1]);
    EXPECT_FLOAT_EQ(0.5f, out[2]);
}

TEST(ObstacleShapesTest, ConvexHullRunsClockwiseWithoutInnerOrCollinearPoints)
{
    dynamic_array<Vector2f> hull(kMemAI);
    dynamic_array<Vector2f> collinear = Points({ { 2, 0 }, { 0, 0 }, { 1, 0 } });
    CalculateConvexHull(hull, collinear);
    ASSERT_EQ(2u, hull.size());
    EXPECT_EQ(0.0f, hull[0].x);
    EXPECT_EQ(2.0f, hull[1].x);

    dynamic_array<Vector2f> square = Points({ { 1, 1 }, { 0, 0 }, { 0.5f, 0.5f }, { 1, 0 }, { 0, 1 }, { 0.5f, 0 } });
    CalculateConvexHull(hull, square);
    ASSERT_EQ(4u, hull.size());
    float area = 0;
    for (size_t i = 0; i < hull.size(); ++i)
    {
        const Vector2f& a = hull[i];
        const Vector2f& b = hull[(i + 1) % hull.size()];
        area += a.x * b.y - b.x * a.y;
    }
    EXPECT_FLOAT_EQ(-2.0f, area); // twice the unit area, negative: clockwise

    dynamic_array<Vector2f> none(kMemAI);
    CalculateConvexHull(hull, none);
    EXPECT_TRUE(hull.empty());
}

TEST(ObstacleShapesTest, CircleHullOverlapMeasuresPenetrationInsideOnAndOutsideTheHull)
{
    dynamic_array<Vector2f> square = Points({ { 0, 0 }, { 2, 0 }, { 2, 2 }, { 0, 2 } });
    dynamic_array<Vector2f> hull(kMemAI);
    CalculateConvexHull(hull, square);
    struct Case
    {
        Vector2f point;
        float radius;
        bool overlaps;
        float depth;
    };
    const Case cases[] = {
        { { 1.0f, 0.0f }, 0.5f, true, 0.5f }, // on an edge
        { { 1.0f, 0.2f }, 0.5f, true, 0.7f }, // inside: distance to the nearest edge plus the radius
        { { 1.8f, 1.0f }, 0.5f, true, 0.7f }, { { 1.0f, -0.3f }, 0.5f, true, 0.2f }, // outside, within the radius
        { { 1.0f, -0.6f }, 0.5f, false, 0.0f },
        { { 3.0f, 3.0f }, 1.0f, false, 0.0f }, // near a corner, beyond the radius
    };
    for (const Case& c : cases)
    {
        float depth = -1;
        EXPECT_EQ(c.overlaps, CircleHullOverlap(&depth, hull, c.point, c.radius)) << c.point.x << "," << c.point.y;
        EXPECT_NEAR(c.depth, depth, 1e-5f) << c.point.x << "," << c.point.y;
    }
    // The same square wound the other way gives the same answers.
    dynamic_array<Vector2f> reversed = Points({ hull[3], hull[2], hull[1], hull[0] });
    float depth = -1;
    EXPECT_TRUE(CircleHullOverlap(&depth, reversed, Vector2f(1.0f, 0.2f), 0.5f));
    EXPECT_NEAR(0.7f, depth, 1e-5f);
}

TEST(ObstacleShapesTest, DistancePointLineClampsToTheSegment)
{
    EXPECT_FLOAT_EQ(1.0f, DistancePointLine(Vector2f(1, 1), Vector2f(0, 0), Vector2f(2, 0)));
    EXPECT_FLOAT_EQ(5.0f, DistancePointLine(Vector2f(5, 4), Vector2f(0, 0), Vector2f(2, 0)));
    EXPECT_FLOAT_EQ(5.0f, DistancePointLine(Vector2f(3, 4), Vector2f(0, 0), Vector2f(0, 0)));
}

TEST(ObstacleShapesTest, ClippedCapsuleGivesCirclesAndSegmentsInsideTheBand)
{
    const float up[3] = { 0, 1, 0 };
    const float extents[3] = { 0.5f, 1.5f, 0.5f }; // radius 0.5, inner half length 1
    struct Case
    {
        float centerY, yMin, yMax;
        int kind;
        float radius;
    };
    const Case cases[] = {
        { 0.0f, -0.5f, 0.5f, 2, 0.5f }, // through the band
        { 2.0f, 0.0f, 0.7f, 1, 0.4f }, // lower cap 0.3 above the band
        { 5.0f, 0.0f, 1.0f, 0, 0.0f }, // far above
        { -5.0f, 0.0f, 1.0f, 0, 0.0f }, // far below
    };
    for (const Case& c : cases)
    {
        const float center[3] = { 1, c.centerY, 2 };
        float seg[4] = {};
        float radius = 0;
        EXPECT_EQ(c.kind, CalculateClippedCapsule(seg, &radius, center, extents, up, c.yMin, c.yMax));
        if (c.kind == 0)
            continue;
        EXPECT_NEAR(c.radius, radius, 1e-5f);
        EXPECT_FLOAT_EQ(1.0f, seg[0]);
        EXPECT_FLOAT_EQ(2.0f, seg[1]);
    }

    // Lying along x across the band, the capsule's cross-section is its whole inner segment.
    const float side[3] = { 1, 0, 0 };
    const float center[3] = { 0, 0, 0 };
    float seg[4], radius;
    ASSERT_EQ(2, CalculateClippedCapsule(seg, &radius, center, extents, side, -1.0f, 1.0f));
    EXPECT_FLOAT_EQ(-1.0f, seg[0]);
    EXPECT_FLOAT_EQ(1.0f, seg[2]);

    float depth = -1;
    const float agent[3] = { 0, 0, 1.2f };
    EXPECT_TRUE(AlignedCylinderOverlapsOrientedCapsule(&depth, center, extents, side, agent, 0.8f, -1, 1));
    EXPECT_NEAR(0.1f, depth, 1e-5f);
    const float away[3] = { 0, 0, 2.0f };
    EXPECT_FALSE(AlignedCylinderOverlapsOrientedCapsule(&depth, center, extents, side, away, 0.8f, -1, 1));
    EXPECT_EQ(0.0f, depth);
}

TEST(ObstacleShapesTest, BoxesAreClippedToTheBandBeforeTheirHullIsTaken)
{
    float corners[24];
    AxisBoxCorners(corners, Vector3f(0, 0, 0), Vector3f(1, 1, 1));

    // A band through the box cuts its four vertical edges at both levels.
    dynamic_array<Vector3f> cornerArray(kMemAI);
    for (int i = 0; i < 8; ++i)
        cornerArray.push_back(Vector3f(corners[3 * i], corners[3 * i + 1], corners[3 * i + 2]));
    dynamic_array<Vector2f> points(kMemAI);
    CalculatePointsFromClippedBox(points, cornerArray, -0.5f, 0.5f);
    EXPECT_EQ(8u, points.size());
    cornerArray.pop_back();
    CalculatePointsFromClippedBox(points, cornerArray, -0.5f, 0.5f);
    EXPECT_TRUE(points.empty());

    float hull[3 * 16];
    ASSERT_EQ(4, CalculateClippedBoxConvexHull(hull, corners, -0.5f, 0.5f));
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ(-0.5f, hull[3 * j + 1]);
    // Entirely above or below the band: nothing.
    EXPECT_EQ(0, CalculateClippedBoxConvexHull(hull, corners, 2.0f, 3.0f));
    EXPECT_EQ(0, CalculateClippedBoxConvexHull(hull, corners, -3.0f, -2.0f));

    float segments[4 * 16], hullPoints[2 * 16];
    ASSERT_EQ(4, CalculateExpandedClippedBoxConvexHull(segments, hullPoints, corners, -0.5f, 0.5f, 0.25f));
    // Every expanded edge lies 1.25 from the centre: moved outward, not inward.
    for (int j = 0; j < 4; ++j)
    {
        const float mx = 0.5f * (segments[4 * j] + segments[4 * j + 2]);
        const float mz = 0.5f * (segments[4 * j + 1] + segments[4 * j + 3]);
        EXPECT_NEAR(1.25f, std::sqrt(mx * mx + mz * mz), 1e-5f);
    }

    float depth = -1;
    const float inside[3] = { 0.5f, 0, 0 };
    EXPECT_TRUE(AlignedCylinderOverlapsOrientedBox(&depth, corners, inside, 0.25f, -0.5f, 0.5f));
    EXPECT_NEAR(0.75f, depth, 1e-5f);
    const float outside[3] = { 1.5f, 0, 0 };
    EXPECT_FALSE(AlignedCylinderOverlapsOrientedBox(&depth, corners, outside, 0.25f, -0.5f, 0.5f));
    EXPECT_FALSE(AlignedCylinderOverlapsOrientedBox(&depth, corners, inside, 0.25f, 1.5f, 2.0f));
}
