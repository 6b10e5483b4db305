#pragma once

#include "Modules/Animation/Runtime/ControllerMemory.h"
#include "Modules/Animation/Runtime/StateMachineConstant.h"

#include <cmath>
#include <cstdint>

// The tests a state machine runs on its transitions: conditions against the parameters, exit
// times against the state's time window of the frame, and which transitions may interrupt a
// running one.
namespace kelvora
{
struct ValueArray;
struct ValueArrayConstant;

namespace statemachine
{
struct StateMachineWorkspace;

struct TransitionInput
{
    const ValueArray* m_Values = nullptr;
    float m_CurrentTime = 0.0f; // normalised times of the state whose transitions are tested
    float m_PreviousTime = 0.0f;
};

struct TransitionOutput
{
    bool m_Fired = false;
    float m_Remainder = 0.0f; // normalised time past the exit time
};

struct TransitionMemory
{
    const ValueArrayConstant* m_ValuesConstant = nullptr;
    bool m_InTransition = false;
};

// Transition sources: the any-state transitions, the current state's and the next state's.
enum TransitionSourceKind : int32_t
{
    kTransitionSourceAnyState = 0,
    kTransitionSourceCurrentState = 1,
    kTransitionSourceNextState = 2
};

bool EvaluateCondition(
    const ConditionConstant* condition, const ValueArrayConstant* constant, const ValueArray* values);
// True when every condition of the transition holds (true for none).
bool TransitionConditionsHold(
    const TransitionConstant& transition, const TransitionInput& input, const TransitionMemory& memory);
// A normalized time's part past its whole loops, as time - std::trunc(time): every float from 2^23
// on is whole, and below it the conversion truncates in two instructions, where the library's
// truncation costs about twenty on processors without a rounding instruction.
inline float LoopFraction(float time)
{
    return std::fabs(time) < 8388608.0f ? time - float(int32_t(time)) : time - time;
}

// Whether the transition fires in the state's time window of the frame, and by how much its time
// went past the exit time. Inline: a frame asks it of every transition of the sources it tests,
// most of which test one exit time.
inline void EvaluateTransition(const TransitionConstant* transition, const TransitionInput* input,
    TransitionOutput* output, const TransitionMemory* memory, StateMachineWorkspace*)
{
    output->m_Fired = transition->m_ConditionConstantCount > 0;
    output->m_Remainder = 0.0f;
    if (transition->m_HasExitTime)
    {
        output->m_Fired = false;
        const float e = transition->m_ExitTime;
        const float p = input->m_PreviousTime;
        const float c = input->m_CurrentTime;
        if (e > 1.0f)
        {
            if (p < e && c >= e)
            {
                output->m_Fired = true;
                output->m_Remainder = c - e;
            }
        }
        else
        {
            // A looping exit time fires at every crossing of its fraction, across a wrap too.
            const float fp = LoopFraction(p);
            const float fc = LoopFraction(c);
            const bool wrapped = fp > fc;
            const float lo = wrapped ? fp - 1.0f : fp;
            const float hi = wrapped ? fc + 1.0f : fc;
            if (lo < e && fc >= e)
            {
                output->m_Fired = true;
                output->m_Remainder = fc - e;
            }
            else if (fp < e && hi >= e)
            {
                output->m_Fired = true;
                output->m_Remainder = hi - e;
            }
        }
    }
    if (output->m_Fired && transition->m_ConditionConstantCount > 0
        && !TransitionConditionsHold(*transition, *input, *memory))
        output->m_Fired = false;
}
// True when every condition holds (true for none).
bool EvaluateSelectorTransition(
    const SelectorTransitionConstant* transition, const ValueArrayConstant* constant, const ValueArray* values);
// Marks the triggers the mode-1 conditions test as consumed this frame.
void ResetTriggerConditions(const OffsetPtr<ConditionConstant>* conditions, uint32_t count,
    const ValueArrayConstant* constant, StateMachineWorkspace* workspace);

// The first state whose full path, path or name id (in that order) is id, or -1.
int32_t GetStateIndex(const StateMachineConstant* constant, uint32_t id);
uint32_t GetTransitionInterruptionSourceCount(int32_t interruptionSource);
// The source tested at a position of an interruption source's order.
int32_t GetTransitionSource(int32_t interruptionSource, uint32_t position);
// The position of a source kind in an interruption source's order, or -1 when it is not tested.
int32_t GetTransitionSourceIndex(int32_t interruptionSource, int32_t kind);
// The running transition (null when none runs or its index lies outside its source's array).
const TransitionConstant* GetTransitionConstant(const StateMachineConstant* constant, const StateMachineMemory* memory);
bool IsCurrentTransitionAnyState(const StateMachineMemory* memory);
// The state whose transitions a source kind names: the current or next state, else -1. Inline,
// as are the look-ups below: the evaluation asks them of every source it tests each frame.
inline int32_t GetTransitionSourceStateIndex(int32_t kind, const StateMachineMemory* memory)
{
    if (memory == nullptr)
        return -1;
    if (kind == kTransitionSourceCurrentState)
        return int32_t(memory->m_CurrentStateIndex);
    if (kind == kTransitionSourceNextState)
        return int32_t(memory->m_NextStateIndex);
    return -1;
}
// A state's transitions: the count, and in transitions the array (null with a count of 0 for a
// state index outside the machine or a state without transitions).
inline uint32_t GetStateTransitions(
    const StateMachineConstant& constant, int32_t stateIndex, const OffsetPtr<TransitionConstant>*& transitions)
{
    transitions = nullptr;
    if (stateIndex < 0 || uint32_t(stateIndex) >= constant.m_StateConstantCount
        || constant.m_StateConstantArray.IsNull())
        return 0;
    const StateConstant* state = constant.m_StateConstantArray[stateIndex].Get();
    if (state == nullptr || state->m_TransitionConstantArray.IsNull())
        return 0;
    transitions = state->m_TransitionConstantArray.Get();
    return state->m_TransitionConstantCount;
}
// A source kind's transitions: the any-state ones, or the current or next state's (none for a
// state index outside the machine).
const OffsetPtr<TransitionConstant>* GetTransitionArray(
    int32_t kind, const StateMachineConstant* constant, const StateMachineMemory* memory);
uint32_t GetTransitionCount(int32_t kind, const StateMachineConstant* constant, const StateMachineMemory* memory);
// Both in one look-up, as the evaluation tests every source each frame: the count, and in
// transitions the array (null with a count of 0 when the source has none).
inline uint32_t GetTransitions(int32_t kind, const StateMachineConstant* constant, const StateMachineMemory* memory,
    const OffsetPtr<TransitionConstant>*& transitions)
{
    transitions = nullptr;
    if (constant == nullptr)
        return 0;
    if (kind != kTransitionSourceAnyState)
        return GetStateTransitions(*constant, GetTransitionSourceStateIndex(kind, memory), transitions);
    if (constant->m_AnyStateTransitionConstantArray.IsNull())
        return 0;
    transitions = constant->m_AnyStateTransitionConstantArray.Get();
    return constant->m_AnyStateTransitionConstantCount;
}
// The state's tree for a motion set, or null when the state has no motion there. Asked several
// times a state and frame by the evaluation, so it is inline.
inline const animation::BlendTreeConstant* GetBlendTreeConstant(const StateConstant& state, uint32_t motionSet)
{
    if (motionSet >= state.m_BlendTreeCount || state.m_BlendTreeConstantIndexArray.IsNull())
        return nullptr;
    const int32_t index = state.m_BlendTreeConstantIndexArray[motionSet];
    if (index < 0 || uint32_t(index) >= state.m_BlendTreeConstantCount || state.m_BlendTreeConstantArray.IsNull())
        return nullptr;
    return state.m_BlendTreeConstantArray[index].Get();
}
inline float GetMirrorOffset(bool mirror)
{
    return mirror ? 0.5f : 0.0f;
}
} // namespace statemachine
} // namespace kelvora
