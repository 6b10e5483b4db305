#include "Modules/Animation/Animator/AnimationClipPlayable.h"
#include "Modules/Animation/Animator/AnimationLayerMixerPlayable.h"
#include "Modules/Animation/Animator/AnimationMixerPlayable.h"
#include "Modules/Animation/Animator/AnimationPosePlayable.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Director/DirectorManager.h"
#include "Modules/Animation/Runtime/ClipValues.h"
#include "Modules/Animation/Runtime/ControllerMemory.h"
#include "Modules/Animation/Runtime/MuscleClip.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Runtime/Serialization/SerializableTestObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace kelvora;
using namespace kelvora::animation;

namespace
{
// A clip playable that counts its evaluations.
class CountingClipPlayable : public AnimationClipPlayable
{
public:
    explicit CountingClipPlayable(AnimationClip* clip)
        : AnimationClipPlayable(clip)
    {
    }
    void ProcessAnimation(const AnimationPlayableEvaluationConstant& constant,
        const AnimationPlayableEvaluationInput& input, AnimationPlayableEvaluationOutput& output) override
    {
        ++m_Evaluations;
        AnimationClipPlayable::ProcessAnimation(constant, input, output);
    }
    // A mixer may have the clip blend its values straight in instead: that evaluates it too.
    bool BlendValuesInto(const AnimationPlayableEvaluationConstant& constant,
        const AnimationPlayableEvaluationInput& input, AnimationNodeState& blended, ValueArrayWeight& weights,
        float weight) override
    {
        const bool blendedIn = AnimationClipPlayable::BlendValuesInto(constant, input, blended, weights, weight);
        m_Evaluations += blendedIn ? 1 : 0;
        return blendedIn;
    }
    // Or gather them with its other clips: that samples it.
    bool SampleValuesForGather(const AnimationPlayableEvaluationConstant& constant,
        const AnimationPlayableEvaluationInput& input, float weight, ClipGatherSource& source) override
    {
        const bool sampled = AnimationClipPlayable::SampleValuesForGather(constant, input, weight, source);
        m_Evaluations += sampled ? 1 : 0;
        return sampled;
    }
    int m_Evaluations = 0;
};

// Generic clips animating one float (value slot 0) through their first curve, an evaluation
// constant for them, and an output node state.
class AnimationPlayableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareSerialTestObjects();
        m_OwnsManager = GetDirectorManagerPtr() == nullptr;
        const uint32_t types[] = { kFloatType };
        m_Values = CreateValueArrayConstant(types, 1, m_Allocator);
        m_Defaults = CreateValueArray(m_Values, m_Allocator);
        m_Defaults->m_FloatValues.Get()[0] = -5.0f;
        m_State = CreateAnimationNodeState(m_Values, false, false, true, m_Allocator);
        m_Output.m_NodeState = m_State;
        m_Constant.m_ValuesConstant = m_Values;
        m_Constant.m_DefaultValues = m_Defaults;
    }
    void TearDown() override
    {
        for (AnimationPlayable* playable : m_Playables)
            velto_delete(playable, kMemDirector);
        m_Playables.clear();
        for (AnimationClip* clip : m_Clips)
            DestroySingleObject(clip);
        m_Clips.clear();
        DestroyAnimationNodeState(m_State, m_Allocator);
        DestroyValueArray(m_Defaults, m_Allocator);
        DestroyValueArrayConstant(m_Values, m_Allocator);
        if (m_OwnsManager)
            DestroyDirectorManagerForTests();
    }

    // A one-second clip whose curve goes from a to b, in the evaluation's clip table.
    AnimationClip& MakeClip(float a, float b)
    {
        AnimationClip* clip = MakeSerialTestObject<AnimationClip>();
        memory::Allocator& allocator = clip->GetClipAllocator();
        Clip* runtime = CreateClipSimple(allocator);
        CreateDenseClip(runtime->m_DenseClip, 1, 0.0f, 1.0f, 1.0f, allocator);
        runtime->m_DenseClip.m_SampleArray.Get()[0] = a;
        runtime->m_DenseClip.m_SampleArray.Get()[1] = b;
        ClipMuscleConstant* constant = CreateClipMuscleConstant(runtime, allocator);
        clip->SetRuntimeAsset(constant, sizeof(ClipMuscleConstant));
        m_Clips.push_back(clip);
        AnimationSetClip entry;
        entry.m_Clip = clip;
        entry.m_TotalUsedOptimizedCurveCount = 1;
        entry.m_Bindings.m_FloatIndex = m_FirstCurve;
        m_Entries.push_back(entry);
        m_Constant.m_Clips = m_Entries.data();
        m_Constant.m_ClipCount = static_cast<uint32_t>(m_Entries.size());
        return *clip;
    }

    template<typename T, typename... Args>
    T& Make(Args... args)
    {
        T* playable = VELTO_NEW(T, kMemDirector)(args...);
        m_Playables.push_back(playable);
        return *playable;
    }

    // One evaluation frame of the root, as the Animator runs it.
    float Evaluate(AnimationPlayable& root)
    {
        root.AnimationPlayableAllocateRecursive(m_Constant);
        root.PreProcessAnimation(m_Constant, nullptr);
        AnimationPlayableEvaluateBegin(m_Constant, m_Input, m_Output);
        root.ProcessAnimation(m_Constant, m_Input, m_Output);
        AnimationPlayableEvaluateEnd(m_Constant, m_Input, m_Output);
        return m_State->m_DynamicValues->m_FloatValues.Get()[0];
    }

    static FrameData Frame(uint32_t id, double last, double current)
    {
        FrameData frame;
        frame.m_FrameID = id;
        frame.m_LastTime.time = last;
        frame.m_CurrentTime.time = current;
        return frame;
    }

    memory::KelvoraAllocator m_Allocator { kMemAnimation };
    ValueArrayConstant* m_Values = nullptr;
    ValueArray* m_Defaults = nullptr;
    AnimationNodeState* m_State = nullptr;
    AnimationPlayableEvaluationConstant m_Constant;
    AnimationPlayableEvaluationInput m_Input;
    AnimationPlayableEvaluationOutput m_Output;
    int16_t m_FirstCurve[1] = { 0 };
    std::vector<AnimationSetClip> m_Entries;
    std::vector<AnimationClip*> m_Clips;
    std::vector<AnimationPlayable*> m_Playables;
    bool m_OwnsManager = false;
};

TEST_F(AnimationPlayableTest, AMixerBlendsItsWeightedInputsAndPassesAFullWeightOneStraightThrough)
{
    CountingClipPlayable& one = Make<CountingClipPlayable>(&MakeClip(1.0f, 1.0f));
    CountingClipPlayable& two = Make<CountingClipPlayable>(&MakeClip(2.0f, 2.0f));
    AnimationMixerPlayable& mixer = Make<AnimationMixerPlayable>();
    ASSERT_TRUE(Playable::Connect(&one, &mixer, -1, -1));
    ASSERT_TRUE(Playable::Connect(&two, &mixer, -1, -1));

    mixer.SetInputWeight(0, 0.3f);
    mixer.SetInputWeight(1, 0.7f);
    EXPECT_NEAR(0.3f * 1.0f + 0.7f * 2.0f, Evaluate(mixer), 1e-5f);
    EXPECT_EQ(1, one.m_Evaluations);
    EXPECT_EQ(1, two.m_Evaluations);

    mixer.SetInputWeight(0, 0.0f);
    mixer.SetInputWeight(1, 1.0f);
    EXPECT_EQ(2.0f, Evaluate(mixer));
    EXPECT_EQ(1, one.m_Evaluations) << "a zero-weight input is not evaluated";
    EXPECT_EQ(2, two.m_Evaluations);

    // Nothing weighted: nothing written, and the defaults fill in at the end.
    mixer.SetInputWeight(1, 0.0f);
    EXPECT_EQ(-5.0f, Evaluate(mixer));
}

TEST_F(AnimationPlayableTest, AMixerBlendsEveryInputFromANewStateEveryFrame)
{
    // The mixer keeps the state its inputs evaluate into from frame to frame: an input that writes
    // nothing must still blend nothing, not what the input before it left there.
    AnimationClipPlayable& clip = Make<AnimationClipPlayable>(&MakeClip(1.0f, 1.0f));
    AnimationPlayable& silent = Make<AnimationPlayable>();
    AnimationMixerPlayable& mixer = Make<AnimationMixerPlayable>();
    ASSERT_TRUE(Playable::Connect(&clip, &mixer, -1, -1));
    ASSERT_TRUE(Playable::Connect(&silent, &mixer, -1, -1));
    mixer.SetInputWeight(0, 0.5f);
    mixer.SetInputWeight(1, 0.5f);
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_NEAR(0.5f * 1.0f + 0.5f * -5.0f, Evaluate(mixer), 1e-5f) << "frame " << frame;
}

TEST_F(AnimationPlayableTest, AMixerRebuiltForAnotherLayoutBlendsIntoThatLayout)
{
    AnimationClipPlayable& one = Make<AnimationClipPlayable>(&MakeClip(1.0f, 1.0f));
    AnimationClipPlayable& two = Make<AnimationClipPlayable>(&MakeClip(3.0f, 3.0f));
    AnimationMixerPlayable& mixer = Make<AnimationMixerPlayable>();
    ASSERT_TRUE(Playable::Connect(&one, &mixer, -1, -1));
    ASSERT_TRUE(Playable::Connect(&two, &mixer, -1, -1));
    mixer.SetInputWeight(0, 0.5f);
    mixer.SetInputWeight(1, 0.5f);
    EXPECT_NEAR(2.0f, Evaluate(mixer), 1e-5f);

    // A rebinding: three floats now, the clips' curve on the last one, the others unbound.
    const uint32_t types[] = { kFloatType, kFloatType, kFloatType };
    ValueArrayConstant* wide = CreateValueArrayConstant(types, 3, m_Allocator);
    ValueArray* wideDefaults = CreateValueArray(wide, m_Allocator);
    for (uint32_t i = 0; i < 3; ++i)
        wideDefaults->m_FloatValues.Get()[i] = 10.0f * float(i + 1);
    AnimationNodeState* wideState = CreateAnimationNodeState(wide, false, false, true, m_Allocator);
    int16_t lastCurve[3] = { -1, -1, 0 };
    for (AnimationSetClip& entry : m_Entries)
        entry.m_Bindings.m_FloatIndex = lastCurve;
    mixer.ClearBindings();
    m_Constant.m_ValuesConstant = wide;
    m_Constant.m_DefaultValues = wideDefaults;
    m_Output.m_NodeState = wideState;
    Evaluate(mixer);
    const float* values = wideState->m_DynamicValues->m_FloatValues.Get();
    EXPECT_EQ(10.0f, values[0]);
    EXPECT_EQ(20.0f, values[1]);
    EXPECT_NEAR(2.0f, values[2], 1e-5f);

    mixer.ClearBindings();
    m_Constant.m_ValuesConstant = m_Values;
    m_Constant.m_DefaultValues = m_Defaults;
    m_Output.m_NodeState = m_State;
    DestroyAnimationNodeState(wideState, m_Allocator);
    DestroyValueArray(wideDefaults, m_Allocator);
    DestroyValueArrayConstant(wide, m_Allocator);
}

TEST_F(AnimationPlayableTest, ALoopPoseClipCorrectsEachFrameFromThatFramesCycleAlone)
{
    // The start, stop and reference arrays of a loop pose are kept between frames: each frame's
    // correction must come from its own cycle, whatever frames came before.
    AnimationClip& clip = MakeClip(1.0f, 3.0f);
    ClipMuscleConstant& constant = *clip.GetRuntimeAsset();
    constant.m_LoopTime = true;
    constant.m_LoopBlend = true;
    constant.m_ValueArrayDelta.Get()[0].m_Start = 1.0f;
    constant.m_ValueArrayDelta.Get()[0].m_Stop = 3.0f;
    AnimationClipPlayable& playable = Make<AnimationClipPlayable>(&clip);
    struct LoopSample
    {
        double time;
        float value; // the sample at the cycle's fraction, plus (start - stop) per whole cycle
    };
    const LoopSample samples[] = { { 0.25, 1.5f }, { 1.25, -0.5f }, { 2.5, -2.0f }, { 0.25, 1.5f }, { 1.25, -0.5f } };
    for (const LoopSample& sample : samples)
    {
        playable.SetTime(sample.time);
        EXPECT_NEAR(sample.value, Evaluate(playable), 1e-5f) << "at " << sample.time;
    }
}

TEST_F(AnimationPlayableTest, ALayerMixerPutsLaterLayersOverOrOntoTheEarlierOnes)
{
    struct Row
    {
        const char* what;
        float weight;
        bool additive;
        bool masked;
        float expected;
    };
    // The lower layer holds 2; the upper one's clip is 5 at its time, 1 at its start.
    const Row rows[] = {
        { "override at half weight", 0.5f, false, false, 3.5f },
        { "override at full weight", 1.0f, false, false, 5.0f },
        { "weight 0 leaves the lower layer", 0.0f, false, false, 2.0f },
        { "additive adds the change from the clip's start", 1.0f, true, false, 6.0f },
        { "a value mask without the value keeps the layer out", 1.0f, false, true, 2.0f },
    };
    ValueArrayMask* none = CreateValueArrayMask(m_Values, m_Allocator);
    SetValueMask(none, false);
    for (const Row& row : rows)
    {
        AnimationClipPlayable& lower = Make<AnimationClipPlayable>(&MakeClip(2.0f, 2.0f));
        AnimationClip& upperClip = MakeClip(1.0f, 9.0f);
        InitClipMuscleDeltaValues(*upperClip.GetRuntimeAsset());
        AnimationClipPlayable& upper = Make<AnimationClipPlayable>(&upperClip);
        upper.SetTime(0.5);
        AnimationLayerMixerPlayable& mixer = Make<AnimationLayerMixerPlayable>();
        ASSERT_TRUE(Playable::Connect(&lower, &mixer, -1, -1));
        ASSERT_TRUE(Playable::Connect(&upper, &mixer, -1, -1));
        ASSERT_EQ(2, mixer.GetParameterCount()) << "one record per input";
        mixer.SetInputWeight(1, row.weight);
        mixer.GetParameters(1).m_Additive = row.additive;
        mixer.GetParameters(1).m_ValueMask = row.masked ? none : nullptr;
        EXPECT_NEAR(row.expected, Evaluate(mixer), 1e-5f) << row.what;
        ASSERT_NE(nullptr, mixer.GetLayerState(0)) << row.what;
        EXPECT_EQ(2.0f, mixer.GetLayerState(0)->m_DynamicValues->m_FloatValues.Get()[0]) << row.what;
        mixer.DeallocateResourcesRecursive();
        EXPECT_EQ(nullptr, mixer.GetLayerState(0)) << row.what;
    }
    DestroyValueArrayMask(none, m_Allocator);
}

TEST_F(AnimationPlayableTest, ALayerMixerWithOneLayerKeepsOnlyWhatItsMaskLetsThrough)
{
    AnimationClipPlayable& only = Make<AnimationClipPlayable>(&MakeClip(4.0f, 4.0f));
    AnimationLayerMixerPlayable& mixer = Make<AnimationLayerMixerPlayable>();
    ASSERT_TRUE(Playable::Connect(&only, &mixer, -1, -1));
    EXPECT_EQ(4.0f, Evaluate(mixer));
    EXPECT_EQ(4.0f, mixer.GetLayerState(0)->m_DynamicValues->m_FloatValues.Get()[0]) << "its layer keeps the result";
    ValueArrayMask* none = CreateValueArrayMask(m_Values, m_Allocator);
    SetValueMask(none, false);
    mixer.GetParameters(0).m_ValueMask = none;
    EXPECT_EQ(-5.0f, Evaluate(mixer)) << "masked out, the default fills in";
    mixer.DeallocateResourcesRecursive();
    DestroyValueArrayMask(none, m_Allocator);
}

TEST_F(AnimationPlayableTest, AClipAdvancesOncePerFrameBySpeedUnlessPaused)
{
    AnimationClipPlayable& clip = Make<AnimationClipPlayable>(&MakeClip(0.0f, 1.0f));
    struct Row
    {
        float speed;
        PlayState state;
        uint32_t frameID;
        float expectedTime;
    };
    // Each row prepares the frame 0.1 s long; the last repeats frame 3, as a second path would.
    const Row rows[] = { { 1.0f, kPlayStatePlaying, 1, 0.1f }, { 2.0f, kPlayStatePlaying, 2, 0.3f },
        { 2.0f, kPlayStatePaused, 3, 0.3f }, { 1.0f, kPlayStatePlaying, 4, 0.4f },
        { 1.0f, kPlayStatePlaying, 4, 0.4f } };
    for (const Row& row : rows)
    {
        clip.SetSpeed(row.speed);
        clip.SetPlayState(row.state);
        clip.PrepareFrame(Frame(row.frameID, 1.0, 1.1), nullptr);
        EXPECT_NEAR(row.expectedTime, clip.GetTime(), 1e-6) << "frame " << row.frameID;
    }
    EXPECT_NEAR(0.3f, clip.GetMemory().m_PreviousTime, 1e-6f);

    // The clip is sampled at its time: 0.4 s into a curve from 0 to 1.
    EXPECT_NEAR(0.4f, Evaluate(clip), 1e-5f);
    clip.SetTime(0.75);
    EXPECT_NEAR(0.4f, clip.GetMemory().m_PreviousTime, 1e-6f);
    EXPECT_NEAR(0.75f, Evaluate(clip), 1e-5f);
}

TEST_F(AnimationPlayableTest, WithoutAClipAStateKeepsTheBaseValuesOnlyWhenItDoesNotWriteDefaults)
{
    AnimationClipPlayable& empty = Make<AnimationClipPlayable>();
    ValueArray* base = CreateValueArray(m_Values, m_Allocator);
    base->m_FloatValues.Get()[0] = 3.0f;
    m_Input.m_BaseValues = base;

    empty.GetMemory().m_WriteDefaultValues = false;
    EXPECT_EQ(3.0f, Evaluate(empty));
    empty.GetMemory().m_WriteDefaultValues = true;
    EXPECT_EQ(-5.0f, Evaluate(empty));

    // A clip missing from the evaluation's clip table evaluates as no clip.
    AnimationClip& unlisted = MakeClip(9.0f, 9.0f);
    m_Entries.clear();
    m_Constant.m_ClipCount = 0;
    AnimationClipPlayable& stranger = Make<AnimationClipPlayable>(&unlisted);
    stranger.GetMemory().m_WriteDefaultValues = false;
    EXPECT_EQ(3.0f, Evaluate(stranger));
    m_Input.m_BaseValues = nullptr;
    DestroyValueArray(base, m_Allocator);
}

TEST_F(AnimationPlayableTest, AStateEnteredAtAnEndOpensItsEventWindowBeforeThatEnd)
{
    AnimationClip& clip = MakeClip(0.0f, 1.0f);
    AnimationEvent event;
    event.time = 0.0f;
    event.functionName = "Step";
    clip.AddRuntimeEvent(event);
    AnimationClipPlayable& playable = Make<AnimationClipPlayable>(&clip);
    dynamic_array<AnimationClipEventInfo> events(kMemTempAlloc);

    // Not weighted and no message: no window.
    playable.SetStateMachineMessage(0);
    playable.PrepareAnimationEvents(0.0f, events);
    EXPECT_TRUE(events.empty());

    playable.SetStateMachineMessage(1);
    playable.PrepareAnimationEvents(0.0f, events);
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(0.0f, events[0].time);
    EXPECT_EQ(-0.000001f, events[0].previousTime) << "so the event at 0 fires";
    EXPECT_EQ(&clip, events[0].clip);
    EXPECT_EQ(clip.GetInstanceID(), events[0].clipInstanceID);

    // At the stop the window opens just past it.
    events.clear();
    playable.SetTime(1.0);
    playable.SetTime(1.0);
    playable.PrepareAnimationEvents(0.5f, events);
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(1.000001f, events[0].previousTime);
    EXPECT_EQ(0.5f, events[0].weight);
}

TEST_F(AnimationPlayableTest, ALoopingStateBeingLeftClosesItsEventWindowWhereItsTransitionEnds)
{
    AnimationClip& clip = MakeClip(0.0f, 1.0f);
    clip.GetRuntimeAsset()->m_LoopTime = true;
    AnimationEvent event;
    event.time = 0.9f;
    event.functionName = "Late";
    clip.AddRuntimeEvent(event);
    AnimationClipPlayable& playable = Make<AnimationClipPlayable>(&clip);
    kelvora::statemachine::StateMachineMemory machine;
    machine.m_TransitionStartTime = 0.5f;
    machine.m_TransitionDuration = 0.25f;
    playable.GetMemory().m_StateMachineMemory = &machine;
    playable.SetStateMachineMessage(2);
    playable.SetTime(0.7);
    playable.SetTime(0.95);
    dynamic_array<AnimationClipEventInfo> events(kMemTempAlloc);
    playable.PrepareAnimationEvents(0.0f, events);
    ASSERT_EQ(1u, events.size());
    // Started at 0.5 of a one-second clip, a quarter of it long: it ends at 0.75.
    EXPECT_NEAR(0.75f, events[0].time, 1e-5f);
    EXPECT_NEAR(0.7f, events[0].previousTime, 1e-5f);

    // In seconds when the transition is fixed; an end past the clip's stop keeps the frame's window.
    events.clear();
    machine.m_FixedTransition = true;
    machine.m_TransitionDuration = 0.6f;
    playable.PrepareAnimationEvents(0.0f, events);
    ASSERT_EQ(1u, events.size());
    EXPECT_NEAR(0.95f, events[0].time, 1e-5f);
}

TEST_F(AnimationPlayableTest, APosePlayableKeepsThePoseOfItsFirstPreProcess)
{
    AnimationPosePlayable& pose = Make<AnimationPosePlayable>();
    pose.RequestCapture();
    pose.AnimationPlayableAllocateRecursive(m_Constant);
    AnimationNodeState* captured = CreateAnimationNodeState(m_Values, false, false, true, m_Allocator);
    SetValueMask(captured->m_DynamicValuesMask, true);
    captured->m_DynamicValues->m_FloatValues.Get()[0] = 4.0f;
    pose.PreProcessAnimation(m_Constant, captured);
    EXPECT_FALSE(pose.IsCaptureRequested());

    captured->m_DynamicValues->m_FloatValues.Get()[0] = 8.0f;
    pose.PreProcessAnimation(m_Constant, captured);
    EXPECT_EQ(4.0f, Evaluate(pose));
    EXPECT_EQ(4.0f, Evaluate(pose));
    DestroyAnimationNodeState(captured, m_Allocator);
}

TEST_F(AnimationPlayableTest, ConnectionsAskForABindingRebuildUnlessTheStateMachineRewires)
{
    AnimationMixerPlayable& mixer = Make<AnimationMixerPlayable>();
    AnimationClipPlayable& leaf = Make<AnimationClipPlayable>();
    EXPECT_TRUE(leaf.NeedsBindingRebuild()) << "a new leaf";
    EXPECT_FALSE(mixer.IsMultithreadable());

    ASSERT_TRUE(Playable::Connect(&leaf, &mixer, -1, -1));
    EXPECT_TRUE(mixer.ComputeNeedsBindingRebuilded());
    mixer.PreProcessAnimation(m_Constant, nullptr);
    EXPECT_FALSE(mixer.ComputeNeedsBindingRebuilded());

    AnimationClipPlayable& other = Make<AnimationClipPlayable>();
    AnimationPlayable::DisconnectNoTopologyChange(&mixer, 0);
    ASSERT_TRUE(AnimationPlayable::ConnectNoTopologyChange(&other, &mixer, -1, 0));
    EXPECT_FALSE(mixer.ComputeNeedsBindingRebuilded());
    EXPECT_EQ(&other, mixer.GetInput(0).playable);
}
} // namespace
