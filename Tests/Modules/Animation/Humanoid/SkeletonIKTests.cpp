#include "Modules/Animation/Humanoid/FastTrig.h"
#include "Modules/Animation/Humanoid/SkeletonDoF.h"
#include "Modules/Animation/Humanoid/SkeletonIK.h"
#include "Tests/Modules/Animation/Humanoid/HumanoidTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kelvora::skeleton;
using math::_float4;
using math::trsX;

// A three-node chain from the root: bones along local X, the middle joint bent about Z.
class SkeletonIKTest : public HumanoidRecordTest
{
protected:
    void SetUp() override
    {
        HumanoidRecordTest::SetUp();
        m_Skeleton = MakeSkeleton({ -1, 0, 1 }, {}, true);
        m_Local = CreateSkeletonPose<trsX>(m_Skeleton, m_Allocator);
        m_Global = CreateSkeletonPose<trsX>(m_Skeleton, m_Allocator);
        Shape(1.0f, 1.0f, 0.8f);
    }
    void TearDown() override
    {
        DestroySkeletonPose(m_Local, m_Allocator);
        DestroySkeletonPose(m_Global, m_Allocator);
        DestroySkeleton(m_Skeleton, m_Allocator);
        HumanoidRecordTest::TearDown();
    }
    void Shape(float upper, float lower, float bend)
    {
        m_Local->m_X[0] = trsX();
        m_Local->m_X[1]
            = trsX(_float4(upper, 0, 0, 0), HumanoidToFloat4(HumanoidRefAxisAngle(0, 0, 1, bend)), math::float4One());
        m_Local->m_X[2] = trsX(_float4(lower, 0, 0, 0), math::quatIdentity(), math::float4One());
        SkeletonPoseComputeGlobal(m_Skeleton, m_Local, m_Global);
    }
    _float4 EndAfterSolve()
    {
        SkeletonPoseComputeGlobal(m_Skeleton, m_Local, m_Global);
        return m_Global->m_X[2].t;
    }

    Skeleton* m_Skeleton = nullptr;
    SkeletonPose* m_Local = nullptr;
    SkeletonPose* m_Global = nullptr;
};

TEST_F(SkeletonIKTest, AReachableGoalAtFullWeightIsReached)
{
    const _float4 goals[] = { _float4(1.2f, 0.9f, 0.3f, 0), _float4(-0.5f, 1.0f, -0.8f, 0),
        _float4(0.3f, -0.4f, 0.2f, 0), _float4(0, 0, 1.9f, 0) };
    for (const _float4& goal : goals)
    {
        Shape(1.0f, 1.0f, 0.8f);
        Skeleton2BoneIK(m_Skeleton, 0, 1, 2, goal, 1.0f, m_Local, m_Global);
        EXPECT_LT(float(math::length(EndAfterSolve() - goal)), 0.001f * 2.0f)
            << goal.x << ", " << goal.y << ", " << goal.z;
    }
}

TEST_F(SkeletonIKTest, WeightZeroKeepsTheLocalPose)
{
    Skeleton2BoneIK(m_Skeleton, 0, 1, 2, _float4(1.2f, 0.9f, 0.3f, 0), 0.0f, m_Local, m_Global);
    EXPECT_TRUE(HumanoidRotationNear(math::quatIdentity(), m_Local->m_X[0].q, 1e-6));
    EXPECT_TRUE(HumanoidRotationNear(HumanoidToFloat4(HumanoidRefAxisAngle(0, 0, 1, 0.8)), m_Local->m_X[1].q, 1e-6));
}

TEST_F(SkeletonIKTest, HalfWeightMovesTheMiddleJointHalfWay)
{
    const _float4 goal(1.2f, 0.9f, 0.3f, 0);
    Skeleton2BoneIK(m_Skeleton, 0, 1, 2, goal, 1.0f, m_Local, m_Global);
    const _float4 full = m_Local->m_X[1].q;
    Shape(1.0f, 1.0f, 0.8f);
    Skeleton2BoneIK(m_Skeleton, 0, 1, 2, goal, 0.5f, m_Local, m_Global);
    EXPECT_TRUE(HumanoidRotationNear(
        QuaternionNlerp(HumanoidToFloat4(HumanoidRefAxisAngle(0, 0, 1, 0.8)), full, 0.5f), m_Local->m_X[1].q, 1e-5));
}

TEST_F(SkeletonIKTest, AGoalBeyondReachStraightensAndOneTooCloseFolds)
{
    const _float4 far(5.0f, 3.0f, -1.0f, 0);
    Skeleton2BoneIK(m_Skeleton, 0, 1, 2, far, 1.0f, m_Local, m_Global);
    const _float4 end = EndAfterSolve();
    EXPECT_NEAR(2.0f, float(math::length(end)), 0.002f);
    EXPECT_TRUE(HumanoidFloat4Near(math::normalize(far), math::normalize(end), 0.002));

    Shape(1.0f, 0.5f, 0.8f);
    const _float4 close(0.1f, 0.2f, 0.1f, 0);
    Skeleton2BoneIK(m_Skeleton, 0, 1, 2, close, 1.0f, m_Local, m_Global);
    EXPECT_NEAR(0.5f, float(math::length(EndAfterSolve())), 0.002f);
}

TEST_F(SkeletonIKTest, CollinearBonesKeepTheirRotations)
{
    Shape(1.0f, 1.0f, 0.0f);
    Skeleton2BoneIK(m_Skeleton, 0, 1, 2, _float4(1.0f, 0.5f, 0, 0), 1.0f, m_Local, m_Global);
    EXPECT_TRUE(HumanoidRotationNear(math::quatIdentity(), m_Local->m_X[1].q, 1e-6));
    // A goal on the root leaves the root's rotation too.
    Shape(1.0f, 1.0f, 0.8f);
    Skeleton2BoneIK(m_Skeleton, 0, 1, 2, _float4(0, 0, 0, 0), 1.0f, m_Local, m_Global);
    EXPECT_TRUE(HumanoidRotationNear(math::quatIdentity(), m_Local->m_X[0].q, 1e-6));
    EXPECT_TRUE(std::isfinite(m_Local->m_X[1].q.w));
}

TEST_F(SkeletonIKTest, AGoalAtTheRootOrBeyondTheFloatRangeKeepsTheRootsRotationAndNothingTurnsNaN)
{
    struct Case
    {
        float distance;
        bool aims; // false: the root keeps its rotation
    };
    // Tiny goals are rounding of the chain's positions, huge ones overflow the arc to them.
    const Case cases[] = { { 0.0f, false }, { 1e-20f, false }, { 1e-17f, false }, { 1e-10f, false }, { 1.5f, true },
        { 1e19f, false }, { 1e30f, false } };
    const _float4 direction = math::normalize(_float4(1.2f, 0.9f, 0.3f, 0));
    for (const Case& c : cases)
    {
        Shape(1.0f, 1.0f, 0.8f);
        const _float4 goal = direction * math::_float1(c.distance);
        Skeleton2BoneIK(m_Skeleton, 0, 1, 2, goal, 1.0f, m_Local, m_Global);
        const _float4 end = EndAfterSolve();
        for (int node = 0; node < 3; ++node)
        {
            for (const _float4& q : { m_Local->m_X[node].q, m_Global->m_X[node].q })
                EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w))
                    << c.distance << " node " << node;
        }
        if (c.aims)
        {
            EXPECT_LT(float(math::length(end - goal)), 0.002f) << c.distance;
        }
        else
        {
            EXPECT_TRUE(HumanoidRotationNear(math::quatIdentity(), m_Local->m_X[0].q, 1e-6)) << c.distance;
        }
    }
}

TEST_F(SkeletonIKTest, AdjustLengthStretchesOnlyNearAndBeyondReach)
{
    Shape(1.0f, 1.0f, 0.0f); // chain length 2 along X
    struct Case
    {
        float ratio;
        float factor;
    };
    const Case cases[] = { { 0.9f, 1.0f }, { 0.95f, 1.0f }, { 1.0f, 1.0125f }, { 1.05f, 1.05f }, { 1.3f, 1.05f } };
    for (const Case& c : cases)
    {
        Shape(1.0f, 1.0f, 0.0f);
        Skeleton2BoneAdjustLength(m_Skeleton, 0, 1, 2, _float4(2.0f * c.ratio, 0, 0, 0), 0.05f, m_Local, m_Global);
        EXPECT_NEAR(c.factor, m_Local->m_X[1].t.x, 1e-5) << c.ratio;
        EXPECT_NEAR(c.factor, m_Local->m_X[2].t.x, 1e-5) << c.ratio;
        EXPECT_FLOAT_EQ(2.0f, m_Global->m_X[2].t.x) << c.ratio; // the global pose is not touched
    }
}

TEST_F(SkeletonIKTest, AdjustHintFadesInBetweenOnceAndTwiceTheMinimumBend)
{
    struct Case
    {
        float bendRatio; // of the chain length
        double expectedAngle; // of the root about X
    };
    const Case cases[] = { { 0.04f, 0.0 }, { 0.075f, 2.0 * std::atan(0.5) }, { 0.2f, 3.14159265358979 / 2.0 } };
    for (const Case& c : cases)
    {
        // Mid at (1, b), end at (2, 0): bent by b off the top-to-end line, chain length 2 sqrt(1 + b²).
        float b = c.bendRatio * 2.0f;
        for (int i = 0; i < 20; ++i)
            b = c.bendRatio * 2.0f * std::sqrt(1.0f + b * b);
        m_Local->m_X[0] = trsX();
        m_Local->m_X[1] = trsX(_float4(1, b, 0, 0), math::quatIdentity(), math::float4One());
        m_Local->m_X[2] = trsX(_float4(1, -b, 0, 0), math::quatIdentity(), math::float4One());
        SkeletonPoseComputeGlobal(m_Skeleton, m_Local, m_Global);
        Skeleton2BoneAdjustHint(m_Skeleton, 0, 1, 2, _float4(1, 0, 1, 0), 1.0f, m_Local, m_Global, 0.05f);
        EXPECT_TRUE(HumanoidRotationNear(
            HumanoidToFloat4(HumanoidRefAxisAngle(1, 0, 0, c.expectedAngle)), m_Local->m_X[0].q, 1e-5))
            << c.bendRatio;
    }
}

TEST_F(SkeletonIKTest, ThreeBoneCurlsByTheGoalDistanceAndAims)
{
    for (uint32_t i = 0; i < 3; ++i)
        m_Skeleton->m_AxesArray[i].m_Length = 1.0f;
    Shape(1.0f, 1.0f, 0.0f);
    const _float4 goal(0.9f, 1.2f, 0.0f, 0); // 1.5 away: half of the summed lengths 3
    Skeleton3BoneIK(m_Skeleton, 0, 1, 2, goal, 1.0f, m_Local, m_Global);
    // Read back through the fast Euler decomposition of the default axes.
    EXPECT_NEAR(2.0f * 0.0625f - 1.0f, SkeletonGetDoF(m_Skeleton, m_Local, 1).z, 0.005);
    EXPECT_NEAR(-0.875f, SkeletonGetDoF(m_Skeleton, m_Local, 2).z, 0.005);
    SkeletonPoseComputeGlobal(m_Skeleton, m_Local, m_Global);
    const _float4 tip = SkeletonNodeEndPoint(m_Skeleton, 2, m_Global);
    EXPECT_TRUE(HumanoidFloat4Near(math::normalize(goal), math::normalize(tip), 1e-4));

    // No weight, no change.
    const _float4 before = m_Local->m_X[0].q;
    Skeleton3BoneIK(m_Skeleton, 0, 1, 2, _float4(0, 3, 0, 0), 0.0f, m_Local, m_Global);
    EXPECT_TRUE(HumanoidFloat4Near(before, m_Local->m_X[0].q, 0.0));
}

TEST_F(SkeletonIKTest, EndPointAndAlignFollowTheBoneAxis)
{
    math::Axes& axes = m_Skeleton->m_AxesArray[1];
    axes.m_PostQ = HumanoidToFloat4(HumanoidRefAxisAngle(0, 1, 0, 0.6));
    axes.m_Length = 0.0f;
    EXPECT_TRUE(HumanoidFloat4Near(m_Global->m_X[1].t, SkeletonNodeEndPoint(m_Skeleton, 1, m_Global), 0.0));
    axes.m_Length = 2.0f;
    const double bone[3] = { 2.0, 0.0, 0.0 };
    double along[3];
    HumanoidRefRotate(HumanoidRefMul(HumanoidToRef(m_Global->m_X[1].q), HumanoidToRef(axes.m_PostQ)), bone, along);
    const _float4 expected = m_Global->m_X[1].t + _float4(float(along[0]), float(along[1]), float(along[2]), 0);
    EXPECT_TRUE(HumanoidFloat4Near(expected, SkeletonNodeEndPoint(m_Skeleton, 1, m_Global), 1e-5));

    const _float4 reference = HumanoidToFloat4(HumanoidRefAxisAngle(0.48, 0.6, 0.64, 1.1));
    _float4 q = HumanoidToFloat4(HumanoidRefAxisAngle(0, 0, 1, -0.7));
    SkeletonAlign(m_Skeleton, reference, q, 1);
    EXPECT_TRUE(HumanoidFloat4Near(AxesBoneAxis(axes, reference), AxesBoneAxis(axes, q), 1e-5));
    m_Skeleton->m_Node[1].m_AxesId = -1;
    const _float4 kept = q;
    SkeletonAlign(m_Skeleton, reference, q, 1);
    EXPECT_TRUE(HumanoidFloat4Near(kept, q, 0.0));
}

TEST(SkeletonIKMathTest, FastPowerAndArccosineStayWithinTheirTolerance)
{
    for (float x : { 0.0f, 0.1f, 0.25f, 0.5f, 0.7f, 0.9375f, 1.0f })
        EXPECT_NEAR(std::pow(double(x), 4.0), math::FastPow4(x), 0.005) << x;
    EXPECT_FLOAT_EQ(0.0625f, math::FastPow4(0.5f));
    for (float x : { -1.0f, -0.6f, 0.0f, 0.3f, 0.99f, 1.0f })
        EXPECT_NEAR(std::acos(double(x)), math::FastAcos(x), 0.005) << x;
    EXPECT_TRUE(HumanoidFloat4Near(math::quatIdentity(), ArcRotation(_float4(1, 0, 0, 0), _float4(-2, 0, 0, 0)), 0.0));
}

TEST(SkeletonIKMathTest, AnArcTooSmallOrTooLargeToNormaliseIsTheIdentity)
{
    struct Case
    {
        float a, b; // lengths of two perpendicular vectors
        bool identity;
    };
    const Case cases[] = { { 1e-20f, 1.0f, true }, { 1e-20f, 1e-20f, true }, { 1e20f, 1.0f, true },
        { 1e30f, 1e30f, true }, { 1e-10f, 1.0f, false }, { 1e10f, 1.0f, false }, { 1.0f, 1.0f, false } };
    for (const Case& c : cases)
    {
        const _float4 arc = ArcRotation(_float4(c.a, 0, 0, 0), _float4(0, c.b, 0, 0));
        if (c.identity)
        {
            EXPECT_TRUE(HumanoidFloat4Near(math::quatIdentity(), arc, 0.0)) << c.a << ", " << c.b;
        }
        else
        {
            EXPECT_TRUE(HumanoidRotationNear(
                HumanoidToFloat4(HumanoidRefAxisAngle(0, 0, 1, 3.14159265358979 / 2.0)), math::normalize(arc), 1e-6))
                << c.a << ", " << c.b;
        }
    }
}
