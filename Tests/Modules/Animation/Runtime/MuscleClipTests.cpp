#include "Modules/Animation/Runtime/Crc32.h"
#include "Modules/Animation/Runtime/MuscleClip.h"
#include "Modules/Animation/Runtime/RuntimeTransfer.h"
#include "Runtime/Core/Allocator/Kelvora/ChainedAllocator.h"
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

TEST_F(ClipMuscleConstantTest, DeltaPoseAndValuesComeFromTheClipAtItsStartAndStop)
{
    // Two frames a second apart, curves: RootT.x, the first body muscle, LeftFootT.y, one unmapped.
    Clip* clip = CreateClipSimple(m_Allocator);
    CreateDenseClip(clip->m_DenseClip, 4, 0.0f, 1.0f, 1.0f, m_Allocator);
    ASSERT_EQ(2, clip->m_DenseClip.m_FrameCount);
    const float frames[8] = { 1.0f, 0.25f, 0.5f, 7.0f, 4.0f, -0.75f, 2.0f, 9.0f };
    std::copy(frames, frames + 8, clip->m_DenseClip.m_SampleArray.Get());
    ClipMuscleConstant* constant = CreateClipMuscleConstant(clip, m_Allocator);
    constant->m_IndexArray[7] = 0;
    constant->m_IndexArray[42] = 1;
    constant->m_IndexArray[15] = 2;

    InitClipMuscleDeltaPose(*constant);
    EXPECT_TRUE(HumanoidFloat4Near(math::_float4(1, 0, 0, 0), constant->m_StartX.t, 0.0));
    EXPECT_TRUE(HumanoidFloat4Near(math::_float4(0, 0.5f, 0, 0), constant->m_LeftFootStartX.t, 0.0));
    EXPECT_TRUE(HumanoidFloat4Near(math::_float4(0, 0, 0, 0), constant->m_RightFootStartX.t, 0.0));
    EXPECT_FLOAT_EQ(1.0f, constant->m_DeltaPose.m_DoFArray[0]) << "start less stop: 0.25 - (-0.75)";
    EXPECT_TRUE(HumanoidFloat4Near(math::_float4(-3, 0, 0, 0), constant->m_DeltaPose.m_RootX.t, 1e-6));
    EXPECT_TRUE(HumanoidFloat4Near(math::_float4(0, -1.5f, 0, 0), constant->m_DeltaPose.m_GoalArray[0].m_X.t, 1e-6));

    // A narrower range samples between the frames.
    kelvora::human::HumanPose delta;
    math::trsX startX, left, right;
    ComputeClipMuscleDeltaPose(*constant, 0.5f, 1.0f, delta, startX, left, right, m_Allocator);
    EXPECT_FLOAT_EQ(2.5f, startX.t.x);
    EXPECT_FLOAT_EQ(0.5f, delta.m_DoFArray[0]);

    InitClipMuscleDeltaValues(*constant);
    ASSERT_EQ(4u, constant->m_ValueArrayDeltaCount);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(frames[i], constant->m_ValueArrayDelta.Get()[i].m_Start) << i;
        EXPECT_EQ(frames[4 + i], constant->m_ValueArrayDelta.Get()[i].m_Stop) << i;
    }
    kelvora::human::HumanPose fromDeltas;
    GetHumanPose(*constant, constant->m_ValueArrayDelta.Get(), fromDeltas);
    EXPECT_EQ(0.25f, fromDeltas.m_DoFArray[0]);
    EXPECT_EQ(1.0f, fromDeltas.m_RootX.t.x);
    // A stored delta array shorter than the clip's curves gives the default to the curves past it.
    constant->m_ValueArrayDeltaCount = 1;
    GetHumanPose(*constant, constant->m_ValueArrayDelta.Get(), fromDeltas);
    EXPECT_EQ(1.0f, fromDeltas.m_RootX.t.x);
    EXPECT_EQ(0.0f, fromDeltas.m_DoFArray[0]);
    EXPECT_EQ(0.0f, fromDeltas.m_GoalArray[0].m_X.t.y);
    constant->m_ValueArrayDeltaCount = 4;
    DestroyClipMuscleConstant(constant, m_Allocator);
    DestroyClip(clip, m_Allocator);

    // Without curves there is nothing to fill, and nothing is touched.
    Clip* empty = CreateClipSimple(m_Allocator);
    ClipMuscleConstant* none = CreateClipMuscleConstant(empty, m_Allocator);
    EXPECT_EQ(0u, none->m_ValueArrayDeltaCount);
    InitClipMuscleDeltaValues(*none);
    InitClipMuscleDeltaPose(*none);
    EXPECT_TRUE(HumanoidFloat4Near(math::_float4(0, 0, 0, 1), none->m_StartX.q, 0.0)) << "no root curves: identity";
    DestroyClipMuscleConstant(none, m_Allocator);
    DestroyClip(empty, m_Allocator);
}

TEST_F(ClipMuscleConstantTest, AnInputStartsAtTheDefaults)
{
    ClipMuscleInput* input = CreateClipMuscleInput(nullptr, m_Allocator);
    ASSERT_NE(nullptr, input);
    EXPECT_EQ(0.0f, input->m_Time);
    EXPECT_EQ(0.0f, input->m_PreviousTime);
    EXPECT_EQ(0, input->m_TargetIndex);
    EXPECT_EQ(1.0f, input->m_TargetTime);
    EXPECT_EQ(1.0f, input->m_Speed);
    EXPECT_FALSE(input->m_Mirror);
    EXPECT_EQ(0.0f, input->m_CycleOffset);
    DestroyClipMuscleInput(input, m_Allocator);
    DestroyClipMuscleInput(nullptr, m_Allocator);
}

TEST_F(ClipMuscleConstantTest, ABlobOfTheConstantIsTheConstantWhereverItLands)
{
    // The blob lays records out as memory does.
    ClipMuscleConstant muscle;
    Clip clip;
    kelvora::human::HumanPose pose;
    kelvora::human::HumanGoal goal;
    EXPECT_EQ(sizeof(muscle), HumanoidBlobRecordSize(muscle));
    EXPECT_EQ(sizeof(clip), HumanoidBlobRecordSize(clip));
    EXPECT_EQ(sizeof(pose), HumanoidBlobRecordSize(pose));
    EXPECT_EQ(sizeof(goal), HumanoidBlobRecordSize(goal));

    Clip* source = CreateClipSimple(m_Allocator);
    CreateDenseClip(source->m_DenseClip, 2, 0.0f, 1.0f, 1.0f, m_Allocator);
    const float frames[4] = { 1.0f, 2.0f, 3.0f, 4.0f };
    std::copy(frames, frames + 4, source->m_DenseClip.m_SampleArray.Get());
    CreateConstantClip(source->m_ConstantClip, 1, m_Allocator);
    source->m_ConstantClip.data.Get()[0] = 7.0f;
    ClipMuscleConstant* constant = CreateClipMuscleConstant(source, m_Allocator);
    constant->m_IndexArray[7] = 1;
    constant->m_StopTime = 0.75f;
    InitClipMuscleDeltaValues(*constant);

    kelvora::memory::ChainedAllocator arena(4096, kMemAnimation);
    size_t blobSize = 0;
    ClipMuscleConstant* copy = CopyBlob(*constant, arena, blobSize);
    ASSERT_NE(nullptr, copy);
    EXPECT_GT(blobSize, sizeof(ClipMuscleConstant));
    DestroyClipMuscleConstant(constant, m_Allocator);
    DestroyClip(source, m_Allocator);

    EXPECT_EQ(1, copy->m_IndexArray[7]);
    EXPECT_EQ(-1, copy->m_IndexArray[8]);
    EXPECT_EQ(0.75f, copy->m_StopTime);
    EXPECT_TRUE(copy->m_KeepOriginalPositionY);
    ASSERT_EQ(3u, copy->m_ValueArrayDeltaCount);
    const ValueDelta* deltas = copy->m_ValueArrayDelta.Get();
    EXPECT_FLOAT_EQ(1.0f, deltas[0].m_Start);
    EXPECT_FLOAT_EQ(2.5f, deltas[0].m_Stop);
    EXPECT_FLOAT_EQ(3.5f, deltas[1].m_Stop);
    EXPECT_EQ(7.0f, deltas[2].m_Stop);
    const Clip& copied = *copy->m_Clip;
    ClipMemory* memory = CreateClipMemory(&copied, m_Allocator);
    ClipOutput* output = CreateClipOutput(&copied, m_Allocator);
    ClipInput input;
    input.m_Time = 0.5f;
    EvaluateClip(copied, input, *memory, *output);
    EXPECT_FLOAT_EQ(2.0f, output->m_Values.Get()[0]);
    EXPECT_FLOAT_EQ(3.0f, output->m_Values.Get()[1]);
    EXPECT_EQ(7.0f, output->m_Values.Get()[2]);
    DestroyClipOutput(output, m_Allocator);
    DestroyClipMemory(memory, m_Allocator);
    arena.Reset();
}
