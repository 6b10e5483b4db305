#include "Modules/Animation/Animator/AnimationMixerPlayable.h"

#include "Modules/Animation/Animator/AnimationClipPlayable.h"
#include "Modules/Animation/Animator/PlayableInputPorts.h"
#include "Modules/Animation/Humanoid/HumanPose.h"
#include "Modules/Animation/Runtime/ClipValues.h"

const kelvora::human::HumanPoseMask& HumanMaskOf(const AnimationPlayableEvaluationInput& input)
{
    static const kelvora::human::HumanPoseMask kFullBody = kelvora::human::FullBodyMask();
    return input.m_HumanMask != nullptr ? *input.m_HumanMask : kFullBody;
}

namespace
{
bool IsWeightedPort(const PortConnection& port)
{
    return port.weight > 0.0f && AnimationPlayableOf(port) != nullptr;
}
} // namespace

AnimationMixerPlayable::~AnimationMixerPlayable()
{
    ReleaseBlendScratch();
    m_MixerSide = nullptr;
}

void AnimationMixerPlayable::ClearBindings()
{
    ReleaseBlendScratch();
    AnimationPlayable::ClearBindings();
}

void AnimationMixerPlayable::DeallocateResources()
{
    ReleaseBlendScratch();
    AnimationPlayable::DeallocateResources();
}

void AnimationMixerPlayable::ReleaseBlendScratch()
{
    kelvora::animation::DestroyAnimationNodeState(m_BlendScratch, m_Allocator);
    kelvora::DestroyValueArrayWeight(m_BlendWeights, m_Allocator);
    m_BlendScratch = nullptr;
    m_BlendWeights = nullptr;
    m_ScratchValuesConstant = nullptr;
}

bool AnimationMixerPlayable::PrepareBlendScratch(
    const AnimationPlayableEvaluationConstant& constant, bool separateBasePose)
{
    const kelvora::ValueArrayConstant* values = constant.m_ValuesConstant;
    const uint32_t valueCount = values != nullptr ? values->m_Count : 0;
    if (m_BlendScratch != nullptr && m_ScratchValuesConstant == values && m_ScratchValueCount == valueCount
        && m_ScratchRootMotion == constant.m_HasRootMotion && m_ScratchHuman == constant.m_IsHuman
        && m_ScratchBasePose == separateBasePose)
        return true;
    ReleaseBlendScratch();
    m_BlendWeights = kelvora::CreateValueArrayWeight(values, m_Allocator);
    m_BlendScratch = kelvora::animation::CreateAnimationNodeState(
        values, constant.m_HasRootMotion, constant.m_IsHuman, !separateBasePose, m_Allocator);
    if (m_BlendWeights == nullptr || m_BlendScratch == nullptr)
    {
        ReleaseBlendScratch();
        return false;
    }
    m_ScratchValuesConstant = values;
    m_ScratchValueCount = valueCount;
    m_ScratchRootMotion = constant.m_HasRootMotion;
    m_ScratchHuman = constant.m_IsHuman;
    m_ScratchBasePose = separateBasePose;
    return true;
}

bool AnimationMixerPlayable::GatherClipValues(const AnimationPlayableEvaluationConstant& constant,
    const AnimationPlayableEvaluationInput& input, kelvora::animation::AnimationNodeState& state, int firstWeighted,
    int weightedCount)
{
    using namespace kelvora::animation;
    if (weightedCount > int(kMaxClipGatherSources))
        return false;
    // Every weighted input must be a clip that only converts values: asked of them all before any
    // samples, so that a mixer of other inputs samples nothing twice.
    const dynamic_array<PortConnection>& ports = InputPortsOf(*this);
    const int portCount = int(ports.size());
    AnimationClipPlayable* clips[kMaxClipGatherSources];
    float weights[kMaxClipGatherSources];
    uint32_t count = 0;
    for (int port = firstWeighted; port < portCount; ++port)
    {
        if (!IsWeightedPort(ports[port]))
            continue;
        AnimationClipPlayable* clip = AnimationPlayableOf(ports[port])->AsClipPlayable();
        if (clip == nullptr || !clip->ConvertsValuesOnly(constant, input))
            return false;
        clips[count] = clip;
        weights[count] = ports[port].weight;
        ++count;
    }
    ClipGatherSource sources[kMaxClipGatherSources];
    for (uint32_t c = 0; c < count; ++c)
        if (!clips[c]->SampleValuesForGather(constant, input, weights[c], sources[c]))
            return false;
    GatherValuesFromClips(sources, count, constant.m_DefaultValues, constant.m_IntegerRemapStride,
        *state.m_DynamicValues, *state.m_DynamicValuesMask);
    return true;
}

void AnimationMixerPlayable::ProcessAnimation(const AnimationPlayableEvaluationConstant& constant,
    const AnimationPlayableEvaluationInput& input, AnimationPlayableEvaluationOutput& output)
{
    using namespace kelvora::animation;
    AnimationNodeState& state = *output.m_NodeState;
    const bool motion = constant.m_HasRootMotion || constant.m_IsHuman;
    const bool human = constant.m_IsHuman;

    // Inputs without a playable or without weight take no part; the evaluation never changes a
    // weight, so the blend below meets the same inputs in the same order.
    const dynamic_array<PortConnection>& ports = InputPortsOf(*this);
    const int portCount = int(ports.size());
    int weightedCount = 0;
    int firstWeighted = -1;
    for (int port = 0; port < portCount; ++port)
        if (IsWeightedPort(ports[port]))
        {
            if (weightedCount++ == 0)
                firstWeighted = port;
        }

    const bool separateBasePose = state.m_HumanPoseBase != nullptr;
    const bool single = weightedCount == 1 && ports[firstWeighted].weight == 1.0f;
    if (single)
    {
        AnimationPlayableOf(ports[firstWeighted])->ProcessAnimation(constant, input, output);
        return;
    }
    if (weightedCount > 0 && !motion && GatherClipValues(constant, input, state, firstWeighted, weightedCount))
        return;
    // Without memory for the blend the mixer writes nothing, as one without weighted inputs.
    if (weightedCount == 0 || !PrepareBlendScratch(constant, separateBasePose))
    {
        kelvora::SetValueMask(state.m_DynamicValuesMask, false);
        ClearAnimationNodeStateOutput(constant, state);
        return;
    }

    const kelvora::human::HumanPoseMask& mask = HumanMaskOf(input);
    kelvora::ValueArrayBlendBegin(state.m_DynamicValuesMask);
    if (motion)
        MotionOutputBlendBegin(*state.m_MotionOutput, constant.m_HasRootMotion, human);
    if (human)
    {
        kelvora::human::HumanPoseBlendBegin(*state.m_HumanPose);
        if (separateBasePose)
            kelvora::human::HumanPoseBlendBegin(*state.m_HumanPoseBase);
    }

    kelvora::ValueArrayWeight* weights = m_BlendWeights;
    AnimationNodeState* scratch = m_BlendScratch;
    AnimationPlayableEvaluationOutput scratchOutput;
    scratchOutput.m_NodeState = scratch;
    float weightSum = 0.0f;
    for (int port = firstWeighted; port < portCount; ++port)
    {
        if (!IsWeightedPort(ports[port]))
            continue;
        const float weight = ports[port].weight;
        weightSum += weight;
        AnimationPlayable& source = *AnimationPlayableOf(ports[port]);
        if (!motion && !human && source.BlendValuesInto(constant, input, state, *weights, weight))
            continue;
        // Each input meets the scratch state as a new one: nothing marked written, motion and
        // poses as made, so an input that writes nothing blends nothing of the one before.
        kelvora::SetValueMask(scratch->m_DynamicValuesMask, false);
        if (scratch->m_MotionOutput != nullptr)
            *scratch->m_MotionOutput = MotionOutput();
        if (scratch->m_HumanPose != nullptr)
            *scratch->m_HumanPose = kelvora::human::HumanPose();
        if (scratch->m_HumanPoseBase != nullptr)
            *scratch->m_HumanPoseBase = kelvora::human::HumanPose();
        source.ProcessAnimation(constant, input, scratchOutput);
        kelvora::ValueArrayBlendNode(state.m_DynamicValues, weights, state.m_DynamicValuesMask,
            scratch->m_DynamicValues, scratch->m_DynamicValuesMask, weight);
        if (motion)
            MotionOutputBlendNode(
                *state.m_MotionOutput, *scratch->m_MotionOutput, weight, constant.m_HasRootMotion, human, mask);
        if (human)
        {
            kelvora::human::HumanPoseBlendNode(*state.m_HumanPose, scratch->m_HumanPose, weight);
            if (separateBasePose && scratch->m_HumanPoseBase != nullptr)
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
        if (separateBasePose)
        {
            float baseWeightSum = weightSum;
            kelvora::human::HumanPoseBlendEnd(*state.m_HumanPoseBase, baseWeightSum);
        }
    }
}
