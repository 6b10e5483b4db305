#include "Modules/Animation/Humanoid/Hand.h"
#include "Tests/Modules/Animation/Humanoid/HumanoidTestSupport.h"
#include "Tests/Modules/Animation/HumanoidFixture.h"

#include <gtest/gtest.h>

namespace kelvora
{
namespace hand
{

using math::_float4;

class HandTest : public HumanoidRecordTest
{
};

TEST(HandTablesTest, MusclesSitOnTheirPhalangesAndAxes)
{
    EXPECT_EQ(0, MuscleFromBone(0, 2));
    EXPECT_EQ(1, MuscleFromBone(0, 1));
    EXPECT_EQ(-1, MuscleFromBone(0, 0));
    EXPECT_EQ(7, MuscleFromBone(5, 2));
    for (int bone = 0; bone < kLastBone; ++bone)
    {
        if (bone % kLastPhalange != 0)
        {
            EXPECT_EQ(-1, MuscleFromBone(bone, 1)) << bone;
        }
    }
    const int expected[4] = { 3, 3, 4, 5 };
    for (int muscle = 4; muscle < 8; ++muscle)
        EXPECT_EQ(expected[muscle - 4], BoneFromMuscle(muscle)) << muscle;
    EXPECT_EQ(-1, MuscleFromBone(15, 2));
    EXPECT_EQ(-1, BoneFromMuscle(20));
    EXPECT_STREQ("Little", FingerName(4));
    EXPECT_STREQ("Distal", PhalangeName(2));
    EXPECT_STREQ("Spread", FingerDoFName(1));
    EXPECT_FLOAT_EQ(7.5f, GetAxeInfo(9).m_MaxDegrees.y);
}

TEST(HandTablesTest, SolveBlendsTheWholeHandControlsIn)
{
    HandPose pose;
    for (int i = 0; i < kLastDoF; ++i)
        pose.m_DoFArray[i] = 0.1f * float(i % 7) - 0.3f;
    HandPose copy;
    HandPoseCopy(&pose, &copy);
    pose.m_Override = 1.0f;
    pose.m_CloseOpen = 0.5f;
    pose.m_InOut = -0.25f;
    HandPose out;
    HandPoseSolve(&pose, &out);
    for (int finger = 0; finger < kLastFinger; ++finger)
    {
        EXPECT_FLOAT_EQ(0.5f, out.m_DoFArray[finger * 4]);
        EXPECT_FLOAT_EQ(-0.25f, out.m_DoFArray[finger * 4 + 1]);
        EXPECT_FLOAT_EQ(0.5f, out.m_DoFArray[finger * 4 + 2]);
        EXPECT_FLOAT_EQ(0.5f, out.m_DoFArray[finger * 4 + 3]);
    }
    pose.m_Override = 0.0f;
    HandPoseSolve(&pose, &pose); // in place
    for (int i = 0; i < kLastDoF; ++i)
        EXPECT_FLOAT_EQ(copy.m_DoFArray[i] + (i % 4 == 1 ? -0.25f : 0.5f), pose.m_DoFArray[i]) << i;
    EXPECT_FLOAT_EQ(0.5f, pose.m_CloseOpen); // controls stay
}

TEST_F(HandTest, MusclesRoundTripThroughThePhalanges)
{
    HumanoidTPose body(m_Allocator);
    for (bool left : { true, false })
    {
        const Hand* hand = left ? body.leftHand : body.rightHand;
        HandPose pose;
        for (int i = 0; i < kLastDoF; ++i)
            pose.m_DoFArray[i] = 0.15f * float(i % 9) - 0.6f;
        Hand2SkeletonPose(hand, body.skeleton, &pose, body.localPose);
        HandPose back;
        Skeleton2HandPose(hand, body.skeleton, body.localPose, &back, 0.0f);
        for (int i = 0; i < kLastDoF; ++i)
            EXPECT_NEAR(pose.m_DoFArray[i], back.m_DoFArray[i], 0.005) << left << " muscle " << i;
        HandPose shifted;
        Skeleton2HandPose(hand, body.skeleton, body.localPose, &shifted, 0.25f);
        EXPECT_NEAR(back.m_DoFArray[3] + 0.25f, shifted.m_DoFArray[3], 1e-6);
    }
}

TEST_F(HandTest, SetupChoosesTheDirectionPhalange)
{
    HumanoidTPose body(m_Allocator);
    Hand* hand = body.leftHand;
    const auto lengthOf = [&](int bone)
    {
        const int node = hand->m_HandBoneIndex[bone];
        return body.skeleton->m_AxesArray[uint32_t(body.skeleton->m_Node[node].m_AxesId)].m_Length;
    };
    const auto distance = [&](int a, int b)
    {
        return float(math::length(
            body.globalPose->m_X[hand->m_HandBoneIndex[a]].t - body.globalPose->m_X[hand->m_HandBoneIndex[b]].t));
    };
    EXPECT_NEAR(distance(3, 4), lengthOf(3), 1e-6); // index proximal to intermediate
    EXPECT_NEAR(0.75f * distance(5, 4), lengthOf(5), 1e-6); // distal: three quarters back
    // The little finger with only its proximal phalange: no direction, length 1.
    hand->m_HandBoneIndex[13] = -1;
    hand->m_HandBoneIndex[14] = -1;
    HandSetupAxes(hand, body.globalPose, body.skeleton, true);
    EXPECT_FLOAT_EQ(1.0f, lengthOf(12));
    float lengths[kLastFinger];
    FingerLengths(hand, body.skeleton, lengths);
    EXPECT_FLOAT_EQ(1.0f, lengths[4]);
    EXPECT_NEAR(lengthOf(3) + lengthOf(4) + lengthOf(5), lengths[1], 1e-6);
}

TEST_F(HandTest, FingerIKSkipsIncompleteFingersButTheirTipsAreKnown)
{
    HumanoidTPose body(m_Allocator);
    Hand* hand = body.leftHand;
    hand->m_HandBoneIndex[7] = -1; // the middle finger's intermediate phalange
    _float4 bases[kLastFinger];
    _float4 tips[kLastFinger];
    FingerBaseFromPose(hand, body.globalPose, bases);
    FingerTipsFromPose(hand, body.skeleton, body.globalPose, tips);
    EXPECT_TRUE(HumanoidFloat4Near(body.globalPose->m_X[hand->m_HandBoneIndex[6]].t, bases[2], 0.0));
    _float4 targets[kLastFinger];
    float weights[kLastFinger];
    for (int finger = 0; finger < kLastFinger; ++finger)
    {
        targets[finger]
            = bases[finger] + (tips[finger] - bases[finger]) * math::_float1(0.5f) + _float4(0, -0.01f, 0, 0);
        weights[finger] = 1.0f;
    }
    const _float4 middleBefore = body.localPose->m_X[hand->m_HandBoneIndex[6]].q;
    FingersIKSolve(hand, body.skeleton, targets, weights, body.localPose, body.globalPose);
    EXPECT_TRUE(HumanoidFloat4Near(middleBefore, body.localPose->m_X[hand->m_HandBoneIndex[6]].q, 0.0));
    EXPECT_FALSE(HumanoidRotationNear(body.localPose->m_X[hand->m_HandBoneIndex[4]].q,
        body.human->m_SkeletonPose->m_X[hand->m_HandBoneIndex[4]].q, 1e-3));
}
} // namespace hand
} // namespace kelvora
