#include "Modules/Animation/Runtime/ClipMuscleEvaluation.h"
#include "Modules/Animation/Runtime/ClipRootMotion.h"
#include "Tests/Modules/Animation/Humanoid/HumanoidTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace kelvora::animation;
using math::_float4;
using math::trsX;

namespace
{
const int kFirstBodyMuscle = kBodyMuscleCurveStart;
const int kLeftFootTX = kGoalCurveStart;
const int kRightFootTX = kGoalCurveStart + 7;

// A one-second humanoid clip of two frames with curves: the first body muscle (0.25 to -0.75),
// the left foot's x (1 throughout) and the right foot's x (2 throughout).
class ClipMuscleEvaluationTest : public HumanoidRecordTest
{
protected:
    void SetUp() override
    {
        HumanoidRecordTest::SetUp();
        m_Clip = CreateClipSimple(m_Allocator);
        CreateDenseClip(m_Clip->m_DenseClip, 3, 0.0f, 1.0f, 1.0f, m_Allocator);
        const float frames[6] = { 0.25f, 1.0f, 2.0f, -0.75f, 1.0f, 2.0f };
        std::copy(frames, frames + 6, m_Clip->m_DenseClip.m_SampleArray.Get());
        m_Constant = CreateClipMuscleConstant(m_Clip, m_Allocator);
        m_Constant->m_IndexArray[kFirstBodyMuscle] = 0;
        m_Constant->m_IndexArray[kLeftFootTX] = 1;
        m_Constant->m_IndexArray[kRightFootTX] = 2;
        InitClipMuscleDeltaValues(*m_Constant);
        InitClipMuscleDeltaPose(*m_Constant);
        m_Memory = CreateClipMemory(m_Clip, m_Allocator);
    }
    void TearDown() override
    {
        DestroyClipMemory(m_Memory, m_Allocator);
        DestroyClipMuscleConstant(m_Constant, m_Allocator);
        DestroyClip(m_Clip, m_Allocator);
        HumanoidRecordTest::TearDown();
    }

    // The clip's values at clip time t, as the clip player samples them.
    std::vector<float> ValuesAt(float t)
    {
        std::vector<float> values(3);
        ClipInput clipInput;
        clipInput.m_Time = t;
        for (int i = 0; i < 3; ++i)
            values[i] = EvaluateClipAtIndex(*m_Clip, clipInput, *m_Memory, i);
        return values;
    }

    MotionOutput Evaluate(const ClipMuscleInput& input, const std::vector<float>& values)
    {
        MotionOutput output;
        EvaluateClipMusclePrevTime(*m_Constant, input, output, *m_Memory);
        EvaluateClipMuscle(*m_Constant, input, values.data(), output, m_Pose, *m_Memory);
        return output;
    }

    Clip* m_Clip = nullptr;
    ClipMuscleConstant* m_Constant = nullptr;
    ClipMemory* m_Memory = nullptr;
    kelvora::human::HumanPose m_Pose;
};

TEST_F(ClipMuscleEvaluationTest, LoopBlendPullsTheStopPoseOntoTheStartPose)
{
    m_Constant->m_LoopTime = true;
    m_Constant->m_LoopBlend = true;
    struct Row
    {
        float normalizedTime;
        float clipTime;
        float expected;
    };
    // At the loop's start nothing is added; just before its end the whole delta pose is.
    const Row rows[] = { { 0.0f, 0.0f, 0.25f }, { 0.5f, 0.5f, -0.25f + 0.5f }, { 0.99999f, 1.0f, 0.25f } };
    for (const Row& row : rows)
    {
        ClipMuscleInput input;
        input.m_PreviousTime = row.normalizedTime;
        input.m_Time = row.normalizedTime;
        Evaluate(input, ValuesAt(row.clipTime));
        EXPECT_NEAR(row.expected, m_Pose.m_DoFArray[0], 1e-4f) << row.normalizedTime;
    }
}

TEST_F(ClipMuscleEvaluationTest, AMirroredFootTargetSamplesTheOtherFoot)
{
    struct Row
    {
        bool clipMirror;
        bool inputMirror;
        float targetX;
    };
    // The right foot stands at x 2; mirrored, at -2. Mirroring twice cancels.
    const Row rows[] = { { false, false, 1.0f }, { false, true, -2.0f }, { true, false, -2.0f }, { true, true, 1.0f } };
    for (const Row& row : rows)
    {
        m_Constant->m_Mirror = row.clipMirror;
        ClipMuscleInput input;
        input.m_PreviousTime = 0.25f;
        input.m_Time = 0.5f;
        input.m_Mirror = row.inputMirror;
        input.m_TargetIndex = 2;
        input.m_TargetTime = 0.75f;
        const MotionOutput output = Evaluate(input, ValuesAt(0.5f));
        EXPECT_NEAR(row.targetX, output.m_TargetX.t.x, 1e-5f) << row.clipMirror << row.inputMirror;
    }
}

TEST_F(ClipMuscleEvaluationTest, TheTargetDefaultsToTheStop)
{
    ClipMuscleInput input;
    input.m_PreviousTime = 0.25f;
    input.m_Time = 0.5f;
    input.m_TargetIndex = 3;
    // At target time 1 the target goal is the right foot at the stop time.
    const MotionOutput output = Evaluate(input, ValuesAt(0.5f));
    EXPECT_NEAR(2.0f, output.m_TargetX.t.x, 1e-5f);
    // The pose's goals are placed by the root; without root curves the root is where it was.
    EXPECT_NEAR(1.0f, m_Pose.m_GoalArray[kelvora::human::kLeftFootGoal].m_X.t.x, 1e-6f);
    EXPECT_NEAR(1.0f, output.m_PivotWeightRate, 0.0f);
}

TEST_F(ClipMuscleEvaluationTest, StillFeetAndStillTimeHaveNoSpeed)
{
    ClipMuscleInput input;
    input.m_PreviousTime = 0.25f;
    input.m_Time = 0.5f;
    const MotionOutput moving = Evaluate(input, ValuesAt(0.5f));
    EXPECT_NEAR(0.25f, moving.m_DeltaTime, 1e-6f);
    EXPECT_NEAR(0.0f, moving.m_LeftFootSpeedT, 1e-5f) << "the feet do not move in this clip";

    input.m_Speed = 0.0f;
    const MotionOutput stopped = Evaluate(input, ValuesAt(0.5f));
    EXPECT_EQ(0.0f, stopped.m_DeltaTime);
    EXPECT_EQ(0.0f, stopped.m_RightFootSpeedQ);
    EXPECT_TRUE(HumanoidFloat4Near(math::float4Zero(), stopped.m_Velocity, 0.0));

    // Played backwards, time that went back gives a negative delta time.
    input.m_Speed = -2.0f;
    input.m_PreviousTime = 0.5f;
    input.m_Time = 0.25f;
    EXPECT_NEAR(-0.125f, Evaluate(input, ValuesAt(0.75f)).m_DeltaTime, 1e-6f);
}
} // namespace
