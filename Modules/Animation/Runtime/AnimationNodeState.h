#pragma once

#include "Modules/Animation/Humanoid/HumanPose.h"
#include "Modules/Animation/Runtime/MotionOutput.h"
#include "Modules/Animation/Runtime/ValueArray.h"

// What one node of an animation graph evaluates into: the values with a mask of those it wrote,
// and for root motion and humanoids a motion output and human poses. Parts not created are null.
namespace kelvora
{
namespace animation
{
struct AnimationNodeState
{
    ValueArray* m_DynamicValues = nullptr;
    ValueArrayMask* m_DynamicValuesMask = nullptr;
    MotionOutput* m_MotionOutput = nullptr;
    human::HumanPose* m_HumanPose = nullptr;
    // The pose of the layers that move the mass centre, when layers do not all affect it.
    human::HumanPose* m_HumanPoseBase = nullptr;
};

AnimationNodeState* CreateAnimationNodeState(const ValueArrayConstant* constant, bool hasRootMotion, bool isHuman,
    bool layersAffectMassCenter, memory::Allocator& allocator);
void CopyAnimationNodeState(const AnimationNodeState* source, AnimationNodeState* destination, bool hasRootMotion,
    bool isHuman, const human::HumanPoseMask& mask);
void DestroyAnimationNodeState(AnimationNodeState* state, memory::Allocator& allocator);
} // namespace animation
} // namespace kelvora
