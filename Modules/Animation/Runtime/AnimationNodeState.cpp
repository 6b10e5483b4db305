#include "Modules/Animation/Runtime/AnimationNodeState.h"

#include "Modules/Animation/Humanoid/HumanPoseLayers.h"

namespace kelvora
{
namespace animation
{
AnimationNodeState* CreateAnimationNodeState(const ValueArrayConstant* constant, bool hasRootMotion, bool isHuman,
    bool layersAffectMassCenter, memory::Allocator& allocator)
{
    AnimationNodeState* state = allocator.Construct<AnimationNodeState>();
    if (state == nullptr)
        return nullptr;
    state->m_DynamicValues = CreateValueArray(constant, allocator);
    state->m_DynamicValuesMask = CreateValueArrayMask(constant, allocator);
    if (isHuman || hasRootMotion)
        state->m_MotionOutput = allocator.Construct<MotionOutput>(8);
    if (isHuman)
        state->m_HumanPose = allocator.Construct<human::HumanPose>(8);
    if (isHuman && !layersAffectMassCenter)
        state->m_HumanPoseBase = allocator.Construct<human::HumanPose>(8);
    return state;
}

void CopyAnimationNodeState(const AnimationNodeState* source, AnimationNodeState* destination, bool hasRootMotion,
    bool isHuman, const human::HumanPoseMask& mask)
{
    ValueArrayCopy(source->m_DynamicValues, destination->m_DynamicValues);
    CopyValueMask(destination->m_DynamicValuesMask, source->m_DynamicValuesMask);
    if (source->m_MotionOutput != nullptr && destination->m_MotionOutput != nullptr)
        MotionOutputCopy(*destination->m_MotionOutput, *source->m_MotionOutput, hasRootMotion, isHuman, mask);
    if (!isHuman)
        return;
    human::HumanPoseCopy(*destination->m_HumanPose, *source->m_HumanPose, mask);
    if (destination->m_HumanPoseBase != nullptr && source->m_HumanPoseBase != nullptr)
        human::HumanPoseCopy(*destination->m_HumanPoseBase, *source->m_HumanPoseBase, mask);
}

void DestroyAnimationNodeState(AnimationNodeState* state, memory::Allocator& allocator)
{
    if (state == nullptr)
        return;
    DestroyValueArray(state->m_DynamicValues, allocator);
    DestroyValueArrayMask(state->m_DynamicValuesMask, allocator);
    allocator.Deallocate(state->m_MotionOutput);
    allocator.Deallocate(state->m_HumanPose);
    allocator.Deallocate(state->m_HumanPoseBase);
    allocator.Deallocate(state);
}
} // namespace animation
} // namespace kelvora
