#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rotation.h"

#include <gtest/gtest.h>

static const math::RotationOrder kAllOrders[]
    = { math::kOrderXYZ, math::kOrderXZY, math::kOrderYZX, math::kOrderYXZ, math::kOrderZXY, math::kOrderZYX };

static float AngleDifference(float a, float b)
{
    return std::fabs(std::remainder(a - b, 2.0 * M_PI));
}

TEST(Rotation, IdentityToEulerIsZeroInEveryOrder)
{
    for (math::RotationOrder order : kAllOrders)
        EXPECT_EQ(Vector3f(0, 0, 0), QuaternionToEuler(Quaternionf::identity(), order)) << order;
}

TEST(Rotation, SmallNegativeAnglesWrapOnlyBelowTheThreshold)
{
    Vector3f kept = QuaternionToEuler(AxisAngleToQuaternion(Vector3f(1, 0, 0), -0.00005f));
    EXPECT_FLOAT_EQ(-0.00005f, kept.x);
    Vector3f wrapped = QuaternionToEuler(AxisAngleToQuaternion(Vector3f(1, 0, 0), -0.001f));
    EXPECT_EQ(6.2821855f, wrapped.x);
    EXPECT_EQ(0.0f, wrapped.y);
    EXPECT_EQ(0.0f, wrapped.z);
}

TEST(Rotation, QuarterTurnAboutXTakesTheLockBranch)
{
    Quaternionf q = AxisAngleToQuaternion(Vector3f(1, 0, 0), kHalfPI);
    Vector3f e = QuaternionToEuler(q, math::kOrderZXY);
    EXPECT_EQ(0.0f, e.z);
    EXPECT_NEAR(kHalfPI, e.x, 1e-3f);
    // Whatever the split between the outer axes, the rotation is the same.
    EXPECT_TRUE(CompareApproximately(q, EulerToQuaternion(e, math::kOrderZXY), 1e-3f));
}

TEST(Rotation, LockBranchRebuildsTheRotationInEveryOrder)
{
    // For each order, a middle-axis quarter turn combined with turns of the outer axes.
    const Vector3f middleQuarter[]
        = { Vector3f(0.3f, kHalfPI, 0.2f), Vector3f(0.3f, 0.2f, kHalfPI), Vector3f(0.3f, 0.2f, -kHalfPI),
              Vector3f(kHalfPI, 0.3f, 0.2f), Vector3f(kHalfPI, 0.3f, 0.2f), Vector3f(0.3f, -kHalfPI, 0.2f) };
    for (int i = 0; i < 6; ++i)
    {
        Quaternionf q = EulerToQuaternion(middleQuarter[i], kAllOrders[i]);
        Vector3f e = QuaternionToEuler(q, kAllOrders[i]);
        EXPECT_TRUE(CompareApproximately(q, EulerToQuaternion(e, kAllOrders[i]), 2e-3f)) << i;
    }
}

TEST(Rotation, EulerRoundTripAwayFromLock)
{
    const Vector3f angles[] = { Vector3f(0.1f, 0.2f, 0.3f), Vector3f(-0.5f, 2.0f, 3.0f), Vector3f(1.2f, -3.0f, 0.7f),
        Vector3f(-1.3f, 5.5f, -2.5f), Vector3f(0.0f, 3.1f, 6.0f), Vector3f(0.9f, 0.0f, -0.1f) };
    for (const Vector3f& a : angles)
    {
        Vector3f back = QuaternionToEuler(EulerToQuaternion(a, math::kOrderZXY), math::kOrderZXY);
        EXPECT_LT(AngleDifference(a.x, back.x), 1e-5f) << a.x << " " << a.y << " " << a.z;
        EXPECT_LT(AngleDifference(a.y, back.y), 1e-5f);
        EXPECT_LT(AngleDifference(a.z, back.z), 1e-5f);
        EXPECT_GE(back.x, -0.0001f);
        EXPECT_LE(back.y, 6.2830853f);
    }
}

TEST(Rotation, OtherOrdersRoundTripThroughTheRotation)
{
    const Vector3f a(0.4f, -0.7f, 1.1f);
    for (math::RotationOrder order : kAllOrders)
    {
        Quaternionf q = EulerToQuaternion(a, order);
        EXPECT_TRUE(CompareApproximately(q, EulerToQuaternion(QuaternionToEuler(q, order), order), 1e-5f)) << order;
    }
}

TEST(Rotation, EulerToMatrixAgreesWithDefaultOrderQuaternion)
{
    Vector3f e(0.3f, 1.1f, -0.6f);
    Matrix3x3f fromEuler, fromQuaternion;
    EulerToMatrix(e, fromEuler);
    QuaternionToMatrix(EulerToQuaternion(e), fromQuaternion);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(fromEuler[i], fromQuaternion[i], 1e-6f) << i;

    Vector3f back;
    EXPECT_TRUE(MatrixToEuler(fromEuler, back));
    EXPECT_NEAR(0.3f, back.x, 1e-5f);
    EXPECT_NEAR(1.1f, back.y, 1e-5f);
    EXPECT_NEAR(-0.6f + kTwoPI, back.z, 1e-5f);
    EXPECT_TRUE(CompareApproximately(back, QuaternionToEulerOld(EulerToQuaternion(e)), 1e-5f));
}

TEST(Rotation, MatrixToEulerReportsLock)
{
    Matrix3x3f m;
    EulerToMatrix(Vector3f(kHalfPI, 0.5f, 0.0f), m);
    Vector3f e;
    EXPECT_FALSE(MatrixToEuler(m, e));
    EXPECT_EQ(kHalfPI, e.x);
    EXPECT_EQ(0.0f, e.z);
}

TEST(Rotation, MatrixToQuaternionCoversEveryBranch)
{
    // Trace positive, and the three diagonal picks of the negative-trace path.
    const Quaternionf rotations[] = { AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.5f),
        AxisAngleToQuaternion(Vector3f(1, 0, 0), 3.0f), AxisAngleToQuaternion(Vector3f(0, 1, 0), 3.0f),
        AxisAngleToQuaternion(Vector3f(0, 0, 1), 3.0f), Normalize(Quaternionf(0.6f, 0.5f, 0.6f, 0.1f)) };
    for (const Quaternionf& q : rotations)
    {
        Matrix3x3f m;
        QuaternionToMatrix(q, m);
        Quaternionf back;
        MatrixToQuaternion(m, back);
        EXPECT_TRUE(CompareApproximately(q, back, 1e-5f));
        EXPECT_NEAR(1.0f, Dot(back, back), 1e-6f);
    }
}

TEST(Rotation, LookRotation)
{
    Matrix3x3f m = Matrix3x3f::zero;
    EXPECT_FALSE(LookRotationToMatrix(Vector3f(0, 2, 0), Vector3f(0, 1, 0), &m));
    EXPECT_TRUE(m.IsIdentity(0.0f));
    m = Matrix3x3f::zero;
    EXPECT_FALSE(LookRotationToMatrix(Vector3f(0, 0, 0), Vector3f(0, 1, 0), &m));
    EXPECT_TRUE(m.IsIdentity(0.0f));

    Quaternionf q(9, 9, 9, 9);
    EXPECT_FALSE(LookRotationToQuaternion(Vector3f(0, 1, 0), Vector3f(0, 1, 0), &q));
    EXPECT_EQ(Quaternionf(9, 9, 9, 9), q);
    ASSERT_TRUE(LookRotationToQuaternion(Vector3f(1, 0, 0), Vector3f(0, 1, 0), &q));
    EXPECT_TRUE(CompareApproximately(Vector3f(1, 0, 0), q * Vector3f(0, 0, 1), 1e-6f));
}

TEST(Rotation, FromToRotation)
{
    struct Case
    {
        Vector3f from, to;
    };
    const Case cases[] = { { Vector3f(1, 0, 0), Vector3f(0, 1, 0) }, { Vector3f(0, 0, 1), Vector3f(0, 0, -1) },
        { Vector3f(1, 0, 0), Vector3f(-1, 0, 0) }, { Vector3f(0, 1, 0), Vector3f(0, 1, 0) },
        { Normalize(Vector3f(1, 2, 3)), Normalize(Vector3f(-3, 1, 0.5f)) } };
    for (const Case& c : cases)
    {
        Quaternionf q = FromToQuaternion(c.from, c.to);
        EXPECT_TRUE(CompareApproximately(c.to, q * c.from, 1e-5f));
    }
    EXPECT_EQ(Quaternionf::identity(), FromToQuaternionSafe(Vector3f(0, 0, 0), Vector3f(1, 0, 0)));
    Quaternionf safe = FromToQuaternionSafe(Vector3f(5, 0, 0), Vector3f(0, 0, 3));
    EXPECT_TRUE(CompareApproximately(Vector3f(0, 0, 1), safe * Vector3f(1, 0, 0), 1e-5f));
}
