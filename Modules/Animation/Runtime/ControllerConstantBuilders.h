#pragma once

#include "Modules/Animation/Runtime/ControllerConstant.h"
#include "Runtime/Core/Allocator/Kelvora/KelvoraAllocator.h"

#include <cstdint>

// Builds a controller constant in memory, without a file. Each builder copies the arrays of
// sub-constants it is given into offset arrays; each destroyer frees the record and the arrays it
// allocated, not the sub-constants, which have destroyers of their own. Null when memory runs out.
namespace kelvora
{
namespace statemachine
{
ConditionConstant* CreateConditionConstant(
    uint32_t mode, uint32_t eventID, float eventThreshold, memory::Allocator& allocator);
void DestroyConditionConstant(ConditionConstant* condition, memory::Allocator& allocator);

TransitionConstant* CreateTransitionConstant(ConditionConstant* const* conditions, uint32_t conditionCount,
    uint32_t destinationState, float transitionDuration, float transitionOffset, float exitTime, bool hasExitTime,
    bool hasFixedDuration, int32_t interruptionSource, bool orderedInterruption, bool canTransitionToSelf,
    uint32_t fullPathID, uint32_t id, uint32_t userID, memory::Allocator& allocator);
void DestroyTransitionConstant(TransitionConstant* transition, memory::Allocator& allocator);

SelectorTransitionConstant* CreateSelectorTransitionConstant(
    ConditionConstant* const* conditions, uint32_t conditionCount, uint32_t destination, memory::Allocator& allocator);
void DestroySelectorTransitionConstant(SelectorTransitionConstant* transition, memory::Allocator& allocator);

SelectorStateConstant* CreateSelectorStateConstant(SelectorTransitionConstant* const* transitions,
    uint32_t transitionCount, uint32_t fullPathID, bool isEntry, memory::Allocator& allocator);
void DestroySelectorStateConstant(SelectorStateConstant* selector, memory::Allocator& allocator);

// blendTrees has one entry a motion set, null for a set without motion.
StateConstant* CreateStateConstant(TransitionConstant* const* transitions, uint32_t transitionCount, float speed,
    uint32_t speedParamID, bool ikOnFeet, bool writeDefaultValues, bool mirror, uint32_t mirrorParamID,
    float cycleOffset, uint32_t cycleOffsetParamID, animation::BlendTreeConstant* const* blendTrees,
    uint32_t motionSetCount, uint32_t nameID, uint32_t pathID, uint32_t fullPathID, uint32_t tagID, bool loop,
    memory::Allocator& allocator);
void DestroyStateConstant(StateConstant* state, memory::Allocator& allocator);

StateMachineConstant* CreateStateMachineConstant(StateConstant* const* states, uint32_t stateCount,
    uint32_t defaultState, TransitionConstant* const* anyStateTransitions, uint32_t anyStateTransitionCount,
    SelectorStateConstant* const* selectors, uint32_t selectorCount, uint32_t motionSetCount,
    memory::Allocator& allocator);
void DestroyStateMachineConstant(StateMachineConstant* stateMachine, memory::Allocator& allocator);
} // namespace statemachine

namespace animation
{
LayerConstant* CreateLayerConstant(uint32_t stateMachineIndex, uint32_t motionSetIndex, memory::Allocator& allocator);
void DestroyLayerConstant(LayerConstant* layer, memory::Allocator& allocator);

// unusedCount is accepted for the builders' common signature and not read.
ControllerConstant* CreateControllerConstant(uint32_t layerCount, LayerConstant* const* layers,
    uint32_t stateMachineCount, statemachine::StateMachineConstant* const* stateMachines, ValueArrayConstant* values,
    ValueArray* defaultValues, uint32_t unusedCount, memory::Allocator& allocator);
void DestroyControllerConstant(ControllerConstant* controller, memory::Allocator& allocator);
} // namespace animation
} // namespace kelvora
