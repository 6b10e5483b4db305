#pragma once

#include "Modules/Animation/Animator/AnimationPlayable.h"

// Blends its weighted inputs: values by weight, root motion by weighted sums completed with the
// identity, human poses by weight. One input at full weight is evaluated straight into the output.
class AnimationMixerPlayable : public AnimationPlayable
{
public:
    AnimationMixerPlayable() { m_MixerSide = this; }
    ~AnimationMixerPlayable() override;

    void ProcessAnimation(const AnimationPlayableEvaluationConstant& constant,
        const AnimationPlayableEvaluationInput& input, AnimationPlayableEvaluationOutput& output) override;
    void ClearBindings() override;
    void DeallocateResources() override;

private:
    // The blend's weights and the node state the inputs evaluate into, kept from frame to frame
    // (a mixer blends every frame) and remade when the evaluation's layout changes.
    bool PrepareBlendScratch(const AnimationPlayableEvaluationConstant& constant, bool separateBasePose);
    void ReleaseBlendScratch();

    kelvora::ValueArrayWeight* m_BlendWeights = nullptr;
    kelvora::animation::AnimationNodeState* m_BlendScratch = nullptr;
    const kelvora::ValueArrayConstant* m_ScratchValuesConstant = nullptr;
    uint32_t m_ScratchValueCount = 0;
    bool m_ScratchRootMotion = false;
    bool m_ScratchHuman = false;
    bool m_ScratchBasePose = false;
};

// The mask in effect for an evaluation: the input's, else the full body.
const kelvora::human::HumanPoseMask& HumanMaskOf(const AnimationPlayableEvaluationInput& input);
