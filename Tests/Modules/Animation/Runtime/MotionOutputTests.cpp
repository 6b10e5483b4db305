#include "Modules/Animation/Runtime/MotionOutput.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kelvora::animation;
using math::_float4;
using math::trsX;

namespace
{
const float kPi = 3.14159265f;

void ExpectNear4(const _float4& expected, const _float4& actual, float tolerance, const char* what)
{
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_NEAR(expected[lane], actual[lane], tolerance) << what << " lane " << lane;
}

// The angle a rotation's vector length s stands for, by the arcsine approximation the motion output
// stores rotations with.
float ApproximateHalfAngle(float s)
{
    return 1.57046f - std::sqrt(1.0f - s) * (1.57046f - 0.202755f * s + 0.0472596f * s * s);
}

kelvora::human::HumanPoseMask FullMask()
{
    kelvora::human::HumanPoseMask mask;
    mask.set();
    return mask;
}

// An output with a distinct rotation, velocity and foot speeds.
MotionOutput MovingOutput(const _float4& q, const _float4& velocity, float footSpeed)
{
    MotionOutput output;
    output.m_MotionX = trsX(_float4(1.0f, 2.0f, 3.0f, 0.0f), q, math::float4One());
    output.m_Velocity = velocity;
    output.m_AngularVelocity = velocity * math::_float1(0.5f);
    output.m_GravityWeight = 1.0f;
    output.m_PivotWeightRate = 1.0f;
    output.m_LeftFootSpeedT = footSpeed;
    output.m_RightFootSpeedQ = 2.0f * footSpeed;
    return output;
}

TEST(MotionOutputTest, OppositeHemisphereRotationsAtHalfWeightEachBlendToTheFirst)
{
    const _float4 q = math::normalize(_float4(0.1f, 0.7f, 0.0f, 0.7f));
    MotionOutput a = MovingOutput(q, math::float4Zero(), 0.0f);
    MotionOutput b = MovingOutput(-q, math::float4Zero(), 0.0f);
    MotionOutput mixed;
    float weightSum = 0.0f;
    MotionOutputBlendBegin(mixed, true, false);
    for (const MotionOutput* input : { &a, &b })
    {
        MotionOutputBlendNode(mixed, *input, 0.5f, true, false, FullMask());
        weightSum += 0.5f;
    }
    MotionOutputBlendEnd(mixed, true, false, FullMask(), weightSum);
    ExpectNear4(q, mixed.m_MotionX.q, 1e-5f, "rotation");
}

TEST(MotionOutputTest, AWeightSumBelowOneKeepsWeightedVelocitiesAndFillsRotationsWithIdentity)
{
    const _float4 q = math::normalize(_float4(0.0f, 0.6f, 0.0f, 0.8f));
    const MotionOutput input = MovingOutput(q, _float4(2.0f, 0.0f, 4.0f, 0.0f), 0.0f);
    MotionOutput mixed;
    float weightSum = 0.0f;
    MotionOutputBlendBegin(mixed, true, false);
    MotionOutputBlendNode(mixed, input, 0.4f, true, false, FullMask());
    weightSum += 0.4f;
    MotionOutputBlendEnd(mixed, true, false, FullMask(), weightSum);

    ExpectNear4(_float4(0.8f, 0.0f, 1.6f, 0.0f), mixed.m_Velocity, 1e-6f, "velocity");
    ExpectNear4(_float4(0.4f, 0.8f, 1.2f, 0.0f), mixed.m_MotionX.t, 1e-6f, "translation");
    ExpectNear4(math::normalize(q * math::_float1(0.4f) + _float4(0.0f, 0.0f, 0.0f, 0.6f)), mixed.m_MotionX.q, 1e-5f,
        "rotation");
    // The gravity weight is an average.
    EXPECT_NEAR(1.0f, mixed.m_GravityWeight, 1e-6f);
}

TEST(MotionOutputTest, FlagsAndMaskChooseThePartsThatAreCopied)
{
    const MotionOutput source
        = MovingOutput(math::normalize(_float4(0.0f, 1.0f, 0.0f, 1.0f)), _float4(1.0f, 0.0f, 0.0f, 0.0f), 3.0f);
    kelvora::human::HumanPoseMask noRoot = FullMask();
    noRoot.reset(0);
    struct Row
    {
        bool rootMotion;
        bool humanoid;
        bool rootBit;
        bool velocity;
        bool motionX;
        bool footSpeeds;
    };
    const Row rows[] = { { true, false, false, true, true, false }, { false, true, true, true, false, true },
        { false, true, false, false, false, true }, { false, false, true, false, false, false } };
    for (const Row& row : rows)
    {
        MotionOutput destination;
        MotionOutputCopy(destination, source, row.rootMotion, row.humanoid, row.rootBit ? FullMask() : noRoot);
        EXPECT_EQ(row.velocity, destination.m_Velocity.x == 1.0f) << row.rootMotion << row.humanoid << row.rootBit;
        EXPECT_EQ(row.motionX, destination.m_MotionX.t.x == 1.0f) << row.rootMotion << row.humanoid << row.rootBit;
        EXPECT_EQ(row.footSpeeds, destination.m_LeftFootSpeedT == 3.0f)
            << row.rootMotion << row.humanoid << row.rootBit;
    }
}

TEST(MotionOutputTest, FullOverrideLayersCopyAndFootSpeedsCombineByMaximum)
{
    const MotionOutput slow
        = MovingOutput(math::normalize(_float4(0.0f, 0.3f, 0.0f, 1.0f)), _float4(1.0f, 0.0f, 0.0f, 0.0f), 1.0f);
    const MotionOutput fast
        = MovingOutput(math::normalize(_float4(0.3f, 0.0f, 0.0f, 1.0f)), _float4(3.0f, 0.0f, 0.0f, 0.0f), 5.0f);

    MotionOutput layered = fast;
    MotionAddOverrideLayer(layered, slow, 1.0f, true, true, FullMask());
    ExpectNear4(slow.m_Velocity, layered.m_Velocity, 0.0f, "velocity");
    ExpectNear4(slow.m_MotionX.q, layered.m_MotionX.q, 0.0f, "rotation");
    EXPECT_EQ(1.0f, layered.m_LeftFootSpeedT);

    layered = fast;
    MotionAddOverrideLayer(layered, slow, 0.25f, true, true, FullMask());
    ExpectNear4(_float4(2.5f, 0.0f, 0.0f, 0.0f), layered.m_Velocity, 1e-6f, "velocity");
    EXPECT_EQ(5.0f, layered.m_LeftFootSpeedT);
    EXPECT_EQ(10.0f, layered.m_RightFootSpeedQ);

    MotionOutput mixed;
    float weightSum = 1.0f;
    MotionOutputBlendBegin(mixed, true, true);
    MotionOutputBlendNode(mixed, slow, 0.5f, true, true, FullMask());
    MotionOutputBlendNode(mixed, fast, 0.5f, true, true, FullMask());
    MotionOutputBlendEnd(mixed, true, true, FullMask(), weightSum);
    EXPECT_EQ(5.0f, mixed.m_LeftFootSpeedT);
}

TEST(MotionOutputTest, ClearKeepsFootSpeedsWhileBlendBeginZeroesThem)
{
    MotionOutput output = MovingOutput(_float4(0.0f, 0.0f, 0.0f, 1.0f), _float4(1.0f, 1.0f, 1.0f, 0.0f), 2.0f);
    output.m_DeltaTime = 0.5f;
    MotionOutputClear(output);
    EXPECT_EQ(2.0f, output.m_LeftFootSpeedT);
    EXPECT_EQ(0.0f, output.m_DeltaTime);
    EXPECT_EQ(0.0f, output.m_Velocity.x);
    EXPECT_EQ(0.0f, output.m_MotionX.t.x);
    EXPECT_EQ(1.0f, output.m_TargetX.q.w);
    MotionOutputBlendBegin(output, true, true);
    EXPECT_EQ(0.0f, output.m_LeftFootSpeedT);
    EXPECT_EQ(0.0f, output.m_TargetX.q.w);
}

TEST(MotionOutputTest, DeltasTravelAsVelocitiesOverTheDeltaTime)
{
    MotionOutput output;
    output.m_DeltaTime = 0.5f;
    // A half turn about y.
    MotionOutputSetDeltaRotation(output, _float4(0.0f, 1.0f, 0.0f, 0.0f));
    EXPECT_NEAR(2.0f * ApproximateHalfAngle(1.0f) / 0.5f, output.m_AngularVelocity.y, 1e-5f);
    EXPECT_NEAR(kPi / 0.5f, output.m_AngularVelocity.y, 3e-4f * kPi / 0.5f);
    EXPECT_EQ(0.0f, output.m_AngularVelocity.x);
    EXPECT_EQ(0.0f, output.m_AngularVelocity.w);

    const _float4 q = math::normalize(_float4(0.0f, 0.38f, 0.0f, 0.92f));
    MotionOutputSetDeltaTransform(output, trsX(_float4(1.0f, 0.0f, -2.0f, 0.0f), q, _float4(3.0f, 3.0f, 3.0f, 1.0f)));
    ExpectNear4(_float4(2.0f, 0.0f, -4.0f, 0.0f), output.m_Velocity, 1e-6f, "velocity");
    const trsX delta = MotionOutputGetDeltaTransform(output);
    ExpectNear4(_float4(1.0f, 0.0f, -2.0f, 0.0f), delta.t, 1e-6f, "delta position");
    const float half = ApproximateHalfAngle(q.y);
    ExpectNear4(_float4(0.0f, std::sin(half), 0.0f, std::cos(half)), delta.q, 1e-5f, "delta rotation");
    ExpectNear4(math::float4One(), delta.s, 0.0f, "delta scale");

    // A root at rest: the identity, even after normalisation, turns at exactly nothing.
    MotionOutputSetDeltaRotation(output, math::normalize(_float4(0.0f, 0.0f, 0.0f, 1.0f)));
    ExpectNear4(math::float4Zero(), output.m_AngularVelocity, 0.0f, "angular velocity at rest");

    // No time, no motion.
    output.m_DeltaTime = 0.0f;
    MotionOutputSetDeltaTransform(output, trsX(_float4(1.0f, 0.0f, 0.0f, 0.0f), q, math::float4One()));
    ExpectNear4(math::float4Zero(), output.m_Velocity, 0.0f, "velocity");
    ExpectNear4(math::float4Zero(), output.m_AngularVelocity, 0.0f, "angular velocity");
    ExpectNear4(_float4(0.0f, 0.0f, 0.0f, 1.0f), MotionOutputGetDeltaRotation(output), 0.0f, "identity");
}
} // namespace
