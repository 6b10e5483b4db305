#include "Modules/Animation/Animator/AnimationMixerPlayable.h"

#include "Modules/Animation/Humanoid/HumanPose.h"
#include "Runtime/Core/Allocator/MemoryLabels.h"

const kelvora::human::HumanPoseMask& HumanMaskOf(const AnimationPlayableEvaluationInput& input)
{
    static const kelvora::human::HumanPoseMask kFullBody = kelvora::human::FullBodyMask();
    return input.m_HumanMask != nullptr ? *input.m_HumanMask : kFullBody;
}

void AnimationMixerPlayable::ProcessAnimation(const AnimationPlayableEvaluationConstant& constant,
    const AnimationPlayableEvaluationInput& input, AnimationPlayableEvaluationOutput& output)
{
    using namespace kelvora::animation;
    AnimationNodeState& state = *output.m_NodeState;
    const bool motion = constant.m_HasRootMotion || constant.m_IsHuman;
    const bool human = constant.m_IsHuman;

    dynamic_array<int> weighted(kMemTempAlloc);
    for (int port = 0; port < GetInputCount(); ++port)
        if (GetAnimationInput(port) != nullptr && GetInputWeight(port) > 0.0f)
            weighted.push_back(port);

    if (weighted.empty())
    {
        kelvora::SetValueMask(state.m_DynamicValuesMask, false);
        ClearAnimationNodeStateOutput(constant, state);
        return;
    }
    if (weighted.size() == 1 && GetInputWeight(weighted[0]) == 1.0f)
    {
        GetAnimationInput(weighted[0])->ProcessAnimation(constant, input, output);
        return;
    }

    const kelvora::human::HumanPoseMask& mask = HumanMaskOf(input);
    kelvora::ValueArrayBlendBegin(state.m_DynamicValuesMask);
    if (motion)
        MotionOutputBlendBegin(*state.m_MotionOutput, constant.m_HasRootMotion, human);
    if (human)
    {
        kelvora::human::HumanPoseBlendBegin(*state.m_HumanPose);
        if (state.m_HumanPoseBase != nullptr)
            kelvora::human::HumanPoseBlendBegin(*state.m_HumanPoseBase);
    }

    kelvora::memory::KelvoraAllocator temporary(kMemTempAlloc);
    kelvora::ValueArrayWeight* weights = kelvora::CreateValueArrayWeight(constant.m_ValuesConstant, temporary);
    AnimationNodeState* scratch = CreateAnimationNodeState(constant.m_ValuesConstant, constant.m_HasRootMotion,
        constant.m_IsHuman, state.m_HumanPoseBase == nullptr, temporary);
    AnimationPlayableEvaluationOutput scratchOutput;
    scratchOutput.m_NodeState = scratch;
    float weightSum = 0.0f;
    for (int port : weighted)
    {
        const float weight = GetInputWeight(port);
        weightSum += weight;
        GetAnimationInput(port)->ProcessAnimation(constant, input, scratchOutput);
        kelvora::ValueArrayBlendNode(state.m_DynamicValues, weights, state.m_DynamicValuesMask,
            scratch->m_DynamicValues, scratch->m_DynamicValuesMask, weight);
        if (motion)
            MotionOutputBlendNode(
                *state.m_MotionOutput, *scratch->m_MotionOutput, weight, constant.m_HasRootMotion, human, mask);
        if (human)
        {
            kelvora::human::HumanPoseBlendNode(*state.m_HumanPose, scratch->m_HumanPose, weight);
            if (state.m_HumanPoseBase != nullptr && scratch->m_HumanPoseBase != nullptr)
                kelvora::human::HumanPoseBlendNode(*state.m_HumanPoseBase, scratch->m_HumanPoseBase, weight);
        }
    }
    kelvora::ValueArrayBlendEnd(state.m_DynamicValues, state.m_DynamicValuesMask, weights, constant.m_DefaultValues);
    if (motion)
        MotionOutputBlendEnd(*state.m_MotionOutput, constant.m_HasRootMotion, human, mask, weightSum);
    if (human)
    {
        float poseWeightSum = weightSum;
        kelvora::human::HumanPoseBlendEnd(*state.m_HumanPose, poseWeightSum);
        if (state.m_HumanPoseBase != nullptr)
        {
            float baseWeightSum = weightSum;
            kelvora::human::HumanPoseBlendEnd(*state.m_HumanPoseBase, baseWeightSum);
        }
    }
    DestroyAnimationNodeState(scratch, temporary);
    kelvora::DestroyValueArrayWeight(weights, temporary);
}
