#include "Runtime/Meshes/Geometry/PlaneIntersection.h"

#include "Runtime/Core/Math/Random.h"

#include <gtest/gtest.h>

namespace
{
// Six planes of the box [-1, 1]^3, inside positive, and a slanted seventh.
void MakeCubePlanes(Plane planes[7])
{
    planes[0] = Plane(Vector3f(1, 0, 0), 1);
    planes[1] = Plane(Vector3f(-1, 0, 0), 1);
    planes[2] = Plane(Vector3f(0, 1, 0), 1);
    planes[3] = Plane(Vector3f(0, -1, 0), 1);
    planes[4] = Plane(Vector3f(0, 0, 1), 1);
    planes[5] = Plane(Vector3f(0, 0, -1), 1);
    planes[6] = Plane(Normalize(Vector3f(1, 1, 1)), 0.5f);
}

bool ScalarSphereInside(const Vector3f& center, float radius, const Plane* planes, int count)
{
    for (int i = 0; i < count; ++i)
        if (planes[i].GetDistanceToPoint(center) < -radius)
            return false;
    return true;
}
} // namespace

TEST(PlaneIntersectionTest, BoxesOutsideAnyPlaneAreCulledAndMasksSkipPlanes)
{
    Plane planes[7];
    MakeCubePlanes(planes);
    const AABB inside(Vector3f::zero, Vector3f(0.5f, 0.5f, 0.5f));
    const AABB straddling(Vector3f(1.2f, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    const AABB outside(Vector3f(-3, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    EXPECT_TRUE(IntersectAABBFrustumFull(inside, planes));
    EXPECT_TRUE(IntersectAABBFrustumFull(straddling, planes));
    EXPECT_FALSE(IntersectAABBFrustumFull(outside, planes));
    // Only the -x box is behind plane 0: without that plane's bit it passes.
    EXPECT_TRUE(IntersectAABBFrustum(outside, planes, 63u & ~1u));
    EXPECT_FALSE(TestPlanesAABB(planes, 1, outside));
    EXPECT_TRUE(TestPlanesAABB(planes + 1, 5, outside));
    EXPECT_FALSE(IntersectAABBPlaneBounds(outside, planes, 7));
}

TEST(PlaneIntersectionTest, PointDistanceToFrustumIsTheNearestPlaneItIsOutside)
{
    const Plane planes[3] = { Plane(Vector3f(1, 0, 0), 0), Plane(Vector3f(0, 1, 0), 0), Plane(Vector3f(0, 0, 1), 10) };
    EXPECT_FLOAT_EQ(3.0f, PointDistanceToFrustum(Vector4f(-3, -5, 0, 1), planes, 3));
    EXPECT_FLOAT_EQ(5.0f, PointDistanceToFrustum(Vector4f(1, -5, 0, 1), planes, 3));
    EXPECT_EQ(0.0f, PointDistanceToFrustum(Vector4f(1, 1, 1, 1), planes, 3));
    EXPECT_EQ(0.0f, PointDistanceToFrustum(Vector4f(-3, -5, 0, 1), planes, 0));
}

TEST(PlaneIntersectionTest, PackingRoundsUpAndRepeatsTheLastPlane)
{
    Plane planes[7];
    MakeCubePlanes(planes);
    PlaneLanes packed[8];
    ASSERT_EQ(8, PrepareOptimizedPlanes(planes, 7, packed));
    EXPECT_EQ(planes[4].distance, packed[4 + 3].lane[0]);
    EXPECT_EQ(planes[6].distance, packed[4 + 3].lane[2]);
    EXPECT_EQ(planes[6].distance, packed[4 + 3].lane[3]);
    EXPECT_EQ(planes[6].normal.x, packed[4].lane[3]);
    EXPECT_EQ(4, PrepareOptimizedPlanes(planes, 4, packed));
}

TEST(PlaneIntersectionTest, PackedAndScalarTestsAgreeOverRandomBoxesAndSpheres)
{
    Rand random(1234);
    for (int count = 1; count <= 7; ++count)
    {
        Plane planes[7];
        for (int i = 0; i < count; ++i)
        {
            const Vector3f normal(RangedRandom(random, -1.0f, 1.0f), RangedRandom(random, -1.0f, 1.0f),
                RangedRandom(random, -1.0f, 1.0f));
            planes[i] = Plane(NormalizeSafe(normal, Vector3f::yAxis), RangedRandom(random, -2.0f, 4.0f));
        }
        PlaneLanes packed[8];
        const int packedCount = PrepareOptimizedPlanes(planes, count, packed);
        int boxesInside = 0, spheresInside = 0;
        for (int i = 0; i < 2000; ++i)
        {
            const Vector3f center(RangedRandom(random, -6.0f, 6.0f), RangedRandom(random, -6.0f, 6.0f),
                RangedRandom(random, -6.0f, 6.0f));
            const AABB box(center,
                Vector3f(RangedRandom(random, 0.0f, 2.0f), RangedRandom(random, 0.0f, 2.0f),
                    RangedRandom(random, 0.0f, 2.0f)));
            const bool scalarBox = IntersectAABBPlaneBounds(box, planes, count);
            ASSERT_EQ(scalarBox, IntersectAABBPlaneBoundsOptimized(box, packed, packedCount)) << count << " " << i;
            boxesInside += scalarBox;

            const float radius = RangedRandom(random, 0.0f, 2.0f);
            const bool scalarSphere = ScalarSphereInside(center, radius, planes, count);
            ASSERT_EQ(scalarSphere,
                IntersectSpherePlaneBoundsOptimized(
                    Vector4f(center.x, center.y, center.z, radius), packed, packedCount))
                << count << " " << i;
            spheresInside += scalarSphere;
        }
        // Both outcomes occur, so agreement means something.
        EXPECT_GT(boxesInside, 0);
        EXPECT_LT(boxesInside, 2000);
        EXPECT_GT(spheresInside, 0);
        EXPECT_LT(spheresInside, 2000);
    }
}
