#include "Modules/Animation/Humanoid/HumanBody.h"
#include "Modules/Animation/Humanoid/Retarget.h"
#include "Tests/Modules/Animation/Humanoid/HumanoidTestSupport.h"
#include "Tests/Modules/Animation/HumanoidFixture.h"

#include <gtest/gtest.h>

#include <cmath>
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

// The T-pose humanoid with the four work poses retargeting needs, and human poses on the heap.
class RetargetTest : public HumanoidRecordTest
{
protected:
    void SetUp() override
    {
        HumanoidRecordTest::SetUp();
        m_Body.reset(new HumanoidTPose(m_Allocator));
        for (skeleton::SkeletonPose*& pose : m_Poses)
            pose = skeleton::CreateSkeletonPose<trsX>(m_Body->skeleton, m_Allocator);
        for (HumanPose*& pose : m_HumanPoses)
            pose = m_Allocator.Construct<HumanPose>(8);
    }
    void TearDown() override
    {
        for (skeleton::SkeletonPose* pose : m_Poses)
            skeleton::DestroySkeletonPose(pose, m_Allocator);
        for (HumanPose* pose : m_HumanPoses)
            m_Allocator.Deallocate(pose);
        m_Body.reset();
        HumanoidRecordTest::TearDown();
    }
    skeleton::SkeletonPose* Local() { return m_Poses[0]; }
    skeleton::SkeletonPose* Global() { return m_Poses[1]; }
    skeleton::SkeletonPose* SourceGlobal() { return m_Poses[2]; }
    skeleton::SkeletonPose* Scratch() { return m_Poses[3]; }
    skeleton::SkeletonPose* Work() { return m_Poses[4]; }

    std::unique_ptr<HumanoidTPose> m_Body;
    skeleton::SkeletonPose* m_Poses[5] = {};
    HumanPose* m_HumanPoses[3] = {};
};

TEST_F(RetargetTest, MusclesAndRootComeBackThroughTheSkeleton)
{
    struct Case
    {
        float amplitude;
        float phase;
        float turn;
    };
    // Muscle values within [-amplitude, amplitude]: joint angles within the limits.
    const Case cases[] = { { 0.0f, 0.0f, 0.0f }, { 0.3f, 0.5f, 0.4f }, { 0.6f, 1.7f, -2.0f }, { 0.9f, 2.9f, 3.0f } };
    for (const Case& c : cases)
    {
        HumanPose& p = *m_HumanPoses[0];
        HumanPoseClear(p);
        p.m_RootX = trsX(
            _float4(0.2f, 0.9f, -0.3f, 0), HumanoidToFloat4(HumanoidRefAxisAngle(0, 1, 0, c.turn)), math::float4One());
        for (int i = 0; i < kLastDoF; ++i)
            p.m_DoFArray[i] = c.amplitude * std::sin(1.3f * float(i) + c.phase);
        for (int i = 0; i < hand::kLastDoF; ++i)
            p.m_LeftHandPose.m_DoFArray[i] = p.m_RightHandPose.m_DoFArray[i] = 0.5f * c.amplitude;
        HumanPose& placed = *m_HumanPoses[1];
        RetargetTo(m_Body->human, &p, nullptr, trsX(), &placed, Local(), Global());
        HumanPose& back = *m_HumanPoses[2];
        HumanPoseClear(back);
        RetargetFrom(m_Body->human, Local(), &back, SourceGlobal(), Global(), Work(), Scratch(), nullptr);
        for (int i = 0; i < kLastDoF; ++i)
            EXPECT_NEAR(p.m_DoFArray[i], back.m_DoFArray[i], 0.05)
                << c.amplitude << " muscle " << i << " " << MuscleName(uint32_t(i));
        for (int i = 0; i < hand::kLastDoF; ++i)
            EXPECT_NEAR(p.m_LeftHandPose.m_DoFArray[i], back.m_LeftHandPose.m_DoFArray[i], 0.05) << i;
        EXPECT_TRUE(HumanoidFloat4Near(p.m_RootX.t, back.m_RootX.t, 1e-3)) << c.amplitude;
        EXPECT_TRUE(HumanoidRotationNear(p.m_RootX.q, back.m_RootX.q, 1e-3)) << c.amplitude;
    }
}

TEST_F(RetargetTest, WithoutAMusclePoseTheBodyRootLandsOnThePoseRoot)
{
    HumanPose& p = *m_HumanPoses[0];
    HumanPoseClear(p);
    p.m_RootX = trsX(
        _float4(0.5f, 0.8f, 0.25f, 0), HumanoidToFloat4(HumanoidRefAxisAngle(0.6, 0.8, 0, 0.5)), math::float4One());
    for (int i = 0; i < kLastDoF; ++i)
        p.m_DoFArray[i] = 0.4f * std::cos(float(i));
    HumanPose& out = *m_HumanPoses[1];
    RetargetTo(m_Body->human, &p, nullptr, trsX(), &out, Local(), Global());
    const _float4 expected = p.m_RootX.t * math::_float1(m_Body->human->m_Scale);
    EXPECT_TRUE(HumanoidFloat4Near(expected, out.m_RootX.t, 1e-6));
    EXPECT_TRUE(HumanoidTrsNear(out.m_RootX, Local()->m_X[0], 0.0));
    skeleton::SkeletonPoseComputeGlobal(m_Body->skeleton, Local(), Global());
    const trsX root = HumanComputeRootXform(m_Body->human, Global());
    EXPECT_TRUE(HumanoidFloat4Near(expected, root.t, 1e-4));
    // The body orientation is read from bone positions whose axes the muscles bend apart.
    EXPECT_TRUE(HumanoidRotationNear(p.m_RootX.q, root.q, 2e-3));
}

TEST_F(RetargetTest, FootGoalsLieAtTheSole)
{
    HumanPose& out = *m_HumanPoses[0];
    HumanPoseClear(out);
    skeleton::SkeletonPoseCopy(m_Body->localPose, Local());
    RetargetFrom(m_Body->human, Local(), &out, SourceGlobal(), Global(), Work(), Scratch(), nullptr);
    const float scale = m_Body->human->m_Scale;
    for (int goal : { kLeftFootGoal, kRightFootGoal })
    {
        trsX x = out.m_GoalArray[goal].m_X;
        x.t *= math::_float1(scale);
        trsX root = out.m_RootX;
        root.t *= math::_float1(scale);
        const trsX placed = math::xformMul(root, x);
        const _float4 foot = SourceGlobal()->m_X[uint32_t(m_Body->BoneNode(GetGoalBones(goal).m_End))].t;
        EXPECT_NEAR(
            HumanGetFootHeight(m_Body->human, goal == kLeftFootGoal), float(math::length(placed.t - foot)), 1e-5);
        EXPECT_NEAR(0.0f, placed.t.y, 1e-5); // the T-pose's soles are on the ground
    }
    // RetargetTo takes the sole point back to the foot bone, by the foot's bottom in the goal frame.
    HumanPose& placed = *m_HumanPoses[1];
    RetargetTo(m_Body->human, &out, nullptr, trsX(), &placed, Local(), Global());
    const trsX& goal = out.m_GoalArray[kLeftFootGoal].m_X;
    const _float4 sole = goal.t * math::_float1(scale);
    const _float4 expected = sole - math::quatMulVec(goal.q, HumanGetFootBottom(m_Body->human, true));
    EXPECT_TRUE(HumanoidFloat4Near(expected, placed.m_GoalArray[kLeftFootGoal].m_X.t, 1e-5));
}
} // namespace human
} // namespace kelvora
