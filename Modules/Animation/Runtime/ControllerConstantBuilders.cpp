#include "Modules/Animation/Runtime/ControllerConstantBuilders.h"

#include "Modules/Animation/Runtime/OffsetRecordArray.h"

namespace kelvora
{
namespace
{
template<typename T>
T* ConstructControllerRecord(memory::Allocator& allocator)
{
    return allocator.Construct<T>(4);
}

// A record holding one offset array of the given elements; null, with nothing left allocated,
// when either allocation fails.
template<typename T, typename Element>
T* ConstructControllerRecordWithArray(OffsetPtr<OffsetPtr<Element>> T::*array, uint32_t T::*count,
    Element* const* elements, uint32_t elementCount, memory::Allocator& allocator)
{
    T* record = ConstructControllerRecord<T>(allocator);
    if (record != nullptr && !SetOffsetRecordArray(record->*array, record->*count, elements, elementCount, allocator))
    {
        allocator.Deallocate(record);
        return nullptr;
    }
    return record;
}
} // namespace

namespace statemachine
{
ConditionConstant* CreateConditionConstant(
    uint32_t mode, uint32_t eventID, float eventThreshold, memory::Allocator& allocator)
{
    ConditionConstant* condition = ConstructControllerRecord<ConditionConstant>(allocator);
    if (condition == nullptr)
        return nullptr;
    condition->m_ConditionMode = mode;
    // The exit-time mode names no parameter and compares nothing.
    const bool readsParameter = (mode >= kConditionModeIf && mode <= kConditionModeLess) || mode == kConditionModeEquals
        || mode == kConditionModeNotEqual;
    const bool comparesValue = (mode == kConditionModeGreater || mode == kConditionModeLess)
        || mode == kConditionModeEquals || mode == kConditionModeNotEqual;
    condition->m_EventID = readsParameter ? eventID : 0;
    condition->m_EventThreshold = comparesValue ? eventThreshold : 0.0f;
    return condition;
}

void DestroyConditionConstant(ConditionConstant* condition, memory::Allocator& allocator)
{
    allocator.Deallocate(condition);
}

TransitionConstant* CreateTransitionConstant(ConditionConstant* const* conditions, uint32_t conditionCount,
    uint32_t destinationState, float transitionDuration, float transitionOffset, float exitTime, bool hasExitTime,
    bool hasFixedDuration, int32_t interruptionSource, bool orderedInterruption, bool canTransitionToSelf,
    uint32_t fullPathID, uint32_t id, uint32_t userID, memory::Allocator& allocator)
{
    TransitionConstant* transition = ConstructControllerRecordWithArray(&TransitionConstant::m_ConditionConstantArray,
        &TransitionConstant::m_ConditionConstantCount, conditions, conditionCount, allocator);
    if (transition == nullptr)
        return nullptr;
    transition->m_DestinationState = destinationState;
    transition->m_TransitionDuration = transitionDuration;
    transition->m_TransitionOffset = transitionOffset;
    transition->m_ExitTime = exitTime;
    transition->m_HasExitTime = hasExitTime;
    transition->m_HasFixedDuration = hasFixedDuration;
    transition->m_InterruptionSource = interruptionSource;
    transition->m_OrderedInterruption = orderedInterruption;
    transition->m_CanTransitionToSelf = canTransitionToSelf;
    transition->m_FullPathID = fullPathID;
    transition->m_ID = id;
    transition->m_UserID = userID;
    return transition;
}

void DestroyTransitionConstant(TransitionConstant* transition, memory::Allocator& allocator)
{
    if (transition == nullptr)
        return;
    allocator.Deallocate(transition->m_ConditionConstantArray);
    allocator.Deallocate(transition);
}

SelectorTransitionConstant* CreateSelectorTransitionConstant(
    ConditionConstant* const* conditions, uint32_t conditionCount, uint32_t destination, memory::Allocator& allocator)
{
    SelectorTransitionConstant* transition
        = ConstructControllerRecordWithArray(&SelectorTransitionConstant::m_ConditionConstantArray,
            &SelectorTransitionConstant::m_ConditionConstantCount, conditions, conditionCount, allocator);
    if (transition == nullptr)
        return nullptr;
    transition->m_Destination = destination;
    return transition;
}

void DestroySelectorTransitionConstant(SelectorTransitionConstant* transition, memory::Allocator& allocator)
{
    if (transition == nullptr)
        return;
    allocator.Deallocate(transition->m_ConditionConstantArray);
    allocator.Deallocate(transition);
}

SelectorStateConstant* CreateSelectorStateConstant(SelectorTransitionConstant* const* transitions,
    uint32_t transitionCount, uint32_t fullPathID, bool isEntry, memory::Allocator& allocator)
{
    SelectorStateConstant* selector
        = ConstructControllerRecordWithArray(&SelectorStateConstant::m_TransitionConstantArray,
            &SelectorStateConstant::m_TransitionConstantCount, transitions, transitionCount, allocator);
    if (selector == nullptr)
        return nullptr;
    selector->m_FullPathID = fullPathID;
    selector->m_IsEntry = isEntry;
    return selector;
}

void DestroySelectorStateConstant(SelectorStateConstant* selector, memory::Allocator& allocator)
{
    if (selector == nullptr)
        return;
    allocator.Deallocate(selector->m_TransitionConstantArray);
    allocator.Deallocate(selector);
}

StateConstant* CreateStateConstant(TransitionConstant* const* transitions, uint32_t transitionCount, float speed,
    uint32_t speedParamID, bool ikOnFeet, bool writeDefaultValues, bool mirror, uint32_t mirrorParamID,
    float cycleOffset, uint32_t cycleOffsetParamID, animation::BlendTreeConstant* const* blendTrees,
    uint32_t motionSetCount, uint32_t nameID, uint32_t pathID, uint32_t fullPathID, uint32_t tagID, bool loop,
    memory::Allocator& allocator)
{
    StateConstant* state = ConstructControllerRecord<StateConstant>(allocator);
    if (state == nullptr)
        return nullptr;
    uint32_t treeCount = 0;
    for (uint32_t i = 0; blendTrees != nullptr && i < motionSetCount; ++i)
        treeCount += blendTrees[i] != nullptr ? 1 : 0;
    int32_t* indices = motionSetCount != 0 ? allocator.ConstructArray<int32_t>(motionSetCount, -1, 4) : nullptr;
    bool built = motionSetCount == 0 || indices != nullptr;
    built = built
        && SetOffsetRecordArray(
            state->m_TransitionConstantArray, state->m_TransitionConstantCount, transitions, transitionCount, allocator)
        && SetOffsetRecordArray<animation::BlendTreeConstant>(
            state->m_BlendTreeConstantArray, state->m_BlendTreeConstantCount, nullptr, treeCount, allocator);
    if (!built)
    {
        allocator.Deallocate(indices);
        DestroyStateConstant(state, allocator);
        return nullptr;
    }
    // The non-null trees in motion-set order; each set names its tree's position or -1.
    uint32_t next = 0;
    for (uint32_t i = 0; blendTrees != nullptr && i < motionSetCount; ++i)
    {
        if (blendTrees[i] == nullptr)
            continue;
        state->m_BlendTreeConstantArray[next].Set(blendTrees[i]);
        indices[i] = static_cast<int32_t>(next++);
    }
    state->m_BlendTreeConstantIndexArray.Set(indices);
    state->m_BlendTreeCount = indices != nullptr ? motionSetCount : 0;
    state->m_Speed = speed;
    state->m_SpeedParamID = speedParamID;
    state->m_IKOnFeet = ikOnFeet;
    state->m_WriteDefaultValues = writeDefaultValues;
    state->m_Mirror = mirror;
    state->m_MirrorParamID = mirrorParamID;
    state->m_CycleOffset = cycleOffset;
    state->m_CycleOffsetParamID = cycleOffsetParamID;
    state->m_NameID = nameID;
    state->m_PathID = pathID;
    state->m_FullPathID = fullPathID;
    state->m_TagID = tagID;
    state->m_Loop = loop;
    return state;
}

void DestroyStateConstant(StateConstant* state, memory::Allocator& allocator)
{
    if (state == nullptr)
        return;
    allocator.Deallocate(state->m_TransitionConstantArray);
    allocator.Deallocate(state->m_BlendTreeConstantIndexArray);
    allocator.Deallocate(state->m_BlendTreeConstantArray);
    allocator.Deallocate(state);
}

StateMachineConstant* CreateStateMachineConstant(StateConstant* const* states, uint32_t stateCount,
    uint32_t defaultState, TransitionConstant* const* anyStateTransitions, uint32_t anyStateTransitionCount,
    SelectorStateConstant* const* selectors, uint32_t selectorCount, uint32_t motionSetCount,
    memory::Allocator& allocator)
{
    StateMachineConstant* machine = ConstructControllerRecord<StateMachineConstant>(allocator);
    if (machine == nullptr)
        return nullptr;
    if (!SetOffsetRecordArray(
            machine->m_StateConstantArray, machine->m_StateConstantCount, states, stateCount, allocator)
        || !SetOffsetRecordArray(machine->m_AnyStateTransitionConstantArray, machine->m_AnyStateTransitionConstantCount,
            anyStateTransitions, anyStateTransitionCount, allocator)
        || !SetOffsetRecordArray(machine->m_SelectorStateConstantArray, machine->m_SelectorStateConstantCount,
            selectors, selectorCount, allocator))
    {
        DestroyStateMachineConstant(machine, allocator);
        return nullptr;
    }
    machine->m_DefaultState = defaultState;
    machine->m_MotionSetCount = motionSetCount;
    return machine;
}

void DestroyStateMachineConstant(StateMachineConstant* stateMachine, memory::Allocator& allocator)
{
    if (stateMachine == nullptr)
        return;
    allocator.Deallocate(stateMachine->m_StateConstantArray);
    allocator.Deallocate(stateMachine->m_AnyStateTransitionConstantArray);
    allocator.Deallocate(stateMachine->m_SelectorStateConstantArray);
    allocator.Deallocate(stateMachine);
}
} // namespace statemachine

namespace animation
{
LayerConstant* CreateLayerConstant(uint32_t stateMachineIndex, uint32_t motionSetIndex, memory::Allocator& allocator)
{
    LayerConstant* layer = ConstructControllerRecord<LayerConstant>(allocator);
    if (layer == nullptr)
        return nullptr;
    layer->m_StateMachineIndex = stateMachineIndex;
    layer->m_StateMachineMotionSetIndex = motionSetIndex;
    return layer;
}

void DestroyLayerConstant(LayerConstant* layer, memory::Allocator& allocator)
{
    allocator.Deallocate(layer);
}

ControllerConstant* CreateControllerConstant(uint32_t layerCount, LayerConstant* const* layers,
    uint32_t stateMachineCount, statemachine::StateMachineConstant* const* stateMachines, ValueArrayConstant* values,
    ValueArray* defaultValues, uint32_t, memory::Allocator& allocator)
{
    ControllerConstant* controller = ConstructControllerRecord<ControllerConstant>(allocator);
    if (controller == nullptr)
        return nullptr;
    if (!SetOffsetRecordArray(controller->m_LayerArray, controller->m_LayerCount, layers, layerCount, allocator)
        || !SetOffsetRecordArray(controller->m_StateMachineArray, controller->m_StateMachineCount, stateMachines,
            stateMachineCount, allocator))
    {
        DestroyControllerConstant(controller, allocator);
        return nullptr;
    }
    controller->m_Values.Set(values);
    controller->m_DefaultValues.Set(defaultValues);
    return controller;
}

void DestroyControllerConstant(ControllerConstant* controller, memory::Allocator& allocator)
{
    if (controller == nullptr)
        return;
    allocator.Deallocate(controller->m_LayerArray);
    allocator.Deallocate(controller->m_StateMachineArray);
    allocator.Deallocate(controller);
}
} // namespace animation
} // namespace kelvora
