#pragma once

#include "Modules/Animation/Animator/AnimationPlayable.h"

// Blends its weighted inputs: values by weight, root motion by weighted sums completed with the
// identity, human poses by weight. One input at full weight is evaluated straight into the output.
class AnimationMixerPlayable : public AnimationPlayable
{
public:
    void ProcessAnimation(const AnimationPlayableEvaluationConstant& constant,
        const AnimationPlayableEvaluationInput& input, AnimationPlayableEvaluationOutput& output) override;
};

// The mask in effect for an evaluation: the input's, else the full body.
const kelvora::human::HumanPoseMask& HumanMaskOf(const AnimationPlayableEvaluationInput& input);
