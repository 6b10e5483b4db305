#pragma once

#include "Modules/Animation/Avatar/AvatarInput.h"
#include "Modules/Animation/Director/Playable.h"
#include "Modules/Animation/Humanoid/HumanTables.h"
#include "Modules/Animation/Runtime/AnimationNodeState.h"
#include "Runtime/Core/Allocator/Kelvora/KelvoraAllocator.h"
#include "Runtime/Core/Containers/dynamic_array.h"

class AnimationClip;
class AnimationClipPlayable;
class AnimationMixerPlayable;
class AnimatorControllerPlayable;
class Object;
class UserList;

namespace kelvora
{
namespace animation
{
struct AnimationSetClip;
struct AvatarConstant;
struct ClipGatherSource;
struct SkeletonTQSMap;
} // namespace animation
} // namespace kelvora

// What an Animator hands every node of its graph for one binding.
struct AnimationPlayableEvaluationConstant
{
    const kelvora::ValueArrayConstant* m_ValuesConstant = nullptr;
    const kelvora::ValueArray* m_DefaultValues = nullptr;
    const kelvora::animation::AvatarConstant* m_AvatarConstant = nullptr;
    const kelvora::animation::SkeletonTQSMap* m_SkeletonTQSMap = nullptr;
    const kelvora::animation::AnimationSetClip* m_Clips = nullptr;
    uint32_t m_ClipCount = 0;
    int32_t m_GravityWeightIndex = -1;
    int32_t m_IntegerRemapStride = 4;
    bool m_UseBindingCurveCount = false;
    bool m_HasRootMotion = false;
    bool m_IsHuman = false;
    bool m_AffectMassCenter = false;
};

struct AnimationPlayableEvaluationInput
{
    kelvora::animation::AvatarInput m_AvatarInput;
    bool m_IsAdditive = false;
    const kelvora::human::HumanPoseMask* m_HumanMask = nullptr;
    // The values a state keeps where it does not write defaults; null: the default values.
    const kelvora::ValueArray* m_BaseValues = nullptr;
};

struct AnimationPlayableEvaluationOutput
{
    kelvora::animation::AnimationNodeState* m_NodeState = nullptr;
};

// One clip's event window of a frame, with the state data of the state that plays it.
struct AnimationClipEventInfo
{
    AnimationClip* clip;
    float time;
    float previousTime;
    uint32_t stateNameHash;
    uint32_t statePathHash;
    uint32_t stateFullPathHash;
    float normalizedTime;
    float duration;
    float stateSpeed;
    float speedMultiplier;
    uint32_t tagHash;
    int32_t loop;
    int32_t clipInstanceID;
    float weight;
    float speed;
};

// A node of a playable graph that produces animation into an AnimationNodeState. The plain node
// evaluates each of its inputs in turn into the same output; the calls of the animation walk go on
// to every input that holds a playable.
class AnimationPlayable : public Playable
{
public:
    AnimationPlayable();
    ~AnimationPlayable() override;

    bool IsMultithreadable() const override { return false; }
    // The node's kind as the state machine walks ask it, port after port: no virtual call.
    AnimationClipPlayable* AsClipPlayable() const { return m_ClipSide; }
    AnimationMixerPlayable* AsMixerPlayable() const { return m_MixerSide; }
    void DeallocateResources() override;
    bool SetInputConnection(Playable* source, int port) override;

    virtual void AnimationPlayableAllocate(const AnimationPlayableEvaluationConstant& constant);
    virtual void ProcessAnimation(const AnimationPlayableEvaluationConstant& constant,
        const AnimationPlayableEvaluationInput& input, AnimationPlayableEvaluationOutput& output);
    // A mixer's shortcut for an input whose evaluation only converts values: blends them by weight
    // straight into the blend under way instead of evaluating into a state to blend from. False
    // (nothing done) where the input needs its own evaluation; a playable that changes what
    // ProcessAnimation writes returns false here.
    virtual bool BlendValuesInto(const AnimationPlayableEvaluationConstant& constant,
        const AnimationPlayableEvaluationInput& input, kelvora::animation::AnimationNodeState& blended,
        kelvora::ValueArrayWeight& weights, float weight);
    // A mixer's gather of inputs that only convert values: samples the node for the frame and says
    // where its values come from, for the mixer to blend them with its other such inputs a slot at a
    // time. False (nothing done) as for BlendValuesInto.
    virtual bool SampleValuesForGather(const AnimationPlayableEvaluationConstant& constant,
        const AnimationPlayableEvaluationInput& input, float weight, kelvora::animation::ClipGatherSource& source);
    virtual void GetAnimationClips(dynamic_array<AnimationClip*>& clips);
    virtual void PreProcessAnimation(
        const AnimationPlayableEvaluationConstant& constant, const kelvora::animation::AnimationNodeState* nodeState);
    virtual void PrepareAnimationEvents(float weight, dynamic_array<AnimationClipEventInfo>& events);
    virtual void ClearBindings();
    virtual bool ComputeNeedsBindingRebuilded();
    virtual Object* GetAsset() { return nullptr; }
    // The state machine's message to a clip playable; nothing for other kinds.
    void SetStateMachineMessage(uint32_t message);
    // The controller playables of the graph below, this one first; the walk goes on to every input.
    virtual void CollectAnimatorControllerPlayables(dynamic_array<AnimatorControllerPlayable*>& playables);
    // The behaviour objects of every controller played below, built for and released by animator.
    virtual void SetupStateMachineBehaviours(Object* animator);
    virtual void CleanupStateMachineBehaviours();
    // Links users with the object users of every controller played below.
    virtual void AddObjectUser(UserList& users);
    virtual void DestroyRecursive(kelvora::memory::Allocator& allocator);
    virtual void Destroy(kelvora::memory::Allocator& allocator);

    void AnimationPlayableAllocateRecursive(const AnimationPlayableEvaluationConstant& constant);
    void DeallocateResourcesRecursive();

    // Rewiring by the state machine: the connection changes, the bindings need no rebuild.
    static bool ConnectNoTopologyChange(Playable* source, Playable* target, int sourcePort, int targetPort);
    static void DisconnectNoTopologyChange(Playable* target, int port);

    bool NeedsBindingRebuild() const { return m_NeedsBindingRebuild; }
    void ClearNeedsBindingRebuild() { m_NeedsBindingRebuild = false; }
    bool IsAllocated() const { return m_Allocated; }
    kelvora::memory::KelvoraAllocator& GetAllocator() { return m_Allocator; }
    // The input at port as an animation playable, or null.
    AnimationPlayable* GetAnimationInput(int port) const;

protected:
    // Set by the clip and mixer constructors to themselves.
    AnimationClipPlayable* m_ClipSide = nullptr;
    AnimationMixerPlayable* m_MixerSide = nullptr;
    bool m_NeedsBindingRebuild;
    kelvora::memory::KelvoraAllocator m_Allocator;
    bool m_Allocated;
};

// The frame's evaluation around the root's ProcessAnimation.
void AnimationPlayableEvaluateBegin(const AnimationPlayableEvaluationConstant& constant,
    const AnimationPlayableEvaluationInput& input, AnimationPlayableEvaluationOutput& output);
void AnimationPlayableEvaluateEnd(const AnimationPlayableEvaluationConstant& constant,
    const AnimationPlayableEvaluationInput& input, AnimationPlayableEvaluationOutput& output);
// Clears the parts of a node state as an evaluation that writes nothing leaves them.
void ClearAnimationNodeStateOutput(
    const AnimationPlayableEvaluationConstant& constant, kelvora::animation::AnimationNodeState& state);
