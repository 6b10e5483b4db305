#include "Modules/Animation/Humanoid/HumanBody.h"
#include "Tests/Modules/Animation/Humanoid/HumanoidTestSupport.h"
#include "Tests/Modules/Animation/HumanoidFixture.h"

#include <gtest/gtest.h>

namespace kelvora
{
namespace human
{
namespace
{
using math::_float4;
using math::trsX;
} // namespace

class HumanBodyTest : public HumanoidRecordTest
{
};

TEST_F(HumanBodyTest, FeetAndGoalOffsets)
{
    HumanoidTPose body(m_Allocator);
    EXPECT_NEAR(0.08f, HumanGetFootHeight(body.human, true), 1e-6);
    EXPECT_TRUE(HumanoidFloat4Near(
        _float4(HumanGetFootHeight(body.human, true), 0, 0, 0), HumanGetFootBottom(body.human, true), 0.0));
    EXPECT_TRUE(HumanoidFloat4Near(
        HumanGetGoalOrientationOffset(kLeftFootGoal), HumanGetGoalOrientationOffset(kRightFootGoal), 0.0));
    EXPECT_TRUE(
        HumanoidFloat4Near(_float4(0, 0.707107f, 0, 0.707107f), HumanGetGoalOrientationOffset(kRightHandGoal), 0.0));
    // The foot's bottom point, placed by the foot's joint frame, lies on the ground.
    const math::trsX& foot = body.globalPose->m_X[uint32_t(body.BoneNode(kLeftFoot))];
    const _float4 frame = AddAxis(body.human, body.BoneNode(kLeftFoot), foot.q);
    EXPECT_NEAR(0.0f, (foot.t + math::quatMulVec(frame, HumanGetFootBottom(body.human, true))).y, 1e-6);
}

TEST_F(HumanBodyTest, HintsSitAtTheElbowAndBeforeTheKnee)
{
    HumanoidTPose body(m_Allocator);
    const _float4 elbow = body.globalPose->m_X[uint32_t(body.BoneNode(kLeftLowerArm))].t;
    EXPECT_TRUE(HumanoidFloat4Near(elbow, HumanGetHintPosition(body.human, body.globalPose, kLeftHandGoal), 0.0));
    const _float4 knee = body.globalPose->m_X[uint32_t(body.BoneNode(kRightLowerLeg))].t;
    const _float4 hint = HumanGetHintPosition(body.human, body.globalPose, kRightFootGoal);
    EXPECT_TRUE(HumanoidFloat4Near(knee + _float4(0, 0, 0.25f * body.human->m_Scale, 0), hint, 1e-5));
}

TEST_F(HumanBodyTest, ColliderTransformsGoBothWays)
{
    HumanoidTPose body(m_Allocator);
    const trsX boneX(_float4(0.3f, 1.2f, -0.4f, 0), HumanoidToFloat4(HumanoidRefAxisAngle(0.6, 0.8, 0, 0.9)),
        _float4(1.5f, 1.5f, 1.5f, 1));
    for (int bone : { kLeftUpperArm, kHead, kJaw, kLeftFoot })
    {
        const trsX collider = HumanGetColliderXform(body.human, boneX, bone);
        EXPECT_TRUE(HumanoidTrsNear(boneX, HumanSubColliderXform(body.human, collider, bone), 1e-5)) << bone;
    }
    body.human->m_ColliderIndex[kJaw] = -1;
    EXPECT_TRUE(HumanoidTrsNear(trsX(), HumanGetColliderXform(body.human, boneX, kJaw), 0.0));
    EXPECT_TRUE(HumanoidTrsNear(trsX(), HumanSubColliderXform(body.human, boneX, kJaw), 0.0));
}

TEST_F(HumanBodyTest, OrientationFollowsTheSpineAndTheMassCentreTheArmsWithoutAChest)
{
    HumanoidTPose body(m_Allocator);
    skeleton::SkeletonPose* pose = skeleton::CreateSkeletonPose<math::trsX>(body.skeleton, m_Allocator);
    skeleton::SkeletonPoseCopy(body.globalPose, pose);
    // The right shoulder higher, the left lower: the shoulder centre and so the up axis stay.
    pose->m_X[uint32_t(body.BoneNode(kRightUpperArm))].t.y += 0.05f;
    pose->m_X[uint32_t(body.BoneNode(kLeftUpperArm))].t.y -= 0.05f;
    EXPECT_TRUE(HumanoidRotationNear(math::quatIdentity(), HumanComputeOrientation(body.human, pose), 1e-6));
    EXPECT_TRUE(HumanoidFloat4Near(math::float4One(), HumanComputeRootXform(body.human, pose).s, 0.0));
    skeleton::DestroySkeletonPose(pose, m_Allocator);

    HumanoidTPose noChest(m_Allocator, HumanoidTPose::BoneBit(kChest));
    const auto p = [&](int bone) { return noChest.globalPose->m_X[uint32_t(noChest.BoneNode(bone))].t; };
    const _float4 expected
        = p(kSpine) * math::_float1(0.1f) + (p(kLeftUpperArm) + p(kRightUpperArm)) * math::_float1(0.45f);
    EXPECT_TRUE(
        HumanoidFloat4Near(expected, HumanComputeBoneMassCenter(noChest.human, noChest.globalPose, kSpine), 1e-6));
}
} // namespace human
} // namespace kelvora
