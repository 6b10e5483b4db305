#include "Modules/Animation/Animator/AnimationClipPlayable.h"
#include "Modules/Animation/Animator/AnimationMixerPlayable.h"
#include "Modules/Animation/Animator/AnimationPosePlayable.h"
#include "Modules/Animation/Animator/StateMachineBehaviourPlayer.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Director/DirectorManager.h"
#include "Modules/Animation/Runtime/AnimationSet.h"
#include "Modules/Animation/Runtime/BlendTree.h"
#include "Modules/Animation/Runtime/ControllerConstantBuilders.h"
#include "Modules/Animation/Runtime/MuscleClip.h"
#include "Modules/Animation/Runtime/StateMachineEvaluation.h"
#include "Runtime/Core/Allocator/Kelvora/ChainedAllocator.h"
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
const uint32_t kSmSpeed = 301; // float
const uint32_t kSmGo = 302; // trigger
const uint32_t kSmFlag = 303; // bool
const float kSmTolerance = 1e-5f;

class SwitchableSender : public IStateMachineBehaviourSender
{
public:
    bool IsInitialized() const override { return m_Initialized; }
    bool HasStateMachineBehaviour() const override { return false; }
    const dynamic_array<PPtr<MonoBehaviour>>& GetStateMachineBehaviours() const override { return m_Behaviours; }
    const StateMachineBehaviourVectorDescription* GetStateMachineBehaviourVectorDescription() const override
    {
        return nullptr;
    }
    bool m_Initialized = true;
    dynamic_array<PPtr<MonoBehaviour>> m_Behaviours { kMemAnimation };
};
} // namespace

// One machine of one motion set, its states playing clips of 2 s (index 0) and 1 s (index 1),
// built in an arena; its motion-set mixer has the two empty ports a controller gives it.
class StateMachineEvaluationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareSerialTestObjects();
        m_OwnsManager = GetDirectorManagerPtr() == nullptr;
        const uint32_t types[] = { kFloatType, kTriggerType, kBoolType };
        const uint32_t ids[] = { kSmSpeed, kSmGo, kSmFlag };
        m_ValuesConstant = CreateStateMachineTestValues(types, ids, 3, m_Arena);
        m_Values = CreateValueArray(m_ValuesConstant, m_Arena);
        MakeClip(2.0f);
        MakeClip(1.0f);
        m_Set.m_ClipCount = uint32_t(m_Entries.size());
        m_Set.m_ClipEntries = m_Entries.data();
        m_Input.m_Values = m_Values;
        m_Input.m_AnimationSet = &m_Set;
        m_Input.m_MotionSetWeights = &m_MotionSetWeight;
        m_Input.m_GotoState = &m_Goto;
        m_Input.m_Allocator = &m_PlayableAllocator;
        m_Input.m_FirstEval = animation::kControllerEvaluated;
        m_MotionSetMixer = m_PlayableAllocator.Construct<AnimationMixerPlayable>();
        AnimationPlayable::ConnectNoTopologyChange(nullptr, m_MotionSetMixer, -1, -1);
        AnimationPlayable::ConnectNoTopologyChange(nullptr, m_MotionSetMixer, -1, -1);
        m_Mixers[0] = m_MotionSetMixer;
    }
    void TearDown() override
    {
        if (m_Machine != nullptr)
        {
            DestroyStateMachineWorkspace(m_Workspace, m_PlayableAllocator);
            DestroyStateMachineMemory(m_Memory, m_PlayableAllocator);
        }
        DestroyStateMixer(m_MotionSetMixer, m_PlayableAllocator);
        for (AnimationClip* clip : m_Clips)
            DestroySingleObject(clip);
        m_Arena.Reset();
        if (m_OwnsManager)
            DestroyDirectorManagerForTests();
    }

    void MakeClip(float seconds) { AddStateMachineTestClip(seconds, m_Clips, m_Entries); }

    StateConstant* State(
        uint32_t clip, std::vector<TransitionConstant*> transitions, uint32_t id, bool writeDefaults = true)
    {
        animation::BlendTreeConstant* tree
            = clip == animation::kBlendTreeNoID ? nullptr : animation::CreateBlendTreeConstant(clip, m_Arena);
        return CreateStateConstant(transitions.data(), uint32_t(transitions.size()), 1.0f, 0, true, writeDefaults,
            false, 0, 0.0f, 0, &tree, 1, id, id, id, 0, true, m_Arena);
    }

    TransitionConstant* Transition(uint32_t destination, float duration, float exitTime, bool hasExitTime,
        std::vector<ConditionConstant*> conditions = {}, int32_t interruption = kInterruptionSourceNone)
    {
        return CreateTransitionConstant(conditions.data(), uint32_t(conditions.size()), destination, duration, 0.0f,
            exitTime, hasExitTime, false, interruption, true, false, 0, 0, 0, m_Arena);
    }

    ConditionConstant* IfSet(uint32_t id) { return CreateConditionConstant(kConditionModeIf, id, 0.0f, m_Arena); }

    void Build(std::vector<StateConstant*> states, std::vector<TransitionConstant*> anyState = {},
        std::vector<SelectorStateConstant*> selectors = {})
    {
        m_Machine = CreateStateMachineConstant(states.data(), uint32_t(states.size()), 0, anyState.data(),
            uint32_t(anyState.size()), selectors.data(), uint32_t(selectors.size()), 1, m_Arena);
        m_Memory = CreateStateMachineMemory(m_Machine, m_PlayableAllocator);
        m_Workspace = CreateStateMachineWorkspace(m_Machine, 4, m_PlayableAllocator);
        m_Workspace->m_ValuesConstant = m_ValuesConstant;
        m_Workspace->m_TriggerResets = m_TriggerResets;
        m_Workspace->m_TriggerResetCount = m_Values->m_BoolCount;
        m_Output.m_MotionSetPlayables = m_Mixers;
    }

    void Frame(float deltaTime)
    {
        m_Input.m_DeltaTime = deltaTime;
        EvaluateStateMachine(*m_Machine, m_Input, m_Output, *m_Memory, *m_Workspace);
    }

    AnimationPlayable* Side(int port) { return m_MotionSetMixer->GetAnimationInput(port); }
    AnimationClipPlayable* SideClip(int port)
    {
        AnimationPlayable* side = Side(port);
        return side != nullptr ? dynamic_cast<AnimationClipPlayable*>(side->GetAnimationInput(0)) : nullptr;
    }

    memory::ChainedAllocator m_Arena { 4096 };
    memory::KelvoraAllocator m_PlayableAllocator { kMemAnimation };
    ValueArrayConstant* m_ValuesConstant = nullptr;
    ValueArray* m_Values = nullptr;
    std::vector<animation::AnimationSetClip> m_Entries;
    std::vector<AnimationClip*> m_Clips;
    animation::AnimationSet m_Set;
    float m_MotionSetWeight = 1.0f;
    animation::GotoStateRecord m_Goto;
    uint8_t m_TriggerResets[4] = {};
    StateMachineInput m_Input;
    StateMachineOutput m_Output;
    Playable* m_Mixers[1] = {};
    AnimationMixerPlayable* m_MotionSetMixer = nullptr;
    StateMachineConstant* m_Machine = nullptr;
    StateMachineMemory* m_Memory = nullptr;
    StateMachineWorkspace* m_Workspace = nullptr;
    bool m_OwnsManager = false;
};

TEST_F(StateMachineEvaluationTest, AnExitTimeTransitionBlendsByItsRemainderAndEndsIntoTheDestination)
{
    const float exitTime = 0.5f, duration = 0.2f, dt = 0.3f, lengthA = 2.0f, lengthB = 1.0f;
    Build({ State(0, { Transition(1, duration, exitTime, true) }, 11), State(1, {}, 12) });

    // A advances dt / 2 s a frame; the frame crossing 0.5 fires with the time past it.
    float timeA = 0.0f;
    int frame = 0;
    while (timeA + dt / lengthA < exitTime)
    {
        Frame(dt);
        timeA += dt / lengthA;
        ++frame;
        ASSERT_FALSE(m_Memory->m_InTransition) << "frame " << frame;
        EXPECT_NEAR(SideClip(0)->GetMemory().m_Time, timeA * lengthA, kSmTolerance);
    }
    Frame(dt);
    timeA += dt / lengthA;
    const float remainder = timeA - exitTime;
    const float transitionTime = remainder / duration; // no step in the frame it fires
    ASSERT_TRUE(m_Memory->m_InTransition);
    EXPECT_EQ(1u, m_Memory->m_NextStateIndex);
    EXPECT_NEAR(transitionTime, m_Memory->m_TransitionTime, kSmTolerance);
    EXPECT_NEAR(1.0f - transitionTime, m_MotionSetMixer->GetInputWeight(0), kSmTolerance);
    EXPECT_NEAR(transitionTime, m_MotionSetMixer->GetInputWeight(1), kSmTolerance);
    // B starts at the remainder's seconds into it.
    const float timeB = remainder * lengthA / lengthB;
    EXPECT_NEAR(timeB, m_Memory->m_NextStatePreviousTime, kSmTolerance);
    EXPECT_NEAR(timeB * lengthB, SideClip(1)->GetMemory().m_Time, kSmTolerance);
    EXPECT_NEAR((timeB - dt / lengthB) * lengthB, SideClip(1)->GetMemory().m_PreviousTime, kSmTolerance);
    EXPECT_EQ(kStateEnterMessages, m_Output.m_NextMessage);
    EXPECT_EQ(kStateUpdateMessages, m_Output.m_CurrentMessage);

    // The next frame steps the transition by dt over A's length and ends it: B is current, A was left.
    Frame(dt);
    const float ended = transitionTime + dt / lengthA / duration;
    ASSERT_GE(ended, 1.0f);
    EXPECT_FALSE(m_Memory->m_InTransition);
    EXPECT_TRUE(m_Memory->m_EndTransitionPending);
    EXPECT_EQ(1u, m_Memory->m_CurrentStateIndex);
    EXPECT_EQ(0u, m_Memory->m_ExitStateIndex);
    EXPECT_EQ(kStateExitMessages, m_Output.m_CurrentMessage);
    EXPECT_NEAR(timeB + dt / lengthB, m_Memory->m_CurrentStatePreviousTime, kSmTolerance);
    AnimationPlayable* b = Side(1);

    // And the one after moves B's mixer to input 0.
    Frame(dt);
    EXPECT_FALSE(m_Memory->m_EndTransitionPending);
    EXPECT_EQ(b, Side(0));
    EXPECT_EQ(nullptr, Side(1));
    EXPECT_EQ(kStateUpdateMessages, m_Output.m_CurrentMessage);
    EXPECT_EQ(m_Clips[1], SideClip(0)->GetClip());
}

TEST_F(StateMachineEvaluationTest, ADurationZeroTransitionStartsAndEndsInOneFrame)
{
    m_Values->m_BoolValues[0] = 1; // the trigger
    Build({ State(0, { Transition(1, 0.0f, 0.0f, false, { IfSet(kSmGo) }) }, 11), State(1, {}, 12) });
    Frame(0.1f);
    EXPECT_FALSE(m_Memory->m_InTransition);
    EXPECT_EQ(1u, m_Memory->m_CurrentStateIndex);
    EXPECT_EQ(kStateExitMessages, m_Output.m_CurrentMessage);
    EXPECT_EQ(kStateEnterMessages, m_Output.m_NextMessage);
    EXPECT_EQ(1, m_TriggerResets[0]) << "the trigger it tested is consumed";
    Frame(0.1f);
    EXPECT_EQ(m_Clips[1], SideClip(0)->GetClip());
    EXPECT_EQ(nullptr, Side(1));
}

TEST_F(StateMachineEvaluationTest, TheCurrentSideReadsEnterOnTheFirstEvaluationThenUpdate)
{
    Build({ State(0, {}, 11) });
    m_Input.m_FirstEval = animation::kControllerInFirstEvaluation;
    Frame(0.1f);
    EXPECT_EQ(kStateEnterMessages, m_Output.m_CurrentMessage);
    EXPECT_EQ(kStateEnterMessages, SideClip(0)->GetMemory().m_Message);
    EXPECT_EQ(kNoStateMachineMessage, m_Output.m_NextMessage);
    m_Input.m_FirstEval = animation::kControllerEvaluated;
    Frame(0.1f);
    EXPECT_EQ(kStateUpdateMessages, m_Output.m_CurrentMessage);
    EXPECT_EQ(kStateUpdateMessages, SideClip(0)->GetMemory().m_Message);
    EXPECT_EQ(1.0f, m_Memory->m_MotionSetAutoWeightArray[0]);
}

TEST_F(StateMachineEvaluationTest, AGotoRequestStartsADynamicTransitionThatNoTransitionInterrupts)
{
    m_Values->m_BoolValues[0] = 1;
    Build({ State(0, {}, 11), State(1, {}, 12), State(0, {}, 13) },
        { Transition(2, 0.5f, 0.0f, false, { IfSet(kSmGo) }, kInterruptionSourceSourceThenDestination) });
    m_Memory->m_ActiveGotoState = true;
    m_Goto.m_StateID = 12;
    m_Goto.m_NormalizedTime = 0.25f;
    m_Goto.m_TransitionDuration = 0.5f;
    Frame(0.2f);
    EXPECT_TRUE(m_Memory->m_InDynamicTransition);
    EXPECT_FALSE(m_Memory->m_ActiveGotoState);
    EXPECT_EQ(1u, m_Memory->m_NextStateIndex);
    EXPECT_EQ(-1, m_Memory->m_TransitionIndex);
    EXPECT_EQ(0, m_TriggerResets[0]) << "no transition was tested";
    // The transition steps in its first frame: dt over A's 2 s, over the duration.
    EXPECT_NEAR(0.2f / 2.0f / 0.5f, m_Memory->m_TransitionTime, kSmTolerance);
    EXPECT_NEAR(0.25f, m_Memory->m_NextStatePreviousTime, kSmTolerance) << "it starts at the requested time";
    Frame(0.2f);
    EXPECT_EQ(1u, m_Memory->m_NextStateIndex) << "the any-state transition waits";
    EXPECT_EQ(0, m_TriggerResets[0]);
}

TEST_F(StateMachineEvaluationTest, AnInterruptionFreezesTheBlendReachedInAPose)
{
    Build({ State(0, { Transition(1, 0.5f, 0.0f, false, { IfSet(kSmFlag) }, kInterruptionSourceSource) }, 11),
              State(1, {}, 12), State(0, {}, 13) },
        { Transition(2, 0.5f, 0.0f, false, { IfSet(kSmGo) }) });
    m_Values->m_BoolValues[1] = 1; // the bool starts A to B
    Frame(0.1f);
    ASSERT_TRUE(m_Memory->m_InTransition);
    EXPECT_FALSE(m_Output.m_Interrupted);
    m_Values->m_BoolValues[0] = 1; // the trigger: any state to C
    Frame(0.1f);
    EXPECT_TRUE(m_Output.m_Interrupted);
    EXPECT_TRUE(m_Memory->m_InInterruptedTransition);
    EXPECT_EQ(2u, m_Memory->m_NextStateIndex);
    AnimationPosePlayable* pose = dynamic_cast<AnimationPosePlayable*>(Side(0));
    ASSERT_NE(nullptr, pose);
    EXPECT_TRUE(pose->IsCaptureRequested());
    EXPECT_EQ(1u, GetActiveChildCount(m_Output, *m_Memory, 0, true));
}

TEST_F(StateMachineEvaluationTest, ASourceOfNoneKeepsEvenAnyStateTransitionsOut)
{
    m_Values->m_BoolValues[1] = 1;
    Build({ State(0, { Transition(1, 0.5f, 0.0f, false, { IfSet(kSmFlag) }, kInterruptionSourceNone) }, 11),
              State(1, {}, 12), State(0, {}, 13) },
        { Transition(2, 0.5f, 0.0f, false, { IfSet(kSmGo) }) });
    Frame(0.1f);
    m_Values->m_BoolValues[0] = 1;
    Frame(0.1f);
    EXPECT_FALSE(m_Output.m_Interrupted);
    EXPECT_EQ(1u, m_Memory->m_NextStateIndex);
}

TEST_F(StateMachineEvaluationTest, AnEntrySelectorLeadsToTheStateItsFirstHoldingTransitionNames)
{
    m_Values->m_BoolValues[0] = 1;
    SelectorTransitionConstant* toB = CreateSelectorTransitionConstant(nullptr, 0, 1, m_Arena);
    ConditionConstant* flag = IfSet(kSmFlag);
    SelectorTransitionConstant* toC = CreateSelectorTransitionConstant(&flag, 1, 2, m_Arena);
    SelectorTransitionConstant* entries[] = { toC, toB };
    SelectorStateConstant* selector = CreateSelectorStateConstant(entries, 2, 77, true, m_Arena);
    Build({ State(0, { Transition(kSelectorStateEncoding, 0.5f, 0.0f, false, { IfSet(kSmGo) }) }, 11), State(1, {}, 12),
              State(0, {}, 13) },
        {}, { selector });
    Frame(0.1f);
    EXPECT_EQ(1u, m_Memory->m_NextStateIndex) << "the bool is clear: the second transition holds";
    EXPECT_EQ(3u, m_Memory->m_TransitionType);
}

TEST_F(StateMachineEvaluationTest, EvaluationStopsWhenACallbackLeavesTheAnimatorUninitialised)
{
    SwitchableSender sender;
    StateMachineBehaviourPlayer player(&sender);
    m_Input.m_BehaviourPlayer = &player;
    m_Values->m_BoolValues[0] = 1;
    Build({ State(0, { Transition(1, 0.5f, 0.0f, false, { IfSet(kSmGo) }) }, 11), State(1, {}, 12) });
    sender.m_Initialized = false;
    Frame(0.1f);
    EXPECT_FALSE(m_Memory->m_InTransition);
    EXPECT_EQ(nullptr, Side(1)) << "no next state was started";
}

TEST_F(StateMachineEvaluationTest, AStateWithoutMotionThatKeepsItsValuesHoldsACapturedPose)
{
    Build({ State(animation::kBlendTreeNoID, {}, 11, false) });
    Frame(0.1f);
    AnimationPlayable* mixer = Side(0);
    ASSERT_NE(nullptr, mixer);
    ASSERT_EQ(1, mixer->GetInputCount());
    AnimationPosePlayable* pose = dynamic_cast<AnimationPosePlayable*>(mixer->GetAnimationInput(0));
    ASSERT_NE(nullptr, pose);
    EXPECT_TRUE(pose->IsCaptureRequested());
}
