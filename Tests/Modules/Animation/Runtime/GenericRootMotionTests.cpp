#include "Modules/Animation/Avatar/AvatarConstant.h"
#include "Modules/Animation/Runtime/ClipValues.h"
#include "Modules/Animation/Runtime/GenericRootMotion.h"
#include "Tests/Modules/Animation/Humanoid/HumanoidTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kelvora;
using namespace kelvora::animation;

namespace
{
// A generic avatar of a root and its root-motion bone: the root's position is value 0, the bone's
// position value 1 and its rotation value 0.
class GenericRootMotionTest : public HumanoidRecordTest
{
protected:
    void SetUp() override
    {
        HumanoidRecordTest::SetUp();
        m_Skeleton = MakeSkeleton({ -1, 0 }, { 10, 11 });
        m_RestPose = skeleton::CreateSkeletonPose<math::trsX>(m_Skeleton, m_Allocator);
        m_Avatar = CreateAvatarConstant(
            m_Skeleton, m_RestPose, m_RestPose, nullptr, m_Skeleton, 1, math::trsIdentity(), m_Allocator);
        m_Map[0].m_TIndex = 0;
        m_Map[1].m_TIndex = 1;
        m_Map[1].m_QIndex = 0;
        const uint32_t types[] = { kPositionType, kPositionType, kQuaternionType };
        m_Layout = CreateValueArrayConstant(types, 3, m_Allocator);
        for (ValueArray*& values : m_Values)
            values = CreateValueArray(m_Layout, m_Allocator);
        m_Pose = skeleton::CreateSkeletonPose<math::trsX>(m_Skeleton, m_Allocator);
        m_Global = skeleton::CreateSkeletonPose<math::trsX>(m_Skeleton, m_Allocator);
    }
    void TearDown() override
    {
        skeleton::DestroySkeletonPose(m_Global, m_Allocator);
        skeleton::DestroySkeletonPose(m_Pose, m_Allocator);
        for (ValueArray* values : m_Values)
            DestroyValueArray(values, m_Allocator);
        DestroyValueArrayConstant(m_Layout, m_Allocator);
        DestroyAvatarConstant(m_Avatar, m_Allocator);
        skeleton::DestroySkeletonPose(m_RestPose, m_Allocator);
        skeleton::DestroySkeleton(m_Skeleton, m_Allocator);
        HumanoidRecordTest::TearDown();
    }

    // The root half a metre along x, the bone 1 along x and 2 along z below it, unrotated.
    void Pose(ValueArray& values)
    {
        values.m_PositionValues.Get()[0] = math::_float4(0.5f, 0.0f, 0.0f, 0.0f);
        values.m_PositionValues.Get()[1] = math::_float4(1.0f, 0.0f, 2.0f, 0.0f);
        values.m_QuaternionValues.Get()[0] = math::quatIdentity();
    }

    static math::trsX Motion(float x, float z, float turnY)
    {
        math::trsX motion = math::trsIdentity();
        motion.t = math::_float4(x, 0.0f, z, 0.0f);
        motion.q = math::_float4(0.0f, std::sin(turnY / 2), 0.0f, std::cos(turnY / 2));
        return motion;
    }

    skeleton::Skeleton* m_Skeleton = nullptr;
    skeleton::SkeletonPose* m_RestPose = nullptr;
    AvatarConstant* m_Avatar = nullptr;
    SkeletonTQSMap m_Map[2];
    ValueArrayConstant* m_Layout = nullptr;
    ValueArray* m_Values[3] = {};
    skeleton::SkeletonPose* m_Pose = nullptr;
    skeleton::SkeletonPose* m_Global = nullptr;
};

TEST_F(GenericRootMotionTest, TheBoneKeepsItsWorldPlacementUnderTheMotionAndTheRootGoesToRest)
{
    struct Row
    {
        const char* what;
        math::trsX motion;
        math::_float4 bonePosition;
        math::_float4 boneRotation;
    };
    const float kHalfTurn = 3.14159265f / 2;
    const Row rows[] = {
        { "no motion", math::trsIdentity(), math::_float4(1.5f, 0.0f, 2.0f, 0.0f), math::quatIdentity() },
        { "the motion to the bone", Motion(1.5f, 2.0f, 0.0f), math::_float4(0.0f, 0.0f, 0.0f, 0.0f),
            math::quatIdentity() },
        { "a quarter turn on the spot", Motion(0.0f, 0.0f, kHalfTurn), math::_float4(-2.0f, 0.0f, 1.5f, 0.0f),
            math::quatConj(Motion(0.0f, 0.0f, kHalfTurn).q) },
    };
    for (const Row& row : rows)
    {
        ValueArray& values = *m_Values[0];
        Pose(values);
        AdjustPoseForMotion(*m_Avatar, m_Map, row.motion, values, *m_Pose, *m_Global);
        EXPECT_TRUE(HumanoidFloat4Near(math::_float4(0.0f, 0.0f, 0.0f, 0.0f), values.m_PositionValues.Get()[0], 1e-5))
            << row.what << ": the root";
        EXPECT_TRUE(HumanoidFloat4Near(row.bonePosition, values.m_PositionValues.Get()[1], 1e-5)) << row.what;
        EXPECT_TRUE(HumanoidRotationNear(row.boneRotation, values.m_QuaternionValues.Get()[0], 1e-5)) << row.what;
    }
}

TEST_F(GenericRootMotionTest, StartAndStopValuesFollowTheirOwnTransformsOnlyWhenAsked)
{
    MotionOutput motion;
    MotionOutputClear(motion);
    motion.m_MotionX = Motion(1.5f, 2.0f, 0.0f);
    motion.m_MotionStartX = math::trsIdentity();
    motion.m_MotionStopX = Motion(0.5f, 0.0f, 0.0f);
    for (bool adjust : { false, true })
    {
        for (ValueArray* values : m_Values)
            Pose(*values);
        ComputeRootMotion(*m_Avatar, m_Map, motion, *m_Values[0], m_Values[1], m_Values[2], *m_Pose, *m_Global, adjust);
        EXPECT_TRUE(
            HumanoidFloat4Near(math::_float4(0.0f, 0.0f, 0.0f, 0.0f), m_Values[0]->m_PositionValues.Get()[1], 1e-5));
        const math::_float4 start
            = adjust ? math::_float4(1.5f, 0.0f, 2.0f, 0.0f) : math::_float4(1.0f, 0.0f, 2.0f, 0.0f);
        const math::_float4 stop
            = adjust ? math::_float4(1.0f, 0.0f, 2.0f, 0.0f) : math::_float4(1.0f, 0.0f, 2.0f, 0.0f);
        EXPECT_TRUE(HumanoidFloat4Near(start, m_Values[1]->m_PositionValues.Get()[1], 1e-5)) << adjust;
        EXPECT_TRUE(HumanoidFloat4Near(stop, m_Values[2]->m_PositionValues.Get()[1], 1e-5)) << adjust;
        const math::_float4 stopRoot
            = adjust ? math::_float4(0.0f, 0.0f, 0.0f, 0.0f) : math::_float4(0.5f, 0.0f, 0.0f, 0.0f);
        EXPECT_TRUE(HumanoidFloat4Near(stopRoot, m_Values[2]->m_PositionValues.Get()[0], 1e-5)) << adjust;
    }
}
} // namespace
