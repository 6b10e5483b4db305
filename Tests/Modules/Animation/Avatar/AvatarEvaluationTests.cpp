#include "Modules/Animation/Avatar/AvatarEvaluation.h"
#include "Modules/Animation/Humanoid/HumanPose.h"
#include "Tests/Modules/Animation/Humanoid/HumanoidTestSupport.h"
#include "Tests/Modules/Animation/HumanoidFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

using namespace kelvora;
using namespace kelvora::animation;
using math::_float4;
using math::trsX;

namespace
{
// The shared humanoid T-pose as an avatar, with its per-object records.
class AvatarEvaluationTest : public HumanoidRecordTest
{
protected:
    void SetUp() override
    {
        HumanoidRecordTest::SetUp();
        m_Humanoid = new HumanoidTPose(m_Allocator);
        m_Constant = CreateAvatarConstant(m_Humanoid->skeleton, m_Humanoid->localPose, m_Humanoid->localPose,
            m_Humanoid->human, nullptr, -1, math::trsX(), m_Allocator);
        m_Input = CreateAvatarInput(m_Constant, m_Allocator);
        m_Memory = CreateAvatarMemory(m_Constant, m_Allocator);
        m_Workspace = CreateAvatarWorkspace(m_Constant, m_Allocator);
        m_Output = CreateAvatarOutput(m_Constant, true, true, m_Allocator);
        m_Input->m_DeltaTime = 0.1f;
    }
    void TearDown() override
    {
        DestroyAvatarOutput(m_Output, m_Allocator);
        DestroyAvatarWorkspace(m_Workspace, m_Allocator);
        DestroyAvatarMemory(m_Memory, m_Allocator);
        DestroyAvatarInput(m_Input, m_Allocator);
        DestroyAvatarConstant(m_Constant, m_Allocator);
        delete m_Humanoid;
        HumanoidRecordTest::TearDown();
    }

    // Feet of the pose and of the previous frame at the given x, one second of motion.
    void PlaceFeet(float leftNow, float rightNow, float gravityWeight)
    {
        MotionOutput& motion = *m_Output->m_MotionOutput;
        motion.m_DeltaTime = 1.0f;
        motion.m_GravityWeight = gravityWeight;
        motion.m_PrevLeftFootX.t = _float4(-0.1f, 0.0f, 0.0f, 0.0f);
        motion.m_PrevRightFootX.t = _float4(0.1f, 0.0f, 0.0f, 0.0f);
        m_Output->m_HumanPoseOutput->m_GoalArray[human::kLeftFootGoal].m_X.t = _float4(leftNow, 0.0f, 0.0f, 0.0f);
        m_Output->m_HumanPoseOutput->m_GoalArray[human::kRightFootGoal].m_X.t = _float4(rightNow, 0.0f, 0.0f, 0.0f);
    }

    HumanoidTPose* m_Humanoid = nullptr;
    AvatarConstant* m_Constant = nullptr;
    AvatarInput* m_Input = nullptr;
    AvatarMemory* m_Memory = nullptr;
    AvatarWorkspace* m_Workspace = nullptr;
    AvatarOutput* m_Output = nullptr;
};

TEST(AvatarMemoryLayoutTest, TheMemoryBlobKeepsItsStoredLayout)
{
    EXPECT_EQ(168u, sizeof(AvatarMemory));
    EXPECT_EQ(144u, offsetof(AvatarMemory, m_Pivot));
    EXPECT_EQ(160u, offsetof(AvatarMemory, m_PivotWeight));
    EXPECT_EQ(164u, offsetof(AvatarMemory, m_FirstEval));
    AvatarMemory fresh;
    EXPECT_EQ(0.5f, fresh.m_PivotWeight);
    EXPECT_EQ(1, fresh.m_FirstEval);
}

TEST_F(AvatarEvaluationTest, ThePivotWeightLeansTowardsTheStillerFootByTheGravityWeight)
{
    struct Row
    {
        float leftNow;
        float rightNow;
        float gravityWeight;
        float expected;
    };
    // The left foot moves 0.3 and the right 0.1 in a second.
    const Row rows[] = { { -0.1f, 0.1f, 1.0f, 0.5f }, { 0.2f, 0.2f, 1.0f, 0.75f }, { 0.2f, 0.2f, 0.0f, 0.5f },
        { 0.2f, 0.2f, 0.5f, 0.625f } };
    for (const Row& row : rows)
    {
        PlaceFeet(row.leftNow, row.rightNow, row.gravityWeight);
        EvaluateAvatarDX(m_Constant, m_Input, m_Memory, m_Workspace, m_Output);
        EXPECT_NEAR(row.expected, m_Memory->m_PivotWeight, 1e-6f) << row.leftNow << " " << row.gravityWeight;
        EXPECT_NEAR(row.leftNow + row.expected * (row.rightNow - row.leftNow), m_Memory->m_Pivot.x, 1e-6f);
    }
}

TEST_F(AvatarEvaluationTest, OnlyFramesAfterTheFirstAreShiftedOntoTheLastPivot)
{
    PlaceFeet(-0.1f, 0.1f, 1.0f);
    m_Memory->m_Pivot = _float4(0.5f, 0.0f, 0.0f, 0.0f);
    EvaluateAvatarDX(m_Constant, m_Input, m_Memory, m_Workspace, m_Output);
    EXPECT_EQ(0.0f, m_Output->m_MotionOutput->m_Velocity.x) << "the first frame applies no correction";

    m_Memory->m_FirstEval = 0;
    m_Memory->m_Pivot = _float4(0.5f, 0.0f, 0.0f, 0.0f);
    EvaluateAvatarDX(m_Constant, m_Input, m_Memory, m_Workspace, m_Output);
    // Last frame's pivot 0.5 against this frame's 0: the body moves 0.5 in the second.
    EXPECT_NEAR(0.5f, m_Output->m_MotionOutput->m_Velocity.x, 1e-5f);
    EXPECT_NEAR(0.5f * m_Humanoid->human->m_Scale, m_Workspace->m_BodyX.t.x, 1e-5f);
}

TEST_F(AvatarEvaluationTest, RetargetingClearsIKWeightsAndFeetIKSetsTheFeet)
{
    human::HumanPose& pose = *m_Output->m_HumanPoseOutput;
    for (human::HumanGoal& goal : pose.m_GoalArray)
        goal.m_WeightT = goal.m_WeightR = goal.m_HintWeightT = 0.7f;
    pose.m_LookAtWeight = _float4(1.0f, 1.0f, 1.0f, 1.0f);
    EvaluateAvatarRetarget(m_Constant, m_Input, m_Output, m_Memory, m_Workspace, true);
    for (const human::HumanGoal& goal : pose.m_GoalArray)
    {
        EXPECT_EQ(0.0f, goal.m_WeightT);
        EXPECT_EQ(0.0f, goal.m_WeightR);
        EXPECT_EQ(0.0f, goal.m_HintWeightT);
    }
    EXPECT_EQ(0.0f, pose.m_LookAtWeight.w);

    m_Input->m_IKOnFeet = true;
    EvaluateAvatarRetarget(m_Constant, m_Input, m_Output, m_Memory, m_Workspace, true);
    for (int g : { human::kLeftFootGoal, human::kRightFootGoal })
    {
        EXPECT_EQ(1.0f, pose.m_GoalArray[g].m_WeightT);
        EXPECT_EQ(1.0f, pose.m_GoalArray[g].m_WeightR);
    }
    EXPECT_EQ(0.0f, pose.m_GoalArray[human::kLeftHandGoal].m_WeightT);
}

TEST_F(AvatarEvaluationTest, ASlowSpeedLimitLocksAStabilisedFootToItsLastPlace)
{
    m_Input->m_StabilizeFeet = true;
    m_Memory->m_FirstEval = 0;
    m_Memory->m_LeftFootX.t = _float4(0.0f, 0.0f, 0.0f, 0.0f);
    human::HumanGoal& goal = m_Output->m_HumanPoseOutput->m_GoalArray[human::kLeftFootGoal];
    struct Row
    {
        float limit;
        float expectedX;
    };
    // The goal moved 0.5 in 0.1 s (5 per second): a limit of 0.1 locks it, 2 doubles to 4.
    const Row rows[] = { { 0.1f, 0.0f }, { 2.0f, 0.4f }, { 0.5f, 0.05f } };
    for (const Row& row : rows)
    {
        m_Memory->m_LeftFootX = trsX();
        goal.m_X = trsX(_float4(0.5f, 0.0f, 0.0f, 0.0f), math::quatIdentity(), math::float4One());
        m_Output->m_MotionOutput->m_LeftFootSpeedT = row.limit;
        SetIKOnFeet(true, m_Constant, m_Input, m_Memory, m_Workspace, m_Output);
        EXPECT_NEAR(row.expectedX, goal.m_X.t.x, 1e-5f) << row.limit;
        EXPECT_NEAR(row.expectedX, m_Memory->m_LeftFootX.t.x, 1e-5f) << row.limit;
    }
}

TEST_F(AvatarEvaluationTest, TheEndStepKeepsTheHipsWhereTheHumanPosePutThem)
{
    human::HumanPose& pose = *m_Output->m_HumanPoseOutput;
    human::HumanPoseClear(pose);
    pose.m_RootX.t = _float4(0.0f, 1.0f, 0.0f, 0.0f);
    human::HumanPoseCopy(*m_Output->m_HumanPoseBaseOutput, pose, false);
    m_Memory->m_AvatarX.t = _float4(2.0f, 0.0f, 3.0f, 0.0f);
    EvaluateAvatarRetarget(m_Constant, m_Input, m_Output, m_Memory, m_Workspace, true);
    EvaluateAvatarIK(m_Constant, m_Input, m_Output, m_Memory, m_Workspace, false);
    EvaluateAvatarEnd(m_Constant, m_Input, m_Output, m_Memory, m_Workspace);

    skeleton::SkeletonPose* world = skeleton::CreateSkeletonPose<math::trsX>(m_Humanoid->skeleton, m_Allocator);
    skeleton::SkeletonPoseComputeGlobal(m_Humanoid->skeleton, m_Output->m_SkeletonPoseOutput, world);
    const int hips = m_Humanoid->BoneNode(human::kHips);
    skeleton::SkeletonPose* bodyWorld
        = skeleton::CreateSkeletonPose<math::trsX>(m_Humanoid->human->m_Skeleton.Get(), m_Allocator);
    skeleton::SkeletonPoseComputeGlobal(
        m_Humanoid->human->m_Skeleton.Get(), m_Workspace->m_BodySkeletonPoseLocal, bodyWorld);
    EXPECT_TRUE(HumanoidTrsNear(bodyWorld->m_X.Get()[1], world->m_X.Get()[hips], 1e-4));
    skeleton::DestroySkeletonPose(bodyWorld, m_Allocator);
    skeleton::DestroySkeletonPose(world, m_Allocator);
}

TEST_F(AvatarEvaluationTest, AnOptimisedHierarchyGetsTheSamePoseInAffineForm)
{
    human::HumanPose& pose = *m_Output->m_HumanPoseOutput;
    human::HumanPoseClear(pose);
    pose.m_RootX.t = _float4(0.0f, 1.0f, 0.0f, 0.0f);
    pose.m_RootX.q = _float4(0.0f, std::sin(0.3f), 0.0f, std::cos(0.3f));
    human::HumanPoseCopy(*m_Output->m_HumanPoseBaseOutput, pose, false);
    m_Memory->m_AvatarX.t = _float4(2.0f, 0.0f, 3.0f, 0.0f);
    m_Memory->m_AvatarX.q = _float4(0.0f, std::sin(-0.2f), 0.0f, std::cos(-0.2f));
    EvaluateAvatarRetarget(m_Constant, m_Input, m_Output, m_Memory, m_Workspace, true);
    EvaluateAvatarIK(m_Constant, m_Input, m_Output, m_Memory, m_Workspace, false);
    EvaluateAvatarEnd(m_Constant, m_Input, m_Output, m_Memory, m_Workspace);

    AvatarOutput* optimised = CreateAvatarOutput(m_Constant, false, true, m_Allocator);
    ASSERT_NE(nullptr, optimised->m_SkeletonPoseAffineOutput);
    ASSERT_EQ(nullptr, optimised->m_SkeletonPoseOutput);
    EvaluateAvatarEnd(m_Constant, m_Input, optimised, m_Memory, m_Workspace);
    const skeleton::SkeletonPose& expected = *m_Output->m_SkeletonPoseOutput;
    const skeleton::SkeletonPoseAffine& affine = *optimised->m_SkeletonPoseAffineOutput;
    ASSERT_EQ(expected.m_Count, affine.m_Count);
    for (uint32_t node = 0; node < expected.m_Count; ++node)
    {
        math::affineX want;
        math::convert(expected.m_X.Get()[node], want);
        const math::affineX& got = affine.m_X.Get()[node];
        EXPECT_TRUE(HumanoidFloat4Near(want.c0, got.c0, 1e-4)) << "node " << node;
        EXPECT_TRUE(HumanoidFloat4Near(want.c1, got.c1, 1e-4)) << "node " << node;
        EXPECT_TRUE(HumanoidFloat4Near(want.c2, got.c2, 1e-4)) << "node " << node;
        EXPECT_TRUE(HumanoidFloat4Near(want.t, got.t, 1e-4)) << "node " << node;
    }
    DestroyAvatarOutput(optimised, m_Allocator);
}
} // namespace
