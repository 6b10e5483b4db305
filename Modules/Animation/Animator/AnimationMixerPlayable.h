#pragma once

#include "Modules/Animation/Animator/AnimationPlayable.h"

#include <cstdint>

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

    // What the clips on the ports hold of the state a state machine plays through the mixer: the
    // settings a state, its tree, a mirror and a cycle offset give each clip depend on nothing
    // else, so every clip is given them as the record is made, and again only after one of these
    // or the mixer's inputs change.
    struct ClipSettingsRecord
    {
        const void* m_State = nullptr;
        const void* m_Tree = nullptr;
        uint32_t m_InputsVersion = 0;
        float m_CycleOffset = 0.0f;
        bool m_Mirror = false;
        // The clip playable on each port (null for another node), taken when the record is made
        // over, so the frame's walk over a small mixer's clips follows no port's pointers; valid
        // while m_ClipPorts equals the port count.
        enum
        {
            kPackedClips = 8
        };
        uint32_t m_ClipPorts = 0;
        AnimationClipPlayable* m_Clips[kPackedClips] = {};
    };
    ClipSettingsRecord& GetClipSettingsRecord() { return m_ClipSettings; }

private:
    // The blend's weights and the node state the inputs evaluate into, kept from frame to frame
    // (a mixer blends every frame) and remade when the evaluation's layout changes.
    bool PrepareBlendScratch(const AnimationPlayableEvaluationConstant& constant, bool separateBasePose);
    void ReleaseBlendScratch();
    // The blend when every weighted input is a clip that only converts values: every clip sampled
    // first, then each value summed over them and finished at once. False (nothing written) for
    // any other inputs.
    bool GatherClipValues(const AnimationPlayableEvaluationConstant& constant,
        const AnimationPlayableEvaluationInput& input, kelvora::animation::AnimationNodeState& state, int firstWeighted,
        int weightedCount);

    kelvora::ValueArrayWeight* m_BlendWeights = nullptr;
    kelvora::animation::AnimationNodeState* m_BlendScratch = nullptr;
    const kelvora::ValueArrayConstant* m_ScratchValuesConstant = nullptr;
    uint32_t m_ScratchValueCount = 0;
    bool m_ScratchRootMotion = false;
    bool m_ScratchHuman = false;
    bool m_ScratchBasePose = false;
    ClipSettingsRecord m_ClipSettings;
};

// The mask in effect for an evaluation: the input's, else the full body.
const kelvora::human::HumanPoseMask& HumanMaskOf(const AnimationPlayableEvaluationInput& input);
