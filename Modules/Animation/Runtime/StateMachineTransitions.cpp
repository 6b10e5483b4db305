#include "Modules/Animation/Runtime/StateMachineTransitions.h"

#include "Modules/Animation/Runtime/ControllerMemory.h"
#include "Modules/Animation/Runtime/ValueArray.h"

#include <cmath>

namespace kelvora
{
namespace statemachine
{
namespace
{
// The parameter's entry, when the constant names it and its slot lies inside the values.
const ValueConstant* FindConditionValue(
    const ValueArrayConstant* constant, const ValueArray* values, uint32_t id, uint32_t& slot)
{
    if (constant == nullptr || values == nullptr)
        return nullptr;
    const int entry = FindValueIndex(constant, id);
    if (entry < 0)
        return nullptr;
    const ValueConstant& value = constant->m_ValueArray[uint32_t(entry)];
    slot = value.m_Index;
    switch (value.m_Type)
    {
    case kBoolType:
    case kTriggerType:
        return slot < values->m_BoolCount && !values->m_BoolValues.IsNull() ? &value : nullptr;
    case kInt32Type:
        return slot < values->m_IntCount && !values->m_IntValues.IsNull() ? &value : nullptr;
    case kFloatType:
        return slot < values->m_FloatCount && !values->m_FloatValues.IsNull() ? &value : nullptr;
    default:
        return nullptr;
    }
}

bool AllConditionsHold(const OffsetPtr<OffsetPtr<ConditionConstant>>& conditions, uint32_t count,
    const ValueArrayConstant* constant, const ValueArray* values)
{
    for (uint32_t i = 0; i < count && !conditions.IsNull(); ++i)
        if (!EvaluateCondition(conditions[i].Get(), constant, values))
            return false;
    return true;
}
} // namespace

bool EvaluateCondition(const ConditionConstant* condition, const ValueArrayConstant* constant, const ValueArray* values)
{
    if (condition == nullptr)
        return false;
    uint32_t slot = 0;
    const ValueConstant* value = FindConditionValue(constant, values, condition->m_EventID, slot);
    if (value == nullptr)
        return false;
    const float threshold = condition->m_EventThreshold;
    const bool isBool = value->m_Type == kBoolType || value->m_Type == kTriggerType;
    switch (condition->m_ConditionMode)
    {
    case kConditionModeIf:
        return isBool && values->m_BoolValues[slot] != 0;
    case kConditionModeIfNot:
        return isBool && values->m_BoolValues[slot] == 0;
    case kConditionModeGreater:
    case kConditionModeLess:
    {
        float number;
        if (value->m_Type == kFloatType)
            number = values->m_FloatValues[slot];
        else if (value->m_Type == kInt32Type)
            number = static_cast<float>(values->m_IntValues[slot]);
        else
            return false;
        return condition->m_ConditionMode == kConditionModeGreater ? number > threshold : number < threshold;
    }
    case kConditionModeEquals:
    case kConditionModeNotEqual:
    {
        if (value->m_Type != kInt32Type)
            return false;
        const bool equal = static_cast<float>(values->m_IntValues[slot]) == threshold;
        return condition->m_ConditionMode == kConditionModeEquals ? equal : !equal;
    }
    default:
        return false;
    }
}

bool TransitionConditionsHold(
    const TransitionConstant& transition, const TransitionInput& input, const TransitionMemory& memory)
{
    return AllConditionsHold(transition.m_ConditionConstantArray, transition.m_ConditionConstantCount,
        memory.m_ValuesConstant, input.m_Values);
}

bool EvaluateSelectorTransition(
    const SelectorTransitionConstant* transition, const ValueArrayConstant* constant, const ValueArray* values)
{
    return transition != nullptr
        && AllConditionsHold(
            transition->m_ConditionConstantArray, transition->m_ConditionConstantCount, constant, values);
}

void ResetTriggerConditions(const OffsetPtr<ConditionConstant>* conditions, uint32_t count,
    const ValueArrayConstant* constant, StateMachineWorkspace* workspace)
{
    if (conditions == nullptr || constant == nullptr || workspace == nullptr || workspace->m_TriggerResets == nullptr)
        return;
    for (uint32_t i = 0; i < count; ++i)
    {
        const ConditionConstant* condition = conditions[i].Get();
        if (condition == nullptr || condition->m_ConditionMode != kConditionModeIf)
            continue;
        const int entry = FindValueIndex(constant, condition->m_EventID);
        if (entry < 0)
            continue;
        const ValueConstant& value = constant->m_ValueArray[uint32_t(entry)];
        if (value.m_Type == kTriggerType && value.m_Index < workspace->m_TriggerResetCount)
            workspace->m_TriggerResets[value.m_Index] = 1;
    }
}

int32_t GetStateIndex(const StateMachineConstant* constant, uint32_t id)
{
    if (constant == nullptr || constant->m_StateConstantArray.IsNull())
        return -1;
    for (uint32_t i = 0; i < constant->m_StateConstantCount; ++i)
    {
        const StateConstant* state = constant->m_StateConstantArray[i].Get();
        if (state != nullptr && (state->m_FullPathID == id || state->m_PathID == id || state->m_NameID == id))
            return int32_t(i);
    }
    return -1;
}

uint32_t GetTransitionInterruptionSourceCount(int32_t interruptionSource)
{
    switch (interruptionSource)
    {
    case kInterruptionSourceSource:
    case kInterruptionSourceDestination:
        return 2;
    case kInterruptionSourceSourceThenDestination:
    case kInterruptionSourceDestinationThenSource:
        return 3;
    default:
        return 0;
    }
}

int32_t GetTransitionSource(int32_t interruptionSource, uint32_t position)
{
    if (position == 0 || position >= GetTransitionInterruptionSourceCount(interruptionSource))
        return kTransitionSourceAnyState;
    switch (interruptionSource)
    {
    case kInterruptionSourceSource:
        return kTransitionSourceCurrentState;
    case kInterruptionSourceDestination:
        return kTransitionSourceNextState;
    case kInterruptionSourceSourceThenDestination:
        return position == 1 ? kTransitionSourceCurrentState : kTransitionSourceNextState;
    default:
        return position == 1 ? kTransitionSourceNextState : kTransitionSourceCurrentState;
    }
}

int32_t GetTransitionSourceIndex(int32_t interruptionSource, int32_t kind)
{
    const uint32_t count = GetTransitionInterruptionSourceCount(interruptionSource);
    for (uint32_t position = 0; position < count; ++position)
        if (GetTransitionSource(interruptionSource, position) == kind)
            return int32_t(position);
    return -1;
}
const OffsetPtr<TransitionConstant>* GetTransitionArray(
    int32_t kind, const StateMachineConstant* constant, const StateMachineMemory* memory)
{
    const OffsetPtr<TransitionConstant>* transitions = nullptr;
    GetTransitions(kind, constant, memory, transitions);
    return transitions;
}

uint32_t GetTransitionCount(int32_t kind, const StateMachineConstant* constant, const StateMachineMemory* memory)
{
    const OffsetPtr<TransitionConstant>* transitions = nullptr;
    return GetTransitions(kind, constant, memory, transitions);
}

bool IsCurrentTransitionAnyState(const StateMachineMemory* memory)
{
    return memory != nullptr && memory->m_TransitionSourceStateIndex == -1;
}

const TransitionConstant* GetTransitionConstant(const StateMachineConstant* constant, const StateMachineMemory* memory)
{
    if (memory == nullptr || memory->m_TransitionIndex < 0)
        return nullptr;
    // The source is a state index: the current state, or the destination of a transition the
    // running one interrupted.
    const OffsetPtr<TransitionConstant>* transitions = nullptr;
    uint32_t count = 0;
    if (IsCurrentTransitionAnyState(memory))
    {
        count = GetTransitions(kTransitionSourceAnyState, constant, memory, transitions);
    }
    else if (constant != nullptr)
    {
        count = GetStateTransitions(*constant, memory->m_TransitionSourceStateIndex, transitions);
    }
    if (transitions == nullptr || uint32_t(memory->m_TransitionIndex) >= count)
        return nullptr;
    return transitions[memory->m_TransitionIndex].Get();
}

} // namespace statemachine
} // namespace kelvora
