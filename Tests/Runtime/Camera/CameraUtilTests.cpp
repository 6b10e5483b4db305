#include "Runtime/Camera/CameraUtil.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(CameraUtilTest, RectsRoundTheirOriginHalfUpAndTruncateTheirFarEdges)
{
    struct Case
    {
        Rectf rect;
        RectT<int> rounded;
    };
    const Case cases[] = {
        { Rectf(-0.5f, 0.4f, 10.2f, 3.5f), RectT<int>(0, 0, 10, 4) },
        { Rectf(0.5f, 1.5f, 1.0f, 1.0f), RectT<int>(1, 2, 1, 1) },
        { Rectf(-1.5f, -0.6f, 3.0f, 1.0f), RectT<int>(-1, -1, 3, 1) },
        { Rectf(10.0f, 20.0f, 0.0f, 0.0f), RectT<int>(10, 20, 0, 0) },
        // Beyond the int range, edges stop at its ends; NaN edges are 0.
        { Rectf(0.0f, 0.0f, 2147483647.0f, 1.0f), RectT<int>(0, 0, 2147483647, 1) },
        { Rectf(-3e9f, 0.0f, 6e9f, 1.0f), RectT<int>(-2147483647 - 1, 0, 2147483647, 1) },
        { Rectf(NAN, 1.0f, NAN, 1.0f), RectT<int>(0, 1, 0, 1) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.rounded, RectfToRectInt(c.rect)) << c.rect.x << ", " << c.rect.y;
}

TEST(CameraUtilTest, TheSixPlanesOfAnOrthographicProjectionBoundItsBox)
{
    Matrix4x4f ortho;
    ortho.SetOrtho(-2.0f, 2.0f, -1.0f, 1.0f, 1.0f, 11.0f);
    Plane planes[6];
    ExtractProjectionPlanes(ortho, planes);
    // Left, right, bottom, top, near, far: points inside have positive distances.
    const Vector3f inside(0.0f, 0.0f, -5.0f);
    for (int i = 0; i < 6; ++i)
        EXPECT_GT(planes[i].GetDistanceToPoint(inside), 0.0f) << i;
    EXPECT_NEAR(2.0f, planes[0].GetDistanceToPoint(Vector3f(0.0f, 0.0f, -5.0f)), 0.0001f);
    EXPECT_NEAR(0.0f, planes[3].GetDistanceToPoint(Vector3f(0.0f, 1.0f, -5.0f)), 0.0001f);
    EXPECT_NEAR(0.0f, planes[4].GetDistanceToPoint(Vector3f(0.0f, 0.0f, -1.0f)), 0.0001f);
    EXPECT_NEAR(0.0f, planes[5].GetDistanceToPoint(Vector3f(0.0f, 0.0f, -11.0f)), 0.0001f);
    Plane nearPlane;
    ExtractProjectionNearPlane(ortho, nearPlane);
    EXPECT_FLOAT_EQ(planes[4].distance, nearPlane.distance);
}

TEST(CameraUtilTest, APointThatCannotBeProjectedGivesZeroAndFalse)
{
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.0f, 1.0f, 100.0f);
    Vector3f out(9.0f, 9.0f, 9.0f);
    // On the camera plane w is 0.
    EXPECT_FALSE(CameraProject(
        Vector3f(1.0f, 1.0f, 0.0f), Matrix4x4f::identity, projection, RectT<int>(0, 0, 100, 100), out, false));
    EXPECT_EQ(0.0f, out.x);
    EXPECT_EQ(0.0f, out.z);
    EXPECT_TRUE(CameraProject(
        Vector3f(0.0f, 0.0f, -10.0f), Matrix4x4f::identity, projection, RectT<int>(10, 20, 100, 100), out, false));
    EXPECT_FLOAT_EQ(60.0f, out.x);
    EXPECT_FLOAT_EQ(70.0f, out.y);
    EXPECT_FLOAT_EQ(10.0f, out.z);
}

TEST(CameraUtilTest, ThePixelMatrixMapsTheRectOntoClipSpace)
{
    Matrix4x4f pixels;
    CalcPixelMatrix(Rectf(0.0f, 0.0f, 64.0f, 32.0f), pixels);
    Vector3f out;
    ASSERT_TRUE(pixels.PerspectiveMultiplyPoint3(Vector3f(64.0f, 0.0f, 0.0f), out));
    EXPECT_FLOAT_EQ(1.0f, out.x);
    EXPECT_FLOAT_EQ(-1.0f, out.y);
}
