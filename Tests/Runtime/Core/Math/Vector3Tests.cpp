#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Tests/Runtime/Core/Math/RecordingTransfer.h"

#include <gtest/gtest.h>

#include <limits>

TEST(Vector3f, DotAndSqrMagnitudeAddZLast)
{
    // x*x = y*y = 2^-24 and z*z = 1: the two small terms first make 2^-23, which survives the addition of
    // 1; added one at a time to 1 each would round away.
    float tiny = std::ldexp(1.0f, -12);
    Vector3f v(tiny, tiny, 1.0f);
    const float expected = 1.0f + std::ldexp(1.0f, -23);
    EXPECT_EQ(expected, SqrMagnitude(v));
    EXPECT_EQ(expected, Dot(v, v));
}

TEST(Vector3f, NormalizeSafeFallsBackAtOrBelowEpsilon)
{
    Vector3f fallback(7, 8, 9);
    EXPECT_EQ(fallback, NormalizeSafe(Vector3f(0.00001f, 0, 0), fallback));
    EXPECT_EQ(Vector3f(1, 0, 0), NormalizeSafe(Vector3f(0.00002f, 0, 0), fallback));
    EXPECT_EQ(Vector2f(7, 8), NormalizeSafe(Vector2f(0, 0), Vector2f(7, 8)));
}

TEST(Vector3f, ScalarGuards)
{
    EXPECT_EQ(0.0f, FastInvSqrt(0.0f));
    EXPECT_EQ(0.5f, FastInvSqrt(4.0f));
    EXPECT_EQ(0.0f, InverseSafe(0.00001f));
    EXPECT_EQ(Vector3f(0.5f, 0, -0.25f), InverseSafe(Vector3f(2, 0, -4)));
    EXPECT_FALSE(IsFinite(Vector3f(0, std::numeric_limits<float>::quiet_NaN(), 0)));
    EXPECT_FALSE(IsFinite(Vector3f(0, 0, -std::numeric_limits<float>::infinity())));
    EXPECT_TRUE(IsFinite(Vector3f(std::numeric_limits<float>::max(), 0, 0)));
}

TEST(Vector3f, NormalizeRobust)
{
    struct Case
    {
        Vector3f input;
        Vector3f expected;
        float reciprocal;
    };
    const Case cases[] = {
        { Vector3f(1e-6f, 0, 0), Vector3f(0, 1, 0), 0.0f }, // everything below the noise floor
        { Vector3f(0, 0, 0), Vector3f(0, 1, 0), 0.0f },
        { Vector3f(0, -4, 0), Vector3f(0, -1, 0), 0.25f },
        { Vector3f(1e-30f, 1e-30f, 1e-30f), Vector3f(0, 1, 0), 0.0f },
        { Vector3f(0, 0, 1e30f), Vector3f(0, 0, 1), 1e-30f },
    };
    for (const Case& c : cases)
    {
        float reciprocal = -1;
        Vector3f result = NormalizeRobust(c.input, reciprocal);
        EXPECT_TRUE(CompareApproximately(c.expected, result, 1e-6f))
            << c.input.x << " " << c.input.y << " " << c.input.z;
        EXPECT_FLOAT_EQ(c.reciprocal, reciprocal);
    }

    // On a tie x wins: picked component s = 1/sqrt(2) exactly as InvSqrt gives it, the other a * s.
    float reciprocal;
    Vector3f tie = NormalizeRobust(Vector3f(3, 3, 0), reciprocal);
    float s = InvSqrt(2.0f);
    EXPECT_EQ(s, tie.x);
    EXPECT_EQ(s, tie.y);
    EXPECT_EQ(s / 3.0f, reciprocal);
    // Huge components would overflow a plain normalisation.
    Vector3f huge = NormalizeRobust(Vector3f(3e38f, 3e38f, 0));
    EXPECT_TRUE(IsFinite(huge));
    EXPECT_NEAR(1.0f, Magnitude(huge), 1e-6f);
}

TEST(Vector3f, OrthoNormalizeTwoVectorsReplacesParallelB)
{
    Vector3f a(0, 0, 2);
    Vector3f b(0, 0, 5);
    OrthoNormalize(&a, &b);
    EXPECT_EQ(Vector3f(0, 0, 1), a);
    EXPECT_EQ(OrthoNormalVectorFast(a), b);
    EXPECT_NEAR(0.0f, Dot(a, b), 1e-7f);

    Vector3f zeroA(0, 0, 0);
    Vector3f b2(0, 3, 0);
    OrthoNormalize(&zeroA, &b2);
    EXPECT_EQ(Vector3f(1, 0, 0), zeroA);
    EXPECT_EQ(Vector3f(0, 1, 0), b2);
}

TEST(Vector3f, OrthoNormalizeThreeVectorsGivesRightHandedBasisFromDegenerateC)
{
    Vector3f a(2, 0, 0), b(1, 3, 0), c(1, 1, 0); // c lies in the plane of a and b
    OrthoNormalize(&a, &b, &c);
    EXPECT_EQ(Vector3f(1, 0, 0), a);
    EXPECT_TRUE(CompareApproximately(Vector3f(0, 1, 0), b, 1e-6f));
    EXPECT_TRUE(CompareApproximately(Vector3f(0, 0, 1), c, 1e-6f));
}

TEST(Vector3f, MoveTowards)
{
    EXPECT_EQ(Vector3f(3, 0, 0), MoveTowards(Vector3f(0, 0, 0), Vector3f(3, 0, 0), 3.0f));
    EXPECT_EQ(Vector3f(1, 0, 0), MoveTowards(Vector3f(0, 0, 0), Vector3f(3, 0, 0), 1.0f));
    EXPECT_EQ(Vector3f(0, 0, 0), MoveTowards(Vector3f(0, 0, 0), Vector3f(3, 0, 0), 0.0f));
}

TEST(Vector3f, RotateTowardsOppositeVectorsIsNotLimitedToHalfATurn)
{
    Vector3f a(1, 0, 0);
    Vector3f axis = OrthoNormalVectorFast(a); // (0, 1, 0)
    Vector3f result = RotateTowards(a, Vector3f(-1, 0, 0), 4.0f, 0.0f);
    // A rotation of 4 rad about +y takes (1, 0, 0) to (cos 4, 0, -sin 4).
    EXPECT_EQ(Vector3f(0, 1, 0), axis);
    EXPECT_TRUE(CompareApproximately(Vector3f(std::cos(4.0f), 0, -std::sin(4.0f)), result, 1e-6f));

    // The length steps by at most the allowed change.
    Vector3f grown = RotateTowards(Vector3f(1, 0, 0), Vector3f(0, 5, 0), 10.0f, 1.0f);
    EXPECT_TRUE(CompareApproximately(Vector3f(0, 2, 0), grown, 1e-5f));
}

TEST(Vector3f, SlerpKeepsInterpolatedLength)
{
    Vector3f half = Slerp(Vector3f(2, 0, 0), Vector3f(0, 4, 0), 0.5f);
    EXPECT_TRUE(CompareApproximately(Vector3f(3 * 0.70710677f, 3 * 0.70710677f, 0), half, 1e-5f));
    // Zero-length input falls back to the linear blend.
    EXPECT_EQ(Vector3f(0.5f, 0, 0), Slerp(Vector3f(0, 0, 0), Vector3f(1, 0, 0), 0.5f));
}

TEST(Vector3f, ScalarHelpers)
{
    EXPECT_FLOAT_EQ(0.5f, Repeat(2.5f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(0.75f, Repeat(-0.25f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(0.5f, PingPong(1.5f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(0.25f, PingPong(2.25f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(1.5f, PingPong(2.5f, 1.0f, 2.0f));
    EXPECT_EQ(0.5f, SmoothStep(0, 1, 0.5f));
    EXPECT_EQ(10.0f, SmoothStep(0, 10, 3.0f));

    Vector3f e(-0.00005f, -0.001f, 6.2831f);
    MakePositive(e);
    EXPECT_EQ(-0.00005f, e.x);
    EXPECT_EQ(-0.001f + kTwoPI, e.y);
    EXPECT_EQ(6.2831f - kTwoPI, e.z);
}

TEST(Vector2f, AngleClampsRoundingOutsideTheCosineDomain)
{
    Vector2f v(0.1f, 0.7f);
    EXPECT_EQ(0.0f, Angle(v, v * 3.0f));
    EXPECT_FLOAT_EQ(kPI, Angle(Vector2f(1, 0), Vector2f(-2, 0)));
}

TEST(Vector3f, SerializedFieldNames)
{
    RecordingTransfer transfer;
    Vector3f v(1, 2, 3);
    transfer.Transfer(v, "v");
    EXPECT_EQ((std::vector<std::string> { "v:Vector3f", "x:float", "y:float", "z:float" }), transfer.fields);

    RecordingTransfer t2;
    Vector2f v2(1, 2);
    Vector4f v4(1, 2, 3, 4);
    t2.Transfer(v2, "a");
    t2.Transfer(v4, "b");
    EXPECT_EQ((std::vector<std::string> {
                  "a:Vector2f", "x:float", "y:float", "b:Vector4f", "x:float", "y:float", "z:float", "w:float" }),
        t2.fields);
    EXPECT_EQ(0, t2.version);
}
