#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Rotation.h"
#include "Tests/Runtime/Core/Math/RecordingTransfer.h"

#include <gtest/gtest.h>

TEST(Quaternionf, ProductRotatesByRightOperandFirst)
{
    Quaternionf qx = AxisAngleToQuaternion(Vector3f(1, 0, 0), kHalfPI);
    Quaternionf qy = AxisAngleToQuaternion(Vector3f(0, 1, 0), kHalfPI);
    // x first takes +y to +z, then y takes +z to +x.
    Vector3f v = (qy * qx) * Vector3f(0, 1, 0);
    EXPECT_TRUE(CompareApproximately(Vector3f(1, 0, 0), v, 1e-6f));
}

TEST(Quaternionf, RotateVectorMatchesMatrix)
{
    Quaternionf q = Normalize(Quaternionf(0.3f, -0.5f, 0.2f, 0.8f));
    Matrix3x3f m;
    QuaternionToMatrix(q, m);
    Vector3f v(1.5f, -2.0f, 0.25f);
    EXPECT_EQ(m.MultiplyVector3(v), RotateVectorByQuat(q, v));
}

TEST(Quaternionf, CompareApproximatelyTreatsNegatedAsEqual)
{
    Quaternionf q = Normalize(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f));
    EXPECT_TRUE(CompareApproximately(q, -q));
    EXPECT_FALSE(CompareApproximately(q, Quaternionf::identity()));
}

TEST(Quaternionf, NormalizeSafeAndAxisAngleSafeFallBackToIdentity)
{
    EXPECT_EQ(Quaternionf::identity(), NormalizeSafe(Quaternionf(0, 0, 0, 0.000001f)));
    EXPECT_EQ(Quaternionf::identity(), AxisAngleToQuaternionSafe(Vector3f(0.000001f, 0, 0), 1.0f));
    Quaternionf q = AxisAngleToQuaternionSafe(Vector3f(0, 0, 4), kPI);
    EXPECT_TRUE(CompareApproximately(Quaternionf(0, 0, 1, 0), q, 1e-6f));
}

TEST(Quaternionf, SlerpSwitchesToNormalisedLerpAtDot095)
{
    // Two unit quaternions whose dot product is exactly 0.95f.
    Quaternionf a(0, 0, 0, 1);
    float s = std::sqrt(1.0f - 0.95f * 0.95f);
    Quaternionf b(s, 0, 0, 0.95f);
    ASSERT_EQ(0.95f, Dot(a, b));
    EXPECT_EQ(Lerp(a, b, 0.3f), Slerp(a, b, 0.3f));

    // Far apart: the spherical path, unit length and half the angle.
    Quaternionf c = AxisAngleToQuaternion(Vector3f(0, 1, 0), 2.0f);
    Quaternionf mid = Slerp(a, c, 0.5f);
    EXPECT_TRUE(CompareApproximately(AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.0f), mid, 1e-6f));
    // The shorter arc is taken when the dot product is negative.
    EXPECT_TRUE(CompareApproximately(mid, Slerp(a, -c, 0.5f), 1e-6f));
}

TEST(Quaternionf, AngularDistance)
{
    Quaternionf a = AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.5f);
    Quaternionf b = AxisAngleToQuaternion(Vector3f(0, 0, 1), 1.5f);
    EXPECT_NEAR(1.0f, AngularDistance(a, b), 1e-5f);
    EXPECT_EQ(0.0f, AngularDistance(a, a * 1.0001f)); // dot above 1 is clamped
}

TEST(Quaternionf, SerializedFieldNames)
{
    RecordingTransfer transfer;
    Quaternionf q(0, 0, 0, 1);
    transfer.Transfer(q, "q");
    EXPECT_EQ(
        (std::vector<std::string> { "q:Quaternionf", "x:float", "y:float", "z:float", "w:float" }), transfer.fields);
}
