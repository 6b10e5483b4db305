#include "Modules/Animation/Animator/AnimationPlayable.h"

#include "Modules/Animation/Animator/AnimationClipPlayable.h"
#include "Modules/Animation/Animator/PlayableInputPorts.h"
#include "Modules/Animation/Humanoid/HumanPose.h"
#include "Runtime/Core/Allocator/MemoryLabels.h"

AnimationPlayable::AnimationPlayable()
    : m_NeedsBindingRebuild(true)
    , m_Allocator(kMemAnimation)
    , m_Allocated(false)
{
    m_AnimationSide = this;
}

AnimationPlayable::~AnimationPlayable()
{
    // The plain node's destructors that follow see no animation side, as a virtual query would.
    m_AnimationSide = nullptr;
}

void AnimationPlayable::SetStateMachineMessage(uint32_t message)
{
    if (AnimationClipPlayable* clip = AsClipPlayable())
        clip->GetMemory().m_Message = message;
}

AnimationPlayable* AnimationPlayable::GetAnimationInput(int port) const
{
    return AnimationPlayableOf(InputPortsOf(*this)[port]);
}

void AnimationPlayable::DeallocateResources()
{
    m_Allocated = false;
    Playable::DeallocateResources();
}

bool AnimationPlayable::SetInputConnection(Playable* source, int port)
{
    const bool connected = Playable::SetInputConnection(source, port);
    m_NeedsBindingRebuild = true;
    return connected;
}

void AnimationPlayable::AnimationPlayableAllocate(const AnimationPlayableEvaluationConstant&) { }

void AnimationPlayable::ProcessAnimation(const AnimationPlayableEvaluationConstant& constant,
    const AnimationPlayableEvaluationInput& input, AnimationPlayableEvaluationOutput& output)
{
    for (int port = 0; port < GetInputCount(); ++port)
        if (AnimationPlayable* source = GetAnimationInput(port))
            source->ProcessAnimation(constant, input, output);
}

bool AnimationPlayable::BlendValuesInto(const AnimationPlayableEvaluationConstant&,
    const AnimationPlayableEvaluationInput&, kelvora::animation::AnimationNodeState&, kelvora::ValueArrayWeight&, float)
{
    return false;
}

bool AnimationPlayable::SampleValuesForGather(const AnimationPlayableEvaluationConstant&,
    const AnimationPlayableEvaluationInput&, float, kelvora::animation::ClipGatherSource&)
{
    return false;
}

void AnimationPlayable::GetAnimationClips(dynamic_array<AnimationClip*>& clips)
{
    for (int port = 0; port < GetInputCount(); ++port)
        if (AnimationPlayable* source = GetAnimationInput(port))
            source->GetAnimationClips(clips);
}

void AnimationPlayable::PreProcessAnimation(
    const AnimationPlayableEvaluationConstant& constant, const kelvora::animation::AnimationNodeState* nodeState)
{
    m_NeedsBindingRebuild = false;
    for (int port = 0; port < GetInputCount(); ++port)
        if (AnimationPlayable* source = GetAnimationInput(port))
            source->PreProcessAnimation(constant, nodeState);
}

void AnimationPlayable::PrepareAnimationEvents(float weight, dynamic_array<AnimationClipEventInfo>& events)
{
    // The Animator collects its whole graph's events every frame: the ports are read in place.
    const dynamic_array<PortConnection>& ports = InputPortsOf(*this);
    for (size_t port = 0; port < ports.size(); ++port)
        if (AnimationPlayable* source = AnimationPlayableOf(ports[port]))
            source->PrepareAnimationEvents(weight * ports[port].weight, events);
}

void AnimationPlayable::CollectAnimatorControllerPlayables(dynamic_array<AnimatorControllerPlayable*>& playables)
{
    for (int port = 0; port < GetInputCount(); ++port)
        if (AnimationPlayable* source = GetAnimationInput(port))
            source->CollectAnimatorControllerPlayables(playables);
}

void AnimationPlayable::SetupStateMachineBehaviours(Object* animator)
{
    for (int port = 0; port < GetInputCount(); ++port)
        if (AnimationPlayable* source = GetAnimationInput(port))
            source->SetupStateMachineBehaviours(animator);
}

void AnimationPlayable::CleanupStateMachineBehaviours()
{
    for (int port = 0; port < GetInputCount(); ++port)
        if (AnimationPlayable* source = GetAnimationInput(port))
            source->CleanupStateMachineBehaviours();
}

void AnimationPlayable::AddObjectUser(UserList& users)
{
    for (int port = 0; port < GetInputCount(); ++port)
        if (AnimationPlayable* source = GetAnimationInput(port))
            source->AddObjectUser(users);
}

void AnimationPlayable::ClearBindings()
{
    for (int port = 0; port < GetInputCount(); ++port)
        if (AnimationPlayable* source = GetAnimationInput(port))
            source->ClearBindings();
}

bool AnimationPlayable::ComputeNeedsBindingRebuilded()
{
    bool needed = m_NeedsBindingRebuild;
    // Every input is asked, so each computes its own state.
    for (int port = 0; port < GetInputCount(); ++port)
        if (AnimationPlayable* source = GetAnimationInput(port))
            needed = source->ComputeNeedsBindingRebuilded() || needed;
    return needed;
}

void AnimationPlayable::DestroyRecursive(kelvora::memory::Allocator& allocator)
{
    for (int port = 0; port < GetInputCount(); ++port)
        if (AnimationPlayable* source = GetAnimationInput(port))
            source->DestroyRecursive(allocator);
    Destroy(allocator);
}

void AnimationPlayable::Destroy(kelvora::memory::Allocator& allocator)
{
    this->~AnimationPlayable();
    allocator.Deallocate(this);
}

void AnimationPlayable::AnimationPlayableAllocateRecursive(const AnimationPlayableEvaluationConstant& constant)
{
    AnimationPlayableAllocate(constant);
    // A manual update walks the graph every frame for the playables it made: the ports are read in place.
    const dynamic_array<PortConnection>& ports = InputPortsOf(*this);
    for (size_t port = 0; port < ports.size(); ++port)
        if (AnimationPlayable* source = AnimationPlayableOf(ports[port]))
            source->AnimationPlayableAllocateRecursive(constant);
}

void AnimationPlayable::DeallocateResourcesRecursive()
{
    for (int port = 0; port < GetInputCount(); ++port)
        if (AnimationPlayable* source = GetAnimationInput(port))
            source->DeallocateResourcesRecursive();
    DeallocateResources();
}

bool AnimationPlayable::ConnectNoTopologyChange(Playable* source, Playable* target, int sourcePort, int targetPort)
{
    const bool connected = Playable::Connect(source, target, sourcePort, targetPort);
    for (Playable* node : { source, target })
        if (AnimationPlayable* animation = IsRealPlayable(node) ? node->AsAnimationPlayable() : nullptr)
            animation->m_NeedsBindingRebuild = false;
    return connected;
}

void AnimationPlayable::DisconnectNoTopologyChange(Playable* target, int port)
{
    Playable::Disconnect(target, port);
    if (AnimationPlayable* animation = IsRealPlayable(target) ? target->AsAnimationPlayable() : nullptr)
        animation->m_NeedsBindingRebuild = false;
}

void ClearAnimationNodeStateOutput(
    const AnimationPlayableEvaluationConstant& constant, kelvora::animation::AnimationNodeState& state)
{
    if ((constant.m_HasRootMotion || constant.m_IsHuman) && state.m_MotionOutput != nullptr)
        kelvora::animation::MotionOutputClear(*state.m_MotionOutput);
    if (constant.m_IsHuman)
    {
        if (state.m_HumanPose != nullptr)
            kelvora::human::HumanPoseClear(*state.m_HumanPose);
        if (state.m_HumanPoseBase != nullptr)
            kelvora::human::HumanPoseClear(*state.m_HumanPoseBase);
    }
}

void AnimationPlayableEvaluateBegin(const AnimationPlayableEvaluationConstant& constant,
    const AnimationPlayableEvaluationInput&, AnimationPlayableEvaluationOutput& output)
{
    kelvora::SetValueMask(output.m_NodeState->m_DynamicValuesMask, false);
    ClearAnimationNodeStateOutput(constant, *output.m_NodeState);
}

void AnimationPlayableEvaluateEnd(const AnimationPlayableEvaluationConstant& constant,
    const AnimationPlayableEvaluationInput& input, AnimationPlayableEvaluationOutput& output)
{
    kelvora::animation::AnimationNodeState& state = *output.m_NodeState;
    // The defaults fill what no playable wrote, which the mask then marks.
    kelvora::ValueArrayFillUnflagged(constant.m_DefaultValues, state.m_DynamicValues, state.m_DynamicValuesMask);
    if (!(constant.m_HasRootMotion || constant.m_IsHuman) || state.m_MotionOutput == nullptr)
        return;
    kelvora::animation::MotionOutput& motion = *state.m_MotionOutput;
    const float deltaTime = input.m_AvatarInput.m_DeltaTime;
    motion.m_DeltaTime = deltaTime;
    if (input.m_AvatarInput.m_LinearVelocityBlending)
        return;
    // Clips multiplied by their delta time, so mixers blended displacements; back to velocities.
    if (deltaTime == 0.0f)
    {
        motion.m_Velocity = math::float4Zero();
        motion.m_AngularVelocity = math::float4Zero();
        return;
    }
    motion.m_Velocity = motion.m_Velocity / math::_float1(deltaTime);
    motion.m_AngularVelocity = motion.m_AngularVelocity / math::_float1(deltaTime);
}
