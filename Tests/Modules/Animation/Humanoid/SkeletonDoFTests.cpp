#include "Modules/Animation/Humanoid/FastTrig.h"
#include "Modules/Animation/Humanoid/SkeletonDoF.h"
#include "Tests/Modules/Animation/Humanoid/HumanoidTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kelvora::skeleton;
using math::_float4;
using math::trsX;

namespace
{
const double kDoFTestPi = 3.14159265358979323846;

// qz(z) ⊗ qy(y) ⊗ qx(x) in double precision.
HumanoidRefQuat DoFTestEuler(double x, double y, double z)
{
    return HumanoidRefMul(HumanoidRefMul(HumanoidRefAxisAngle(0, 0, 1, z), HumanoidRefAxisAngle(0, 1, 0, y)),
        HumanoidRefAxisAngle(1, 0, 0, x));
}

SetupAxesInfo DoFTestInfo(int32_t axisOverride = 0)
{
    SetupAxesInfo info;
    info.m_PreQ = math::quatIdentity();
    info.m_RollReferenceAxis = _float4(0, 0, 1, 0);
    info.m_MinDegrees = _float4(-40, -50, -60, 0);
    info.m_MaxDegrees = _float4(30, 20, 10, 0);
    info.m_Sgn = _float4(1, -1, 1, 0);
    info.m_Type = math::kAxesZYRoll;
    info.m_AxisOverride = axisOverride;
    return info;
}
} // namespace

class SkeletonDoFTest : public HumanoidRecordTest
{
protected:
    void SetUp() override
    {
        HumanoidRecordTest::SetUp();
        m_Skeleton = MakeSkeleton({ -1, 0, 1 }, {}, true);
        m_Skeleton->m_Node[0].m_AxesId = -1;
        m_Pose = CreateSkeletonPose<trsX>(m_Skeleton, m_Allocator);
    }
    void TearDown() override
    {
        DestroySkeletonPose(m_Pose, m_Allocator);
        DestroySkeleton(m_Skeleton, m_Allocator);
        HumanoidRecordTest::TearDown();
    }
    math::Axes& AxesOf(int node) { return m_Skeleton->m_AxesArray[uint32_t(m_Skeleton->m_Node[node].m_AxesId)]; }
    _float4 DoFOf(const HumanoidRefQuat& q, int node = 1)
    {
        m_Pose->m_X[node].q = HumanoidToFloat4(q);
        return SkeletonGetDoF(m_Skeleton, m_Pose, node);
    }

    Skeleton* m_Skeleton = nullptr;
    SkeletonPose* m_Pose = nullptr;
};

TEST_F(SkeletonDoFTest, LimitsScaleEachSideAndAZeroLimitClampsItsSide)
{
    EXPECT_FLOAT_EQ(-0.5f, math::ProjectToLimit(-1.0f, -2.0f, 0.5f));
    EXPECT_FLOAT_EQ(0.5f, math::ProjectToLimit(0.25f, -2.0f, 0.5f));
    EXPECT_FLOAT_EQ(0.0f, math::ProjectToLimit(-1.0f, 0.0f, 0.5f));
    EXPECT_FLOAT_EQ(0.0f, math::ProjectToLimit(1.0f, -2.0f, 0.0f));
    EXPECT_FLOAT_EQ(-1.5f, math::ProjectToLimit(-1.5f, 1.0f, -1.0f)); // unlimited passes through
    EXPECT_FLOAT_EQ(-2.0f, math::UnprojectFromLimit(-1.0f, -2.0f, 0.5f));
    EXPECT_FLOAT_EQ(0.0f, math::UnprojectFromLimit(0.7f, -2.0f, 0.0f));

    // The same through a twist of a convention-1 joint.
    math::Axes& axes = AxesOf(1);
    axes.m_Type = math::kAxesZYRoll;
    axes.m_Limit.m_Min = _float4(-2, -1, -1, 0);
    axes.m_Limit.m_Max = _float4(0.5f, 1, 1, 0);
    EXPECT_NEAR(-0.5f, DoFOf(HumanoidRefAxisAngle(1, 0, 0, -1.0)).x, 1e-5);
    EXPECT_NEAR(0.5f, DoFOf(HumanoidRefAxisAngle(1, 0, 0, 0.25)).x, 1e-5);
    axes.m_Limit.m_Max.x = 0.0f;
    EXPECT_FLOAT_EQ(0.0f, DoFOf(HumanoidRefAxisAngle(1, 0, 0, 0.25)).x);
    SkeletonSetDoF(m_Skeleton, m_Pose, _float4(0.8f, 0, 0, 0), 1);
    EXPECT_TRUE(HumanoidRotationNear(math::quatIdentity(), m_Pose->m_X[1].q, 1e-6));
}

TEST_F(SkeletonDoFTest, DefaultAxesGiveEulerAnglesAndSetThemBack)
{
    const double angles[][3] = { { 0.3, -0.2, 0.1 }, { -1.2, 0.7, 2.5 }, { 2.9, -1.3, -3.0 }, { 0.0, 0.0, 0.0 } };
    for (const auto& a : angles)
    {
        const _float4 dof = DoFOf(DoFTestEuler(a[0], a[1], a[2]));
        // The fast arctangent of the Euler decomposition is off by up to 0.0055 near a ratio of 0.3.
        EXPECT_TRUE(HumanoidFloat4Near(_float4(float(a[0]), float(a[1]), float(a[2]), 0), dof, 0.006)) << a[0];
        SkeletonSetDoF(m_Skeleton, m_Pose, _float4(float(a[0]), float(a[1]), float(a[2]), 0), 1);
        EXPECT_TRUE(HumanoidRotationNear(HumanoidToFloat4(DoFTestEuler(a[0], a[1], a[2])), m_Pose->m_X[1].q, 1e-5));
    }
}

TEST_F(SkeletonDoFTest, AtGimbalLockTheRotationLeftAboutXBecomesTheXAngle)
{
    const double y = kDoFTestPi / 2.0;
    const _float4 dof = DoFOf(DoFTestEuler(0.4, y, 0.0));
    EXPECT_NEAR(0.4f, dof.x, 0.005);
    EXPECT_NEAR(float(y), dof.y, 0.005);
    EXPECT_FLOAT_EQ(0.0f, dof.z);
}

TEST_F(SkeletonDoFTest, ANodeWithoutAxesUsesItsRodriguesVector)
{
    const HumanoidRefQuat q = HumanoidRefNormalize({ 0.2, -0.4, 0.1, 0.8 });
    const _float4 dof = DoFOf(q, 0);
    EXPECT_TRUE(HumanoidFloat4Near(_float4(float(q.x / q.w), float(q.y / q.w), float(q.z / q.w), 0), dof, 1e-5));
    m_Pose->m_X[0].q = math::quatIdentity();
    SkeletonSetDoF(m_Skeleton, m_Pose, dof, 0);
    EXPECT_TRUE(HumanoidRotationNear(HumanoidToFloat4(q), m_Pose->m_X[0].q, 1e-5));
    EXPECT_TRUE(HumanoidFloat4Near(_float4(0.25f, 1e6f * 0.5f, 0, 0),
        DoFOf(HumanoidRefQuat { 0.25 * 1e-6, 0.5, 0.0, 0.0 }, 0), 1.0)); // w 0 divides by 0.000001
}

TEST_F(SkeletonDoFTest, TwistAndSwingConventionsAgreeOnPureMotionsAndMatchTheirFormulas)
{
    struct Case
    {
        HumanoidRefQuat qa;
        double expected[3]; // angles
    };
    const Case pure[] = { { HumanoidRefAxisAngle(1, 0, 0, 0.7), { 0.7, 0, 0 } },
        { HumanoidRefAxisAngle(0, 0.6, 0.8, 0.5), { 0, 0.3, 0.4 } } };
    for (uint32_t type : { uint32_t(math::kAxesZYRoll), uint32_t(math::kAxesRollZY) })
    {
        AxesOf(1).m_Type = type;
        AxesOf(1).m_Limit.m_Min = _float4(-1, -1, -1, 0);
        AxesOf(1).m_Limit.m_Max = _float4(1, 1, 1, 0);
        for (const Case& c : pure)
        {
            const _float4 dof = DoFOf(c.qa);
            // A pure swing of angle 0.5 about (0, 0.6, 0.8) has Rodrigues (0, 0.6, 0.8) tan(0.25).
            const _float4 expected = c.expected[0] != 0 ? _float4(float(c.expected[0]), 0, 0, 0)
                                                        : _float4(0, float(2.0 * std::atan(0.6 * std::tan(0.25))),
                                                            float(2.0 * std::atan(0.8 * std::tan(0.25))), 0);
            EXPECT_TRUE(HumanoidFloat4Near(expected, dof, 1e-5)) << type;
        }
        // Combined: the formulas of each convention in double precision.
        const HumanoidRefQuat qa = HumanoidRefNormalize({ 0.2, 0.3, -0.1, 0.9 });
        const double gx = qa.x / qa.w, gy = qa.y / qa.w, gz = qa.z / qa.w;
        const double t2 = 1.0 + gx * gx;
        const double my = type == 1 ? (gy - gx * gz) / t2 : (gy + gx * gz) / t2;
        const double mz = type == 1 ? (gz + gx * gy) / t2 : (gz - gx * gy) / t2;
        const _float4 dof = DoFOf(qa);
        EXPECT_TRUE(HumanoidFloat4Near(
            _float4(float(2 * std::atan(gx)), float(2 * std::atan(my)), float(2 * std::atan(mz)), 0), dof, 1e-5))
            << type;
        // And back through the fast half-angle tangent.
        m_Pose->m_X[1].q = math::quatIdentity();
        SkeletonSetDoF(m_Skeleton, m_Pose, dof, 1);
        EXPECT_TRUE(HumanoidRotationNear(HumanoidToFloat4(qa), m_Pose->m_X[1].q, 0.005)) << type;
    }
}

TEST_F(SkeletonDoFTest, NegativeSignsReverseTheirAxisAndIdentityIsZeroEverywhere)
{
    math::Axes& axes = AxesOf(1);
    axes.m_PreQ = HumanoidToFloat4(HumanoidRefAxisAngle(0, 1, 0, 0.5));
    axes.m_PostQ = HumanoidToFloat4(HumanoidRefAxisAngle(1, 0, 0, -0.3));
    axes.m_Limit.m_Min = _float4(-1, -1, -1, 0);
    axes.m_Limit.m_Max = _float4(1, 1, 1, 0);
    const HumanoidRefQuat rest
        = HumanoidRefMul(HumanoidToRef(axes.m_PreQ), HumanoidRefConj(HumanoidToRef(axes.m_PostQ)));
    for (uint32_t type : { 0u, 1u, 2u, 3u, 9u })
    {
        axes.m_Type = type;
        EXPECT_TRUE(HumanoidFloat4Near(_float4(0, 0, 0, 0), DoFOf(rest), 1e-5)) << type;
    }
    axes.m_Type = math::kAxesRodrigues;
    axes.m_PreQ = axes.m_PostQ = math::quatIdentity();
    const _float4 plain = DoFOf(HumanoidRefAxisAngle(0, 0, 1, 0.4));
    axes.m_Sgn = _float4(1, 1, -1, 1);
    const _float4 reversed = DoFOf(HumanoidRefAxisAngle(0, 0, 1, 0.4));
    EXPECT_NEAR(0.4f, plain.z, 1e-5);
    EXPECT_NEAR(-0.4f, reversed.z, 1e-5);
    SkeletonSetDoF(m_Skeleton, m_Pose, reversed, 1);
    EXPECT_TRUE(HumanoidRotationNear(HumanoidToFloat4(HumanoidRefAxisAngle(0, 0, 1, 0.4)), m_Pose->m_X[1].q, 0.005));
}

TEST_F(SkeletonDoFTest, AnAngleBeyondPiWrapsAround)
{
    math::Axes& axes = AxesOf(1);
    axes.m_Type = math::kAxesRodrigues;
    axes.m_Limit.m_Min = _float4(-1, -1, -1, 0);
    axes.m_Limit.m_Max = _float4(1, 1, 1, 0);
    SkeletonSetDoF(m_Skeleton, m_Pose, _float4(4, 0, 0, 0), 1);
    const double wrapped = 4.0 - 2.0 * kDoFTestPi;
    EXPECT_TRUE(HumanoidFloat4Near(HumanoidToFloat4(HumanoidRefAxisAngle(1, 0, 0, wrapped)), m_Pose->m_X[1].q, 0.005));
    EXPECT_NEAR(float(wrapped), SkeletonGetDoF(m_Skeleton, m_Pose, 1).x, 0.005);
    EXPECT_NEAR(std::tan(wrapped / 2.0), math::HalfAngleTan(4.0f), 0.005);
    EXPECT_TRUE(std::isfinite(math::HalfAngleTan(3.14159265f)));
}

TEST_F(SkeletonDoFTest, SetupAxesFramesTheBoneAndMirrorsTheRightSide)
{
    // Node 1 at (1, 0, 0) turned 90 degrees about z, its end node at (1, 2, 0).
    m_Pose->m_X[0] = trsX();
    m_Pose->m_X[1]
        = trsX(_float4(1, 0, 0, 0), HumanoidToFloat4(HumanoidRefAxisAngle(0, 0, 1, kDoFTestPi / 2)), math::float4One());
    m_Pose->m_X[2] = trsX(_float4(1, 2, 0, 0), math::quatIdentity(), math::float4One());
    SetupAxes(m_Skeleton, m_Pose, DoFTestInfo(), 1, 2, true, 0.5f);
    const math::Axes& axes = AxesOf(1);
    EXPECT_FLOAT_EQ(1.0f, axes.m_Length); // distance 2 times |0.5|
    EXPECT_NEAR(-40.0f * 0.017453292f, axes.m_Limit.m_Min.x, 1e-6);
    EXPECT_NEAR(10.0f * 0.017453292f, axes.m_Limit.m_Max.z, 1e-6);
    EXPECT_TRUE(HumanoidFloat4Near(_float4(1, -1, 1, 1), axes.m_Sgn, 0.0));
    // The frame's X runs along the bone, to +Y in the global pose.
    const _float4 frame = math::quatMul(m_Pose->m_X[1].q, axes.m_PostQ);
    EXPECT_TRUE(HumanoidFloat4Near(_float4(0, 1, 0, 0), math::quatMulVec(frame, _float4(1, 0, 0, 0)), 1e-5));
    // With no extra pre-rotation the reference pose is the zero pose.
    SkeletonPose* local = CreateSkeletonPose<trsX>(m_Skeleton, m_Allocator);
    SkeletonPoseComputeLocal(m_Skeleton, m_Pose, local);
    EXPECT_TRUE(HumanoidFloat4Near(_float4(0, 0, 0, 0), SkeletonGetDoF(m_Skeleton, local, 1), 1e-5));
    DestroySkeletonPose(local, m_Allocator);

    SetupAxes(m_Skeleton, m_Pose, DoFTestInfo(), 1, 2, false, 0.5f);
    EXPECT_TRUE(HumanoidFloat4Near(_float4(-1, -1, -1, -1), AxesOf(1).m_Sgn, 0.0));
}

TEST_F(SkeletonDoFTest, SetupAxesOverridesAndTheMissingChild)
{
    for (int32_t axisOverride : { -3, 7 })
    {
        SetupAxesInfo info = DoFTestInfo(axisOverride);
        info.m_RollReferenceAxis = _float4(0, 1, 0, 0); // not along -Z
        SetupAxes(m_Skeleton, m_Pose, info, 1, -1, true, -0.75f);
        const math::Axes& axes = AxesOf(1);
        EXPECT_TRUE(HumanoidFloat4Near(_float4(0, 0, -1, 0), math::quatMulVec(axes.m_PostQ, _float4(1, 0, 0, 0)), 1e-5))
            << axisOverride;
        EXPECT_FLOAT_EQ(0.75f, axes.m_Length);
    }
    SetupAxes(m_Skeleton, m_Pose, DoFTestInfo(), 1, -1, true, -0.75f);
    EXPECT_TRUE(HumanoidRotationNear(math::quatIdentity(), AxesOf(1).m_PostQ, 1e-6));
    EXPECT_TRUE(HumanoidRotationNear(math::quatIdentity(), AxesOf(1).m_PreQ, 1e-6));
    EXPECT_FLOAT_EQ(0.75f, AxesOf(1).m_Length);
    // A node without axes is left alone.
    SetupAxes(m_Skeleton, m_Pose, DoFTestInfo(1), 0, -1, true, 1.0f);
    EXPECT_EQ(-1, m_Skeleton->m_Node[0].m_AxesId);
}
