#include "Modules/Animation/Humanoid/Human.h"
#include "Modules/Animation/Humanoid/HumanBody.h"
#include "Tests/Modules/Animation/Humanoid/HumanoidTestSupport.h"
#include "Tests/Modules/Animation/HumanoidFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kelvora
{
namespace human
{

using math::_float4;

class HumanTest : public HumanoidRecordTest
{
};

TEST(HumanTablesTest, MusclesBonesAndAxesMapBothWays)
{
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_EQ(-1, MuscleFromBone(kHips, axis)) << axis;
    EXPECT_EQ(-1, MuscleFromBone(kLeftLowerLeg, 1));
    EXPECT_EQ(-1, MuscleFromBone(24, 0));
    EXPECT_EQ(-1, MuscleFromBone(kSpine, 3));
    EXPECT_EQ(-1, MuscleFromBone(-1, 0));
    EXPECT_EQ(-1, MuscleFromBone(kSpine, -1));
    EXPECT_EQ(-1, BoneFromMuscle(52));
    EXPECT_EQ(-1, BoneFromMuscle(-1));
    for (int muscle = 0; muscle < kLastDoF; ++muscle)
        EXPECT_EQ(muscle, MuscleFromBone(BoneFromMuscle(muscle), AxisFromMuscle(muscle))) << muscle;
    EXPECT_EQ(kLeftEye, BoneFromMuscle(13));
    EXPECT_STREQ("Left Eye In-Out", MuscleName(13));
    EXPECT_STREQ("Right Hand In-Out", MuscleName(51));
    EXPECT_STREQ("Jaw", BoneName(kJaw));
    EXPECT_EQ(0, RequiredBone(kChest));
    EXPECT_EQ(1, RequiredBone(kHead));
    EXPECT_EQ(0, RequiredBone(100));
    EXPECT_EQ(kChest, BoneFromTDoF(1));
    EXPECT_EQ(kSpine, BoneParentFromTDoF(1));
    EXPECT_EQ(-1, BoneFromTDoF(7));
    EXPECT_EQ(-1, BoneParentFromTDoF(-1));
    EXPECT_EQ(kRightLowerArm, GetGoalBones(kRightHandGoal).m_Middle);
    EXPECT_EQ(-2, GetAxeInfo(kLeftFoot).m_AxisOverride);
    EXPECT_FLOAT_EQ(0.839f, GetAxeInfo(kRightLowerArm).m_PreQ.y * -1.0f);
}

TEST(HumanTablesTest, MasksTestTheirGoalBits)
{
    HumanPoseMask mask;
    mask.set(kMaskGoalStartIndex + kLeftFootGoal);
    EXPECT_TRUE(MaskHasLeftFootGoal(mask));
    EXPECT_FALSE(MaskHasRightFootGoal(mask));
    EXPECT_EQ(53, int(kMaskGoalStartIndex));
    EXPECT_EQ(57, int(kMaskLeftHand));
    EXPECT_EQ(59, int(kMaskTDoFStartIndex));
    EXPECT_EQ(3u, FullBodyMask().word(2));
}

TEST_F(HumanTest, ANewHumanHasItsDefaultsAndMassSharesSummingToOne)
{
    Human* human = CreateHuman(nullptr, nullptr, 2, 3, m_Allocator);
    ASSERT_NE(nullptr, human);
    float sum = 0.0f;
    for (int bone = 0; bone < kLastBone; ++bone)
    {
        sum += human->m_HumanBoneMass[bone];
        EXPECT_EQ(-1, human->m_HumanBoneIndex[bone]);
        EXPECT_EQ(-1, human->m_ColliderIndex[bone]);
    }
    EXPECT_NEAR(1.0f, sum, 1e-6f);
    EXPECT_FLOAT_EQ(24.0f / 82.5f, human->m_HumanBoneMass[kChest]);
    EXPECT_FLOAT_EQ(0.0f, human->m_HumanBoneMass[kJaw]);
    EXPECT_EQ(2u, human->m_HandlesCount);
    EXPECT_EQ(~0u, human->m_Handles[1].m_ID);
    EXPECT_EQ(-1, human->m_Handles[1].m_ParentHumanIndex);
    EXPECT_EQ(1, human->m_ColliderArray[2].m_Type);
    EXPECT_TRUE(human->m_Skeleton.IsNull());
    EXPECT_FLOAT_EQ(0.05f, human->m_LegStretch);
    EXPECT_FLOAT_EQ(0.5f, human->m_ForeArmTwist);
    EXPECT_FALSE(human->m_HasTDoF);
    DestroyHuman(human, m_Allocator);
    Human* bare = CreateHuman(nullptr, nullptr, 0, 0, m_Allocator);
    EXPECT_TRUE(bare->m_Handles.IsNull());
    EXPECT_TRUE(bare->m_ColliderArray.IsNull());
    DestroyHuman(bare, m_Allocator);
    DestroyHuman(nullptr, m_Allocator);
}

TEST_F(HumanTest, MissingBonesHandTheirMassOn)
{
    Human* human = CreateHuman(nullptr, nullptr, 0, 0, m_Allocator);
    for (int bone = 0; bone < kLastBone; ++bone)
        human->m_HumanBoneIndex[bone] = bone;
    for (int missing : { kNeck, kChest, kLeftShoulder, kRightShoulder, kLeftToes })
        human->m_HumanBoneIndex[missing] = -1;
    HumanAdjustMass(human);
    EXPECT_NEAR((2.5f + 24.0f + 1.0f + 0.5f + 0.5f) / 82.5f, human->m_HumanBoneMass[kSpine], 1e-6f);
    EXPECT_FLOAT_EQ(0.0f, human->m_HumanBoneMass[kChest]);
    EXPECT_FLOAT_EQ(0.0f, human->m_HumanBoneMass[kNeck]);
    EXPECT_NEAR(1.0f / 82.5f, human->m_HumanBoneMass[kLeftFoot], 1e-6f);
    EXPECT_NEAR(0.8f / 82.5f, human->m_HumanBoneMass[kRightFoot], 1e-6f);
    float sum = 0.0f;
    for (float share : human->m_HumanBoneMass)
        sum += share;
    EXPECT_NEAR(1.0f, sum, 1e-6f);
    DestroyHuman(human, m_Allocator);
}

TEST_F(HumanTest, SetupPlacesTheBodyFrameAtTheMassCentre)
{
    HumanoidTPose body(m_Allocator);
    const Human* human = body.human;
    const _float4 center = HumanComputeMassCenter(human, body.globalPose);
    EXPECT_TRUE(HumanoidFloat4Near(center, human->m_RootX.t, 1e-6));
    EXPECT_FLOAT_EQ(center.y, human->m_Scale);
    EXPECT_TRUE(HumanoidFloat4Near(math::float4One(), human->m_RootX.s, 0.0));
    EXPECT_TRUE(HumanoidRotationNear(math::quatIdentity(), human->m_RootX.q, 1e-6));
    // The mass centre in double precision from the bone centres.
    double sum[3] = { 0, 0, 0 };
    for (int bone = 0; bone < kLastBone; ++bone)
    {
        const _float4 c = HumanComputeBoneMassCenter(human, body.globalPose, bone);
        for (int i = 0; i < 3; ++i)
            sum[i] += double(human->m_HumanBoneMass[bone]) * c[i];
    }
    EXPECT_NEAR(sum[1], center.y, 1e-5);
    EXPECT_NEAR(sum[2], center.z, 1e-5);
    // The default local pose is the set-up pose made local; without an extra pre-rotation a bone is
    // at zero there.
    for (uint32_t i = 1; i < body.skeleton->m_Count; ++i)
        EXPECT_TRUE(HumanoidTrsNear(body.localPose->m_X[i], human->m_SkeletonPose->m_X[i], 1e-6)) << i;
    for (int bone = 0; bone < kLastBone; ++bone)
        if (GetAxeInfo(uint32_t(bone)).m_PreQ == math::quatIdentity())
        {
            EXPECT_TRUE(HumanoidFloat4Near(
                math::float4Zero(), skeleton::SkeletonGetDoF(body.skeleton, body.localPose, body.BoneNode(bone)), 1e-5))
                << BoneName(uint32_t(bone));
        }
    EXPECT_GT(HumanComputeMomentumOfInertia(human, body.globalPose), 0.0f);
}

TEST_F(HumanTest, OrientationIsMeasuredAgainstTheSetUpPose)
{
    HumanoidTPose body(m_Allocator);
    skeleton::SkeletonPose* turned = skeleton::CreateSkeletonPose<math::trsX>(body.skeleton, m_Allocator);
    body.TurnedGlobalPose(3.14159265f / 2.0f, turned);
    EXPECT_TRUE(
        HumanoidFloat4Near(_float4(0, 0.7071068f, 0, 0.7071068f), HumanComputeOrientation(body.human, turned), 1e-6));
    HumanSetupAxes(body.human, turned);
    EXPECT_TRUE(HumanoidRotationNear(math::quatIdentity(), HumanComputeOrientation(body.human, turned), 1e-6));
    EXPECT_TRUE(HumanoidFloat4Near(
        _float4(0, -0.7071068f, 0, 0.7071068f), HumanComputeOrientation(body.human, body.globalPose), 1e-6));
    skeleton::DestroySkeletonPose(turned, m_Allocator);
}

TEST_F(HumanTest, CollidersGoToMappedBonesInOrder)
{
    HumanoidTPose body(m_Allocator, HumanoidTPose::BoneBit(kLeftToes) | HumanoidTPose::BoneBit(kRightToes));
    const Human* human = body.human;
    EXPECT_EQ(22u, human->m_ColliderCount);
    EXPECT_EQ(-1, human->m_ColliderIndex[kLeftToes]);
    EXPECT_EQ(-1, human->m_ColliderIndex[kRightToes]);
    EXPECT_EQ(19, human->m_ColliderIndex[kLeftEye]);
    const math::Collider& upperArm = human->m_ColliderArray[uint32_t(human->m_ColliderIndex[kLeftUpperArm])];
    EXPECT_EQ(4, upperArm.m_Type);
    EXPECT_FLOAT_EQ(-100.0f, upperArm.m_MinLimitX);
    EXPECT_FLOAT_EQ(GetAxes(human, kLeftUpperArm).m_Length, upperArm.m_X.s.x);
    const float shoulders = 0.36f;
    const math::Collider& head = human->m_ColliderArray[uint32_t(human->m_ColliderIndex[kHead])];
    EXPECT_NEAR(0.6f * shoulders, head.m_X.s.x, 1e-6);
    EXPECT_NEAR(0.4f * shoulders, head.m_X.s.z, 1e-6);
    const math::Collider& hips = human->m_ColliderArray[0];
    EXPECT_NEAR(0.2f, hips.m_X.s.y, 1e-6);
    EXPECT_EQ(1, human->m_ColliderArray[uint32_t(human->m_ColliderIndex[kRightLowerArm])].m_YMotionType);
    EXPECT_FLOAT_EQ(130.0f, human->m_ColliderArray[uint32_t(human->m_ColliderIndex[kRightLowerArm])].m_MaxLimitX);
}

TEST_F(HumanTest, AxesQueriesAndTheirCopies)
{
    HumanoidTPose body(m_Allocator, HumanoidTPose::BoneBit(kJaw));
    const math::Axes unmapped = GetAxes(body.human, kJaw);
    EXPECT_EQ(3u, unmapped.m_Type);
    float minimum = 0, maximum = 0;
    GetMuscleRange(body.human, 0, &minimum, &maximum); // Spine Front-Back: the z limits
    EXPECT_NEAR(-40.0f * 0.017453292f, minimum, 1e-6);
    EXPECT_NEAR(40.0f * 0.017453292f, maximum, 1e-6);
    GetMuscleRange(body.human, 21, &minimum, &maximum); // Left Lower Leg Stretch
    EXPECT_NEAR(-80.0f * 0.017453292f, minimum, 1e-6);
    // The foot's axis points down and its length is the foot's height.
    const math::Axes foot = GetAxes(body.human, kLeftFoot);
    EXPECT_NEAR(0.08f, foot.m_Length, 1e-6);
    EXPECT_TRUE(HumanoidFloat4Near(_float4(0, -1, 0, 0), math::quatMulVec(foot.m_PostQ, _float4(1, 0, 0, 0)), 1e-6));

    HumanoidTPose other(m_Allocator);
    const int node = other.BoneNode(kLeftUpperArm);
    other.skeleton->m_AxesArray[uint32_t(other.skeleton->m_Node[node].m_AxesId)].m_Length = 9.0f;
    HumanCopyAxes(body.human, other.human);
    EXPECT_FLOAT_EQ(GetAxes(body.human, kLeftUpperArm).m_Length, GetAxes(other.human, kLeftUpperArm).m_Length);
    const _float4 q = HumanoidToFloat4(HumanoidRefAxisAngle(0, 1, 0, 0.3));
    EXPECT_TRUE(HumanoidRotationNear(q, RemoveAxis(body.human, node, AddAxis(body.human, node, q)), 1e-6));
}
} // namespace human
} // namespace kelvora
