#pragma once

#include "Modules/Animation/Animator/AnimationClipOverride.h"
#include "Modules/Animation/Runtime/ControllerMemory.h"
#include "Modules/Animation/Runtime/StateMachineTransitions.h"
#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>

class Playable;
class StateMachineBehaviourPlayer;

// One frame of a state machine: the current state (and the next one while a transition runs)
// advances, transitions are tested, started, progressed and ended, the states' blend trees give
// the weights of their clips, and the result is expressed in the graph below the machine's
// motion-set mixers (input 0 the current state's mixer, input 1 the next state's).
namespace kelvora
{
namespace animation
{
struct AnimationSet;
}

namespace statemachine
{
// The behaviour callbacks due, one bit each; kNoStateMachineMessage when none is.
enum StateMachineMessage : uint32_t
{
    kStateMachineMessageStateEnter = 1,
    kStateMachineMessageStateExit = 2,
    kStateMachineMessageStateUpdate = 4,
    kStateMachineMessageStateMove = 8,
    kStateMachineMessageStateIK = 16,
    kStateMachineMessageStateMachineEnter = 32,
    kStateMachineMessageStateMachineExit = 64
};
static const uint32_t kStateEnterMessages = 25; // enter, move, IK
static const uint32_t kStateExitMessages = 26; // exit, move, IK
static const uint32_t kStateUpdateMessages = 28; // update, move, IK

// What the controller gives one state machine for one frame.
struct StateMachineInput
{
    float m_DeltaTime = 0.0f;
    const dynamic_array<AnimationClipOverride>* m_ClipOverrides = nullptr;
    const animation::AnimationSet* m_AnimationSet = nullptr;
    float m_AnimatorSpeed = 1.0f;
    ValueArray* m_Values = nullptr;
    // One a motion set: how much each counts in the blended state duration.
    const float* m_MotionSetWeights = nullptr;
    animation::GotoStateRecord* m_GotoState = nullptr;
    int32_t m_FirstEval = 0;
    StateMachineBehaviourPlayer* m_BehaviourPlayer = nullptr;
    int32_t m_LayerIndex = 0;
    // Owns every playable the evaluation creates.
    memory::Allocator* m_Allocator = nullptr;
};

void EvaluateStateMachine(const StateMachineConstant& constant, const StateMachineInput& input,
    StateMachineOutput& output, StateMachineMemory& memory, StateMachineWorkspace& workspace);
// Advances one side: its time, duration and speed, and the clip playables of its state mixers.
void EvaluateState(const ValueArrayConstant& values, const StateConstant& state, const StateMachineInput& input,
    StateMachineOutput& output, StateMachineMemory& memory, StateOutput& stateOutput, StateWorkspace& workspace,
    bool current, bool gotoStarted);
// The side's blend trees evaluated into the workspace's outputs, which EvaluateState then gives
// the state mixers; the blended duration in seconds.
float DoBlendTreeEvaluation(const StateConstant& state, StateWorkspace& workspace, const ValueArrayConstant& values,
    const StateMachineInput& input);
// Tests transitions in order and starts the first that fires; true when one started.
bool EvaluateTransitions(const OffsetPtr<TransitionConstant>* transitions, uint32_t count, TransitionInput& input,
    TransitionOutput& output, TransitionMemory& transitionMemory, const StateMachineConstant* constant,
    const StateMachineInput* machineInput, StateMachineOutput* machineOutput, StateMachineMemory* memory,
    StateMachineWorkspace* workspace, int32_t sourceStateIndex);
// Walks entry and exit selectors from a destination to the state reached (0 when none is).
uint32_t EvaluateSelectors(const StateMachineConstant* constant, const ValueArrayConstant* valuesConstant,
    ValueArray* values, uint32_t destination, const StateMachineInput* input, StateMachineMemory* memory,
    StateMachineWorkspace* workspace);
// A behaviour callback destroyed or reset the Animator that plays the machine.
bool IsDisabled(const StateMachineInput* input);

// The graph below the motion-set mixers.
// A mixer with one clip playable (paused, timed by the evaluation) a leaf of the state's tree for
// the motion set, overrides applied; an empty mixer without a tree. Null when memory runs out.
Playable* CreateStateMixer(const StateConstant* state, const StateMachineInput& input, uint32_t motionSet);
// Frees the resources of a state mixer and its inputs, then the playables themselves.
void DestroyStateMixer(Playable* mixer, memory::Allocator& allocator);
// Builds the current or next state's mixers into input 0 or 1 of every motion-set mixer.
void StartState(const StateMachineConstant& constant, const StateMachineInput& input, StateMachineOutput& output,
    StateMachineMemory& memory, bool current);
// Moves the next state's mixers to input 0, destroying the ones they replace.
void EndTransition(const StateMachineConstant& constant, const StateMachineInput& input, StateMachineOutput& output,
    StateMachineMemory& memory);
// Gives a side's clip playables the message, those of weight 0 kNoStateMachineMessage.
void SetMessageOnChildStates(
    uint32_t message, const StateMachineConstant& constant, StateMachineOutput& output, bool current);
// The side's inputs of non-zero weight in a motion set (1 for a frozen current side).
uint32_t GetActiveChildCount(
    const StateMachineOutput& output, const StateMachineMemory& memory, uint32_t motionSet, bool current);
} // namespace statemachine
} // namespace kelvora
