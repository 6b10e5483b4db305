#include "Modules/Animation/Animator/AnimationPosePlayable.h"

#include "Modules/Animation/Animator/AnimationMixerPlayable.h"

AnimationPosePlayable::~AnimationPosePlayable()
{
    kelvora::animation::DestroyAnimationNodeState(m_Pose, m_Allocator);
}

void AnimationPosePlayable::AnimationPlayableAllocate(const AnimationPlayableEvaluationConstant& constant)
{
    if (m_Allocated)
        return;
    m_Pose = kelvora::animation::CreateAnimationNodeState(constant.m_ValuesConstant, constant.m_HasRootMotion,
        constant.m_IsHuman, constant.m_AffectMassCenter, m_Allocator);
    m_Allocated = true;
}

void AnimationPosePlayable::PreProcessAnimation(
    const AnimationPlayableEvaluationConstant& constant, const kelvora::animation::AnimationNodeState* nodeState)
{
    if (m_CaptureRequested && m_Pose != nullptr && nodeState != nullptr)
    {
        kelvora::animation::CopyAnimationNodeState(
            nodeState, m_Pose, constant.m_HasRootMotion, constant.m_IsHuman, kelvora::human::FullBodyMask());
        m_CaptureRequested = false;
    }
    AnimationPlayable::PreProcessAnimation(constant, nodeState);
}

void AnimationPosePlayable::ProcessAnimation(const AnimationPlayableEvaluationConstant& constant,
    const AnimationPlayableEvaluationInput& input, AnimationPlayableEvaluationOutput& output)
{
    if (m_Pose == nullptr)
        return;
    kelvora::animation::CopyAnimationNodeState(
        m_Pose, output.m_NodeState, constant.m_HasRootMotion, constant.m_IsHuman, HumanMaskOf(input));
}

void AnimationPosePlayable::DeallocateResources()
{
    kelvora::animation::DestroyAnimationNodeState(m_Pose, m_Allocator);
    m_Pose = nullptr;
    AnimationPlayable::DeallocateResources();
}
