#include "Modules/Animation/Animator/AnimationLayerMixerPlayable.h"
#include "Modules/Animation/Animator/AnimationMixerPlayable.h"
#include "Modules/Animation/Animator/AnimatorControllerParameter.h"
#include "Modules/Animation/Animator/AnimatorControllerPlayable.h"
#include "Modules/Animation/Animator/RuntimeAnimatorController.h"
#include "Modules/Animation/Binding/AnimationSetBindings.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Runtime/AnimationSet.h"
#include "Modules/Animation/Runtime/BlendTree.h"
#include "Modules/Animation/Runtime/ControllerConstantBuilders.h"
#include "Modules/Animation/Runtime/Crc32.h"
#include "Modules/Animation/Runtime/MuscleClip.h"
#include "Modules/Animation/Runtime/StateMachineEvaluation.h"
#include "Runtime/Core/Allocator/Kelvora/ChainedAllocator.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/Animation/Animator/InMemoryController.h"
#include "Tests/Modules/Animation/Director/DirectorTestSupport.h"
#include "Tests/Runtime/Serialization/SerializableTestObjects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

using namespace kelvora;
using namespace kelvora::statemachine;

namespace
{
uint32_t Id(const char* name)
{
    return ProcessString(name);
}
} // namespace

// Two layers, each its own machine of states A → B (C → D on layer 1) on the trigger "Go"; layer 1
// is additive. Parameters: "Speed" float, "Curve" float driven by the clips' curve, "Flag" bool,
// "Go" and "Hold" triggers, "Count" int. Every state plays a one-second clip holding 0.75 on the
// one curve. The playable runs under the test director player.
class ControllerPlayableTest : public DirectorTest
{
protected:
    void SetUp() override
    {
        DirectorTest::SetUp();
        PrepareSerialTestObjects();
        m_Controller = MakeSerialTestObject<InMemoryController>();
        const char* names[] = { "Speed", "Curve", "Flag", "Go", "Hold", "Count" };
        const uint32_t types[] = { kFloatType, kFloatType, kBoolType, kTriggerType, kTriggerType, kInt32Type };
        ValueArrayConstant* values = CreateValueArrayConstant(types, 6, m_Arena);
        for (uint32_t i = 0; i < 6; ++i)
            values->m_ValueArray[i].m_ID = Id(names[i]);
        ValueArray* defaults = CreateValueArray(values, m_Arena);
        defaults->m_FloatValues[0] = 2.5f;

        MakeClip();
        StateMachineConstant* machines[] = { Machine("A", "B"), Machine("C", "D") };
        animation::LayerConstant* layers[]
            = { animation::CreateLayerConstant(0, 0, m_Arena), animation::CreateLayerConstant(1, 0, m_Arena) };
        layers[0]->m_Binding = Id("Base");
        layers[1]->m_Binding = Id(m_LongName.substr(0, 127).c_str());
        layers[1]->m_LayerBlendingMode = animation::kLayerBlendingModeAdditive;
        layers[1]->m_DefaultWeight = 0.5f;
        m_Controller->m_Constant
            = animation::CreateControllerConstant(2, layers, 2, machines, values, defaults, 0, m_Arena);
        for (const char* name : { "Base", "A", "B", "C", "D", "Speed", "Curve", "Flag", "Go", "Hold", "Count" })
            m_Controller->Name(name);

        m_ControllerValueIndex.assign(6, -1);
        m_ControllerValueIndex[1] = 0;
        m_Set.m_ClipCount = 1;
        m_Set.m_ClipEntries = &m_Entry;
        m_Set.m_ControllerValueIndex = m_ControllerValueIndex.data();
        m_Set.m_ControllerValueIndexCount = 6;
        m_Controller->m_Bindings.animationSet = &m_Set;

        m_Playable = VELTO_NEW(AnimatorControllerPlayable, kMemDirector)();
        m_Nodes.push_back(m_Playable);
        m_Playable->SetAnimatorController(m_Controller);
    }
    void TearDown() override
    {
        for (TestDirectorPlayer* player : m_Players)
            player->Stop();
        m_Playable->SetAnimatorController(nullptr);
        DirectorTest::TearDown();
        DestroyEvaluation();
        for (AnimationClip* clip : m_Clips)
            DestroySingleObject(clip);
        DestroySingleObject(m_Controller);
        m_Arena.Reset();
    }

    StateMachineConstant* Machine(const char* from, const char* to, uint32_t motionSets = 1)
    {
        ConditionConstant* go = CreateConditionConstant(kConditionModeIf, Id("Go"), 0.0f, m_Arena);
        // "Hold" is only ever tested for being clear, beside a bool that stays clear.
        ConditionConstant* held[] = { CreateConditionConstant(kConditionModeIfNot, Id("Hold"), 0.0f, m_Arena),
            CreateConditionConstant(kConditionModeIf, Id("Flag"), 0.0f, m_Arena) };
        TransitionConstant* transitions[] = {
            CreateTransitionConstant(&go, 1, 1, 0.25f, 0.0f, 0.0f, false, false, 0, true, false, 0, 0, 0, m_Arena),
            CreateTransitionConstant(held, 2, 1, 0.25f, 0.0f, 0.0f, false, false, 0, true, false, 0, 0, 0, m_Arena),
        };
        StateConstant* states[2];
        const char* names[] = { from, to };
        for (int s = 0; s < 2; ++s)
        {
            // Every motion set of a state plays the one clip.
            animation::BlendTreeConstant* trees[2]
                = { animation::CreateBlendTreeConstant(0, m_Arena), animation::CreateBlendTreeConstant(0, m_Arena) };
            states[s] = CreateStateConstant(transitions, s == 0 ? 2 : 0, 1.0f, 0, true, true, false, 0, 0.0f, 0, trees,
                motionSets, Id(names[s]), Id(names[s]), Id(names[s]), 0, true, m_Arena);
        }
        return CreateStateMachineConstant(states, 2, 0, nullptr, 0, nullptr, 0, motionSets, m_Arena);
    }

    // Replaces the controller's layers by two over one state machine, the second playing its motion set
    // secondMotionSet, and binds the playable to the new constant.
    void ShareOneMachine(uint32_t secondMotionSet)
    {
        StateMachineConstant* machine = Machine("A", "B", secondMotionSet + 1);
        animation::LayerConstant* layers[] = { animation::CreateLayerConstant(0, 0, m_Arena),
            animation::CreateLayerConstant(0, secondMotionSet, m_Arena) };
        layers[0]->m_Binding = Id("Base");
        layers[1]->m_Binding = Id("Synced");
        layers[1]->m_DefaultWeight = 1.0f;
        m_Controller->Name("Synced");
        m_Playable->SetAnimatorController(nullptr);
        m_Controller->m_Constant = animation::CreateControllerConstant(2, layers, 1, &machine,
            m_Controller->m_Constant->m_Values.Get(), m_Controller->m_Constant->m_DefaultValues.Get(), 0, m_Arena);
        m_Playable->SetAnimatorController(m_Controller);
    }

    // ShareOneMachine, then one frame played; the layer mixer, or null when it lacks its two inputs.
    AnimationLayerMixerPlayable* PlayOneSharedMachine(uint32_t secondMotionSet)
    {
        ShareOneMachine(secondMotionSet);
        EXPECT_TRUE(m_Playable->IsInitialized());
        AnimationLayerMixerPlayable* layers
            = dynamic_cast<AnimationLayerMixerPlayable*>(m_Playable->GetAnimationInput(0));
        if (layers == nullptr || layers->GetInputCount() != 2)
            return nullptr;
        Play();
        Frame(0.1);
        return layers;
    }

    // The clip playable below input 0 (the current state) of layer l's motion-set mixer, or null.
    Playable* CurrentClipOfLayer(int l)
    {
        AnimationLayerMixerPlayable* layers
            = dynamic_cast<AnimationLayerMixerPlayable*>(m_Playable->GetAnimationInput(0));
        Playable* motionSetMixer
            = layers != nullptr && l < layers->GetInputCount() ? layers->GetInput(l).playable : nullptr;
        Playable* stateMixer = motionSetMixer != nullptr && motionSetMixer->GetInputCount() > 0
            ? motionSetMixer->GetInput(0).playable
            : nullptr;
        return stateMixer != nullptr && stateMixer->GetInputCount() > 0 ? stateMixer->GetInput(0).playable : nullptr;
    }

    void MakeClip()
    {
        AnimationClip* clip = MakeSerialTestObject<AnimationClip>();
        memory::Allocator& allocator = clip->GetClipAllocator();
        animation::Clip* runtime = animation::CreateClipSimple(allocator);
        animation::CreateDenseClip(runtime->m_DenseClip, 1, 0.0f, 1.0f, 1.0f, allocator);
        runtime->m_DenseClip.m_SampleArray.Get()[0] = 0.75f;
        runtime->m_DenseClip.m_SampleArray.Get()[1] = 0.75f;
        clip->SetRuntimeAsset(
            animation::CreateClipMuscleConstant(runtime, allocator), sizeof(animation::ClipMuscleConstant));
        m_Clips.push_back(clip);
        m_Entry.m_Clip = clip;
        m_Entry.m_TotalUsedOptimizedCurveCount = 1;
        m_Entry.m_Bindings.m_FloatIndex = m_FirstCurve;
        m_Controller->m_Clips.push_back(PPtr<AnimationClip>(clip));
    }

    // One evaluation pass of the graph, as the Animator runs it after the state machines moved.
    void Evaluate()
    {
        if (m_State == nullptr)
        {
            const uint32_t types[] = { kFloatType };
            m_EvaluationValues = CreateValueArrayConstant(types, 1, m_Allocator);
            m_EvaluationDefaults = CreateValueArray(m_EvaluationValues, m_Allocator);
            m_State = animation::CreateAnimationNodeState(m_EvaluationValues, false, false, true, m_Allocator);
            m_Constant.m_ValuesConstant = m_EvaluationValues;
            m_Constant.m_DefaultValues = m_EvaluationDefaults;
            m_Constant.m_Clips = &m_Entry;
            m_Constant.m_ClipCount = 1;
            m_Output.m_NodeState = m_State;
        }
        m_Playable->AnimationPlayableAllocateRecursive(m_Constant);
        m_Playable->PreProcessAnimation(m_Constant, nullptr);
        AnimationPlayableEvaluateBegin(m_Constant, m_Input, m_Output);
        m_Playable->ProcessAnimation(m_Constant, m_Input, m_Output);
        AnimationPlayableEvaluateEnd(m_Constant, m_Input, m_Output);
    }
    void DestroyEvaluation()
    {
        animation::DestroyAnimationNodeState(m_State, m_Allocator);
        DestroyValueArray(m_EvaluationDefaults, m_Allocator);
        DestroyValueArrayConstant(m_EvaluationValues, m_Allocator);
    }

    void Play()
    {
        TestDirectorPlayer& player = MakePlayer();
        player.Play(m_Playable, nullptr);
    }

    bool Bool(const char* name)
    {
        bool value = false;
        EXPECT_EQ(kGetSetSuccess, m_Playable->GetBool(Id(name), value));
        return value;
    }

    const std::string m_LongName = std::string(100, 'u') + std::string(27, 'p') + "xyz";
    memory::ChainedAllocator m_Arena { 4096 };
    memory::KelvoraAllocator m_Allocator { kMemAnimation };
    InMemoryController* m_Controller = nullptr;
    std::vector<AnimationClip*> m_Clips;
    animation::AnimationSetClip m_Entry;
    animation::AnimationSet m_Set;
    std::vector<int32_t> m_ControllerValueIndex;
    int16_t m_FirstCurve[1] = { 0 };
    AnimatorControllerPlayable* m_Playable = nullptr;
    ValueArrayConstant* m_EvaluationValues = nullptr;
    ValueArray* m_EvaluationDefaults = nullptr;
    animation::AnimationNodeState* m_State = nullptr;
    AnimationPlayableEvaluationConstant m_Constant;
    AnimationPlayableEvaluationInput m_Input;
    AnimationPlayableEvaluationOutput m_Output;
};

TEST_F(ControllerPlayableTest, ItBuildsALayerMixerWithATwoPortMotionSetMixerPerLayer)
{
    ASSERT_TRUE(m_Playable->IsInitialized());
    ASSERT_EQ(1, m_Playable->GetInputCount());
    AnimationLayerMixerPlayable* layers = dynamic_cast<AnimationLayerMixerPlayable*>(m_Playable->GetAnimationInput(0));
    ASSERT_NE(nullptr, layers);
    ASSERT_EQ(2, layers->GetInputCount());
    for (int l = 0; l < 2; ++l)
    {
        EXPECT_EQ(layers->GetAnimationInput(l), m_Playable->GetStateMachineMixer(l));
        EXPECT_EQ(2, m_Playable->GetStateMachineMixer(l)->GetInputCount());
    }
    EXPECT_EQ(m_Controller, m_Playable->GetAsset());
    EXPECT_EQ(0.5f, m_Playable->GetLayerWeight(1)) << "the layer's default weight";
    float speed = 0.0f;
    EXPECT_EQ(kGetSetSuccess, m_Playable->GetFloat(Id("Speed"), speed));
    EXPECT_EQ(2.5f, speed) << "the constant's default";
}

TEST_F(ControllerPlayableTest, SettersReportCurvesUnknownIdsAndWrongTypes)
{
    const struct
    {
        const char* name;
        GetSetValueResult expected;
    } rows[] = {
        { "Curve", kGetSetControlledByCurve },
        { "Nothing", kGetSetParameterNotFound },
        { "Flag", kGetSetTypeMismatch },
        { "Speed", kGetSetSuccess },
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.expected, m_Playable->SetFloat(Id(row.name), 1.5f)) << row.name;
    EXPECT_EQ(kGetSetSuccess, m_Playable->SetBool(Id("Go"), true)) << "a bool write to a trigger";
    EXPECT_EQ(kGetSetSuccess, m_Playable->SetTrigger(Id("Flag"))) << "a trigger write to a bool";
    EXPECT_TRUE(Bool("Flag"));
    EXPECT_EQ(kGetSetTypeMismatch, m_Playable->SetInteger(Id("Speed"), 3));
    EXPECT_EQ(kGetSetSuccess, m_Playable->SetInteger(Id("Count"), 3));
    int count = 0;
    EXPECT_EQ(kGetSetSuccess, m_Playable->GetInteger(Id("Count"), count));
    EXPECT_EQ(3, count);
    EXPECT_EQ(kGetSetControlledByCurve, m_Playable->ParameterControlledByCurve(Id("Curve")));

    AnimatorControllerPlayable empty;
    float value = 1.0f;
    EXPECT_EQ(kGetSetNotInitialized, empty.GetFloat(Id("Speed"), value));
    EXPECT_EQ(0.0f, value);
}

TEST_F(ControllerPlayableTest, ACurveDrivenParameterTakesTheValueTheEvaluationGaveIt)
{
    // Layer 1 adds its clip on top at its weight: off, the curve's value passes as the clip holds it.
    m_Playable->SetLayerWeight(1, 0.0f);
    Play();
    Frame(0.1);
    EXPECT_EQ(kGetSetControlledByCurve, m_Playable->SetFloat(Id("Curve"), 9.0f));
    Evaluate();
    float curve = 0.0f;
    EXPECT_EQ(kGetSetSuccess, m_Playable->GetFloat(Id("Curve"), curve));
    EXPECT_NEAR(0.75f, curve, 1e-5f);
}

TEST_F(ControllerPlayableTest, ATriggerTestedByBothLayersFiresBothAndIsConsumed)
{
    Play();
    Frame(0.1);
    ASSERT_EQ(kGetSetSuccess, m_Playable->SetTrigger(Id("Go")));
    ASSERT_EQ(kGetSetSuccess, m_Playable->SetTrigger(Id("Hold")));
    Frame(0.1);
    EXPECT_TRUE(m_Playable->IsInTransition(0));
    EXPECT_TRUE(m_Playable->IsInTransition(1));
    EXPECT_FALSE(Bool("Go"));
    EXPECT_TRUE(Bool("Hold")) << "tested only for being clear, it is never consumed";
    AnimatorStateInfo next;
    ASSERT_TRUE(m_Playable->GetAnimatorStateInfo(1, kNextState, next));
    EXPECT_EQ(Id("D"), next.m_FullPathHash);
    EXPECT_EQ("C", std::string(m_Playable->GetAnimatorStateName(1, true).c_str()));
}

TEST_F(ControllerPlayableTest, LayerZeroMixesAtFullWeightWhateverItStores)
{
    Play();
    m_Playable->SetLayerWeight(0, 0.25f);
    m_Playable->SetLayerWeight(1, 0.5f);
    Frame(0.1);
    AnimationLayerMixerPlayable* layers = dynamic_cast<AnimationLayerMixerPlayable*>(m_Playable->GetAnimationInput(0));
    EXPECT_EQ(1.0f, layers->GetInputWeight(0));
    EXPECT_EQ(0.25f, m_Playable->GetLayerWeight(0));
    EXPECT_EQ(0.5f, layers->GetInputWeight(1)) << "its weight times its machine's auto weight of 1";
    EXPECT_TRUE(layers->GetParameters(1).m_Additive);
    EXPECT_FALSE(layers->GetParameters(0).m_Additive);
}

TEST_F(ControllerPlayableTest, ASyncedLayerOnTheFirstLayersMachineKeepsBothLayersInputs)
{
    AnimationLayerMixerPlayable* layers = PlayOneSharedMachine(1);
    ASSERT_NE(nullptr, layers);
    for (int l = 0; l < 2; ++l)
    {
        EXPECT_EQ(layers->GetAnimationInput(l), m_Playable->GetStateMachineMixer(l)) << "layer " << l;
        EXPECT_NE(nullptr, CurrentClipOfLayer(l)) << "layer " << l << " plays the current state";
    }
    EXPECT_NE(CurrentClipOfLayer(0), CurrentClipOfLayer(1));
    EXPECT_EQ(1.0f, layers->GetInputWeight(0));
}

TEST_F(ControllerPlayableTest, ALayerReusingTheFirstLayersMachineAndMotionSetLeavesLayerZeroItsInput)
{
    AnimationLayerMixerPlayable* layers = PlayOneSharedMachine(0);
    ASSERT_NE(nullptr, layers);
    EXPECT_EQ(layers->GetAnimationInput(0), m_Playable->GetStateMachineMixer(0));
    EXPECT_NE(nullptr, CurrentClipOfLayer(0)) << "the base layer plays its machine's current state";
    EXPECT_EQ(1.0f, layers->GetInputWeight(0));
}

TEST_F(ControllerPlayableTest, InvalidLayersWarnAndAnswerNeutrally)
{
    {
        ConsoleCapture console;
        EXPECT_EQ(0.0f, m_Playable->GetLayerWeight(5));
        EXPECT_TRUE(console.Contains("Invalid Layer Index '5'"));
        EXPECT_EQ("", std::string(m_Playable->GetLayerName(5).c_str()));
    }
    AnimatorControllerPlayable empty;
    ConsoleCapture quiet;
    EXPECT_EQ(1.0f, empty.GetLayerWeight(0));
    EXPECT_EQ(0.0f, empty.GetLayerWeight(3));
    EXPECT_EQ(0, empty.GetLayerCount());
    EXPECT_TRUE(quiet.Logged(kNothingLogged)) << "an uninitialised playable does not warn";
}

TEST_F(ControllerPlayableTest, AGotoToAStateNoLayerHasWarnsTwiceAndRequestsNothing)
{
    ConsoleCapture console;
    m_Playable->GotoState(-1, Id("Nowhere"), 0.0f, 0.0f, 0.0f);
    const std::string text = console.Get();
    const size_t notFound = text.find("Animator.GotoState: State could not be found");
    const size_t invalid = text.find("Invalid Layer Index '-1'");
    ASSERT_NE(std::string::npos, notFound);
    ASSERT_NE(std::string::npos, invalid);
    EXPECT_LT(notFound, invalid);
    EXPECT_FALSE(m_Playable->GetStateMachineMemory(0)->m_ActiveGotoState);
    EXPECT_FALSE(m_Playable->GetStateMachineMemory(1)->m_ActiveGotoState);
}

TEST_F(ControllerPlayableTest, AGotoFindsItsLayerAndStartsADynamicTransition)
{
    Play();
    Frame(0.1);
    m_Playable->GotoState(-1, Id("D"), 0.5f, 0.25f, 0.0f);
    EXPECT_TRUE(m_Playable->GetStateMachineMemory(1)->m_ActiveGotoState);
    Frame(0.1);
    AnimatorTransitionInfo info;
    ASSERT_TRUE(m_Playable->GetAnimatorTransitionInfo(1, info));
    EXPECT_EQ(0u, info.m_FullPathHash);
    EXPECT_EQ(1, info.m_AnyState);
    EXPECT_EQ(0, info.m_TransitionType);
    // With no time given, a goto to the state already playing leaves it be.
    m_Playable->GotoState(0, Id("A"), -std::numeric_limits<float>::infinity(), 0.0f, 0.0f);
    EXPECT_FALSE(m_Playable->GetStateMachineMemory(0)->m_ActiveGotoState);
    m_Playable->GotoState(0, Id("B"), -std::numeric_limits<float>::infinity(), 0.0f, 0.0f);
    EXPECT_TRUE(m_Playable->GetStateMachineMemory(0)->m_ActiveGotoState);
    EXPECT_EQ(0.0f, m_Playable->GetMemory().m_ControllerInput->m_GotoStates[0].m_NormalizedTime);
}

TEST_F(ControllerPlayableTest, ALayerIsFoundByTheFirst127CharactersOfItsName)
{
    EXPECT_EQ(0, m_Playable->GetLayerIndex("Base"));
    EXPECT_EQ(1, m_Playable->GetLayerIndex(m_LongName.c_str())) << m_LongName.size() << " characters";
    EXPECT_EQ(1, m_Playable->GetLayerIndex((m_LongName.substr(0, 127) + "other").c_str()));
    EXPECT_EQ(-1, m_Playable->GetLayerIndex(m_LongName.substr(0, 126).c_str()));
    EXPECT_EQ("Base", std::string(m_Playable->GetLayerName(0).c_str()));
}

TEST_F(ControllerPlayableTest, ValidationWarnsOfEachReasonAResultCarries)
{
    ConsoleCapture console;
    m_Playable->ValidateParameterString(kGetSetParameterNotFound, "Jump");
    EXPECT_TRUE(console.Contains("Parameter 'Jump' does not exist."));
    m_Playable->ValidateParameterString(GetSetValueResult(kGetSetTypeMismatch | kGetSetControlledByCurve), "Lean");
    EXPECT_TRUE(console.Contains("Parameter type 'Lean' does not match."));
    EXPECT_TRUE(console.Contains("Parameter 'Lean' is controlled by a curve."));
    m_Playable->ValidateParameterID(kGetSetParameterNotFound, 42);
    EXPECT_TRUE(console.Contains("Parameter 'Hash 42' does not exist."));
    console.Clear();
    m_Playable->ValidateParameterString(kGetSetSuccess, "Fine");
    EXPECT_TRUE(console.Logged(kNothingLogged));
}

TEST_F(ControllerPlayableTest, ParametersListNamesTypesAndDefaults)
{
    const std::vector<AnimatorControllerParameter> parameters = m_Playable->GetParameters();
    ASSERT_EQ(6u, parameters.size());
    EXPECT_EQ("Speed", std::string(parameters[0].GetName()));
    EXPECT_EQ(AnimatorControllerParameterTypeFloat, parameters[0].GetType());
    EXPECT_EQ(2.5f, parameters[0].GetDefaultFloat());
    EXPECT_EQ(AnimatorControllerParameterTypeTrigger, parameters[3].GetType());
    ConsoleCapture console;
    EXPECT_EQ(0, parameters[3].GetDefaultInt());
    EXPECT_TRUE(console.Contains(
        "Can't get DefaultInt for a Parameter that is not of type AnimatorControllerParameterTypeInt"));
    EXPECT_FALSE(parameters[3].GetDefaultBool());
}

TEST_F(ControllerPlayableTest, AnotherControllerRestartsTheStatesAndTheSameOneKeepsThem)
{
    Play();
    Frame(0.1);
    m_Playable->SetFloat(Id("Speed"), 7.0f);
    m_Playable->SetAnimatorController(m_Controller);
    float speed = 0.0f;
    m_Playable->GetFloat(Id("Speed"), speed);
    EXPECT_EQ(7.0f, speed);
    m_Playable->SetAnimatorController(nullptr);
    EXPECT_FALSE(m_Playable->IsInitialized());
    EXPECT_EQ(nullptr, m_Playable->GetAnimationInput(0));
    m_Playable->SetAnimatorController(m_Controller);
    m_Playable->GetFloat(Id("Speed"), speed);
    EXPECT_EQ(2.5f, speed);
}
