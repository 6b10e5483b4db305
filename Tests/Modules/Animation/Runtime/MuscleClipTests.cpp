#include "Modules/Animation/Runtime/Crc32.h"
#include "Modules/Animation/Runtime/MuscleClip.h"
#include "Tests/Modules/Animation/Humanoid/HumanoidTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace kelvora::animation;

TEST(MuscleClipTableTest, NamesFollowTheGroupOrderAndIdsFindTheirIndex)
{
    struct Row
    {
        int index;
        const char* name;
    };
    const Row rows[] = { { 0, "MotionT.x" }, { 13, "RootQ.w" }, { 14, "LeftFootT.x" }, { 20, "LeftFootQ.w" },
        { 41, "RightHandQ.w" }, { 42, "Spine Front-Back" }, { 93, "Right Hand In-Out" },
        { 94, "LeftHand.Thumb.1 Stretched" }, { 95, "LeftHand.Thumb.Spread" }, { 113, "LeftHand.Little.3 Stretched" },
        { 114, "RightHand.Thumb.1 Stretched" }, { 134, "SpineTDOF.x" }, { 154, "RightShoulderTDOF.z" } };
    for (const Row& row : rows)
    {
        EXPECT_STREQ(row.name, GetMuscleCurveName(row.index)) << row.index;
        EXPECT_EQ(row.index, FindMuscleIndex(kelvora::ProcessString(row.name))) << row.name;
    }
    EXPECT_EQ(13, FindMuscleIndex(0x87A3E40Cu));
    EXPECT_EQ(154, FindMuscleIndex(0xBF61630Au));
    EXPECT_EQ(-1, FindMuscleIndex(kelvora::ProcessString("m_LocalPosition.x")));
    std::set<uint32_t> ids;
    for (int i = 0; i < kMuscleCurveCount; ++i)
        ids.insert(kelvora::ProcessString(GetMuscleCurveName(i)));
    EXPECT_EQ(size_t(kMuscleCurveCount), ids.size()) << "every name has its own id";
}

TEST(MuscleClipTableTest, CurveValuesAndMaskMembershipFollowTheLayout)
{
    kelvora::human::HumanPose pose;
    pose.m_GoalArray[0].m_X.q = math::_float4(0, 0, 0.6f, 0.8f);
    pose.m_DoFArray[51] = 0.25f;
    pose.m_TDoFArray[2] = math::_float4(1, 2, 3, 4);
    const math::trsX motion;
    EXPECT_EQ(0.8f, GetMuscleCurveValue(pose, motion, 20));
    EXPECT_EQ(0.25f, GetMuscleCurveValue(pose, motion, 93));
    EXPECT_EQ(3.0f, GetMuscleCurveValue(pose, motion, 134 + 2 * 3 + 2));
    EXPECT_EQ(0.0f, GetMuscleCurveValue(pose, motion, 155));

    kelvora::human::HumanPoseMask mask;
    EXPECT_TRUE(GetMuscleCurveInMask(mask, 3));
    EXPECT_FALSE(GetMuscleCurveInMask(mask, 99));
    mask.set(57);
    mask.set(61);
    EXPECT_TRUE(GetMuscleCurveInMask(mask, 99));
    EXPECT_TRUE(GetMuscleCurveInMask(mask, 140));
    EXPECT_FALSE(GetMuscleCurveInMask(mask, 137));
}

TEST(MuscleClipTableTest, ClipTimeLoopsMirrorsAndClamps)
{
    struct Row
    {
        float t, offset;
        bool loop;
        float speed;
        bool negative;
        float normalized, cycle, time;
    };
    const Row rows[] = {
        { 1.25f, 0.0f, true, 1.0f, false, 0.25f, 1.0f, 0.5f },
        { 1.25f, 0.0f, false, 1.0f, false, 1.0f, 1.0f, 2.0f },
        { -0.25f, 0.0f, true, 1.0f, true, 0.75f, -0.0f, 1.5f },
        { -0.25f, 0.0f, true, -1.0f, true, 0.25f, -0.0f, 0.5f },
        { 1.5f, 0.5f, true, 1.0f, false, 0.0f, 2.0f, 0.0f }, // on a loop boundary: the start, not the stop
        { 0.5f, 0.0f, false, -0.0f, false, 0.5f, 0.0f, 1.0f },
    };
    for (const Row& row : rows)
    {
        float normalized = -9.0f, cycle = -9.0f;
        const float time
            = ComputeClipTime(row.t, 0.0f, 2.0f, row.offset, row.loop, row.speed, normalized, cycle, row.negative);
        EXPECT_FLOAT_EQ(row.normalized, normalized) << row.t << " " << row.speed;
        EXPECT_EQ(row.cycle, cycle) << row.t;
        EXPECT_EQ(std::signbit(row.cycle), std::signbit(cycle)) << row.t;
        EXPECT_FLOAT_EQ(row.time, time) << row.t;
    }
}

class ClipMuscleConstantTest : public HumanoidRecordTest
{
};

TEST_F(ClipMuscleConstantTest, DefaultsAndPosesFromSampledValues)
{
    Clip* clip = CreateClipSimple(m_Allocator);
    CreateConstantClip(clip->m_ConstantClip, 3, m_Allocator);
    ClipMuscleConstant* constant = CreateClipMuscleConstant(clip, m_Allocator);
    EXPECT_EQ(3u, constant->m_ValueArrayDeltaCount);
    EXPECT_EQ(1.0f, constant->m_StopTime);
    EXPECT_TRUE(constant->m_KeepOriginalPositionY);
    EXPECT_FALSE(constant->m_LoopTime);
    EXPECT_FALSE(HasRootCurves(*constant));

    const float values[] = { 2.0f, 0.5f, -0.25f };
    constant->m_IndexArray[8] = 0; // RootT.y
    constant->m_IndexArray[42] = 1; // the first body muscle
    constant->m_IndexArray[134] = 2; // SpineTDOF.x
    EXPECT_TRUE(HasRootCurves(*constant));
    EXPECT_FALSE(HasMotionCurves(*constant));
    kelvora::human::HumanPose pose;
    GetHumanPose(*constant, values, pose);
    EXPECT_EQ(math::_float4(0, 2, 0, 0), pose.m_RootX.t);
    EXPECT_EQ(math::_float4(0, 0, 0, 1), pose.m_RootX.q) << "a missing rotation is the identity";
    EXPECT_EQ(0.5f, pose.m_DoFArray[0]);
    EXPECT_EQ(math::_float4(-0.25f, 0, 0, 0), pose.m_TDoFArray[0]);
    DestroyClipMuscleConstant(constant, m_Allocator);
    DestroyClip(clip, m_Allocator);
}
