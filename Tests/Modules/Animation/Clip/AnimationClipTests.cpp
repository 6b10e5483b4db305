#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Clip/AnimationClipCutting.h"
#include "Modules/Animation/Runtime/MuscleClip.h"

#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Serialization/SerializableTestObjects.h"
#include "Tools/DataWriter/AnimationFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
std::vector<float> s_FiredEventTimes;

void RecordFiredEvent(AnimationEvent& event, Velto::Component&, AnimatorStateInfo*, AnimatorClipInfo*)
{
    s_FiredEventTimes.push_back(event.time);
}

AnimationCurve ClipTestCurve(std::initializer_list<std::pair<float, float>> keys)
{
    AnimationCurve curve;
    for (const auto& key : keys)
        curve.AddKey(Keyframe(key.first, key.second));
    return curve;
}
} // namespace

class AnimationClipTest : public ::testing::Test
{
protected:
    void SetUp() override { PrepareSerialTestObjects(); }
    void TearDown() override
    {
        for (AnimationClip* clip : m_Clips)
            DestroySingleObject(clip);
        AnimationClip::SetFireEventCallback(nullptr);
        s_FiredEventTimes.clear();
    }
    AnimationClip& Make(bool legacy = true)
    {
        m_Clips.push_back(MakeSerialTestObject<AnimationClip>());
        m_Clips.back()->SetLegacy(legacy);
        m_Clips.back()->ClearCachedRange();
        return *m_Clips.back();
    }

    std::vector<AnimationClip*> m_Clips;
};

TEST_F(AnimationClipTest, RangesCoverCurvesReferencesAndEvents)
{
    AnimationClip& empty = Make();
    EXPECT_EQ(std::make_pair(0.0f, 1.0f), empty.GetRange());
    EXPECT_EQ(1.0f, empty.GetLength());
    EXPECT_EQ(60.0f, empty.GetSampleRate());
    EXPECT_EQ(nullptr, empty.GetRuntimeAsset());

    AnimationClip& references = Make();
    references.SetSampleRate(30.0f);
    AnimationClip::PPtrCurve curve;
    curve.curve.push_back(PPtrKeyframe { 0.0f, PPtr<Object>() });
    curve.curve.push_back(PPtrKeyframe { 2.0f, PPtr<Object>() });
    references.AddPPtrCurve(curve);
    EXPECT_FLOAT_EQ(0.0f, references.GetRange().first);
    EXPECT_FLOAT_EQ(2.0f + 1.0f / 30.0f, references.GetRange().second);

    AnimationClip& mixed = Make();
    mixed.AddFloatCurve(ClipTestCurve({ { 0.5f, 1.0f }, { 1.5f, 2.0f } }), "", 114, "speed");
    AnimationEvent late;
    late.time = 3.0f;
    mixed.AddRuntimeEvent(late);
    EXPECT_EQ(std::make_pair(0.5f, 3.0f), mixed.GetRange());
    EXPECT_EQ(3.0f, mixed.GetLength()) << "a legacy clip's length is the upper end of its range";
}

TEST_F(AnimationClipTest, SampleRateRefusesZeroAndNonLegacyClipsRefuseCurves)
{
    AnimationClip& clip = Make(false);
    {
        ConsoleCapture console;
        clip.SetSampleRate(0.0f);
        EXPECT_TRUE(console.Contains("Framerate of 0 or less is not allowed"));
    }
    EXPECT_EQ(60.0f, clip.GetSampleRate());
    const AnimationCurve curve = ClipTestCurve({ { 0.0f, 1.0f } });
    ConsoleCapture console;
    clip.SetCurve("", 4, nullptr, "m_LocalPosition.x", &curve, true);
    EXPECT_TRUE(console.Contains("Can't use AnimationClip::SetCurve at Runtime on non Legacy AnimationClips"));
    EXPECT_TRUE(clip.GetPositionCurves().empty());
}

TEST_F(AnimationClipTest, SetCurveChoosesTheKindByClassAndPrefix)
{
    AnimationClip& clip = Make();
    const AnimationCurve curve = ClipTestCurve({ { 0.0f, 1.0f }, { 1.0f, 3.0f } });
    clip.SetCurve("Arm", 224, nullptr, "m_LocalPosition.x", &curve, true);
    EXPECT_TRUE(clip.GetPositionCurves().empty()) << "a rect transform's position is a float curve";
    EXPECT_EQ(1u, clip.GetFloatCurves().size());
    clip.SetCurve("Arm", 224, nullptr, "m_LocalRotation.x", &curve, true);
    ASSERT_EQ(1u, clip.GetRotationCurves().size());
    clip.SetCurve("Leg", 4, nullptr, "localPosition.y", &curve, true);
    ASSERT_EQ(1u, clip.GetPositionCurves().size());
    AnimationCurve back;
    ASSERT_TRUE(clip.GetCurve("Leg", 4, nullptr, "m_LocalPosition.y", &back));
    EXPECT_FLOAT_EQ(3.0f, back.EvaluateClamp(1.0f));

    ConsoleCapture console;
    clip.SetCurve("Hip", 4, nullptr, "m_LocalRotation", &curve, true);
    EXPECT_TRUE(console.Contains("Can't assign curve because m_LocalRotation is not a valid Transform property."));
    EXPECT_EQ(2u, clip.GetRotationCurves().size()) << "the new record stays";
    console.Clear();
    clip.SetCurve("Leg", 4, nullptr, "m_LocalPosition.x", nullptr, true);
    EXPECT_TRUE(console.Contains("Can't remove individual position animation curve m_LocalPosition.x you must remove "
                                 "the entire animation curve with m_LocalPosition."));
    clip.SetCurve("Leg", 4, nullptr, "m_LocalPosition", nullptr, true);
    EXPECT_TRUE(clip.GetPositionCurves().empty());
    EXPECT_FALSE(clip.GetCurve("Leg", 4, nullptr, "m_LocalPosition.y", &back));
}

TEST_F(AnimationClipTest, EventsStaySortedAndFireInThePlayedWindow)
{
    AnimationClip& clip = Make();
    for (float time : { 0.1f, 0.2f, 0.3f, 0.5f, 0.7f })
    {
        AnimationEvent event;
        event.time = time;
        event.intParameter = 1;
        clip.AddRuntimeEvent(event);
    }
    AnimationEvent first;
    first.time = 0.3f;
    first.intParameter = 2;
    clip.AddRuntimeEvent(first);
    ASSERT_EQ(6u, clip.GetEvents().size());
    EXPECT_EQ(2, clip.GetEvents()[2].intParameter) << "an event of an existing time goes before it";

    AnimationClip::SetFireEventCallback(&RecordFiredEvent);
    Velto::Component* component = reinterpret_cast<Velto::Component*>(&clip); // only passed through
    struct Row
    {
        float from, to;
        bool reverse;
        std::vector<float> fired;
    };
    const Row rows[] = {
        { 0.5f, 0.2f, false, { 0.7f, 0.1f } },
        { 0.2f, 0.5f, false, { 0.3f, 0.3f, 0.5f } },
        { 0.5f, 0.2f, true, { 0.3f, 0.3f, 0.2f } },
        { 0.2f, 0.5f, true, { 0.1f, 0.7f } },
        { 0.3f, 0.3f, false, {} },
    };
    for (const Row& row : rows)
    {
        s_FiredEventTimes.clear();
        clip.FireAnimationEvents(row.from, row.to, *component, nullptr, nullptr, row.reverse);
        EXPECT_EQ(row.fired, s_FiredEventTimes) << row.from << " to " << row.to << (row.reverse ? " reversed" : "");
    }
}

TEST_F(AnimationClipTest, HumanMotionNeedsAMuscleBeyondTheRootValues)
{
    AnimationClip& clip = Make(false);
    const AnimationCurve curve = ClipTestCurve({ { 0.0f, 1.0f } });
    clip.AddFloatCurve(curve, "", 95, "RootT.x");
    clip.AddFloatCurve(curve, "", 95, "Speed");
    EXPECT_FALSE(clip.IsHumanMotion());
    clip.AddFloatCurve(curve, "", 95, "Spine Front-Back");
    EXPECT_TRUE(clip.IsHumanMotion());
}

TEST_F(AnimationClipTest, CuttingKeepsTheWindowShiftedToZeroAndLeavesReferencesAndEventsBehind)
{
    AnimationClip& source = Make();
    AnimationCurveVec3 position;
    for (float t : { 0.0f, 1.0f, 2.0f })
        position.AddKey(KeyframeTpl<Vector3f>(t, Vector3f(t * 10.0f, 1.0f, -t)));
    source.AddPositionCurve(position, "Hips");
    source.AddFloatCurve(ClipTestCurve({ { 0.0f, 0.0f }, { 2.0f, 4.0f } }), "Hips", 95, "Speed");
    source.AddFloatCurve(ClipTestCurve({ { 3.0f, 1.0f }, { 4.0f, 2.0f } }), "", 95, "Late"); // outside the window
    AnimationCurveQuat rotation;
    rotation.AddKey(KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0, 0, 0, 1)));
    rotation.AddKey(KeyframeTpl<Quaternionf>(2.0f, Quaternionf(0, 0.7071068f, 0, 0.7071068f)));
    source.AddQuaternionCurve(rotation, "Hips/Spine");
    AnimationClip::PPtrCurve references;
    references.curve.push_back(PPtrKeyframe());
    source.AddPPtrCurve(references);
    AnimationEvent event;
    event.time = 1.0f;
    source.AddRuntimeEvent(event);

    AnimationClip& cut = Make();
    ClipAnimation(source, cut, 1.5f, 0.5f, false); // the window is taken in order
    ASSERT_EQ(1u, cut.GetPositionCurves().size());
    const AnimationCurveVec3& shifted = cut.GetPositionCurves()[0].curve;
    EXPECT_STREQ("Hips", cut.GetPositionCurves()[0].path.c_str());
    ASSERT_EQ(3, shifted.GetKeyCount());
    EXPECT_FLOAT_EQ(0.0f, shifted.GetKey(0).time);
    EXPECT_FLOAT_EQ(0.5f, shifted.GetKey(1).time);
    EXPECT_FLOAT_EQ(1.0f, shifted.GetKey(2).time);
    EXPECT_FLOAT_EQ(10.0f, shifted.GetKey(1).value.x) << "the key at 1 moved to 0.5";
    EXPECT_NEAR(position.Evaluate(0.5f).x, shifted.GetKey(0).value.x, 1e-5);
    ASSERT_EQ(1u, cut.GetFloatCurves().size()) << "a curve outside the window is skipped";
    EXPECT_STREQ("Speed", cut.GetFloatCurves()[0].attribute.c_str());
    EXPECT_EQ(95, cut.GetFloatCurves()[0].classID);
    EXPECT_EQ(1u, cut.GetRotationCurves().size());
    EXPECT_TRUE(cut.GetPPtrCurves().empty());
    EXPECT_TRUE(cut.GetEvents().empty());

    // A loop frame one frame after the end repeats the first key.
    AnimationClip& looped = Make();
    source.SetSampleRate(30.0f);
    ClipAnimation(source, looped, 0.5f, 1.5f, true);
    const AnimationCurveVec3& loop = looped.GetPositionCurves()[0].curve;
    ASSERT_EQ(4, loop.GetKeyCount());
    EXPECT_FLOAT_EQ(1.0f + 1.0f / 30.0f, loop.GetKey(3).time);
    EXPECT_EQ(loop.GetKey(0).value, loop.GetKey(3).value);
    const AnimationCurveQuat& loopRotation = looped.GetRotationCurves()[0].curve;
    const Quaternionf first = loopRotation.GetKey(0).value;
    const Quaternionf last = loopRotation.GetKey(loopRotation.GetKeyCount() - 1).value;
    EXPECT_GE(first.x * last.x + first.y * last.y + first.z * last.z + first.w * last.w, 0.0f);

    AnimationClip& copy = Make();
    CopyAnimation(source, copy);
    EXPECT_EQ(2u, copy.GetFloatCurves().size());
    EXPECT_EQ(3, copy.GetPositionCurves()[0].curve.GetKeyCount());
    EXPECT_TRUE(copy.GetPPtrCurves().empty());
}

TEST_F(AnimationClipTest, StatisticsCountBindingsByKindAndTheRuntimeClipsParts)
{
    AnimationClipStats stats;
    stats.totalCurves = 99;
    Make().GetStats(stats);
    EXPECT_EQ(0, stats.size);
    EXPECT_EQ(0, stats.totalCurves) << "without a run-time constant only the size";

    AnimationClip& clip = Make(false);
    AnimationFixtures::FillStoredClip(clip, 2);
    using VeltoEngine::Animation::GenericBinding;
    auto binding = [](uint16_t classID, uint32_t attribute, uint8_t customType, bool isPPtr)
    {
        GenericBinding b;
        b.classID = classID;
        b.attribute = attribute;
        b.customType = customType;
        b.isPPtrCurve = isPPtr ? 1 : 0;
        return b;
    };
    dynamic_array<GenericBinding>& bindings = clip.GetBindingConstant().genericBindings;
    bindings.clear();
    for (const GenericBinding& b : { binding(4, 1, 0, false), binding(4, 2, 0, false), binding(4, 3, 0, false),
             binding(4, 4, 0, false), binding(4, 7, 0, false), binding(212, 0, 23, true), binding(95, 20, 8, false),
             binding(95, 0x1234, 0, false), binding(137, 5, 20, false) })
        bindings.push_back(b);
    clip.GetStats(stats);
    EXPECT_GT(stats.size, 0);
    EXPECT_EQ(1, stats.positionCurves);
    EXPECT_EQ(1, stats.rotationCurves);
    EXPECT_EQ(1, stats.scaleCurves);
    EXPECT_EQ(1, stats.eulerCurves);
    EXPECT_EQ(1, stats.pptrCurves);
    EXPECT_EQ(1, stats.muscleCurves);
    EXPECT_EQ(2, stats.genericCurves);
    EXPECT_EQ(3 + 4 + 3 + 3 + 4, stats.totalCurves) << "an unknown transform attribute counts nowhere";
    EXPECT_EQ(2, stats.streamedCurves);
    EXPECT_EQ(1, stats.denseCurves);
    EXPECT_EQ(1, stats.constantCurves);
}
