#pragma once

#include "Modules/Animation/Animator/AnimationPlayable.h"
#include "Modules/Animation/Runtime/AnimationSet.h"

namespace kelvora
{
namespace animation
{
struct ClipMuscleConstant;
struct ClipMuscleInput;
} // namespace animation
namespace statemachine
{
struct StateMachineMemory;
} // namespace statemachine
} // namespace kelvora

// A leaf that plays one clip: it advances its clip time by the graph's clock and evaluates the clip
// into values, root motion and, for humanoids, a human pose.
class AnimationClipPlayable : public AnimationPlayable
{
public:
    // The evaluation state of the clip; the state machine writes everything from m_Time on.
    class Memory
    {
    public:
        virtual ~Memory() = default;

        kelvora::animation::ClipMuscleConstant* m_ClipConstant = nullptr;
        kelvora::animation::ClipBindings m_Bindings;
        kelvora::animation::ClipMemory* m_ClipMemory = nullptr;
        float m_Time = 0.0f;
        float m_PreviousTime = 0.0f;
        float m_Speed = 1.0f;
        bool m_Mirror = false;
        float m_CycleOffset = 0.0f;
        bool m_WriteDefaultValues = true;
        uint32_t m_Message = 128;
        kelvora::statemachine::StateMachineMemory* m_StateMachineMemory = nullptr;
        uint32_t m_NameHash = 0;
        uint32_t m_PathHash = 0;
        uint32_t m_FullPathHash = 0;
        float m_NormalizedTime = 0.0f;
        float m_Duration = 0.0f;
        float m_StateSpeed = 1.0f;
        float m_SpeedMultiplier = 1.0f;
        uint32_t m_TagHash = 0;
        int32_t m_Loop = 0;
    };

    explicit AnimationClipPlayable(AnimationClip* clip = nullptr);
    ~AnimationClipPlayable() override;

    void PrepareFrame(const FrameData& frameData, Playable* parent) override;
    void SetTime(double time) override;
    double GetTime() const override { return m_Memory.m_Time; }
    void AnimationPlayableAllocate(const AnimationPlayableEvaluationConstant& constant) override;
    void ProcessAnimation(const AnimationPlayableEvaluationConstant& constant,
        const AnimationPlayableEvaluationInput& input, AnimationPlayableEvaluationOutput& output) override;
    // Without root motion, a humanoid, a loop pose or an additive input the clip only samples and
    // converts: it then blends its values straight into the mixer's.
    bool BlendValuesInto(const AnimationPlayableEvaluationConstant& constant,
        const AnimationPlayableEvaluationInput& input, kelvora::animation::AnimationNodeState& blended,
        kelvora::ValueArrayWeight& weights, float weight) override;
    // The same condition, for a mixer to gather every such input at once.
    bool ConvertsValuesOnly(
        const AnimationPlayableEvaluationConstant& constant, const AnimationPlayableEvaluationInput& input) const;
    bool SampleValuesForGather(const AnimationPlayableEvaluationConstant& constant,
        const AnimationPlayableEvaluationInput& input, float weight,
        kelvora::animation::ClipGatherSource& source) override;
    void GetAnimationClips(dynamic_array<AnimationClip*>& clips) override;
    void PrepareAnimationEvents(float weight, dynamic_array<AnimationClipEventInfo>& events) override;
    void ClearBindings() override;
    void DeallocateResources() override;
    Object* GetAsset() override;

    void SetClip(AnimationClip* clip) { m_Clip = clip; }
    AnimationClip* GetClip() const { return m_Clip; }
    void SetSpeed(float speed) { m_PlayableSpeed = speed; }
    float GetSpeed() const { return m_PlayableSpeed; }
    Memory& GetMemory() { return m_Memory; }

private:
    void ReleaseClipMemory();
    kelvora::animation::ClipMuscleInput MuscleInputOf(const AnimationPlayableEvaluationInput& input) const;
    // A time of the playable over the clip's length, as the muscle input holds it.
    float MuscleTimeOf(float time) const;
    // The clip's time for the muscle input (its normalised time and cycle too).
    float ClipTimeOf(const kelvora::animation::ClipMuscleInput& muscleInput, float& normalized, float& cycle) const;
    // The same for a muscle input's time (the clip playable's time over the clip's length).
    float ClipTimeAt(float time, float& normalized, float& cycle) const;
    // Samples the clip at that time into its output.
    void SampleClipAt(float clipTime);
    // What unbound values take: the defaults, or the base values of a state that keeps them.
    const kelvora::ValueArray* FallbackValues(
        const AnimationPlayableEvaluationConstant& constant, const AnimationPlayableEvaluationInput& input) const;
    // Start, stop and reference values for a loop pose or an additive input, made at the first
    // frame that needs them for the evaluation's layout; false when memory ran out.
    bool PrepareDeltaValues(const kelvora::ValueArrayConstant* constant);
    void ReleaseDeltaValues();

    Memory m_Memory;
    // What the clip samples into, made with the clip memory and kept while it is.
    kelvora::animation::ClipOutput* m_ClipOutput = nullptr;
    kelvora::ValueArray* m_StartValues = nullptr;
    kelvora::ValueArray* m_StopValues = nullptr;
    kelvora::ValueArray* m_ReferenceValues = nullptr;
    const kelvora::ValueArrayConstant* m_DeltaValuesConstant = nullptr;
    AnimationClip* m_Clip;
    float m_PlayableSpeed;
    uint32_t m_LastFrameID;
};
