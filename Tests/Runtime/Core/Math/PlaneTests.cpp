#include "Runtime/Core/Math/Plane.h"

#include <gtest/gtest.h>

TEST(Plane, FromPointsAndDistances)
{
    Plane p;
    p.Set3Points(Vector3f(0, 0, 2), Vector3f(1, 0, 2), Vector3f(0, 1, 2));
    EXPECT_EQ(Vector3f(0, 0, 1), p.normal);
    EXPECT_EQ(-2.0f, p.distance);
    EXPECT_EQ(1.0f, p.GetDistanceToPoint(Vector3f(5, 5, 3)));
    EXPECT_TRUE(p.GetSide(Vector3f(0, 0, 3)));
    EXPECT_FALSE(p.GetSide(Vector3f(0, 0, 2)));

    Plane unnormalized;
    unnormalized.Set3PointsUnnormalized(Vector3f(0, 0, 2), Vector3f(2, 0, 2), Vector3f(0, 3, 2));
    EXPECT_EQ(Vector3f(0, 0, 6), unnormalized.normal);
    unnormalized.NormalizeUnsafe();
    EXPECT_EQ(Vector3f(0, 0, 1), unnormalized.normal);
    EXPECT_EQ(-2.0f, unnormalized.distance);
}

TEST(Plane, CollinearPointsGiveZeroNormal)
{
    Plane p;
    p.Set3PointsUnnormalized(Vector3f(0, 0, 0), Vector3f(1, 1, 1), Vector3f(2, 2, 2));
    EXPECT_EQ(Vector3f(0, 0, 0), p.normal);
    EXPECT_EQ(0.0f, p.distance);
    // The robust normalisation falls back to +y with the distance scaled by 0.
    p.distance = 3.0f;
    p.NormalizeRobust();
    EXPECT_EQ(Vector3f(0, 1, 0), p.normal);
    EXPECT_EQ(0.0f, p.distance);
}

TEST(Plane, NormalizeRobustScalesDistance)
{
    Plane p(Vector3f(0, 4, 0), 8.0f);
    p.NormalizeRobust();
    EXPECT_EQ(Vector3f(0, 1, 0), p.normal);
    EXPECT_EQ(2.0f, p.distance);
    Plane byPoint;
    byPoint.SetNormalAndPosition(Vector3f(0, 2, 0), Vector3f(0, 3, 0));
    EXPECT_EQ(-6.0f, byPoint.distance);
}
