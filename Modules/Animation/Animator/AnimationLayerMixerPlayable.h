#pragma once

#include "Modules/Animation/Animator/AnimationPlayable.h"

// How one layer goes over the layers below it: whether the avatar's root-motion bone passes its
// skeleton mask, whether it adds to them instead of overriding them, and the values and body
// parts it may touch (null: all values, the input's human mask).
struct LayerParameters
{
    bool m_RootMotionBoneInMask = false;
    bool m_Additive = false;
    const kelvora::ValueArrayMask* m_ValueMask = nullptr;
    const kelvora::human::HumanPoseMask* m_BodyMask = nullptr;
};

// Combines its inputs as layers in port order, each later one over or onto the ones before it with
// its weight; a layer of weight 0 is skipped. With per-layer memory each layer keeps its own node
// state across frames, and layer 0's values are what a state that writes no defaults keeps.
class AnimationLayerMixerPlayable : public AnimationPlayable
{
public:
    ~AnimationLayerMixerPlayable() override;

    bool SetInputConnection(Playable* source, int port) override;
    void AnimationPlayableAllocate(const AnimationPlayableEvaluationConstant& constant) override;
    void ProcessAnimation(const AnimationPlayableEvaluationConstant& constant,
        const AnimationPlayableEvaluationInput& input, AnimationPlayableEvaluationOutput& output) override;
    void DeallocateResources() override;

    // The record of input i; there is one per input.
    LayerParameters& GetParameters(int i) { return m_LayerParameters[size_t(i)]; }
    int GetParameterCount() const { return int(m_LayerParameters.size()); }
    void SetUseLayerMemory(bool use) { m_UseLayerMemory = use; }
    // Layer i's stored state, or null without per-layer memory or before allocation.
    kelvora::animation::AnimationNodeState* GetLayerState(int i) const
    {
        return size_t(i) < m_LayerMemory.size() ? m_LayerMemory[size_t(i)] : nullptr;
    }

private:
    void DestroyLayerStates();
    AnimationPlayableEvaluationInput LayerInput(const AnimationPlayableEvaluationInput& input, int layer) const;

    dynamic_array<kelvora::animation::AnimationNodeState*> m_LayerMemory { kMemDynamicArray };
    dynamic_array<LayerParameters> m_LayerParameters { kMemDynamicArray };
    bool m_UseLayerMemory = true;
};
