#pragma once

#include "Modules/Animation/Animator/AnimationPlayable.h"

// A leaf that returns one captured node state: the one handed down at its first pre-process after
// the capture was requested.
class AnimationPosePlayable : public AnimationPlayable
{
public:
    ~AnimationPosePlayable() override;

    void AnimationPlayableAllocate(const AnimationPlayableEvaluationConstant& constant) override;
    void PreProcessAnimation(const AnimationPlayableEvaluationConstant& constant,
        const kelvora::animation::AnimationNodeState* nodeState) override;
    void ProcessAnimation(const AnimationPlayableEvaluationConstant& constant,
        const AnimationPlayableEvaluationInput& input, AnimationPlayableEvaluationOutput& output) override;
    void DeallocateResources() override;

    void RequestCapture() { m_CaptureRequested = true; }
    bool IsCaptureRequested() const { return m_CaptureRequested; }

private:
    bool m_CaptureRequested = false;
    kelvora::animation::AnimationNodeState* m_Pose = nullptr;
};
