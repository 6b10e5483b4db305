#include "Modules/Animation/Humanoid/HumanPoseLayers.h"
#include "Tests/Modules/Animation/Humanoid/HumanoidTestSupport.h"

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

void FillLayerPose(HumanPose& pose, float seed)
{
    pose.m_RootX = trsX(_float4(seed, 2.0f * seed, 0.5f, 0), HumanoidToFloat4(HumanoidRefAxisAngle(0, 1, 0, seed)),
        _float4(1.0f + seed, 1, 1, 1));
    for (int goal = 0; goal < kLastGoal; ++goal)
    {
        pose.m_GoalArray[goal].m_X = trsX(_float4(float(goal), seed, -seed, 0),
            HumanoidToFloat4(HumanoidRefAxisAngle(1, 0, 0, seed + 0.1 * goal)), math::float4One());
        pose.m_GoalArray[goal].m_WeightT = seed;
        pose.m_GoalArray[goal].m_WeightR = 2.0f * seed;
        pose.m_GoalArray[goal].m_HintT = _float4(seed, seed, seed, 0);
        pose.m_GoalArray[goal].m_HintWeightT = 3.0f * seed;
    }
    for (int i = 0; i < kLastDoF; ++i)
        pose.m_DoFArray[i] = seed + 0.01f * float(i);
    for (int i = 0; i < hand::kLastDoF; ++i)
    {
        pose.m_LeftHandPose.m_DoFArray[i] = seed - 0.02f * float(i);
        pose.m_RightHandPose.m_DoFArray[i] = -seed;
    }
    for (int i = 0; i < kLastTDoF; ++i)
        pose.m_TDoFArray[i] = _float4(seed, float(i), -seed, 1);
    pose.m_LookAtPosition = _float4(seed, 0, 0, 0);
    pose.m_LookAtWeight = _float4(seed, seed, seed, seed);
}

// The untouched parts: weights, hints and look-at.
void ExpectLayerExtrasOf(const HumanPose& expected, const HumanPose& actual)
{
    for (int goal = 0; goal < kLastGoal; ++goal)
    {
        EXPECT_FLOAT_EQ(expected.m_GoalArray[goal].m_WeightT, actual.m_GoalArray[goal].m_WeightT);
        EXPECT_FLOAT_EQ(expected.m_GoalArray[goal].m_WeightR, actual.m_GoalArray[goal].m_WeightR);
        EXPECT_FLOAT_EQ(expected.m_GoalArray[goal].m_HintWeightT, actual.m_GoalArray[goal].m_HintWeightT);
        EXPECT_TRUE(HumanoidFloat4Near(expected.m_GoalArray[goal].m_HintT, actual.m_GoalArray[goal].m_HintT, 0.0));
    }
    EXPECT_TRUE(HumanoidFloat4Near(expected.m_LookAtPosition, actual.m_LookAtPosition, 0.0));
    EXPECT_TRUE(HumanoidFloat4Near(expected.m_LookAtWeight, actual.m_LookAtWeight, 0.0));
}
} // namespace

class HumanPoseLayersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FillLayerPose(*m_Dst, 0.2f);
        FillLayerPose(*m_Src, 0.6f);
        FillLayerPose(*m_Original, 0.2f);
    }
    std::unique_ptr<HumanPose> m_Dst { new HumanPose() };
    std::unique_ptr<HumanPose> m_Src { new HumanPose() };
    std::unique_ptr<HumanPose> m_Original { new HumanPose() };
};

TEST_F(HumanPoseLayersTest, ClearKeepsTheMaskAndResetsTheRest)
{
    HumanPoseClear(*m_Dst, FullBodyMask());
    EXPECT_FLOAT_EQ(m_Original->m_DoFArray[9], m_Dst->m_DoFArray[9]);
    EXPECT_TRUE(HumanoidTrsNear(m_Original->m_RootX, m_Dst->m_RootX, 0.0));
    HumanPoseClear(*m_Dst, HumanPoseMask());
    EXPECT_TRUE(HumanoidTrsNear(trsX(), m_Dst->m_RootX, 0.0));
    EXPECT_TRUE(HumanoidTrsNear(trsX(), m_Dst->m_GoalArray[3].m_X, 0.0));
    EXPECT_FLOAT_EQ(0.0f, m_Dst->m_DoFArray[51]);
    EXPECT_FLOAT_EQ(0.0f, m_Dst->m_RightHandPose.m_DoFArray[19]);
    EXPECT_TRUE(HumanoidFloat4Near(math::float4Zero(), m_Dst->m_TDoFArray[6], 0.0));
    ExpectLayerExtrasOf(*m_Original, *m_Dst);
}

TEST_F(HumanPoseLayersTest, CopyWithOnlyTheRootBit)
{
    HumanPoseMask root;
    root.set(kMaskRootIndex);
    HumanPoseCopy(*m_Dst, *m_Src, root);
    EXPECT_TRUE(HumanoidTrsNear(m_Src->m_RootX, m_Dst->m_RootX, 0.0));
    EXPECT_TRUE(HumanoidTrsNear(trsX(), m_Dst->m_GoalArray[0].m_X, 0.0));
    EXPECT_FLOAT_EQ(0.0f, m_Dst->m_DoFArray[0]);
    EXPECT_FLOAT_EQ(0.0f, m_Dst->m_LeftHandPose.m_DoFArray[3]);
    ExpectLayerExtrasOf(*m_Original, *m_Dst);
    HumanPoseCopy(*m_Dst, *m_Src, FullBodyMask());
    EXPECT_FLOAT_EQ(m_Src->m_DoFArray[30], m_Dst->m_DoFArray[30]);
    EXPECT_TRUE(HumanoidFloat4Near(m_Src->m_TDoFArray[2], m_Dst->m_TDoFArray[2], 0.0));
    ExpectLayerExtrasOf(*m_Original, *m_Dst);
}

TEST_F(HumanPoseLayersTest, OverrideCopiesAtOneIgnoresAtZeroAndAveragesAtHalf)
{
    const HumanPoseMask full = FullBodyMask();
    for (float weight : { 0.0f, -1.0f })
    {
        HumanPoseAddOverrideLayer(*m_Dst, *m_Src, weight, full);
        EXPECT_FLOAT_EQ(m_Original->m_DoFArray[5], m_Dst->m_DoFArray[5]) << weight;
        EXPECT_TRUE(HumanoidTrsNear(m_Original->m_RootX, m_Dst->m_RootX, 0.0)) << weight;
    }
    HumanPoseAddOverrideLayer(*m_Dst, *m_Src, 0.5f, full);
    EXPECT_FLOAT_EQ(0.5f * (m_Original->m_DoFArray[5] + m_Src->m_DoFArray[5]), m_Dst->m_DoFArray[5]);
    EXPECT_TRUE(HumanoidFloat4Near(
        (m_Original->m_TDoFArray[1] + m_Src->m_TDoFArray[1]) * math::_float1(0.5f), m_Dst->m_TDoFArray[1], 1e-6));
    EXPECT_TRUE(HumanoidRotationNear(HumanoidToFloat4(HumanoidRefAxisAngle(0, 1, 0, 0.4)), m_Dst->m_RootX.q, 1e-6));
    EXPECT_NEAR(1.4f, m_Dst->m_RootX.s.x, 1e-6);
    ExpectLayerExtrasOf(*m_Original, *m_Dst);
    for (float weight : { 1.0f, 1.5f })
    {
        HumanPoseAddOverrideLayer(*m_Dst, *m_Src, weight, full);
        EXPECT_FLOAT_EQ(m_Src->m_DoFArray[5], m_Dst->m_DoFArray[5]) << weight;
        EXPECT_TRUE(HumanoidTrsNear(m_Src->m_GoalArray[2].m_X, m_Dst->m_GoalArray[2].m_X, 0.0)) << weight;
        ExpectLayerExtrasOf(*m_Original, *m_Dst);
    }
}

TEST_F(HumanPoseLayersTest, TheLeftHandBitBlendsOnlyTheLeftHand)
{
    HumanPoseMask left;
    left.set(kMaskLeftHand);
    HumanPoseAddOverrideLayer(*m_Dst, *m_Src, 0.5f, left);
    for (int i = 0; i < hand::kLastDoF; ++i)
    {
        EXPECT_FLOAT_EQ(0.5f * (m_Original->m_LeftHandPose.m_DoFArray[i] + m_Src->m_LeftHandPose.m_DoFArray[i]),
            m_Dst->m_LeftHandPose.m_DoFArray[i]);
        EXPECT_FLOAT_EQ(m_Original->m_RightHandPose.m_DoFArray[i], m_Dst->m_RightHandPose.m_DoFArray[i]);
    }
    EXPECT_FLOAT_EQ(m_Original->m_DoFArray[0], m_Dst->m_DoFArray[0]);
    EXPECT_TRUE(HumanoidTrsNear(m_Original->m_RootX, m_Dst->m_RootX, 0.0));
}

TEST_F(HumanPoseLayersTest, AdditiveAddsTheWeightedSource)
{
    HumanPoseMask muscles;
    for (int i = 0; i < kLastDoF; ++i)
        muscles.set(uint32_t(kMaskDoFStartIndex + i));
    muscles.set(kMaskGoalStartIndex + kRightHandGoal);
    HumanPoseAddAdditiveLayer(*m_Dst, *m_Src, 2.0f, muscles);
    EXPECT_FLOAT_EQ(m_Original->m_DoFArray[7] + 2.0f * m_Src->m_DoFArray[7], m_Dst->m_DoFArray[7]);
    EXPECT_TRUE(HumanoidTrsNear(
        math::xformMul(m_Original->m_GoalArray[3].m_X, math::xformWeight(m_Src->m_GoalArray[3].m_X, 2.0f)),
        m_Dst->m_GoalArray[3].m_X, 1e-6));
    EXPECT_TRUE(HumanoidTrsNear(m_Original->m_GoalArray[2].m_X, m_Dst->m_GoalArray[2].m_X, 0.0));
    EXPECT_TRUE(HumanoidFloat4Near(m_Original->m_TDoFArray[0], m_Dst->m_TDoFArray[0], 0.0));
    ExpectLayerExtrasOf(*m_Original, *m_Dst);
    // A neutral source adds nothing.
    HumanPoseClear(*m_Src, HumanPoseMask());
    FillLayerPose(*m_Dst, 0.2f);
    HumanPoseAddAdditiveLayer(*m_Dst, *m_Src, 1.0f, FullBodyMask());
    EXPECT_FLOAT_EQ(m_Original->m_DoFArray[7], m_Dst->m_DoFArray[7]);
    EXPECT_TRUE(HumanoidTrsNear(m_Original->m_GoalArray[1].m_X, m_Dst->m_GoalArray[1].m_X, 1e-6));
    HumanPoseAddAdditiveLayer(*m_Dst, *m_Original, 0.0f, FullBodyMask());
    EXPECT_FLOAT_EQ(m_Original->m_DoFArray[7], m_Dst->m_DoFArray[7]);
}
} // namespace human
} // namespace kelvora
