#include "Modules/Animation/Humanoid/FullBodyIK.h"
#include "Modules/Animation/Humanoid/HumanBody.h"
#include "Tests/Modules/Animation/Humanoid/HumanoidTestSupport.h"
#include "Tests/Modules/Animation/HumanoidFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace kelvora
{
namespace human
{
namespace
{
using math::_float4;
using math::trsX;
} // namespace

class FullBodyIKTest : public HumanoidRecordTest
{
protected:
    void SetUp() override
    {
        HumanoidRecordTest::SetUp();
        m_Body.reset(new HumanoidTPose(m_Allocator));
        m_Local = skeleton::CreateSkeletonPose<trsX>(m_Body->skeleton, m_Allocator);
        m_Global = skeleton::CreateSkeletonPose<trsX>(m_Body->skeleton, m_Allocator);
        m_Scratch = skeleton::CreateSkeletonPose<trsX>(m_Body->skeleton, m_Allocator);
        m_Pose = m_Allocator.Construct<HumanPose>(8);
        Reset();
    }
    void TearDown() override
    {
        m_Allocator.Deallocate(m_Pose);
        skeleton::DestroySkeletonPose(m_Local, m_Allocator);
        skeleton::DestroySkeletonPose(m_Global, m_Allocator);
        skeleton::DestroySkeletonPose(m_Scratch, m_Allocator);
        m_Body.reset();
        HumanoidRecordTest::TearDown();
    }
    void Reset()
    {
        skeleton::SkeletonPoseCopy(m_Body->localPose, m_Local);
        skeleton::SkeletonPoseComputeGlobal(m_Body->skeleton, m_Local, m_Global);
    }
    const skeleton::SkeletonPose* Globals()
    {
        skeleton::SkeletonPoseComputeGlobal(m_Body->skeleton, m_Local, m_Scratch);
        return m_Scratch;
    }
    _float4 At(int bone) { return Globals()->m_X[uint32_t(m_Body->BoneNode(bone))].t; }

    std::unique_ptr<HumanoidTPose> m_Body;
    skeleton::SkeletonPose* m_Local = nullptr;
    skeleton::SkeletonPose* m_Global = nullptr;
    skeleton::SkeletonPose* m_Scratch = nullptr;
    HumanPose* m_Pose = nullptr;
};

TEST(FullBodyMassTest, HierarchicMassAndPoseQuality)
{
    float mass[kLastBone];
    EXPECT_FLOAT_EQ(82.5f, ComputeHierarchicMass(kHips, mass));
    EXPECT_FLOAT_EQ(40.5f, mass[kSpine]);
    EXPECT_FLOAT_EQ(38.0f, mass[kChest]);
    EXPECT_FLOAT_EQ(1.0f, mass[kLeftFoot]);
    EXPECT_FLOAT_EQ(0.0f, mass[kJaw]);
    double weights = 0.0;
    for (int muscle = 0; muscle < kLastDoF; ++muscle)
        weights += mass[BoneFromMuscle(muscle)];
    EXPECT_NEAR(428.9, weights, 1e-3);

    HumanPose* pose = new HumanPose();
    EXPECT_FLOAT_EQ(1.0f, DeltaPoseQuality(*pose, 0.2f));
    for (float& value : pose->m_DoFArray)
        value = 0.25f;
    EXPECT_FLOAT_EQ(0.0f, DeltaPoseQuality(*pose, 0.2f));
    for (float& value : pose->m_DoFArray)
        value = 0.0f;
    pose->m_DoFArray[16] = 5.0f; // the jaw weighs nothing
    EXPECT_FLOAT_EQ(1.0f, DeltaPoseQuality(*pose, 0.2f));
    pose->m_DoFArray[0] = -0.1f; // spine at half the tolerance
    EXPECT_NEAR((428.9 - 0.5 * 40.5) / 428.9, DeltaPoseQuality(*pose, 0.2f), 1e-5);
    delete pose;
}

TEST_F(FullBodyIKTest, NoWeightsLeaveThePoseAlone)
{
    m_Pose->m_LookAtPosition = _float4(1, 1, 1, 0);
    for (HumanGoal& goal : m_Pose->m_GoalArray)
        goal.m_X.t = _float4(0.3f, 0.3f, 0.3f, 0);
    FullBodySolve(m_Body->human, m_Pose, m_Local, m_Global, m_Scratch);
    for (uint32_t i = 0; i < m_Local->m_Count; ++i)
        EXPECT_TRUE(HumanoidTrsNear(m_Body->localPose->m_X[i], m_Local->m_X[i], 0.0)) << i;
    EXPECT_TRUE(HumanoidFloat4Near(math::quatIdentity(),
        GetLookAtDeltaQ(_float4(0, 0, 0, 0), _float4(0, 0, 0, 0), math::quatIdentity(), _float4(0, 1, 0, 0),
            _float4(1, 0, 0, 0), 0.0f),
        1e-6));
    // A bone already looking at the target (along -Y) needs no turn.
    EXPECT_TRUE(HumanoidRotationNear(math::quatIdentity(),
        GetLookAtDeltaQ(_float4(0, 0, 0, 0), _float4(0, 0, 0, 0), math::quatIdentity(), _float4(0, 1, 0, 0),
            _float4(0, -2, 0, 0), 1.0f),
        1e-6));
}

TEST_F(FullBodyIKTest, FourGoalsAreReachedAndLookAtTurnsTheHead)
{
    const _float4 goals[kLastGoal] = { _float4(-0.15f, 0.25f, 0.25f, 0), _float4(0.2f, 0.2f, -0.1f, 0),
        _float4(-0.4f, 1.1f, 0.3f, 0), _float4(0.3f, 1.6f, 0.2f, 0) };
    for (int goal = 0; goal < kLastGoal; ++goal)
    {
        m_Pose->m_GoalArray[goal].m_X.t = goals[goal];
        m_Pose->m_GoalArray[goal].m_WeightT = 1.0f;
    }
    m_Pose->m_LookAtPosition = _float4(0.5f, 1.65f, 1.0f, 0);
    m_Pose->m_LookAtWeight = _float4(0.5f, 0.3f, 0.8f, 1.0f);
    FullBodySolve(m_Body->human, m_Pose, m_Local, m_Global, m_Scratch);
    for (int goal = 0; goal < kLastGoal; ++goal)
        EXPECT_LT(float(math::length(At(GetGoalBones(goal).m_End) - goals[goal])), 0.01f) << goal;
    // The head turned toward the target: its look (frame -Y) now has a +x and +z part.
    const int head = m_Body->BoneNode(kHead);
    const _float4 look
        = math::quatMulVec(AddAxis(m_Body->human, head, Globals()->m_X[uint32_t(head)].q), _float4(0, -1, 0, 0));
    EXPECT_GT(look.x, 0.05f);
    EXPECT_GT(look.z, 0.9f);
}

TEST_F(FullBodyIKTest, RotationGoalsAtFullWeightAreReachedExactly)
{
    const _float4 q = HumanoidToFloat4(HumanoidRefAxisAngle(0.6, 0.0, 0.8, 0.7));
    for (int goal : { kLeftHandGoal, kRightFootGoal })
    {
        Reset();
        HumanPoseClear(*m_Pose);
        m_Pose->m_GoalArray[goal].m_X.q = q;
        m_Pose->m_GoalArray[goal].m_WeightR = 1.0f;
        FullBodySolve(m_Body->human, m_Pose, m_Local, m_Global, m_Scratch);
        const int end = m_Body->BoneNode(GetGoalBones(goal).m_End);
        EXPECT_TRUE(HumanoidRotationNear(q, AddAxis(m_Body->human, end, Globals()->m_X[uint32_t(end)].q), 1e-5))
            << goal;
    }
}

TEST_F(FullBodyIKTest, TwistSolveKeepsTheHandsAndFeet)
{
    for (int bone : { kLeftLowerArm, kRightUpperArm, kLeftLowerLeg })
        m_Local->m_X[uint32_t(m_Body->BoneNode(bone))].q = math::normalize(math::quatMul(
            m_Local->m_X[uint32_t(m_Body->BoneNode(bone))].q, HumanoidToFloat4(HumanoidRefAxisAngle(0, 1, 0, 0.3))));
    _float4 before[4];
    const int ends[4] = { kLeftHand, kRightHand, kLeftFoot, kRightFoot };
    for (int i = 0; i < 4; ++i)
        before[i] = Globals()->m_X[uint32_t(m_Body->BoneNode(ends[i]))].q;
    TwistSolve(m_Body->human, m_Local, m_Global);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(HumanoidRotationNear(before[i], Globals()->m_X[uint32_t(m_Body->BoneNode(ends[i]))].q, 1e-5)) << i;
}
} // namespace human
} // namespace kelvora
