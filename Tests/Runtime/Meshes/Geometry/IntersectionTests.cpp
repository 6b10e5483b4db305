#include "Runtime/Meshes/Geometry/Intersection.h"

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Random.h"
#include "Runtime/Core/Math/Rotation.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(IntersectionTest, TouchingBoxesMissAsAABBButHitInclusivelyAndAsMinMaxAABB)
{
    const AABB a(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    const AABB b(Vector3f(2, 0, 0), Vector3f(1, 1, 1));
    EXPECT_FALSE(IntersectAABBAABB(a, b));
    EXPECT_TRUE(IntersectAABBAABBInclusive(a, b));
    EXPECT_TRUE(IntersectAABBAABB(MinMaxAABB(a), MinMaxAABB(b)));

    MinMaxAABB common;
    ASSERT_TRUE(IntersectionAABBAABB(MinMaxAABB(a), MinMaxAABB(b), &common));
    EXPECT_EQ(Vector3f(1, -1, -1), common.m_Min);
    EXPECT_EQ(Vector3f(1, 1, 1), common.m_Max);
    EXPECT_FALSE(IntersectionAABBAABB(MinMaxAABB(a), MinMaxAABB(AABB(Vector3f(3.5f, 0, 0), Vector3f::one)), &common));
}

TEST(IntersectionTest, ContainmentAndDistanceOfBoxes)
{
    const AABB outer(Vector3f::zero, Vector3f(2, 2, 2));
    EXPECT_TRUE(IsContainedInAABB(outer, AABB(Vector3f(1, 1, 1), Vector3f(1, 1, 1))));
    EXPECT_FALSE(IsContainedInAABB(outer, AABB(Vector3f(1.5f, 1, 1), Vector3f(1, 1, 1))));
    EXPECT_EQ(0.0f, CalculateSqrDistance(Vector3f(1, 1, 1), outer));
    EXPECT_FLOAT_EQ(9.0f + 16.0f, CalculateSqrDistance(Vector3f(5, 6, 0), outer));
}

TEST(IntersectionTest, SpheresTouchOnlyInclusively)
{
    const Sphere a(Vector3f::zero, 1.0f), b(Vector3f(3, 0, 0), 2.0f);
    EXPECT_FALSE(IntersectSphereSphere(a, b));
    EXPECT_TRUE(IntersectSphereSphereInclusive(a, b));
    const AABB box(Vector3f(3, 0, 0), Vector3f(1, 1, 1));
    EXPECT_FALSE(IntersectAABBSphere(box, Sphere(Vector3f::zero, 2.0f)));
    EXPECT_TRUE(IntersectAABBSphereInclusive(box, Sphere(Vector3f::zero, 2.0f)));

    const Vector3f points[2] = { Vector3f(3, 4, 0), Vector3f(1, 0, 0) };
    Sphere around;
    around.Set(points, 2);
    EXPECT_EQ(Vector3f::zero, around.m_Center);
    EXPECT_FLOAT_EQ(5.0f, around.m_Radius);
}

TEST(IntersectionTest, RaysAgainstBoxSlabs)
{
    const AABB box(Vector3f::zero, Vector3f(1, 1, 1));
    float tNear = 0.0f, tFar = 0.0f;
    // Parallel to the x slabs and above the y slab: the infinite inverse leaves that slab empty.
    EXPECT_FALSE(IntersectRayAABB(Ray(Vector3f(-5, 2, 0), Vector3f(1, 0, 0)), box, &tNear, &tFar));
    ASSERT_TRUE(IntersectRayAABB(Ray(Vector3f(-5, 0.5f, 0), Vector3f(1, 0, 0)), box, &tNear, &tFar));
    EXPECT_FLOAT_EQ(4.0f, tNear);
    EXPECT_FLOAT_EQ(6.0f, tFar);

    ASSERT_TRUE(IntersectRayAABB(Ray(Vector3f(0.5f, 0, 0), Vector3f(1, 0, 0)), box, &tNear));
    EXPECT_FLOAT_EQ(-1.5f, tNear);
    EXPECT_FALSE(IntersectRayAABB(Ray(Vector3f(3, 0, 0), Vector3f(1, 0, 0)), box));
}

TEST(IntersectionTest, RaysAgainstTrianglesHitBothFacesAndMissAlongAnEdgeOnlyPlane)
{
    const Vector3f a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    float t = 0.0f;
    ASSERT_TRUE(IntersectRayTriangle(Ray(Vector3f(0.25f, 0.25f, 5), Vector3f(0, 0, -1)), a, b, c, &t));
    EXPECT_FLOAT_EQ(5.0f, t);
    EXPECT_TRUE(IntersectRayTriangle(Ray(Vector3f(0.25f, 0.25f, -5), Vector3f(0, 0, 1)), a, b, c));
    EXPECT_FALSE(IntersectRayTriangle(Ray(Vector3f(0.25f, 0.25f, 5), Vector3f(0, 0, 1)), a, b, c));
    EXPECT_FALSE(IntersectRayTriangle(Ray(Vector3f(0.75f, 0.75f, 5), Vector3f(0, 0, -1)), a, b, c));
    // Grazing: the ray runs in the triangle's plane, so the determinant is zero.
    EXPECT_FALSE(IntersectRayTriangle(Ray(Vector3f(-1, 0.25f, 0), Vector3f(1, 0, 0)), a, b, c));
}

TEST(IntersectionTest, RaysAgainstSpheresAndPlanes)
{
    const Sphere sphere(Vector3f(0, 0, 10), 2.0f);
    float t0 = 0.0f, t1 = 0.0f;
    ASSERT_TRUE(IntersectRaySphere(Ray(Vector3f::zero, Vector3f(0, 0, 1)), sphere, &t0, &t1));
    EXPECT_FLOAT_EQ(8.0f, t0);
    EXPECT_FLOAT_EQ(12.0f, t1);
    EXPECT_FALSE(IntersectRaySphere(Ray(Vector3f::zero, Vector3f(0, 0, -1)), sphere));
    EXPECT_FALSE(IntersectRaySphere(Ray(Vector3f(3, 0, 0), Vector3f(0, 0, 1)), sphere));

    const Plane floor(Vector3f(0, 1, 0), 2.0f);
    float t = 0.0f;
    EXPECT_TRUE(IntersectRayPlane(Ray(Vector3f(0, 3, 0), Vector3f(0, -1, 0)), floor, &t));
    EXPECT_FLOAT_EQ(5.0f, t);
    EXPECT_FALSE(IntersectRayPlane(Ray(Vector3f(0, 3, 0), Vector3f(0, 1, 0)), floor, &t));
    EXPECT_FALSE(IntersectRayPlane(Ray(Vector3f(0, 3, 0), Vector3f(1, 0, 0)), floor, &t));

    Vector3f crossing;
    ASSERT_TRUE(IntersectSegmentPlane(Vector3f(0, 0, 0), Vector3f(0, -4, 0), floor, &crossing));
    EXPECT_EQ(Vector3f(0, -2, 0), crossing);
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(0, 0, 0), Vector3f(0, -1, 0), floor, &crossing));

    EXPECT_FLOAT_EQ(4.0f, RaySqrDistToPoint(Ray(Vector3f::zero, Vector3f(1, 0, 0)), Vector3f(-3, 2, 0)));
}

TEST(IntersectionTest, SphereAgainstTriangleByVertexEdgeAndFace)
{
    const Vector3f a(0, 0, 0), b(4, 0, 0), c(0, 4, 0);
    EXPECT_TRUE(IntersectSphereTriangle(Sphere(Vector3f(0, 0, 1), 1.0f), a, b, c));
    EXPECT_TRUE(IntersectSphereTriangle(Sphere(Vector3f(1, 1, 0.9f), 1.0f), a, b, c));
    EXPECT_FALSE(IntersectSphereTriangle(Sphere(Vector3f(1, 1, 1.1f), 1.0f), a, b, c));
    EXPECT_TRUE(IntersectSphereTriangle(Sphere(Vector3f(2, -0.9f, 0), 1.0f), a, b, c));
    EXPECT_TRUE(IntersectSphereTriangle(Sphere(Vector3f(2.6f, 2.6f, 0), 1.0f), a, b, c));
    EXPECT_FALSE(IntersectSphereTriangle(Sphere(Vector3f(3, 3, 0), 1.0f), a, b, c));
    EXPECT_FALSE(IntersectSphereTriangle(Sphere(Vector3f(-1, -1, 0), 1.0f), a, b, c));
}

TEST(IntersectionTest, TransformedBoxAgainstSphereMatchesTheWorldBoxWithoutShear)
{
    const AABB box(Vector3f(1, 0, 0), Vector3f(1, 2, 3));
    Rand random(7);
    const TransformType types[3] = { kNoScaleTransform, kUniformScaleTransform, kNonUniformScaleTransform };
    const Vector3f scales[3] = { Vector3f(1, 1, 1), Vector3f(2, 2, 2), Vector3f(1, 3, 0.5f) };
    for (int kind = 0; kind < 3; ++kind)
    {
        Matrix4x4f matrix;
        matrix.SetTRS(Vector3f(5, -2, 1), EulerToQuaternion(Vector3f(0.3f, 1.1f, -0.4f)), scales[kind]);
        for (int i = 0; i < 200; ++i)
        {
            const Vector3f local(RangedRandom(random, -8.0f, 8.0f), RangedRandom(random, -8.0f, 8.0f),
                RangedRandom(random, -8.0f, 8.0f));
            const float radius = RangedRandom(random, 0.1f, 3.0f);
            // A sphere around a point of the box's own space, scaled into the world.
            const Sphere world(matrix.MultiplyPoint3(local), radius);
            const bool hit = IntersectTransformedAABBSphere(box, matrix, types[kind], world);
            const float distance = std::sqrt(CalculateSqrDistance(local, box));
            // The world distance lies between the local one times the smallest and largest scale.
            const float smallest = kind < 2 ? scales[kind].x : 0.5f;
            const float largest = kind < 2 ? scales[kind].x : 3.0f;
            if (distance * largest < radius - 1e-3f)
            {
                EXPECT_TRUE(hit) << kind << " " << i;
            }
            if (kind < 2 && distance * smallest > radius + 1e-3f)
            {
                EXPECT_FALSE(hit) << kind << " " << i;
            }
        }
    }
}

TEST(IntersectionTest, AShearedBoxHitsConservatively)
{
    const AABB box(Vector3f::zero, Vector3f(1, 1, 1));
    Matrix4x4f shear;
    shear.SetIdentity();
    shear.Get(0, 1) = 1.0f;
    // Beyond the acute corner (2, 1) of the sheared box: 0.707 from it, so the exact test misses a
    // sphere of 0.6, but the face slabs leave it only 0.5 outside.
    const Vector3f corner = shear.MultiplyPoint3(Vector3f(1, 1, 0));
    ASSERT_EQ(Vector3f(2, 1, 0), corner);
    const Sphere sphere(corner + Vector3f(0.5f, 0.5f, 0), 0.6f);
    EXPECT_TRUE(IntersectTransformedAABBSphere(box, shear, kNonUniformScaleTransform, sphere));
    EXPECT_FALSE(
        IntersectTransformedAABBSphere(box, shear, kNonUniformScaleTransform, Sphere(Vector3f(10, 10, 10), 1.0f)));
}
