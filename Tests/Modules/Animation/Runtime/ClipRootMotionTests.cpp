#include "Modules/Animation/Runtime/ClipRootMotion.h"
#include "Tests/Modules/Animation/Humanoid/HumanoidTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kelvora::animation;
using math::_float4;
using math::trsX;

namespace
{
// A one-second clip of two frames whose root (or motion) moves from x = 0 to x = 1, with its
// start and stop values filled as the builder fills them.
class ClipRootMotionTest : public HumanoidRecordTest
{
protected:
    void SetUp() override
    {
        HumanoidRecordTest::SetUp();
        m_Clip = CreateClipSimple(m_Allocator);
        CreateDenseClip(m_Clip->m_DenseClip, 1, 0.0f, 1.0f, 1.0f, m_Allocator);
        const float frames[2] = { 0.0f, 1.0f };
        std::copy(frames, frames + 2, m_Clip->m_DenseClip.m_SampleArray.Get());
        m_Constant = CreateClipMuscleConstant(m_Clip, m_Allocator);
        m_Constant->m_IndexArray[kRootCurveStart] = 0;
        m_Constant->m_LoopTime = true;
        InitClipMuscleDeltaValues(*m_Constant);
        m_Memory = CreateClipMemory(m_Clip, m_Allocator);
    }
    void TearDown() override
    {
        DestroyClipMemory(m_Memory, m_Allocator);
        DestroyClipMuscleConstant(m_Constant, m_Allocator);
        DestroyClip(m_Clip, m_Allocator);
        HumanoidRecordTest::TearDown();
    }

    // The root motion from previous to current normalized time, as the position moved.
    MotionOutput Step(float previous, float current, float speed = 1.0f)
    {
        ClipMuscleInput input;
        input.m_PreviousTime = previous;
        input.m_Time = current;
        input.m_Speed = speed;
        MotionOutput output;
        EvaluateClipRootMotionDeltaX(*m_Constant, input, output, *m_Memory);
        return output;
    }
    float MovedX(float previous, float current) { return MotionOutputGetDeltaPosition(Step(previous, current)).x; }

    Clip* m_Clip = nullptr;
    ClipMuscleConstant* m_Constant = nullptr;
    ClipMemory* m_Memory = nullptr;
};

TEST(ClipRootMotionPowerTest, APowerMultipliesTheTransformThatManyTimes)
{
    const trsX step(_float4(1.0f, 0.0f, 0.5f, 0.0f), math::quatIdentity(), math::float4One());
    for (int n = 0; n <= 4; ++n)
    {
        const trsX power = xformPow(step, n);
        EXPECT_FLOAT_EQ(float(n), power.t.x) << n;
        EXPECT_FLOAT_EQ(0.5f * float(n), power.t.z) << n;
    }
}

TEST_F(ClipRootMotionTest, CrossingLoopEndsCountsEachWholeLoopOnce)
{
    // Once: 0.1 to the stop, then 0.1 from the start.
    EXPECT_NEAR(0.2f, MovedX(0.9f, 1.1f), 1e-5f);
    const MotionOutput once = Step(0.9f, 1.1f);
    EXPECT_NEAR(0.2f, once.m_DeltaTime, 1e-6f);
    EXPECT_NEAR(1.0f, once.m_Velocity.x, 1e-4f);
    EXPECT_NEAR(0.1f, once.m_MotionX.t.x, 1e-5f);
    EXPECT_NEAR(1.0f, once.m_MotionStopX.t.x, 1e-6f);

    // Two ends hold one whole loop between them.
    EXPECT_NEAR(1.2f, MovedX(0.9f, 2.1f), 1e-5f);

    // A frame over three loop ends moves as far as the short frames it stands for.
    float stepped = 0.0f;
    for (int i = 0; i < 22; ++i)
        stepped += MovedX(0.9f + 0.1f * float(i), 0.9f + 0.1f * float(i + 1));
    EXPECT_NEAR(stepped, MovedX(0.9f, 3.1f), 1e-4f);
    EXPECT_NEAR(2.2f, MovedX(0.9f, 3.1f), 1e-4f);
}

TEST_F(ClipRootMotionTest, ReversePlaybackAcrossTheStartRunsTheLoopBackwards)
{
    // Played backwards, normalized time 0.9 to 1.1 runs the clip from 0.1 down past its start.
    const MotionOutput backwards = Step(0.9f, 1.1f, -1.0f);
    EXPECT_NEAR(-0.2f, MotionOutputGetDeltaPosition(backwards).x, 1e-5f);
}

TEST_F(ClipRootMotionTest, WithoutMotionOrStillTimeThereIsNoVelocity)
{
    m_Constant->m_LoopTime = false;
    const MotionOutput still = Step(0.4f, 0.4f);
    EXPECT_TRUE(HumanoidFloat4Near(math::float4Zero(), still.m_Velocity, 0.0));
    EXPECT_TRUE(HumanoidFloat4Near(math::float4Zero(), still.m_AngularVelocity, 0.0));

    m_Constant->m_IndexArray[kRootCurveStart] = -1;
    MotionOutput none = Step(0.2f, 0.6f);
    EXPECT_TRUE(HumanoidFloat4Near(math::float4Zero(), none.m_Velocity, 0.0));
    EXPECT_TRUE(HumanoidTrsNear(math::trsIdentity(), none.m_MotionX, 0.0));
}

TEST_F(ClipRootMotionTest, BakeOptionsTurnAndPinTheDerivedMotion)
{
    m_Constant->m_LoopTime = false;
    m_Constant->m_OrientationOffsetY = 90.0f;
    const MotionOutput turned = Step(0.0f, 0.5f);
    EXPECT_TRUE(HumanoidRotationNear(_float4(0.0f, 0.70710677f, 0.0f, 0.70710677f), turned.m_MotionX.q, 2e-4));
    EXPECT_NEAR(0.5f, turned.m_MotionX.t.x, 1e-6f) << "translations are not rotated";

    m_Constant->m_OrientationOffsetY = 0.0f;
    m_Constant->m_LoopBlendPositionXZ = true;
    EXPECT_NEAR(0.0f, Step(0.0f, 0.5f).m_Velocity.x, 1e-6f);
    InitClipMuscleAverageSpeed(*m_Constant, 20);
    EXPECT_EQ(0.0f, m_Constant->m_AverageSpeed.x);

    m_Constant->m_LoopBlendPositionXZ = false;
    InitClipMuscleAverageSpeed(*m_Constant, 20);
    EXPECT_NEAR(1.0f, m_Constant->m_AverageSpeed.x, 1e-5f);
    EXPECT_EQ(0.0f, m_Constant->m_AverageSpeed.w);

    // A clip without length has no speed.
    m_Constant->m_StopTime = m_Constant->m_StartTime;
    InitClipMuscleAverageSpeed(*m_Constant, 20);
    EXPECT_EQ(0.0f, m_Constant->m_AverageSpeed.x);
    EXPECT_EQ(0.0f, m_Constant->m_AverageAngularSpeed);
}

TEST_F(ClipRootMotionTest, ThePreviousTimeSamplesAreRaw)
{
    m_Constant->m_OrientationOffsetY = 90.0f;
    ClipMuscleInput input;
    input.m_PreviousTime = 0.25f;
    input.m_Time = 0.5f;
    MotionOutput output;
    EvaluateClipMusclePrevTime(*m_Constant, input, output, *m_Memory);
    EXPECT_NEAR(0.25f, output.m_PrevRootX.t.x, 1e-6f);
    EXPECT_TRUE(HumanoidFloat4Near(math::quatIdentity(), output.m_PrevRootX.q, 0.0));
    EXPECT_TRUE(HumanoidTrsNear(math::trsIdentity(), output.m_PrevMotionX, 0.0));
}
} // namespace
