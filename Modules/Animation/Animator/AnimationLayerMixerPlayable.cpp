#include "Modules/Animation/Animator/AnimationLayerMixerPlayable.h"

#include "Modules/Animation/Animator/AnimationMixerPlayable.h"
#include "Modules/Animation/Avatar/AvatarConstant.h"
#include "Modules/Animation/Humanoid/Human.h"
#include "Modules/Animation/Humanoid/HumanPoseLayers.h"
#include "Runtime/Core/Allocator/MemoryLabels.h"

namespace
{
const uint32_t kLeftHandMaskBit = 57;
const uint32_t kRightHandMaskBit = 58;
const uint32_t kRootMaskBit = 0;

// The hands' bits mean nothing for an avatar without those hands.
kelvora::human::HumanPoseMask LayerHandMask(
    const kelvora::human::HumanPoseMask& mask, const AnimationPlayableEvaluationConstant& constant)
{
    kelvora::human::HumanPoseMask result = mask;
    const kelvora::animation::AvatarConstant* avatar = constant.m_AvatarConstant;
    const kelvora::human::Human* human
        = avatar != nullptr && !avatar->m_Human.IsNull() ? avatar->m_Human.Get() : nullptr;
    if (human == nullptr || !human->m_HasLeftHand)
        result.reset(kLeftHandMaskBit);
    if (human == nullptr || !human->m_HasRightHand)
        result.reset(kRightHandMaskBit);
    return result;
}
} // namespace

AnimationLayerMixerPlayable::~AnimationLayerMixerPlayable()
{
    DestroyLayerStates();
}

void AnimationLayerMixerPlayable::DestroyLayerStates()
{
    for (kelvora::animation::AnimationNodeState* state : m_LayerMemory)
        kelvora::animation::DestroyAnimationNodeState(state, m_Allocator);
    m_LayerMemory.clear();
}

bool AnimationLayerMixerPlayable::SetInputConnection(Playable* source, int port)
{
    const bool connected = AnimationPlayable::SetInputConnection(source, port);
    if (connected)
        while (m_LayerParameters.size() < size_t(GetInputCount()))
            m_LayerParameters.push_back(LayerParameters());
    return connected;
}

void AnimationLayerMixerPlayable::AnimationPlayableAllocate(const AnimationPlayableEvaluationConstant& constant)
{
    if (!m_UseLayerMemory || m_Allocated)
        return;
    const size_t count = size_t(GetInputCount());
    if (m_LayerMemory.size() != count)
    {
        DestroyLayerStates();
        for (size_t i = 0; i < count; ++i)
            m_LayerMemory.push_back(kelvora::animation::CreateAnimationNodeState(constant.m_ValuesConstant,
                constant.m_HasRootMotion, constant.m_IsHuman, constant.m_AffectMassCenter, m_Allocator));
    }
    for (kelvora::animation::AnimationNodeState* state : m_LayerMemory)
        if (state != nullptr && constant.m_DefaultValues != nullptr)
            kelvora::ValueArrayCopy(constant.m_DefaultValues, state->m_DynamicValues);
    m_Allocated = true;
}

void AnimationLayerMixerPlayable::DeallocateResources()
{
    if (m_Allocated)
        DestroyLayerStates();
    AnimationPlayable::DeallocateResources();
}

AnimationPlayableEvaluationInput AnimationLayerMixerPlayable::LayerInput(
    const AnimationPlayableEvaluationInput& input, int layer) const
{
    const LayerParameters& parameters = m_LayerParameters[size_t(layer)];
    AnimationPlayableEvaluationInput layerInput = input;
    layerInput.m_IsAdditive = parameters.m_Additive;
    layerInput.m_HumanMask = parameters.m_BodyMask != nullptr ? parameters.m_BodyMask : input.m_HumanMask;
    const kelvora::animation::AnimationNodeState* base = GetLayerState(0);
    layerInput.m_BaseValues = m_UseLayerMemory && base != nullptr ? base->m_DynamicValues : nullptr;
    return layerInput;
}

void AnimationLayerMixerPlayable::ProcessAnimation(const AnimationPlayableEvaluationConstant& constant,
    const AnimationPlayableEvaluationInput& input, AnimationPlayableEvaluationOutput& output)
{
    using namespace kelvora::animation;
    AnimationNodeState& state = *output.m_NodeState;
    const bool motion = constant.m_HasRootMotion || constant.m_IsHuman;
    const bool human = constant.m_IsHuman;
    const int layers = std::min(GetInputCount(), GetParameterCount());
    if (layers == 0)
    {
        kelvora::SetValueMask(state.m_DynamicValuesMask, false);
        ClearAnimationNodeStateOutput(constant, state);
        return;
    }

    if (layers == 1)
    {
        const AnimationPlayableEvaluationInput layerInput = LayerInput(input, 0);
        if (AnimationPlayable* source = GetAnimationInput(0))
            source->ProcessAnimation(constant, layerInput, output);
        else
        {
            kelvora::SetValueMask(state.m_DynamicValuesMask, false);
            ClearAnimationNodeStateOutput(constant, state);
        }
        if (m_LayerParameters[0].m_ValueMask != nullptr)
            kelvora::AndValueMask(state.m_DynamicValuesMask, m_LayerParameters[0].m_ValueMask);
        if (human && state.m_HumanPose != nullptr)
            kelvora::human::HumanPoseClear(*state.m_HumanPose, HumanMaskOf(layerInput));
        if (AnimationNodeState* stored = m_UseLayerMemory ? GetLayerState(0) : nullptr)
            CopyAnimationNodeState(&state, stored, constant.m_HasRootMotion, human, kelvora::human::FullBodyMask());
        return;
    }

    // While the layers run, a set flag means that no layer has written the value yet.
    kelvora::SetValueMask(state.m_DynamicValuesMask, true);
    ClearAnimationNodeStateOutput(constant, state);

    kelvora::memory::KelvoraAllocator temporary(kMemTempAlloc);
    AnimationNodeState* shared = nullptr;
    for (int layer = 0; layer < layers; ++layer)
    {
        const float weight = GetInputWeight(layer);
        AnimationPlayable* source = GetAnimationInput(layer);
        if (source == nullptr || !(weight > 0.0f))
            continue;
        AnimationNodeState* layerState = m_UseLayerMemory ? GetLayerState(layer) : nullptr;
        if (layerState == nullptr)
        {
            if (shared == nullptr)
                shared = CreateAnimationNodeState(constant.m_ValuesConstant, constant.m_HasRootMotion, human,
                    state.m_HumanPoseBase == nullptr, temporary);
            layerState = shared;
        }
        const LayerParameters& parameters = m_LayerParameters[size_t(layer)];
        const AnimationPlayableEvaluationInput layerInput = LayerInput(input, layer);
        AnimationPlayableEvaluationOutput layerOutput;
        layerOutput.m_NodeState = layerState;
        source->ProcessAnimation(constant, layerInput, layerOutput);
        if (parameters.m_ValueMask != nullptr)
            kelvora::AndValueMask(layerState->m_DynamicValuesMask, parameters.m_ValueMask);
        kelvora::ValueArrayAdd(constant.m_DefaultValues, layerState->m_DynamicValues, layerState->m_DynamicValuesMask,
            weight, parameters.m_Additive, state.m_DynamicValues, state.m_DynamicValuesMask);
        const kelvora::human::HumanPoseMask& mask = HumanMaskOf(layerInput);
        if (!parameters.m_Additive && motion && state.m_MotionOutput != nullptr
            && layerState->m_MotionOutput != nullptr)
            MotionAddOverrideLayer(*state.m_MotionOutput, *layerState->m_MotionOutput, weight,
                parameters.m_RootMotionBoneInMask && constant.m_HasRootMotion, human, mask);
        if (human && state.m_HumanPose != nullptr && layerState->m_HumanPose != nullptr)
        {
            const kelvora::human::HumanPoseMask handMask = LayerHandMask(mask, constant);
            auto addLayer = parameters.m_Additive ? &kelvora::human::HumanPoseAddAdditiveLayer
                                                  : &kelvora::human::HumanPoseAddOverrideLayer;
            addLayer(*state.m_HumanPose, *layerState->m_HumanPose, weight, handMask);
            if (state.m_HumanPoseBase != nullptr && handMask.test(kRootMaskBit))
                addLayer(*state.m_HumanPoseBase,
                    layerState->m_HumanPoseBase != nullptr ? *layerState->m_HumanPoseBase : *layerState->m_HumanPose,
                    weight, handMask);
        }
    }
    if (shared != nullptr)
        DestroyAnimationNodeState(shared, temporary);
    // Now the flags mark the values some layer wrote.
    kelvora::InvertValueMask(state.m_DynamicValuesMask);
}
