#include "Modules/Animation/Runtime/MuscleClipBuilder.h"

#include "Modules/Animation/Binding/GenericBinding.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Clip/AnimationClipSettings.h"
#include "Modules/Animation/Runtime/Clip.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/Animation/Humanoid/HumanoidTestSupport.h"
#include "Tests/Runtime/Serialization/SerializableTestObjects.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace VeltoEngine::Animation;
using namespace kelvora::animation;

namespace
{
AnimationCurveTpl<float> BuilderFloatCurve(const std::vector<std::pair<float, float>>& keys)
{
    AnimationCurveTpl<float> curve;
    for (const std::pair<float, float>& key : keys)
        curve.AddKey(KeyframeTpl<float>(key.first, key.second));
    return curve;
}

// Keys at the given times whose x is the key's index, so no two neighbours are equal.
AnimationCurveTpl<Vector3f> BuilderVectorCurve(const std::vector<float>& times)
{
    AnimationCurveTpl<Vector3f> curve;
    for (size_t i = 0; i < times.size(); ++i)
        curve.AddKey(KeyframeTpl<Vector3f>(times[i], Vector3f(float(i), 1.0f, 2.0f)));
    return curve;
}

AnimationCurveTpl<Quaternionf> BuilderRotationCurve()
{
    AnimationCurveTpl<Quaternionf> curve;
    curve.AddKey(KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f)));
    curve.AddKey(KeyframeTpl<Quaternionf>(1.0f, Quaternionf(0.0f, 0.0f, 0.0f, -1.0f)));
    return curve;
}

GenericBinding BuilderFloatBinding(uint32_t attribute, uint16_t classID = 23)
{
    GenericBinding binding;
    binding.path = 5;
    binding.attribute = attribute;
    binding.classID = classID;
    return binding;
}

GenericBinding BuilderMuscleBinding(int muscle)
{
    GenericBinding binding = BuilderFloatBinding(uint32_t(muscle), 95);
    binding.customType = 8;
    return binding;
}

class MuscleClipBuilderTest : public HumanoidRecordTest
{
protected:
    void TearDown() override
    {
        DestroyClipOutput(m_Output, m_Allocator);
        DestroyClipMemory(m_Memory, m_Allocator);
        DestroyBuiltMuscleClip(m_Constant, m_Allocator);
        HumanoidRecordTest::TearDown();
    }

    ClipMuscleConstant& Build()
    {
        PrepareClipBuilder(m_Builder);
        m_Constant = BuildMuscleClip(m_Builder, m_Bindings, m_Allocator);
        EXPECT_NE(nullptr, m_Constant);
        m_Memory = CreateClipMemory(m_Constant->m_Clip.Get(), m_Allocator);
        m_Output = CreateClipOutput(m_Constant->m_Clip.Get(), m_Allocator);
        return *m_Constant;
    }

    std::vector<float> Evaluate(float time)
    {
        ClipInput input;
        input.m_Time = time;
        EvaluateClip(*m_Constant->m_Clip, input, *m_Memory, *m_Output);
        const float* values = m_Output->m_Values.Get();
        return std::vector<float>(values, values + GetClipCurveCount(*m_Constant->m_Clip));
    }

    KelvoraClipBuilder m_Builder;
    AnimationClipBindingConstant m_Bindings;
    ClipMuscleConstant* m_Constant = nullptr;
    ClipMemory* m_Memory = nullptr;
    ClipOutput* m_Output = nullptr;
};

TEST_F(MuscleClipBuilderTest, CurvesGoToThePartTheirKeysAllow)
{
    const float kInf = std::numeric_limits<float>::infinity();
    struct Row
    {
        const char* what;
        std::vector<float> times;
        bool equalValues;
        bool stepped;
        bool forceStreamed;
        int group;
    };
    const float frame = 1.0f / 30.0f;
    const Row rows[] = {
        { "equal keys, zero slopes", { 0.0f, 1.0f }, true, false, false, KelvoraClipBuilder::kConstant },
        { "constant, even when streaming is forced", { 0.0f, 1.0f }, true, false, true, KelvoraClipBuilder::kConstant },
        { "keys a frame apart", { 0.0f, frame, 2 * frame }, false, false, false, KelvoraClipBuilder::kDense },
        { "one key 0.01 s after another", { 0.0f, frame, frame + 0.01f }, false, false, false,
            KelvoraClipBuilder::kStreamed },
        { "a stepped slope", { 0.0f, 1.0f }, false, true, false, KelvoraClipBuilder::kStreamed },
        { "streaming forced", { 0.0f, frame, 2 * frame }, false, false, true, KelvoraClipBuilder::kStreamed },
    };
    for (const Row& row : rows)
    {
        KelvoraClipBuilder builder;
        AnimationCurveTpl<Vector3f> curve = BuilderVectorCurve(row.times);
        for (int i = 0; i < curve.GetKeyCount(); ++i)
        {
            if (row.equalValues)
                curve.GetKey(i).value = Vector3f(4.0f, 5.0f, 6.0f);
            if (row.stepped)
                curve.GetKey(i).outSlope = Vector3f(kInf, 0.0f, 0.0f);
        }
        AddPositionCurveToClipBuilder(curve, "hips", builder, row.forceStreamed);
        for (int g = 0; g < KelvoraClipBuilder::kGroupCount; ++g)
            EXPECT_EQ(g == row.group ? 1u : 0u, builder.curves[g].positionCurves.size()) << row.what;
        ASSERT_EQ(1u, builder.curves[row.group].bindings.size()) << row.what;
        EXPECT_EQ(uint32_t(kBindTransformPosition), builder.curves[row.group].bindings[0].attribute) << row.what;
        EXPECT_EQ(HashTransformPath("hips"), builder.curves[row.group].bindings[0].path) << row.what;
        EXPECT_TRUE(PrepareClipBuilder(builder)) << row.what;
        EXPECT_EQ(3u, builder.totalValueCount) << row.what;
    }
}

TEST_F(MuscleClipBuilderTest, ConstantCurvesKeepTheirFirstKeysValue)
{
    // q then -q is one rotation held.
    AnimationCurveTpl<Quaternionf> rotation = BuilderRotationCurve();
    AnimationCurveTpl<float> curve = BuilderFloatCurve({ { 0.0f, 2.5f }, { 1.0f, 2.5f + 5e-7f } });
    AddRotationCurveToClipBuilder(rotation, "hips", m_Builder, false);
    AddGenericCurveToClipBuilder(curve, BuilderFloatBinding(7), m_Builder, false);
    ClipMuscleConstant& constant = Build();
    const Clip& clip = *constant.m_Clip;
    EXPECT_EQ(0u, clip.m_StreamedClip.curveCount);
    EXPECT_EQ(0u, clip.m_DenseClip.m_CurveCount);
    ASSERT_EQ(5u, clip.m_ConstantClip.curveCount);
    const float expected[] = { 0.0f, 0.0f, 0.0f, 1.0f, 2.5f };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(expected[i], clip.m_ConstantClip.data.Get()[i]) << i;
    EXPECT_EQ(5u, constant.m_ValueArrayDeltaCount);
}

TEST_F(MuscleClipBuilderTest, CurvesThatCannotBeBuiltAddNothing)
{
    struct Row
    {
        const char* what;
        bool keyed;
        uint16_t classID;
        const char* logged;
    };
    const Row rows[] = {
        { "generic curve on a transform", true, 4,
            "Cannot bind generic curve on Transform component, only position, rotation and scale curve are "
            "supported." },
        { "generic curve without keys", false, 23, kNothingLogged },
    };
    for (const Row& row : rows)
    {
        KelvoraClipBuilder builder;
        AnimationCurveTpl<float> curve
            = row.keyed ? BuilderFloatCurve({ { 0.0f, 1.0f }, { 1.0f, 2.0f } }) : BuilderFloatCurve({});
        AnimationCurveTpl<Vector3f> emptyPosition;
        dynamic_array<PPtrKeyframe> noReferences(kMemTempAlloc);
        dynamic_array<PPtrKeyframe> transformReferences(kMemTempAlloc);
        transformReferences.push_back(PPtrKeyframe());
        ConsoleCapture console;
        AddGenericCurveToClipBuilder(curve, BuilderFloatBinding(1, row.classID), builder, false);
        AddPositionCurveToClipBuilder(emptyPosition, "hips", builder, false);
        AddPPtrCurveToClipBuilder(noReferences, BuilderFloatBinding(2), builder);
        AddPPtrCurveToClipBuilder(transformReferences, BuilderFloatBinding(3, 4), builder);
        if (row.logged == kNothingLogged)
            EXPECT_TRUE(console.Get().empty()) << row.what;
        else
            EXPECT_EQ(1, console.Count(row.logged)) << row.what;
        EXPECT_FALSE(PrepareClipBuilder(builder)) << row.what;
        EXPECT_EQ(0u, builder.totalBindingCount) << row.what;
        builder.hasAnimationContent = true;
        EXPECT_TRUE(PrepareClipBuilder(builder)) << row.what << ": content without curves";
    }
}

TEST_F(MuscleClipBuilderTest, AMuscleCurveIndexesPastTheEarlierPartsAndItsTransforms)
{
    m_Builder.startTime = 0.0f;
    m_Builder.stopTime = 1.0f;
    const float frame = 1.0f / 30.0f;
    // Ten streamed values: two positions and a rotation.
    AnimationCurveTpl<Vector3f> streamedA = BuilderVectorCurve({ 0.0f, 0.5f });
    AnimationCurveTpl<Vector3f> streamedB = BuilderVectorCurve({ 0.0f, 0.5f });
    AnimationCurveTpl<Quaternionf> streamedRotation;
    streamedRotation.AddKey(KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f)));
    streamedRotation.AddKey(KeyframeTpl<Quaternionf>(1.0f, Quaternionf(0.0f, 1.0f, 0.0f, 0.0f)));
    AnimationCurveTpl<Vector3f> denseA = BuilderVectorCurve({ 0.0f, frame, 2 * frame });
    AnimationCurveTpl<Vector3f> denseB = BuilderVectorCurve({ 0.0f, frame, 2 * frame });
    AnimationCurveTpl<Quaternionf> denseRotation;
    denseRotation.AddKey(KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f)));
    denseRotation.AddKey(KeyframeTpl<Quaternionf>(1.0f, Quaternionf(0.0f, 1.0f, 0.0f, 0.0f)));
    AnimationCurveTpl<float> denseFloat = BuilderFloatCurve({ { 0.0f, 0.0f }, { 1.0f, 1.0f } });
    AnimationCurveTpl<float> denseMuscle = BuilderFloatCurve({ { 0.0f, 0.0f }, { 1.0f, -1.0f } });

    AddPositionCurveToClipBuilder(streamedA, "a", m_Builder, true);
    AddPositionCurveToClipBuilder(streamedB, "b", m_Builder, true);
    AddPositionCurveToClipBuilder(denseA, "c", m_Builder, false);
    AddPositionCurveToClipBuilder(denseB, "d", m_Builder, false);
    AddRotationCurveToClipBuilder(streamedRotation, "a", m_Builder, true);
    AddRotationCurveToClipBuilder(denseRotation, "c", m_Builder, false);
    AddGenericCurveToClipBuilder(denseFloat, BuilderFloatBinding(9), m_Builder, false);
    const int muscle = kBodyMuscleCurveStart + 3;
    AddGenericCurveToClipBuilder(denseMuscle, BuilderMuscleBinding(muscle), m_Builder, false);

    ASSERT_TRUE(PrepareClipBuilder(m_Builder));
    EXPECT_EQ(10u, m_Builder.curves[KelvoraClipBuilder::kStreamed].valueCount);
    EXPECT_EQ(12u, m_Builder.curves[KelvoraClipBuilder::kDense].valueCount);
    EXPECT_EQ(10 + 6 + 4 + 1, m_Builder.muscleIndexArray[muscle]);
    EXPECT_EQ(8u, m_Builder.totalBindingCount);

    ClipMuscleConstant& constant = Build();
    EXPECT_EQ(21, constant.m_IndexArray[muscle]);
    EXPECT_EQ(-1, constant.m_IndexArray[muscle + 1]);
    // One binding a curve: the streamed part's, then the dense part's, each in value order.
    ASSERT_EQ(8u, m_Bindings.genericBindings.size());
    const uint32_t paths[] = { HashTransformPath("a"), HashTransformPath("b"), HashTransformPath("a"),
        HashTransformPath("c"), HashTransformPath("d"), HashTransformPath("c"), 5, 5 };
    const uint32_t attributes[] = { 1, 1, 2, 1, 1, 2, 9, uint32_t(muscle) };
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ(paths[i], m_Bindings.genericBindings[i].path) << i;
        EXPECT_EQ(attributes[i], m_Bindings.genericBindings[i].attribute) << i;
    }
    // The values come out where the bindings say: the muscle at 21, the float before it.
    const std::vector<float> values = Evaluate(1.0f);
    ASSERT_EQ(22u, values.size());
    EXPECT_NEAR(-1.0f, values[21], 1e-5f);
    EXPECT_NEAR(1.0f, values[20], 1e-5f);
    EXPECT_NEAR(2.0f, values[10], 1e-5f) << "the first dense position's x at its last key";
}

TEST_F(MuscleClipBuilderTest, EulerBindingsCarryTheirRotationOrder)
{
    AnimationCurveTpl<Vector3f> euler = BuilderVectorCurve({ 0.0f, 1.0f });
    euler.SetRotationOrder(math::RotationOrder(2));
    AddEulerCurveToClipBuilder(euler, "arm", m_Builder, false);
    const GenericBinding& binding = m_Builder.curves[KelvoraClipBuilder::kDense].bindings[0];
    EXPECT_EQ(uint32_t(kBindTransformEulerAngles), binding.attribute);
    EXPECT_EQ(12, binding.customType);
}

TEST_F(MuscleClipBuilderTest, ObjectReferencesBecomeStepsIntoTheMapping)
{
    const PPtr<Object> a(101), b(202);
    dynamic_array<PPtrKeyframe> keys(kMemTempAlloc);
    const PPtr<Object> objects[] = { a, b, a };
    for (int i = 0; i < 3; ++i)
    {
        PPtrKeyframe key;
        key.time = float(i);
        key.value = objects[i];
        keys.push_back(key);
    }
    AddPPtrCurveToClipBuilder(keys, BuilderFloatBinding(3), m_Builder);
    ClipMuscleConstant& constant = Build();
    EXPECT_EQ(1u, constant.m_Clip->m_StreamedClip.curveCount);
    ASSERT_EQ(3u, m_Bindings.pptrCurveMapping.size());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(objects[i].GetInstanceID(), m_Bindings.pptrCurveMapping[i].GetInstanceID()) << i;
    // Each value holds until the next key.
    const float times[] = { -1.0f, 0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 9.0f };
    const float steps[] = { 0, 0, 0, 1, 1, 2, 2 };
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(steps[i], Evaluate(times[i])[0]) << "at " << times[i];
}

TEST_F(MuscleClipBuilderTest, SettingsReachTheConstantAndComeBack)
{
    // A straight line: 2 a second.
    AnimationCurveTpl<float> curve = BuilderFloatCurve({ { 0.0f, 0.0f }, { 2.0f, 4.0f } });
    for (int i = 0; i < 2; ++i)
        curve.GetKey(i).inSlope = curve.GetKey(i).outSlope = 2.0f;
    AddGenericCurveToClipBuilder(curve, BuilderFloatBinding(1), m_Builder, true);
    ClipMuscleConstant& constant = Build();
    AnimationClipSettings settings;
    settings.m_StartTime = 0.5f;
    settings.m_StopTime = 1.5f;
    settings.m_OrientationOffsetY = 0.1f;
    settings.m_Level = 0.2f;
    settings.m_CycleOffset = 0.3f;
    bool AnimationClipSettings::*flags[] = { &AnimationClipSettings::m_LoopTime, &AnimationClipSettings::m_LoopBlend,
        &AnimationClipSettings::m_LoopBlendOrientation, &AnimationClipSettings::m_LoopBlendPositionY,
        &AnimationClipSettings::m_LoopBlendPositionXZ, &AnimationClipSettings::m_KeepOriginalOrientation,
        &AnimationClipSettings::m_KeepOriginalPositionY, &AnimationClipSettings::m_KeepOriginalPositionXZ,
        &AnimationClipSettings::m_HeightFromFeet, &AnimationClipSettings::m_Mirror };
    // Each flag alone set, so a flag copied into its neighbour's field shows.
    for (bool AnimationClipSettings::*flag : flags)
    {
        AnimationClipSettings one = settings;
        for (bool AnimationClipSettings::*other : flags)
            one.*other = false;
        one.*flag = true;
        PatchMuscleClipWithInfo(nullptr, one, false, constant, m_Allocator);
        AnimationClipSettings back;
        back.m_AdditiveReferencePoseTime = 7.0f;
        CstToAnimationClipSettings(constant, back);
        for (bool AnimationClipSettings::*other : flags)
            EXPECT_EQ(other == flag, back.*other);
        EXPECT_EQ(0.5f, back.m_StartTime);
        EXPECT_EQ(1.5f, back.m_StopTime);
        EXPECT_EQ(0.1f, back.m_OrientationOffsetY);
        EXPECT_EQ(0.2f, back.m_Level);
        EXPECT_EQ(0.3f, back.m_CycleOffset);
        EXPECT_EQ(7.0f, back.m_AdditiveReferencePoseTime) << "the additive fields are left alone";
    }
    // The start and stop values come from the new range.
    EXPECT_NEAR(1.0f, constant.m_ValueArrayDelta.Get()[0].m_Start, 1e-5f);
    EXPECT_NEAR(3.0f, constant.m_ValueArrayDelta.Get()[0].m_Stop, 1e-5f);
}

class MuscleClipAdditivePoseTest : public ::testing::Test
{
protected:
    void SetUp() override { PrepareSerialTestObjects(); }
    void TearDown() override
    {
        for (AnimationClip* clip : m_Clips)
            DestroySingleObject(clip);
    }

    // A clip holding a built constant of the float curves, each bound to its attribute.
    AnimationClip* MakeClip(const std::vector<std::pair<uint32_t, float>>& floats)
    {
        AnimationClip* clip = MakeSerialTestObject<AnimationClip>();
        m_Clips.push_back(clip);
        KelvoraClipBuilder builder;
        std::vector<AnimationCurveTpl<float>> curves;
        curves.reserve(floats.size());
        for (const std::pair<uint32_t, float>& value : floats)
            curves.push_back(BuilderFloatCurve({ { 0.0f, value.second }, { 1.0f, value.second + 1.0f } }));
        for (size_t i = 0; i < floats.size(); ++i)
            AddGenericCurveToClipBuilder(curves[i], BuilderFloatBinding(floats[i].first), builder, true);
        PrepareClipBuilder(builder);
        ClipMuscleConstant* constant = BuildMuscleClip(builder, clip->GetBindingConstant(), clip->GetClipAllocator());
        clip->SetRuntimeAsset(constant, sizeof(ClipMuscleConstant));
        return clip;
    }

    std::vector<AnimationClip*> m_Clips;
};

TEST_F(MuscleClipAdditivePoseTest, OnlyValuesBothClipsAnimateComeFromTheReference)
{
    AnimationClip* clip = MakeClip({ { 10, 0.0f }, { 20, 0.0f }, { 30, 0.0f } });
    AnimationClip* reference = MakeClip({ { 20, 5.0f }, { 40, 8.0f } });
    AnimationClipSettings settings;
    settings.m_StopTime = 1.0f;
    settings.m_HasAdditiveReferencePose = true;
    settings.m_AdditiveReferencePoseClip = reference;
    settings.m_AdditiveReferencePoseTime = 0.5f;
    ClipMuscleConstant& constant = *clip->GetRuntimeAsset();
    PatchMuscleClipWithInfo(clip, settings, false, constant, clip->GetClipAllocator());
    ASSERT_EQ(3u, constant.m_ValueArrayReferencePoseCount);
    const float* pose = constant.m_ValueArrayReferencePose.Get();
    EXPECT_EQ(0.0f, pose[0]);
    EXPECT_NEAR(5.5f, pose[1], 1e-5f) << "the shared float at the reference time";
    EXPECT_EQ(0.0f, pose[2]);

    // A reference clip without a constant leaves the pose as it was.
    AnimationClip* empty = MakeSerialTestObject<AnimationClip>();
    m_Clips.push_back(empty);
    settings.m_AdditiveReferencePoseClip = empty;
    PatchMuscleClipWithInfo(clip, settings, false, constant, clip->GetClipAllocator());
    ASSERT_EQ(3u, constant.m_ValueArrayReferencePoseCount);
    EXPECT_NEAR(5.5f, constant.m_ValueArrayReferencePose.Get()[1], 1e-5f);
}
} // namespace
