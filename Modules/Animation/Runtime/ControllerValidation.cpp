#include "Modules/Animation/Runtime/ControllerValidation.h"

#include "Modules/Animation/Runtime/ControllerConstant.h"

namespace kelvora
{
namespace animation
{
namespace
{
using namespace statemachine;

template<typename T>
bool HasElements(const OffsetPtr<T>& array, uint32_t count)
{
    return count == 0 || !array.IsNull();
}

// Every element of an array of records is present.
template<typename T>
bool AllRecordsPresent(const OffsetPtr<OffsetPtr<T>>& array, uint32_t count)
{
    if (!HasElements(array, count))
        return false;
    for (uint32_t i = 0; i < count; ++i)
        if (array[i].IsNull())
            return false;
    return true;
}

bool AreConditionsValid(const OffsetPtr<OffsetPtr<ConditionConstant>>& conditions, uint32_t count)
{
    return AllRecordsPresent(conditions, count);
}

bool IsDestinationValid(uint32_t destination, const StateMachineConstant& machine)
{
    if (destination == kNoDestination)
        return true;
    if (IsStateDestination(destination))
        return destination < machine.m_StateConstantCount;
    return SelectorIndexOfDestination(destination) < machine.m_SelectorStateConstantCount;
}

bool AreTransitionsValid(
    const OffsetPtr<OffsetPtr<TransitionConstant>>& transitions, uint32_t count, const StateMachineConstant& machine)
{
    if (!AllRecordsPresent(transitions, count))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        const TransitionConstant& transition = *transitions[i];
        if (!AreConditionsValid(transition.m_ConditionConstantArray, transition.m_ConditionConstantCount)
            || !IsDestinationValid(transition.m_DestinationState, machine))
            return false;
    }
    return true;
}

bool IsNodeDataValid(const BlendTreeNodeConstant& node)
{
    const uint32_t children = node.m_ChildCount;
    switch (node.m_BlendType)
    {
    case kBlend1d:
        return children == 0
            || (node.m_Blend1dData.Get() != nullptr && node.m_Blend1dData->m_ChildCount == children
                && HasElements(node.m_Blend1dData->m_ChildThresholdArray, children));
    case kBlendSimpleDirectional2d:
    case kBlendFreeformDirectional2d:
    case kBlendFreeformCartesian2d:
    {
        if (children == 0)
            return true;
        const Blend2dDataConstant* data = node.m_Blend2dData.Get();
        if (data == nullptr || data->m_ChildCount != children || data->m_ChildPositionArray.IsNull())
            return false;
        // Neighbour lists name children of the same node.
        if (!HasElements(data->m_ChildNeighborListArray, data->m_ChildNeighborListCount))
            return false;
        for (uint32_t i = 0; i < data->m_ChildNeighborListCount; ++i)
        {
            const MotionNeighborList& list = data->m_ChildNeighborListArray[i];
            if (!HasElements(list.m_NeighborArray, list.m_Count))
                return false;
            for (uint32_t k = 0; k < list.m_Count; ++k)
                if (list.m_NeighborArray[k] >= children)
                    return false;
        }
        return true;
    }
    case kBlendDirect:
        return children == 0
            || (node.m_BlendDirectData.Get() != nullptr && node.m_BlendDirectData->m_ChildCount == children
                && HasElements(node.m_BlendDirectData->m_ChildBlendEventIDArray, children));
    default:
        return false;
    }
}

// Children come after their parents and inside the tree; leaves name a clip of the list.
bool IsBlendTreeValid(const BlendTreeConstant& tree, uint32_t clipCount)
{
    if (!AllRecordsPresent(tree.m_NodeArray, tree.m_NodeCount))
        return false;
    for (uint32_t i = 0; i < tree.m_NodeCount; ++i)
    {
        const BlendTreeNodeConstant& node = *tree.m_NodeArray[i];
        if (node.IsLeaf() && node.m_ClipID >= clipCount)
            return false;
        if (!HasElements(node.m_ChildIndices, node.m_ChildCount) || !IsNodeDataValid(node))
            return false;
        for (uint32_t j = 0; j < node.m_ChildCount; ++j)
        {
            const uint32_t child = node.m_ChildIndices[j];
            if (child <= i || child >= tree.m_NodeCount)
                return false;
        }
    }
    return true;
}

bool IsStateValid(const StateConstant& state, const StateMachineConstant& machine, uint32_t clipCount)
{
    if (!AreTransitionsValid(state.m_TransitionConstantArray, state.m_TransitionConstantCount, machine))
        return false;
    if (!AllRecordsPresent(state.m_BlendTreeConstantArray, state.m_BlendTreeConstantCount))
        return false;
    for (uint32_t t = 0; t < state.m_BlendTreeConstantCount; ++t)
        if (!IsBlendTreeValid(*state.m_BlendTreeConstantArray[t], clipCount))
            return false;
    // One motion entry a motion set: a tree index or -1.
    if (state.m_BlendTreeCount < machine.m_MotionSetCount
        || !HasElements(state.m_BlendTreeConstantIndexArray, state.m_BlendTreeCount))
        return false;
    for (uint32_t m = 0; m < state.m_BlendTreeCount; ++m)
    {
        const int32_t index = state.m_BlendTreeConstantIndexArray[m];
        if (index < -1 || (index >= 0 && uint32_t(index) >= state.m_BlendTreeConstantCount))
            return false;
    }
    return true;
}

bool IsStateMachineValid(const StateMachineConstant& machine, uint32_t clipCount)
{
    if (!AllRecordsPresent(machine.m_StateConstantArray, machine.m_StateConstantCount)
        || machine.m_DefaultState >= machine.m_StateConstantCount)
        return false;
    for (uint32_t s = 0; s < machine.m_StateConstantCount; ++s)
        if (!IsStateValid(*machine.m_StateConstantArray[s], machine, clipCount))
            return false;
    if (!AreTransitionsValid(
            machine.m_AnyStateTransitionConstantArray, machine.m_AnyStateTransitionConstantCount, machine))
        return false;
    if (!AllRecordsPresent(machine.m_SelectorStateConstantArray, machine.m_SelectorStateConstantCount))
        return false;
    for (uint32_t s = 0; s < machine.m_SelectorStateConstantCount; ++s)
    {
        const SelectorStateConstant& selector = *machine.m_SelectorStateConstantArray[s];
        if (!AllRecordsPresent(selector.m_TransitionConstantArray, selector.m_TransitionConstantCount))
            return false;
        for (uint32_t t = 0; t < selector.m_TransitionConstantCount; ++t)
        {
            const SelectorTransitionConstant& transition = *selector.m_TransitionConstantArray[t];
            if (!AreConditionsValid(transition.m_ConditionConstantArray, transition.m_ConditionConstantCount)
                || !IsDestinationValid(transition.m_Destination, machine))
                return false;
        }
    }
    return true;
}

// Each value's slot lies inside the typed array of its kind that a value array of the constant
// holds (bools and triggers share theirs).
bool AreValuesValid(const ValueArrayConstant* values)
{
    if (values == nullptr)
        return true;
    if (!HasElements(values->m_ValueArray, values->m_Count))
        return false;
    uint32_t counts[kLastType + 1] = {};
    for (uint32_t i = 0; i < values->m_Count; ++i)
    {
        uint32_t type = values->m_ValueArray[i].m_Type;
        if (type == kTriggerType)
            type = kBoolType;
        if (type <= kLastType)
            ++counts[type];
    }
    for (uint32_t i = 0; i < values->m_Count; ++i)
    {
        uint32_t type = values->m_ValueArray[i].m_Type;
        if (type == kTriggerType)
            type = kBoolType;
        if (type < kLastType && values->m_ValueArray[i].m_Index >= counts[type])
            return false;
    }
    return true;
}
} // namespace

bool IsControllerConstantValid(const ControllerConstant& constant, uint32_t clipCount)
{
    if (!AllRecordsPresent(constant.m_StateMachineArray, constant.m_StateMachineCount)
        || !AllRecordsPresent(constant.m_LayerArray, constant.m_LayerCount))
        return false;
    for (uint32_t m = 0; m < constant.m_StateMachineCount; ++m)
        if (!IsStateMachineValid(*constant.m_StateMachineArray[m], clipCount))
            return false;
    for (uint32_t l = 0; l < constant.m_LayerCount; ++l)
    {
        const LayerConstant& layer = *constant.m_LayerArray[l];
        if (layer.m_StateMachineIndex >= constant.m_StateMachineCount
            || layer.m_StateMachineMotionSetIndex
                >= constant.m_StateMachineArray[layer.m_StateMachineIndex]->m_MotionSetCount)
            return false;
    }
    return AreValuesValid(constant.m_Values.Get());
}
} // namespace animation
} // namespace kelvora
