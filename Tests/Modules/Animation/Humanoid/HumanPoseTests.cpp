#include "Modules/Animation/Humanoid/HumanPose.h"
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

// A pose with every part set to something of its own. Records of this size live on the heap.
void FillHumanPoseForTest(HumanPose& pose, float seed)
{
    pose.m_RootX = trsX(_float4(0.1f * seed, 1.0f, -0.2f, 0),
        HumanoidToFloat4(HumanoidRefAxisAngle(0, 1, 0, 0.3 * seed)), _float4(1, 1, 1, 1));
    for (int goal = 0; goal < kLastGoal; ++goal)
    {
        pose.m_GoalArray[goal].m_X = trsX(_float4(float(goal) - seed, 0.5f * seed, 0.25f, 0),
            HumanoidToFloat4(HumanoidRefAxisAngle(0.6, 0, 0.8, 0.2 * (goal + 1) + seed)), _float4(1, 1, 1, 1));
        pose.m_GoalArray[goal].m_WeightT = 0.25f * float(goal);
        pose.m_GoalArray[goal].m_HintT = _float4(seed, 0, 0, 0);
    }
    for (int i = 0; i < kLastDoF; ++i)
        pose.m_DoFArray[i] = 0.01f * float(i) - 0.2f * seed;
    for (int i = 0; i < hand::kLastDoF; ++i)
    {
        pose.m_LeftHandPose.m_DoFArray[i] = 0.03f * float(i) + seed;
        pose.m_RightHandPose.m_DoFArray[i] = -0.02f * float(i) - seed;
    }
    for (int i = 0; i < kLastTDoF; ++i)
        pose.m_TDoFArray[i] = _float4(0.1f * float(i) + seed, -0.1f * float(i), seed, 0);
    pose.m_LookAtWeight = _float4(0.5f, 0.2f, 0.3f, 0.4f);
}

::testing::AssertionResult HumanPoseValuesNear(const HumanPose& expected, const HumanPose& actual, double tolerance)
{
    for (int i = 0; i < kLastDoF; ++i)
        if (std::fabs(expected.m_DoFArray[i] - actual.m_DoFArray[i]) > tolerance)
            return ::testing::AssertionFailure() << "muscle " << i;
    for (int i = 0; i < hand::kLastDoF; ++i)
        if (std::fabs(expected.m_LeftHandPose.m_DoFArray[i] - actual.m_LeftHandPose.m_DoFArray[i]) > tolerance
            || std::fabs(expected.m_RightHandPose.m_DoFArray[i] - actual.m_RightHandPose.m_DoFArray[i]) > tolerance)
            return ::testing::AssertionFailure() << "finger muscle " << i;
    for (int i = 0; i < kLastTDoF; ++i)
        if (!HumanoidFloat4Near(expected.m_TDoFArray[i], actual.m_TDoFArray[i], tolerance))
            return ::testing::AssertionFailure() << "translation DoF " << i;
    return ::testing::AssertionSuccess();
}
} // namespace

class HumanPoseTest : public HumanoidRecordTest
{
protected:
    HumanPose* NewPose(float seed)
    {
        HumanPose* pose = m_Allocator.Construct<HumanPose>(8);
        FillHumanPoseForTest(*pose, seed);
        m_Poses.push_back(pose);
        return pose;
    }
    void TearDown() override
    {
        for (HumanPose* pose : m_Poses)
            m_Allocator.Deallocate(pose);
        HumanoidRecordTest::TearDown();
    }
    std::vector<HumanPose*> m_Poses;
};

TEST_F(HumanPoseTest, SubtractingAPoseFromItselfLeavesIdentitiesAndZeros)
{
    HumanPose& p = *NewPose(0.7f);
    HumanPose& out = *NewPose(0.0f);
    HumanPoseSub(out, p, p);
    EXPECT_TRUE(HumanoidTrsNear(trsX(), out.m_RootX, 1e-6));
    for (const HumanGoal& goal : out.m_GoalArray)
        EXPECT_TRUE(HumanoidTrsNear(trsX(), goal.m_X, 1e-6));
    HumanPose& zero = *NewPose(0.0f);
    HumanPoseClear(zero);
    EXPECT_TRUE(HumanPoseValuesNear(zero, out, 0.0));
    // b plus the difference a - b gives a's transforms back, in place or not.
    HumanPose& b = *NewPose(-0.4f);
    HumanPose& difference = *NewPose(0.0f);
    HumanPoseSub(difference, p, b);
    HumanPose& sum = *NewPose(0.0f);
    HumanPoseAdd(sum, b, difference);
    EXPECT_TRUE(HumanoidTrsNear(p.m_RootX, sum.m_RootX, 1e-5));
    EXPECT_TRUE(HumanoidTrsNear(p.m_GoalArray[2].m_X, sum.m_GoalArray[2].m_X, 1e-5));
    EXPECT_TRUE(HumanPoseValuesNear(p, sum, 1e-5));
    HumanPoseSub(b, p, b); // output is b
    EXPECT_TRUE(HumanoidTrsNear(difference.m_GoalArray[1].m_X, b.m_GoalArray[1].m_X, 0.0));
    EXPECT_TRUE(HumanPoseValuesNear(difference, b, 0.0));
    // Weights, hints and look-at are untouched.
    EXPECT_FLOAT_EQ(0.5f, out.m_GoalArray[2].m_WeightT);
    EXPECT_FLOAT_EQ(0.5f, out.m_LookAtWeight.x);
}

TEST_F(HumanPoseTest, WeightScalesTowardsTheIdentity)
{
    HumanPose& p = *NewPose(0.7f);
    HumanPose& out = *NewPose(0.0f);
    HumanPoseWeight(out, p, 0.0f);
    EXPECT_TRUE(HumanoidTrsNear(trsX(), out.m_RootX, 1e-6));
    EXPECT_TRUE(HumanoidTrsNear(trsX(), out.m_GoalArray[3].m_X, 1e-6));
    EXPECT_FLOAT_EQ(0.0f, out.m_DoFArray[10]);
    p.m_GoalArray[0].m_X.s = _float4(2, 2, 2, 1);
    HumanPoseWeight(out, p, 1.0f);
    EXPECT_TRUE(HumanoidRotationNear(p.m_GoalArray[0].m_X.q, out.m_GoalArray[0].m_X.q, 1e-6));
    EXPECT_TRUE(HumanoidFloat4Near(math::float4One(), out.m_GoalArray[0].m_X.s, 0.0));
    EXPECT_TRUE(HumanPoseValuesNear(p, out, 0.0));
}

TEST_F(HumanPoseTest, MirroringFlipsTheEyesInPlaceAndTwiceRestores)
{
    HumanPose& p = *NewPose(0.3f);
    HumanPose& original = *NewPose(0.3f);
    HumanPoseMirror(p, p);
    EXPECT_FLOAT_EQ(-original.m_DoFArray[kLeftEyeInOut], p.m_DoFArray[kLeftEyeInOut]);
    EXPECT_FLOAT_EQ(-original.m_DoFArray[kRightEyeInOut], p.m_DoFArray[kRightEyeInOut]);
    EXPECT_FLOAT_EQ(original.m_DoFArray[12], p.m_DoFArray[12]); // eye down-up keeps its sign
    EXPECT_FLOAT_EQ(original.m_DoFArray[43], p.m_DoFArray[34]); // left and right shoulders swap
    EXPECT_FLOAT_EQ(original.m_DoFArray[18], p.m_DoFArray[26]); // and the legs
    EXPECT_FLOAT_EQ(original.m_RightHandPose.m_DoFArray[5], p.m_LeftHandPose.m_DoFArray[5]);
    EXPECT_FLOAT_EQ(-original.m_TDoFArray[4].x, p.m_TDoFArray[3].x);
    EXPECT_FLOAT_EQ(-original.m_RootX.t.x, p.m_RootX.t.x);
    EXPECT_FLOAT_EQ(-original.m_GoalArray[1].m_X.t.x, p.m_GoalArray[0].m_X.t.x);
    EXPECT_FLOAT_EQ(0.0f, p.m_GoalArray[0].m_WeightT); // weights stay where they are
    HumanPoseMirror(p, p);
    EXPECT_TRUE(HumanPoseValuesNear(original, p, 0.0));
    EXPECT_TRUE(HumanoidTrsNear(original.m_RootX, p.m_RootX, 1e-6));
    for (int goal = 0; goal < kLastGoal; ++goal)
        EXPECT_TRUE(HumanoidTrsNear(original.m_GoalArray[goal].m_X, p.m_GoalArray[goal].m_X, 1e-6)) << goal;
}

TEST_F(HumanPoseTest, BlendsFillTheMissingWeightWithTheIdentity)
{
    HumanPose& p = *NewPose(0.9f);
    HumanPose& acc = *NewPose(0.0f);
    HumanPoseBlendBegin(acc);
    HumanPoseBlendNode(acc, &p, 0.25f);
    float sum = 0.25f;
    HumanPoseBlendEnd(acc, sum);
    const _float4 expected = math::normalize(p.m_RootX.q * math::_float1(0.25f) + _float4(0, 0, 0, 0.75f));
    EXPECT_TRUE(HumanoidFloat4Near(expected, acc.m_RootX.q, 1e-6));
    EXPECT_TRUE(HumanoidFloat4Near(p.m_RootX.t * math::_float1(0.25f), acc.m_RootX.t, 1e-6));
    EXPECT_FLOAT_EQ(0.25f * p.m_DoFArray[7], acc.m_DoFArray[7]);

    // q and -q blend to q.
    HumanPose& negated = *NewPose(0.9f);
    negated.m_GoalArray[1].m_X.q = -p.m_GoalArray[1].m_X.q;
    HumanPoseBlendBegin(acc);
    HumanPoseBlendNode(acc, &p, 0.5f);
    HumanPoseBlendNode(acc, &negated, 0.5f);
    sum = 1.0f;
    HumanPoseBlendEnd(acc, sum);
    EXPECT_TRUE(HumanoidRotationNear(p.m_GoalArray[1].m_X.q, acc.m_GoalArray[1].m_X.q, 1e-6));

    // Nothing blended with a weight sum of 0 is the identity everywhere.
    HumanPoseBlendBegin(acc);
    sum = 0.0f;
    HumanPoseBlendEnd(acc, sum);
    EXPECT_TRUE(HumanoidFloat4Near(math::quatIdentity(), acc.m_GoalArray[3].m_X.q, 0.0));
    EXPECT_FLOAT_EQ(0.0f, sum);
}

TEST_F(HumanPoseTest, MissingBonesPassTheirMusclesOn)
{
    HumanoidTPose body(m_Allocator,
        HumanoidTPose::BoneBit(kNeck) | HumanoidTPose::BoneBit(kChest) | HumanoidTPose::BoneBit(kLeftShoulder));
    HumanPose& p = *NewPose(0.5f);
    HumanPose& original = *NewPose(0.5f);
    HumanPoseAdjustForMissingBones(body.human, p);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(original.m_DoFArray[9 + i] + original.m_DoFArray[6 + i], p.m_DoFArray[9 + i]);
        EXPECT_FLOAT_EQ(original.m_DoFArray[i] + original.m_DoFArray[3 + i], p.m_DoFArray[i]);
        EXPECT_FLOAT_EQ(0.0f, p.m_DoFArray[6 + i]);
        EXPECT_FLOAT_EQ(0.0f, p.m_DoFArray[3 + i]);
    }
    EXPECT_FLOAT_EQ(original.m_DoFArray[36] + 0.15f * original.m_DoFArray[34], p.m_DoFArray[36]);
    EXPECT_FLOAT_EQ(original.m_DoFArray[37] + 0.28125f * original.m_DoFArray[35], p.m_DoFArray[37]);
    EXPECT_FLOAT_EQ(original.m_DoFArray[43], p.m_DoFArray[43]); // the right shoulder is there
}

TEST_F(HumanPoseTest, MusclesRoundTripThroughTheSkeletonAndSkipTheHips)
{
    HumanoidTPose body(m_Allocator);
    HumanPose& p = *NewPose(0.0f);
    HumanPoseClear(p);
    for (int i = 0; i < kLastDoF; ++i)
        p.m_DoFArray[i] = 0.6f * std::sin(float(i));
    for (int i = 0; i < hand::kLastDoF; ++i)
        p.m_LeftHandPose.m_DoFArray[i] = p.m_RightHandPose.m_DoFArray[i] = 0.4f * std::cos(float(i));
    const trsX hips(_float4(1, 2, 3, 0), HumanoidToFloat4(HumanoidRefAxisAngle(0, 1, 0, 1.0)), math::float4One());
    body.localPose->m_X[uint32_t(body.BoneNode(kHips))] = hips;
    Human2SkeletonPose(body.human, p, body.localPose);
    EXPECT_TRUE(HumanoidTrsNear(hips, body.localPose->m_X[uint32_t(body.BoneNode(kHips))], 0.0));
    HumanPose& back = *NewPose(0.0f);
    HumanPoseClear(back);
    Skeleton2HumanPose(body.human, body.localPose, back);
    EXPECT_TRUE(HumanPoseValuesNear(p, back, 0.005));

    HumanoidTPose withoutJaw(m_Allocator, HumanoidTPose::BoneBit(kJaw));
    const trsX before = withoutJaw.localPose->m_X[uint32_t(withoutJaw.BoneNode(kHead))];
    Human2SkeletonPose(withoutJaw.human, p, withoutJaw.localPose, kJaw);
    EXPECT_TRUE(HumanoidTrsNear(before, withoutJaw.localPose->m_X[uint32_t(withoutJaw.BoneNode(kHead))], 0.0));
}

TEST_F(HumanPoseTest, CopyCanLeaveTheRootAndGoals)
{
    HumanPose& src = *NewPose(0.2f);
    HumanPose& dst = *NewPose(0.8f);
    HumanPoseCopy(dst, src, true);
    EXPECT_TRUE(HumanPoseValuesNear(src, dst, 0.0));
    EXPECT_FALSE(HumanoidTrsNear(src.m_RootX, dst.m_RootX, 1e-3));
    HumanPoseCopy(dst, src);
    EXPECT_TRUE(HumanoidTrsNear(src.m_RootX, dst.m_RootX, 0.0));
    EXPECT_TRUE(HumanoidTrsNear(src.m_GoalArray[3].m_X, dst.m_GoalArray[3].m_X, 0.0));
}
} // namespace human
} // namespace kelvora
