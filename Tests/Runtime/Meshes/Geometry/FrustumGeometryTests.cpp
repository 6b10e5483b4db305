#include "Runtime/Meshes/Geometry/FrustumPoints.h"
#include "Runtime/Meshes/Geometry/LightHull.h"
#include "Runtime/Meshes/Geometry/PolygonClipping.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
bool NearPoint(const Vector3f& a, const Vector3f& b, float epsilon = 1e-4f)
{
    return SqrMagnitude(a - b) <= epsilon * epsilon;
}

// A box-shaped slice [-1, 1]^3 in frustum point order.
void MakeCubeSlice(Vector3f slice[8], const Vector3f& offset = Vector3f::zero, float half = 1.0f)
{
    const float x[4] = { -1, 1, 1, -1 };
    const float y[4] = { -1, -1, 1, 1 };
    for (int i = 0; i < 8; ++i)
        slice[i] = offset + Vector3f(x[i & 3], y[i & 3], i < 4 ? -1.0f : 1.0f) * half;
}

Matrix4x4f MakeClipToWorld()
{
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.5f, 0.5f, 50.0f);
    Matrix4x4f clipToWorld;
    Matrix4x4f::Invert_Full(projection, clipToWorld);
    return clipToWorld;
}
} // namespace

TEST(FrustumGeometryTest, FrustumPointsComeNearRingThenFarRing)
{
    Vector3f points[8];
    GetFrustumPoints(MakeClipToWorld(), points);
    // The view looks down -z: the near ring at z = -0.5, the far ring at -50.
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(-0.5f, points[i].z, 1e-3f) << i;
        EXPECT_NEAR(-50.0f, points[i + 4].z, 1e-2f) << i;
    }
    EXPECT_LT(points[0].x, 0.0f);
    EXPECT_LT(points[0].y, 0.0f);
    EXPECT_GT(points[2].x, 0.0f);
    EXPECT_GT(points[2].y, 0.0f);

    Vector3f portion[8];
    GetFrustumPortion(points, 0.0f, 0.5f, portion);
    EXPECT_EQ(points[1], portion[1]);
    EXPECT_TRUE(NearPoint((points[2] + points[6]) * 0.5f, portion[6]));
}

TEST(FrustumGeometryTest, BoundingSpheresOfSlices)
{
    Vector3f points[8];
    GetFrustumPoints(MakeClipToWorld(), points);
    Vector3f center;
    float radius = 0.0f;
    // A whole frustum: its far face dominates, so the sphere is on its diagonal.
    CalculateBoundingSphereFromFrustumPoints(points, center, radius);
    EXPECT_TRUE(NearPoint((points[5] + points[7]) * 0.5f, center));
    EXPECT_FLOAT_EQ(Magnitude(points[5] - points[7]) * 0.5f, radius);

    // A thin slice near the camera: the far diagonal's sphere holds the near face.
    Vector3f slice[8];
    GetFrustumPortion(points, 0.0f, 0.02f, slice);
    CalculateBoundingSphereFromFrustumPoints(slice, center, radius);
    EXPECT_TRUE(NearPoint((slice[5] + slice[7]) * 0.5f, center));
    const int used[4] = { 0, 3, 5, 7 };
    for (int i : used)
        EXPECT_LE(Magnitude(slice[i] - center), radius * 1.0001f) << i;
}

TEST(FrustumGeometryTest, EqualSplitFractionsGiveAFiniteSphereAroundTheSlice)
{
    Vector3f points[8];
    GetFrustumPoints(MakeClipToWorld(), points);
    Vector3f slice[8];
    GetFrustumPortion(points, 0.3f, 0.3f, slice);
    Vector3f center;
    float radius = 0.0f;
    CalculateBoundingSphereFromFrustumPoints(slice, center, radius);
    ASSERT_TRUE(IsFinite(center));
    ASSERT_TRUE(std::isfinite(radius));
    for (int i = 0; i < 8; ++i)
        EXPECT_LE(Magnitude(slice[i] - center), radius * 1.0001f + 1e-4f) << i;

    const Vector3f coplanar[4] = { Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(2, 2, 0), Vector3f(0, 2, 0) };
    CalculateSphereFrom4Points(coplanar, center, radius);
    EXPECT_EQ(Vector3f(1, 1, 0), center);
    EXPECT_FLOAT_EQ(std::sqrt(2.0f), radius);
}

TEST(FrustumGeometryTest, SphereThroughFourPoints)
{
    const Vector3f points[4] = { Vector3f(4, 2, 3), Vector3f(1, 5, 3), Vector3f(1, 2, 6), Vector3f(-2, 2, 3) };
    Vector3f center;
    float radius = 0.0f;
    CalculateSphereFrom4Points(points, center, radius);
    EXPECT_TRUE(NearPoint(Vector3f(1, 2, 3), center));
    EXPECT_NEAR(3.0f, radius, 1e-4f);
}

TEST(FrustumGeometryTest, SpotLightBoundsArePyramidCorners)
{
    Matrix4x4f lightToWorld;
    lightToWorld.SetTranslate(Vector3f(1, 2, 3));
    SpotLightBounds bounds;
    CalculateSpotLightBounds(10.0f, 2.0f, lightToWorld, bounds);
    EXPECT_EQ(Vector3f(1, 2, 3), bounds.points[0]);
    EXPECT_EQ(Vector3f(-4, -3, 13), bounds.points[1]);
    EXPECT_EQ(Vector3f(6, -3, 13), bounds.points[2]);
    EXPECT_EQ(Vector3f(6, 7, 13), bounds.points[3]);
    EXPECT_EQ(Vector3f(-4, 7, 13), bounds.points[4]);
}

TEST(FrustumGeometryTest, ClippingKeepsThePositiveSideAndCollectsTheCut)
{
    const Vector3f square[4] = { Vector3f(-1, -1, 0), Vector3f(1, -1, 0), Vector3f(1, 1, 0), Vector3f(-1, 1, 0) };
    const Plane keepRight(Vector3f(1, 0, 0), 0);
    Vector3f out[5], cut[4];
    unsigned char outCount = 0, cutCount = 0;
    ASSERT_TRUE(ClipPolysByPlane(4, square, keepRight, &outCount, out, &cutCount, cut));
    ASSERT_EQ(4, outCount);
    // Starts after the first point: the crossing on edge 0-1, then 1, 2 and the crossing on 2-3.
    EXPECT_EQ(Vector3f(0, -1, 0), out[0]);
    EXPECT_EQ(square[1], out[1]);
    EXPECT_EQ(square[2], out[2]);
    EXPECT_EQ(Vector3f(0, 1, 0), out[3]);
    ASSERT_EQ(2, cutCount);
    EXPECT_EQ(out[0], cut[0]);
    EXPECT_EQ(out[3], cut[1]);

    EXPECT_FALSE(ClipPolysByPlane(4, square, Plane(Vector3f(1, 0, 0), -5), &outCount, out, nullptr, nullptr));
    EXPECT_EQ(0, outCount);
    EXPECT_FALSE(ClipPolysByPlane(2, square, keepRight, &outCount, out, nullptr, nullptr));
}

TEST(FrustumGeometryTest, HullBoundsAreClampedAndAHullBehindThePlaneLeavesThem)
{
    const Vector3f quads[8] = { Vector3f(-3, -3, 0.5f), Vector3f(3, -3, 0.5f), Vector3f(3, 0.5f, 0.5f),
        Vector3f(-3, 0.5f, 0.5f), Vector3f(0, 0, -2), Vector3f(1, 0, -2), Vector3f(1, 1, -2), Vector3f(0, 1, -2) };
    const unsigned char counts[2] = { 4, 4 };
    Matrix4x4f identity;
    identity.SetIdentity();
    MinMaxAABB bounds;
    CalcHullBounds(quads, counts, 2, Plane(Vector3f(0, 0, 1), 0), identity, bounds);
    EXPECT_EQ(Vector3f(-1, -1, 0.5f), bounds.m_Min);
    EXPECT_EQ(Vector3f(1, 0.5f, 0.5f), bounds.m_Max);

    MinMaxAABB untouched;
    CalcHullBounds(quads + 4, counts, 1, Plane(Vector3f(0, 0, 1), 0), identity, untouched);
    EXPECT_FALSE(untouched.IsValid());
}

TEST(FrustumGeometryTest, ASliceOutsideTheSceneGivesNoHullPoints)
{
    Vector3f slice[8];
    MakeCubeSlice(slice, Vector3f(10, 0, 0));
    std::vector<Vector3f> hull;
    CalculateFocusedLightHull(slice, Vector3f(0, -1, 0), MinMaxAABB(Vector3f(-5, -5, -5), Vector3f(5, 5, 5)), hull);
    EXPECT_TRUE(hull.empty());
}

TEST(FrustumGeometryTest, ASliceInsideGivesEachFacePointFollowedByItsExitTowardsTheLight)
{
    Vector3f slice[8];
    MakeCubeSlice(slice);
    std::vector<Vector3f> hull;
    // The light shines down: each point's exit towards it is straight up, on the top face.
    CalculateFocusedLightHull(slice, Vector3f(0, -1, 0), MinMaxAABB(Vector3f(-5, -5, -5), Vector3f(5, 5, 5)), hull);
    ASSERT_EQ(48u, hull.size());
    for (size_t i = 0; i < hull.size(); i += 2)
    {
        EXPECT_EQ(Vector3f(hull[i].x, 5, hull[i].z), hull[i + 1]) << i;
        EXPECT_EQ(1.0f, std::fabs(hull[i].x)) << i;
    }
    // The faces come near, far, left, right, bottom, top; each of the six clips starts a face one
    // point further on, so near (0, 1, 2, 3) starts at 2 and far (7, 6, 5, 4) at 5.
    EXPECT_EQ(slice[2], hull[0]);
    EXPECT_EQ(slice[5], hull[8]);
}

TEST(FrustumGeometryTest, ASliceCutByTheSceneAddsTheClosingPolygon)
{
    Vector3f slice[8];
    MakeCubeSlice(slice);
    std::vector<Vector3f> hull;
    // The scene's floor at y = 0 cuts the slice: the remaining half plus the cut polygon.
    CalculateFocusedLightHull(slice, Vector3f(0, 0, -1), MinMaxAABB(Vector3f(-5, 0, -5), Vector3f(5, 5, 5)), hull);
    ASSERT_FALSE(hull.empty());
    for (size_t i = 0; i < hull.size(); i += 2)
    {
        EXPECT_GE(hull[i].y, 0.0f) << i;
        EXPECT_EQ(5.0f, hull[i + 1].z) << i;
    }
}

TEST(FrustumGeometryTest, ClippingAgainstAPlaneKeepsOnPlanePointsWithoutCrossings)
{
    const Plane keepUp(Vector3f(0, 1, 0), 0);
    signed char sides[4];
    Vector3f out[5];
    // One point on the plane, the rest behind: that point alone.
    const Vector3f touching[3] = { Vector3f(0, 0.0005f, 0), Vector3f(1, -1, 0), Vector3f(-1, -1, 0) };
    ASSERT_EQ(1, ClipPolygonAgainstPlane(3, touching, keepUp, sides, out));
    EXPECT_EQ(touching[0], out[0]);
    EXPECT_EQ(0, sides[0]);
    EXPECT_EQ(-1, sides[1]);

    const Vector3f square[4] = { Vector3f(-1, -1, 0), Vector3f(1, -1, 0), Vector3f(1, 1, 0), Vector3f(-1, 1, 0) };
    ASSERT_EQ(4, ClipPolygonAgainstPlane(4, square, keepUp, sides, out));
    // The walk starts with the closing edge (3, 0), whose crossing comes first.
    EXPECT_EQ(Vector3f(-1, 0, 0), out[0]);
    EXPECT_EQ(Vector3f(1, 0, 0), out[1]);
    EXPECT_EQ(square[2], out[2]);
    EXPECT_EQ(square[3], out[3]);
    EXPECT_EQ(4, ClipPolygonAgainstPlane(4, square, Plane(Vector3f(0, 1, 0), 5), sides, out));
    EXPECT_EQ(0, ClipPolygonAgainstPlane(4, square, Plane(Vector3f(0, 1, 0), -5), sides, out));
}
