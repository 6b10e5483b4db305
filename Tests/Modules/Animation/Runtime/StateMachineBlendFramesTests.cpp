#include "Modules/Animation/Animator/AnimationClipPlayable.h"
#include "Modules/Animation/Animator/AnimationMixerPlayable.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Director/DirectorManager.h"
#include "Modules/Animation/Runtime/AnimationSet.h"
#include "Modules/Animation/Runtime/BlendTree.h"
#include "Modules/Animation/Runtime/ControllerConstantBuilders.h"
#include "Modules/Animation/Runtime/MuscleClip.h"
#include "Modules/Animation/Runtime/StateMachineEvaluation.h"
#include "Runtime/Core/Allocator/Kelvora/ChainedAllocator.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Modules/Animation/Runtime/StateMachineTestClips.h"
#include "Tests/Runtime/Serialization/SerializableTestObjects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace kelvora;
using namespace kelvora::statemachine;

namespace
{
const uint32_t kFramesX = 401; // float
const uint32_t kFramesY = 402; // float
const uint32_t kFramesMirror = 403; // bool
const uint32_t kFramesCycle = 404; // float
const uint32_t kFramesSpeed = 405; // float
const uint32_t kFramesLayers = 2;
const uint32_t kFramesStates = 3;
const uint32_t kFramesLeaves = 5;
const float kFramesStep = 1.0f / 30.0f;
const float kFramesTolerance = 1e-5f;

// How each layer's ring of states moves on: every state to the next, at the exit time.
struct FramesRing
{
    float exitTime;
    float duration;
    float offset;
    bool fixedDuration;
};
const FramesRing kFramesRings[kFramesLayers] = { { 0.9f, 0.2f, 0.0f, false }, { 0.5f, 0.3f, 0.1f, true } };

// What each state of a ring reads: speed, mirror and cycle offset, fixed or from a parameter.
struct FramesState
{
    float speed;
    uint32_t speedParam;
    bool mirror;
    uint32_t mirrorParam;
    float cycleOffset;
    uint32_t cycleParam;
};
// The memory a frame starts from, as the checks after it read it.
struct FramesBefore
{
    bool inTransition;
    uint32_t current;
    float currentTime;
    float nextTime;
};

// How a frame rewires the first layer's current state mixer before it is evaluated.
enum FramesRewire
{
    kFramesKeep,
    kFramesSwapPorts, // the clip playables on ports 1 and 3 change places
    kFramesReplaceClip, // the clip playable on port 2 is destroyed; a new one plays its clip
};

const FramesState kFramesStateRows[kFramesStates] = { { 1.0f, 0, false, 0, 0.0f, 0 },
    { 1.5f, kFramesSpeed, false, kFramesMirror, 0.0f, 0 }, { -0.75f, 0, true, 0, 0.0f, kFramesCycle } };
} // namespace

// Two layers of a controller, each a ring of three states whose freeform directional trees of five
// leaves blend clips of 2 s, 1 s and 0.5 s over two moving parameters, run frame by frame through
// several transitions. Every frame each state mixer must hold what the tree alone gives for its
// state (weights), and what the state's settings, the side's time and its messages make of it.
class StateMachineBlendFramesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareSerialTestObjects();
        m_OwnsManager = GetDirectorManagerPtr() == nullptr;
        const uint32_t types[] = { kFloatType, kFloatType, kBoolType, kFloatType, kFloatType };
        const uint32_t ids[] = { kFramesX, kFramesY, kFramesMirror, kFramesCycle, kFramesSpeed };
        m_ValuesConstant = CreateStateMachineTestValues(types, ids, 5, m_Arena);
        m_Values = CreateValueArray(m_ValuesConstant, m_Arena);
        for (float seconds : { 2.0f, 1.0f, 0.5f })
            MakeClip(seconds);
        m_Set.m_ClipCount = uint32_t(m_Entries.size());
        m_Set.m_ClipEntries = m_Entries.data();
        m_TreeInput = animation::CreateBlendTreeInput(m_PlayableAllocator);
        m_TreeInput->m_ValuesConstant = m_ValuesConstant;
        m_TreeInput->m_Values = m_Values;
        m_TreeOutput = animation::CreateBlendTreeOutput(kFramesLeaves + 1, m_PlayableAllocator);
        m_TreeWorkspace = animation::CreateBlendTreeWorkspace(kFramesLeaves + 1, m_PlayableAllocator);
        for (uint32_t l = 0; l < kFramesLayers; ++l)
            BuildLayer(m_Layers[l], kFramesRings[l]);
    }
    void TearDown() override
    {
        for (Layer& layer : m_Layers)
        {
            DestroyStateMachineWorkspace(layer.workspace, m_PlayableAllocator);
            DestroyStateMachineMemory(layer.memory, m_PlayableAllocator);
            DestroyStateMixer(layer.mixer, m_PlayableAllocator);
        }
        animation::DestroyBlendTreeWorkspace(m_TreeWorkspace, m_PlayableAllocator);
        animation::DestroyBlendTreeOutput(m_TreeOutput, m_PlayableAllocator);
        animation::DestroyBlendTreeInput(m_TreeInput, m_PlayableAllocator);
        for (AnimationClip* clip : m_Clips)
            DestroySingleObject(clip);
        m_Arena.Reset();
        if (m_OwnsManager)
            DestroyDirectorManagerForTests();
    }

    struct Layer
    {
        StateMachineConstant* machine = nullptr;
        StateMachineMemory* memory = nullptr;
        StateMachineWorkspace* workspace = nullptr;
        AnimationMixerPlayable* mixer = nullptr;
        Playable* mixers[1] = {};
        StateMachineOutput output;
        animation::GotoStateRecord gotoState;
    };

    void MakeClip(float seconds) { AddStateMachineTestClip(seconds, m_Clips, m_Entries); }

    // Leaves at the centre and the four directions; one leaf lasts twice as long, one is mirrored
    // with a cycle offset of its own.
    animation::BlendTreeConstant* MakeTree()
    {
        const Vector2f positions[] = { Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0f), Vector2f(0.0f, 1.0f),
            Vector2f(-1.0f, 0.0f), Vector2f(0.0f, -1.0f) };
        const uint32_t children[] = { 1, 2, 3, 4, 5 };
        const uint32_t clips[] = { 0, 1, 2, 1, 0 };
        animation::BlendTreeNodeConstant* nodes[kFramesLeaves + 1];
        nodes[0] = animation::CreateBlendTreeNodeConstant(
            kFramesX, kFramesY, animation::kBlendFreeformDirectional2d, kFramesLeaves, children, positions, m_Arena);
        for (uint32_t leaf = 0; leaf < kFramesLeaves; ++leaf)
            nodes[1 + leaf] = animation::CreateBlendTreeNodeConstant(
                clips[leaf], leaf == 2 ? 2.0f : 1.0f, leaf == 3, leaf == 3 ? 0.1f : 0.0f, m_Arena);
        return animation::CreateBlendTreeConstant(nodes, kFramesLeaves + 1, m_Arena);
    }

    void BuildLayer(Layer& layer, const FramesRing& ring)
    {
        std::vector<StateConstant*> states;
        for (uint32_t s = 0; s < kFramesStates; ++s)
        {
            TransitionConstant* next
                = CreateTransitionConstant(nullptr, 0, (s + 1) % kFramesStates, ring.duration, ring.offset,
                    ring.exitTime, true, ring.fixedDuration, kInterruptionSourceNone, true, false, 0, 0, 0, m_Arena);
            animation::BlendTreeConstant* tree = MakeTree();
            const FramesState& row = kFramesStateRows[s];
            states.push_back(
                CreateStateConstant(&next, 1, row.speed, row.speedParam, true, true, row.mirror, row.mirrorParam,
                    row.cycleOffset, row.cycleParam, &tree, 1, 100 + s, 200 + s, 300 + s, 400 + s, true, m_Arena));
        }
        layer.machine = CreateStateMachineConstant(states.data(), kFramesStates, 0, nullptr, 0, nullptr, 0, 1, m_Arena);
        layer.memory = CreateStateMachineMemory(layer.machine, m_PlayableAllocator);
        layer.workspace
            = CreateStateMachineWorkspace(layer.machine, GetMaxBlendTreeNodeCount(*layer.machine), m_PlayableAllocator);
        layer.workspace->m_ValuesConstant = m_ValuesConstant;
        layer.workspace->m_TriggerResets = m_TriggerResets;
        layer.workspace->m_TriggerResetCount = m_Values->m_BoolCount;
        layer.mixer = m_PlayableAllocator.Construct<AnimationMixerPlayable>();
        AnimationPlayable::ConnectNoTopologyChange(nullptr, layer.mixer, -1, -1);
        AnimationPlayable::ConnectNoTopologyChange(nullptr, layer.mixer, -1, -1);
        layer.mixers[0] = layer.mixer;
        layer.output.m_MotionSetPlayables = layer.mixers;
    }

    // The parameters sweep the circle, pass the origin now and then, and switch mirror, cycle
    // offset and speed along the way.
    void MoveParameters(int frame)
    {
        const bool origin = frame % 37 == 0;
        m_Values->m_FloatValues[0] = origin ? 0.0f : 0.8f * std::cos(0.07f * float(frame));
        m_Values->m_FloatValues[1] = origin ? 0.0f : 0.8f * std::sin(0.07f * float(frame));
        m_Values->m_BoolValues[0] = (frame / 23) % 2 == 1 ? 1 : 0;
        m_Values->m_FloatValues[2] = 0.3f * float((frame / 17) % 5) - 0.1f; // clamped to 0..1
        m_Values->m_FloatValues[3] = 1.0f + 0.5f * std::sin(0.05f * float(frame));
    }

    void Frame(Layer& layer)
    {
        const float weight = 1.0f;
        StateMachineInput input;
        input.m_DeltaTime = kFramesStep;
        input.m_Values = m_Values;
        input.m_AnimationSet = &m_Set;
        input.m_MotionSetWeights = &weight;
        input.m_GotoState = &layer.gotoState;
        input.m_Allocator = &m_PlayableAllocator;
        input.m_FirstEval = animation::kControllerEvaluated;
        EvaluateStateMachine(*layer.machine, input, layer.output, *layer.memory, *layer.workspace);
    }

    // The tree of state s alone on the current parameters.
    const animation::BlendTreeOutput& TreeAlone(const Layer& layer, uint32_t s)
    {
        const animation::BlendTreeConstant* tree = GetBlendTreeConstant(*layer.machine->m_StateConstantArray[s], 0);
        animation::EvaluateBlendTree(*tree, *m_TreeInput, *m_TreeOutput, *m_TreeWorkspace, &m_Set);
        return *m_TreeOutput;
    }

    // The state mixer on a port of the layer's motion-set mixer against the state it plays: the
    // tree's weight on every leaf, its leaf's and the state's settings on every clip, the side's time and
    // duration on every clip, and the message a port of that weight reads.
    void ExpectSide(const Layer& layer, int port, uint32_t s, float time, float duration, uint32_t weightedMessage,
        const char* what)
    {
        SCOPED_TRACE(what);
        AnimationPlayable* mixer = layer.mixer->GetAnimationInput(port);
        ASSERT_NE(nullptr, mixer);
        ASSERT_EQ(int(kFramesLeaves), mixer->GetInputCount());
        const StateConstant& state = *layer.machine->m_StateConstantArray[s];
        const FramesState& row = kFramesStateRows[s];
        const bool mirror = row.mirrorParam != 0 ? m_Values->m_BoolValues[0] != 0 : row.mirror;
        const float cycle
            = row.cycleParam != 0 ? std::min(std::max(m_Values->m_FloatValues[2], 0.0f), 1.0f) : row.cycleOffset;
        const float speed = row.speedParam != 0 ? m_Values->m_FloatValues[3] : 1.0f;
        const animation::BlendTreeOutput& result = TreeAlone(layer, s);
        const animation::BlendTreeConstant& tree = *GetBlendTreeConstant(state, 0);
        float weights[kFramesLeaves] = {};
        const animation::BlendTreeOutputEntry* entries[kFramesLeaves] = {};
        for (uint32_t e = 0; e < result.m_MaxEntries && result.m_Entries[e].m_ClipID != animation::kBlendTreeNoID; ++e)
        {
            weights[result.m_Entries[e].m_InputIndex] = result.m_Entries[e].m_Weight;
            entries[result.m_Entries[e].m_InputIndex] = &result.m_Entries[e];
        }
        uint32_t active = 0;
        for (int i = 0; i < int(kFramesLeaves); ++i)
        {
            SCOPED_TRACE(testing::Message() << "leaf " << i);
            EXPECT_EQ(weights[i], mixer->GetInputWeight(i));
            AnimationClipPlayable* clip = mixer->GetAnimationInput(i)->AsClipPlayable();
            ASSERT_NE(nullptr, clip);
            const AnimationClipPlayable::Memory& memory = clip->GetMemory();
            if (entries[i] != nullptr)
                ++active;
            // Every clip holds its leaf's and the state's settings, weighted or not.
            const animation::BlendTreeNodeConstant& leaf = *tree.m_NodeArray[1 + i];
            EXPECT_EQ(leaf.LeafTimeScale() * state.m_Speed, memory.m_Speed);
            EXPECT_EQ(mirror != leaf.m_Mirror, memory.m_Mirror);
            EXPECT_NEAR(cycle + leaf.m_CycleOffset + GetMirrorOffset(mirror), memory.m_CycleOffset, kFramesTolerance);
            EXPECT_EQ(100 + s, memory.m_NameHash);
            EXPECT_EQ(200 + s, memory.m_PathHash);
            EXPECT_EQ(300 + s, memory.m_FullPathHash);
            EXPECT_EQ(400 + s, memory.m_TagHash);
            EXPECT_EQ(1, memory.m_Loop);
            EXPECT_EQ(entries[i] != nullptr ? weightedMessage : kNoStateMachineMessage, memory.m_Message);
            EXPECT_NEAR(time, memory.m_NormalizedTime, kFramesTolerance);
            EXPECT_NEAR(time * clip->GetClip()->GetAverageDuration(), memory.m_Time, kFramesTolerance);
            EXPECT_EQ(duration, memory.m_Duration);
            EXPECT_EQ(layer.memory, memory.m_StateMachineMemory);
            EXPECT_EQ(state.m_Speed, memory.m_StateSpeed);
            EXPECT_EQ(speed, memory.m_SpeedMultiplier);
        }
        EXPECT_EQ(active, GetActiveChildCount(layer.output, *layer.memory, 0, port == 0));
    }

    // The side's time after a frame that neither started nor ended its state: one step of the
    // state's speed over the tree's blended length.
    float SteppedTime(const Layer& layer, uint32_t s, float before)
    {
        const FramesState& row = kFramesStateRows[s];
        const float speed = row.speedParam != 0 ? m_Values->m_FloatValues[3] : 1.0f;
        float length = TreeAlone(layer, s).m_TreeDuration;
        if (length == 0.0f)
            length = 1.0f;
        return before + std::fabs(row.speed) * speed * kFramesStep / length;
    }

    void Rewire(FramesRewire rewire);
    // 400 frames of both layers, each checked; every tenth frame first rewires as the table says.
    void RunFrames(const FramesRewire* rewires, int rewireCount);

    memory::ChainedAllocator m_Arena { 16384 };
    memory::KelvoraAllocator m_PlayableAllocator { kMemAnimation };
    ValueArrayConstant* m_ValuesConstant = nullptr;
    ValueArray* m_Values = nullptr;
    std::vector<animation::AnimationSetClip> m_Entries;
    std::vector<AnimationClip*> m_Clips;
    animation::AnimationSet m_Set;
    uint8_t m_TriggerResets[4] = {};
    animation::BlendTreeInput* m_TreeInput = nullptr;
    animation::BlendTreeOutput* m_TreeOutput = nullptr;
    animation::BlendTreeWorkspace* m_TreeWorkspace = nullptr;
    Layer m_Layers[kFramesLayers];
    bool m_OwnsManager = false;
};

void StateMachineBlendFramesTest::Rewire(FramesRewire rewire)
{
    AnimationPlayable* mixer = m_Layers[0].mixer->GetAnimationInput(0);
    if (rewire == kFramesKeep || mixer == nullptr)
        return;
    if (rewire == kFramesSwapPorts)
    {
        Playable* one = mixer->GetInput(1).playable;
        Playable* three = mixer->GetInput(3).playable;
        Playable::Disconnect(mixer, 1);
        Playable::Disconnect(mixer, 3);
        AnimationPlayable::ConnectNoTopologyChange(three, mixer, -1, 1);
        AnimationPlayable::ConnectNoTopologyChange(one, mixer, -1, 3);
        return;
    }
    AnimationClipPlayable* old = mixer->GetAnimationInput(2)->AsClipPlayable();
    AnimationClipPlayable* fresh = m_PlayableAllocator.Construct<AnimationClipPlayable>();
    fresh->SetClip(old->GetClip());
    fresh->SetPlayState(kPlayStatePaused);
    Playable::Disconnect(mixer, 2);
    DestroyStateMixer(old, m_PlayableAllocator);
    AnimationPlayable::ConnectNoTopologyChange(fresh, mixer, -1, 2);
}

void StateMachineBlendFramesTest::RunFrames(const FramesRewire* rewires, int rewireCount)
{
    int transitions[kFramesLayers] = {};
    for (int frame = 0; frame < 400; ++frame)
    {
        MoveParameters(frame);
        Rewire(rewireCount != 0 && frame % 10 == 9 ? rewires[(frame / 10) % rewireCount] : kFramesKeep);
        for (uint32_t l = 0; l < kFramesLayers; ++l)
        {
            Layer& layer = m_Layers[l];
            const FramesBefore before = { layer.memory->m_InTransition, layer.memory->m_CurrentStateIndex,
                layer.memory->m_CurrentStatePreviousTime, layer.memory->m_NextStatePreviousTime };
            Frame(layer);
            if (HasFatalFailure())
                return;
            SCOPED_TRACE(testing::Message() << "frame " << frame << ", layer " << l);
            const StateMachineMemory& after = *layer.memory;
            const bool started = !before.inTransition && after.m_InTransition;
            const bool ended = after.m_EndTransitionPending;
            transitions[l] += started ? 1 : 0;
            if (ended)
            {
                // The state left still plays on input 0 until the next frame moves the mixers.
                ExpectSide(layer, 0, after.m_ExitStateIndex,
                    SteppedTime(layer, after.m_ExitStateIndex, before.currentTime), after.m_ExitStateDuration,
                    kStateExitMessages, "the state left");
                ExpectSide(layer, 1, after.m_CurrentStateIndex, after.m_CurrentStatePreviousTime,
                    after.m_CurrentStateDuration, kStateUpdateMessages, "the state entered");
                continue;
            }
            ExpectSide(layer, 0, after.m_CurrentStateIndex, after.m_CurrentStatePreviousTime,
                after.m_CurrentStateDuration, kStateUpdateMessages, "the current state");
            if (before.current == after.m_CurrentStateIndex)
            {
                EXPECT_NEAR(SteppedTime(layer, after.m_CurrentStateIndex, before.currentTime),
                    after.m_CurrentStatePreviousTime, kFramesTolerance);
            }
            if (!after.m_InTransition)
            {
                EXPECT_EQ(1.0f, layer.mixer->GetInputWeight(0));
                continue;
            }
            ExpectSide(layer, 1, after.m_NextStateIndex, after.m_NextStatePreviousTime, after.m_NextStateDuration,
                started ? kStateEnterMessages : kStateUpdateMessages, "the next state");
            if (!started)
            {
                EXPECT_NEAR(SteppedTime(layer, after.m_NextStateIndex, before.nextTime), after.m_NextStatePreviousTime,
                    kFramesTolerance);
            }
            const float blend = std::min(std::max(after.m_TransitionTime, 0.0f), 1.0f);
            EXPECT_EQ(1.0f - blend, layer.mixer->GetInputWeight(0));
            EXPECT_EQ(blend, layer.mixer->GetInputWeight(1));
            EXPECT_EQ(1.0f, after.m_MotionSetAutoWeightArray[0]);
        }
    }
    for (uint32_t l = 0; l < kFramesLayers; ++l)
        EXPECT_GE(transitions[l], 4) << "layer " << l << " went round its ring";
}

TEST_F(StateMachineBlendFramesTest, EveryFrameTheStateMixersHoldTheTreesWeightsTheStatesSettingsAndTheSidesTimes)
{
    RunFrames(nullptr, 0);
}

// What a state mixer knows its clips to hold follows its inputs when they change between frames:
// clip playables that come onto ports, moved there or new, take the state's settings as well.
TEST_F(StateMachineBlendFramesTest, AStateMixerWhoseInputsChangeBetweenFramesGivesTheFrameToTheClipsNowOnItsPorts)
{
    const FramesRewire rewires[] = { kFramesSwapPorts, kFramesKeep, kFramesReplaceClip, kFramesSwapPorts };
    RunFrames(rewires, int(sizeof(rewires) / sizeof(rewires[0])));
}
