#include "Modules/Animation/Humanoid/HumanBoneFix.h"
#include "Modules/Animation/Humanoid/SkeletonDoF.h"
#include "Modules/Animation/Humanoid/SkeletonIK.h"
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

// The T-pose humanoid with a working pair of poses.
class HumanBoneFixTest : public HumanoidRecordTest
{
protected:
    void SetUp() override
    {
        HumanoidRecordTest::SetUp();
        m_Body.reset(new HumanoidTPose(m_Allocator));
        m_Local = skeleton::CreateSkeletonPose<trsX>(m_Body->skeleton, m_Allocator);
        m_Global = skeleton::CreateSkeletonPose<trsX>(m_Body->skeleton, m_Allocator);
        m_Check = skeleton::CreateSkeletonPose<trsX>(m_Body->skeleton, m_Allocator);
        skeleton::SkeletonPoseCopy(m_Body->localPose, m_Local);
    }
    void TearDown() override
    {
        skeleton::DestroySkeletonPose(m_Local, m_Allocator);
        skeleton::DestroySkeletonPose(m_Global, m_Allocator);
        skeleton::DestroySkeletonPose(m_Check, m_Allocator);
        m_Body.reset();
        HumanoidRecordTest::TearDown();
    }
    int Node(int bone) const { return m_Body->BoneNode(bone); }
    // Turns a bone's local rotation about an axis of its joint frame.
    void TurnInJointFrame(int bone, double ax, double ay, double az, double angle)
    {
        const skeleton::Skeleton* s = m_Body->skeleton;
        const math::Axes& axes = s->m_AxesArray[uint32_t(s->m_Node[Node(bone)].m_AxesId)];
        math::_float4& q = m_Local->m_X[uint32_t(Node(bone))].q;
        const _float4 qa = math::quatMul(
            skeleton::AxesJointRotation(axes, q), HumanoidToFloat4(HumanoidRefAxisAngle(ax, ay, az, angle)));
        q = skeleton::AxesLocalRotation(axes, qa);
    }
    // Global rotations of the whole working local pose, from the root.
    const skeleton::SkeletonPose* Globals()
    {
        skeleton::SkeletonPoseComputeGlobal(m_Body->skeleton, m_Local, m_Check);
        return m_Check;
    }
    _float4 BoneAxis(int bone, const skeleton::SkeletonPose* global)
    {
        const skeleton::Skeleton* s = m_Body->skeleton;
        return skeleton::AxesBoneAxis(
            s->m_AxesArray[uint32_t(s->m_Node[Node(bone)].m_AxesId)], global->m_X[uint32_t(Node(bone))].q);
    }

    std::unique_ptr<HumanoidTPose> m_Body;
    skeleton::SkeletonPose* m_Local = nullptr;
    skeleton::SkeletonPose* m_Global = nullptr;
    skeleton::SkeletonPose* m_Check = nullptr;
};

TEST_F(HumanBoneFixTest, TwistMovesIntoTheChildWhichKeepsItsGlobalRotation)
{
    // A forearm swing about its joint Y, which has no muscle (limits 0).
    TurnInJointFrame(kLeftLowerArm, 0, 1, 0, 0.4);
    TurnInJointFrame(kLeftLowerArm, 0, 0, 1, 0.3);
    const _float4 handBefore = Globals()->m_X[uint32_t(Node(kLeftHand))].q;
    const _float4 axisBefore = BoneAxis(kLeftLowerArm, Globals());
    skeleton::SkeletonPose* copy = skeleton::CreateSkeletonPose<trsX>(m_Body->skeleton, m_Allocator);
    skeleton::SkeletonPoseCopy(m_Local, copy);

    HumanFixTwist(m_Body->human, m_Local, m_Global, kLeftLowerArm, kLeftHand, 0.5f);
    EXPECT_TRUE(HumanoidRotationNear(handBefore, Globals()->m_X[uint32_t(Node(kLeftHand))].q, 1e-5));
    EXPECT_TRUE(HumanoidFloat4Near(axisBefore, BoneAxis(kLeftLowerArm, Globals()), 1e-5));
    const _float4 dof = skeleton::SkeletonGetDoF(m_Body->skeleton, m_Local, Node(kLeftLowerArm));
    EXPECT_NEAR(0.0f, dof.y, 1e-6);

    // The share is carried for the callers and changes nothing.
    HumanFixTwist(m_Body->human, copy, m_Global, kLeftLowerArm, kLeftHand, 0.1f);
    for (uint32_t i = 0; i < m_Local->m_Count; ++i)
        EXPECT_TRUE(HumanoidRotationNear(m_Local->m_X[i].q, copy->m_X[i].q, 0.0)) << i;
    skeleton::DestroySkeletonPose(copy, m_Allocator);
}

TEST_F(HumanBoneFixTest, MidDoFHandsTheKneeSwingToTheThighAndKeepsTheShin)
{
    TurnInJointFrame(kLeftLowerLeg, 0, 0, 1, -0.8);
    TurnInJointFrame(kLeftLowerLeg, 0, 1, 0, 0.25);
    const _float4 shinBefore = Globals()->m_X[uint32_t(Node(kLeftLowerLeg))].q;
    const _float4 thighAxis = BoneAxis(kLeftUpperLeg, Globals());
    HumanFixMidDoF(m_Body->human, m_Local, m_Global, kLeftUpperLeg, kLeftLowerLeg, 0.1f, 10);
    EXPECT_TRUE(HumanoidRotationNear(shinBefore, Globals()->m_X[uint32_t(Node(kLeftLowerLeg))].q, 1e-5));
    EXPECT_TRUE(HumanoidFloat4Near(thighAxis, BoneAxis(kLeftUpperLeg, Globals()), 1e-4));
    const _float4 dof = skeleton::SkeletonGetDoF(m_Body->skeleton, m_Local, Node(kLeftLowerLeg));
    EXPECT_LT(std::fabs(dof.y), 0.05f);

    // Already below the threshold: nothing moves.
    skeleton::SkeletonPose* copy = skeleton::CreateSkeletonPose<trsX>(m_Body->skeleton, m_Allocator);
    skeleton::SkeletonPoseCopy(m_Body->localPose, copy);
    skeleton::SkeletonPoseCopy(m_Body->localPose, m_Local);
    HumanFixMidDoF(m_Body->human, m_Local, m_Global, kLeftUpperLeg, kLeftLowerLeg, 0.1f, 10);
    for (uint32_t i = 0; i < m_Local->m_Count; ++i)
        EXPECT_TRUE(HumanoidFloat4Near(copy->m_X[i].q, m_Local->m_X[i].q, 0.0)) << i;
    skeleton::DestroySkeletonPose(copy, m_Allocator);
}

TEST_F(HumanBoneFixTest, EndDoFMovesTheHandTwistIntoTheForearm)
{
    TurnInJointFrame(kRightHand, 1, 0, 0, 0.5);
    const _float4 handBefore = Globals()->m_X[uint32_t(Node(kRightHand))].q;
    HumanFixEndDoF(m_Body->human, m_Local, m_Global, kRightLowerArm, kRightHand, 0.1f, 5);
    EXPECT_TRUE(HumanoidRotationNear(handBefore, Globals()->m_X[uint32_t(Node(kRightHand))].q, 1e-5));

    skeleton::SkeletonPoseCopy(m_Body->localPose, m_Local);
    HumanFixEndDoF(m_Body->human, m_Local, m_Global, kRightLowerArm, kRightHand, 0.1f, 1);
    for (uint32_t i = 0; i < m_Local->m_Count; ++i)
        EXPECT_TRUE(HumanoidFloat4Near(m_Body->localPose->m_X[i].q, m_Local->m_X[i].q, 0.0)) << i;
}

TEST_F(HumanBoneFixTest, EndPointsAndLimbAlignAimAtTheSource)
{
    skeleton::SkeletonPose* source = skeleton::CreateSkeletonPose<trsX>(m_Body->skeleton, m_Allocator);
    TurnInJointFrame(kLeftFoot, 0, 0, 1, 0.4);
    skeleton::SkeletonPoseCopy(Globals(), source);
    skeleton::SkeletonPoseCopy(m_Body->localPose, m_Local);
    skeleton::SkeletonPoseComputeGlobal(m_Body->skeleton, m_Local, m_Global);
    HumanFixEndPointsSkeletonPose(m_Body->human, source, nullptr, m_Global, m_Local, nullptr, kLeftFoot);
    EXPECT_TRUE(
        HumanoidFloat4Near(source->m_X[uint32_t(Node(kLeftFoot))].q, m_Global->m_X[uint32_t(Node(kLeftFoot))].q, 0.0));
    EXPECT_TRUE(HumanoidRotationNear(
        source->m_X[uint32_t(Node(kLeftFoot))].q, Globals()->m_X[uint32_t(Node(kLeftFoot))].q, 1e-5));
    for (uint32_t i = 0; i < m_Local->m_Count; ++i)
        if (int(i) != Node(kLeftFoot))
        {
            EXPECT_TRUE(HumanoidFloat4Near(m_Body->localPose->m_X[i].q, m_Local->m_X[i].q, 0.0)) << i;
        }

    // A limb already pointing at the source's end joint turns nothing.
    skeleton::SkeletonPoseCopy(m_Body->localPose, m_Local);
    skeleton::SkeletonPoseComputeGlobal(m_Body->skeleton, m_Local, m_Global);
    const _float4 before = m_Local->m_X[uint32_t(Node(kLeftUpperArm))].q;
    Human2LimbAlign(m_Body->human, m_Body->globalPose, m_Global, m_Local, kLeftHand, kLeftUpperArm);
    EXPECT_TRUE(HumanoidRotationNear(before, m_Local->m_X[uint32_t(Node(kLeftUpperArm))].q, 1e-6));
    // Otherwise the limb turns to point there.
    skeleton::SkeletonPoseCopy(m_Body->globalPose, source);
    source->m_X[uint32_t(Node(kLeftHand))].t += _float4(0, 0.2f, 0.1f, 0);
    Human2LimbAlign(m_Body->human, source, m_Global, m_Local, kLeftHand, kLeftUpperArm);
    const _float4 top = m_Global->m_X[uint32_t(Node(kLeftUpperArm))].t;
    EXPECT_TRUE(HumanoidFloat4Near(math::normalize(source->m_X[uint32_t(Node(kLeftHand))].t - top),
        math::normalize(m_Global->m_X[uint32_t(Node(kLeftHand))].t - top), 1e-5));
    skeleton::DestroySkeletonPose(source, m_Allocator);
}

TEST_F(HumanBoneFixTest, AlignPassesTheBoneThroughItsMusclesAndReAimsIt)
{
    skeleton::SkeletonPose* source = skeleton::CreateSkeletonPose<trsX>(m_Body->skeleton, m_Allocator);
    TurnInJointFrame(kLeftLowerArm, 0, 1, 0, 0.3); // a swing no muscle holds
    skeleton::SkeletonPoseCopy(Globals(), source);
    skeleton::SkeletonPoseComputeGlobal(m_Body->skeleton, m_Local, m_Global);
    HumanPose* pose = m_Allocator.Construct<HumanPose>(8);
    HumanAlignSkeletonPose(m_Body->human, source, pose, m_Global, m_Local, kLeftLowerArm, kLeftLowerArm);
    EXPECT_TRUE(HumanoidFloat4Near(BoneAxis(kLeftLowerArm, source), BoneAxis(kLeftLowerArm, Globals()), 1e-5));
    m_Allocator.Deallocate(pose);
    skeleton::DestroySkeletonPose(source, m_Allocator);
}
} // namespace human
} // namespace kelvora
