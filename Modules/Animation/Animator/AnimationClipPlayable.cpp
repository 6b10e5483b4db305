#include "Modules/Animation/Animator/AnimationClipPlayable.h"

#include "Modules/Animation/Avatar/AvatarConstant.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Humanoid/HumanPose.h"
#include "Modules/Animation/Runtime/ClipMuscleEvaluation.h"
#include "Modules/Animation/Runtime/ClipRootMotion.h"
#include "Modules/Animation/Runtime/ClipValues.h"
#include "Modules/Animation/Runtime/ControllerMemory.h"
#include "Modules/Animation/Runtime/GenericRootMotion.h"
#include "Runtime/Core/Allocator/MemoryLabels.h"

#include <algorithm>

namespace
{
using namespace kelvora::animation;

const float kEnterBeforeStart = -0.000001f;
const float kEnterAfterStop = 1.000001f;
const uint32_t kMessageStateEnter = 1;
const uint32_t kMessageStateExit = 2;

// The gravity weight of the clip's motion: the animated value when it was written, else by kind.
float GravityWeightOf(const AnimationPlayableEvaluationConstant& constant, const ClipMuscleConstant& clip,
    const AnimationNodeState& state)
{
    const int32_t index = constant.m_GravityWeightIndex;
    if (index != -1 && state.m_DynamicValuesMask->m_FloatValues.Get()[index])
        return state.m_DynamicValues->m_FloatValues.Get()[index];
    const bool rootMotionBone
        = constant.m_AvatarConstant != nullptr && constant.m_AvatarConstant->m_RootMotionBoneIndex != -1;
    if (constant.m_IsHuman || rootMotionBone)
        return clip.m_LoopBlendPositionY ? 1.0f : 0.0f;
    return 1.0f;
}
// The root-motion bone's values under the clip's motion, with two scratch poses of the avatar's
// root-motion skeleton.
void ComputeGenericRootMotion(const AnimationPlayableEvaluationConstant& constant, const MotionOutput& motion,
    kelvora::ValueArray& values, kelvora::ValueArray* starts, kelvora::ValueArray* stops, bool loopPose)
{
    const AvatarConstant& avatar = *constant.m_AvatarConstant;
    if (avatar.m_RootMotionSkeleton.IsNull() || constant.m_SkeletonTQSMap == nullptr)
        return;
    kelvora::memory::KelvoraAllocator temporary(kMemTempAlloc);
    kelvora::skeleton::SkeletonPose* pose
        = kelvora::skeleton::CreateSkeletonPose<math::trsX>(avatar.m_RootMotionSkeleton.Get(), temporary);
    kelvora::skeleton::SkeletonPose* global
        = kelvora::skeleton::CreateSkeletonPose<math::trsX>(avatar.m_RootMotionSkeleton.Get(), temporary);
    if (pose != nullptr && global != nullptr)
        ComputeRootMotion(avatar, constant.m_SkeletonTQSMap, motion, values, starts, stops, *pose, *global, loopPose);
    kelvora::skeleton::DestroySkeletonPose(global, temporary);
    kelvora::skeleton::DestroySkeletonPose(pose, temporary);
}
} // namespace

AnimationClipPlayable::AnimationClipPlayable(AnimationClip* clip)
    : m_Clip(clip)
    , m_PlayableSpeed(1.0f)
    , m_LastFrameID(static_cast<uint32_t>(-1))
{
    m_ClipSide = this;
}

AnimationClipPlayable::~AnimationClipPlayable()
{
    ReleaseClipMemory();
    // From here on the node is no longer a clip playable, as a virtual query would say.
    m_ClipSide = nullptr;
}

void AnimationClipPlayable::PrepareFrame(const FrameData& frameData, Playable* parent)
{
    // Reached twice in one frame, the clip still advances once.
    if (GetPlayState() != kPlayStatePaused && frameData.m_FrameID != m_LastFrameID)
    {
        m_LastFrameID = frameData.m_FrameID;
        m_Memory.m_PreviousTime = m_Memory.m_Time;
        m_Memory.m_Time
            += static_cast<float>(frameData.m_CurrentTime.time - frameData.m_LastTime.time) * m_PlayableSpeed;
    }
    AnimationPlayable::PrepareFrame(frameData, parent);
}

void AnimationClipPlayable::SetTime(double time)
{
    m_Memory.m_PreviousTime = m_Memory.m_Time;
    m_Memory.m_Time = static_cast<float>(time);
}

void AnimationClipPlayable::ReleaseClipMemory()
{
    if (m_Allocated)
        DestroyClipMemory(m_Memory.m_ClipMemory, m_Allocator);
    DestroyClipOutput(m_ClipOutput, m_Allocator);
    m_ClipOutput = nullptr;
    ReleaseDeltaValues();
    m_Memory.m_ClipMemory = nullptr;
    m_Memory.m_ClipConstant = nullptr;
    m_Memory.m_Bindings = ClipBindings();
}

void AnimationClipPlayable::ReleaseDeltaValues()
{
    kelvora::DestroyValueArray(m_ReferenceValues, m_Allocator);
    kelvora::DestroyValueArray(m_StopValues, m_Allocator);
    kelvora::DestroyValueArray(m_StartValues, m_Allocator);
    m_ReferenceValues = nullptr;
    m_StopValues = nullptr;
    m_StartValues = nullptr;
    m_DeltaValuesConstant = nullptr;
}

bool AnimationClipPlayable::PrepareDeltaValues(const kelvora::ValueArrayConstant* constant)
{
    if (m_StartValues != nullptr && m_DeltaValuesConstant == constant)
        return true;
    ReleaseDeltaValues();
    m_StartValues = kelvora::CreateValueArray(constant, m_Allocator);
    m_StopValues = kelvora::CreateValueArray(constant, m_Allocator);
    m_ReferenceValues = kelvora::CreateValueArray(constant, m_Allocator);
    if (m_StartValues == nullptr || m_StopValues == nullptr || m_ReferenceValues == nullptr)
    {
        ReleaseDeltaValues();
        return false;
    }
    m_DeltaValuesConstant = constant;
    return true;
}

void AnimationClipPlayable::AnimationPlayableAllocate(const AnimationPlayableEvaluationConstant& constant)
{
    if (m_Allocated)
        return;
    for (uint32_t i = 0; m_Clip != nullptr && i < constant.m_ClipCount; ++i)
    {
        const AnimationSetClip& entry = constant.m_Clips[i];
        ClipMuscleConstant* clipConstant = entry.m_Clip == m_Clip ? m_Clip->GetRuntimeAsset() : nullptr;
        if (clipConstant == nullptr || clipConstant->m_Clip.IsNull())
            continue;
        m_Memory.m_Bindings = entry.m_Bindings;
        m_Memory.m_ClipConstant = clipConstant;
        const uint32_t count = constant.m_UseBindingCurveCount ? entry.m_TotalUsedOptimizedCurveCount
                                                               : GetClipCurveCount(*clipConstant->m_Clip);
        m_Memory.m_ClipMemory = CreateClipMemory(clipConstant->m_Clip.Get(), static_cast<int32_t>(count), m_Allocator);
        m_ClipOutput = CreateClipOutput(clipConstant->m_Clip.Get(), m_Allocator);
        break;
    }
    // Also without a matching entry: the playable then evaluates as one without clip.
    m_Allocated = true;
}

void AnimationClipPlayable::ClearBindings()
{
    ReleaseClipMemory();
    m_Allocated = false;
    AnimationPlayable::ClearBindings();
}

void AnimationClipPlayable::DeallocateResources()
{
    ReleaseClipMemory();
    AnimationPlayable::DeallocateResources();
}

Object* AnimationClipPlayable::GetAsset()
{
    return m_Clip;
}

void AnimationClipPlayable::GetAnimationClips(dynamic_array<AnimationClip*>& clips)
{
    if (m_Clip != nullptr)
        clips.push_back(m_Clip);
    AnimationPlayable::GetAnimationClips(clips);
}

float AnimationClipPlayable::MuscleTimeOf(float time) const
{
    const ClipMuscleConstant* clip = m_Memory.m_ClipConstant;
    const float duration = clip->m_StopTime - clip->m_StartTime;
    return duration != 0.0f ? time / duration : 0.0f;
}

ClipMuscleInput AnimationClipPlayable::MuscleInputOf(const AnimationPlayableEvaluationInput& input) const
{
    ClipMuscleInput muscleInput;
    muscleInput.m_Time = MuscleTimeOf(m_Memory.m_Time);
    muscleInput.m_PreviousTime = MuscleTimeOf(m_Memory.m_PreviousTime);
    muscleInput.m_TargetIndex = std::min(std::max(input.m_AvatarInput.m_TargetIndex, 0), 5);
    muscleInput.m_TargetTime = input.m_AvatarInput.m_TargetT;
    muscleInput.m_Speed = m_Memory.m_Speed;
    muscleInput.m_Mirror = m_Memory.m_Mirror;
    muscleInput.m_CycleOffset = m_Memory.m_CycleOffset;
    return muscleInput;
}

float AnimationClipPlayable::ClipTimeOf(const ClipMuscleInput& muscleInput, float& normalized, float& cycle) const
{
    return ClipTimeAt(muscleInput.m_Time, normalized, cycle);
}

float AnimationClipPlayable::ClipTimeAt(float time, float& normalized, float& cycle) const
{
    const ClipMuscleConstant* clip = m_Memory.m_ClipConstant;
    return ComputeClipTime(time, clip->m_StartTime, clip->m_StopTime, clip->m_CycleOffset + m_Memory.m_CycleOffset,
        clip->m_LoopTime, m_Memory.m_Speed, normalized, cycle, time < 0.0f);
}

void AnimationClipPlayable::SampleClipAt(float clipTime)
{
    ClipInput clipInput;
    clipInput.m_Time = clipTime;
    EvaluateClip(*m_Memory.m_ClipConstant->m_Clip, clipInput, *m_Memory.m_ClipMemory, *m_ClipOutput);
}

const kelvora::ValueArray* AnimationClipPlayable::FallbackValues(
    const AnimationPlayableEvaluationConstant& constant, const AnimationPlayableEvaluationInput& input) const
{
    return m_Memory.m_WriteDefaultValues || input.m_BaseValues == nullptr ? constant.m_DefaultValues
                                                                          : input.m_BaseValues;
}

bool AnimationClipPlayable::ConvertsValuesOnly(
    const AnimationPlayableEvaluationConstant& constant, const AnimationPlayableEvaluationInput& input) const
{
    const ClipMuscleConstant* clip = m_Memory.m_ClipConstant;
    return clip != nullptr && m_Memory.m_ClipMemory != nullptr && m_ClipOutput != nullptr && !constant.m_HasRootMotion
        && !constant.m_IsHuman && !input.m_IsAdditive && !(clip->m_LoopTime && clip->m_LoopBlend);
}

bool AnimationClipPlayable::SampleValuesForGather(const AnimationPlayableEvaluationConstant& constant,
    const AnimationPlayableEvaluationInput& input, float weight, ClipGatherSource& source)
{
    if (!ConvertsValuesOnly(constant, input))
        return false;
    // The muscle input's time alone, which is all the clip's time reads of it; a clip that does not
    // loop needs no cycle.
    const ClipMuscleConstant* clip = m_Memory.m_ClipConstant;
    const float time = MuscleTimeOf(m_Memory.m_Time);
    float normalized = 0.0f, cycle = 0.0f;
    SampleClipAt(clip->m_LoopTime
            ? ClipTimeAt(time, normalized, cycle)
            : ComputeClipTimeWithoutLoop(time, clip->m_StartTime, clip->m_StopTime, m_Memory.m_Speed));
    source.m_Output = m_ClipOutput;
    source.m_Bindings = &m_Memory.m_Bindings;
    source.m_Fallback = FallbackValues(constant, input);
    source.m_BlendUnbound = !m_Memory.m_WriteDefaultValues;
    source.m_Weight = weight;
    return true;
}

bool AnimationClipPlayable::BlendValuesInto(const AnimationPlayableEvaluationConstant& constant,
    const AnimationPlayableEvaluationInput& input, AnimationNodeState& blended, kelvora::ValueArrayWeight& weights,
    float weight)
{
    ClipGatherSource source;
    if (!AnimationClipPlayable::SampleValuesForGather(constant, input, weight, source))
        return false;
    BlendValuesFromClip(*source.m_Fallback, *source.m_Output, *source.m_Bindings, constant.m_IntegerRemapStride,
        source.m_BlendUnbound, weight, *blended.m_DynamicValues, weights, *blended.m_DynamicValuesMask);
    return true;
}

void AnimationClipPlayable::ProcessAnimation(const AnimationPlayableEvaluationConstant& constant,
    const AnimationPlayableEvaluationInput& input, AnimationPlayableEvaluationOutput& output)
{
    AnimationNodeState& state = *output.m_NodeState;
    const bool rootMotion = constant.m_HasRootMotion;
    const bool human = constant.m_IsHuman;
    const ClipMuscleConstant* clip = m_Memory.m_ClipConstant;

    // 1. Without a clip: the state keeps what the values were, or writes nothing.
    if (clip == nullptr || m_Memory.m_ClipMemory == nullptr || m_ClipOutput == nullptr)
    {
        if (!m_Memory.m_WriteDefaultValues && input.m_BaseValues != nullptr)
        {
            kelvora::SetValueMask(state.m_DynamicValuesMask, true);
            kelvora::ValueArrayCopy(input.m_BaseValues, state.m_DynamicValues, state.m_DynamicValuesMask);
        }
        else
        {
            kelvora::SetValueMask(state.m_DynamicValuesMask, false);
        }
        ClearAnimationNodeStateOutput(constant, state);
        return;
    }

    // 2, 3. The muscle input and the clip time.
    const ClipMuscleInput muscleInput = MuscleInputOf(input);
    float normalized = 0.0f, cycle = 0.0f;
    const float clipTime = ClipTimeOf(muscleInput, normalized, cycle);

    // 4. Root motion of the frame (or the previous samples a humanoid evaluation needs).
    if (human)
        EvaluateClipMusclePrevTime(*clip, muscleInput, *state.m_MotionOutput, *m_Memory.m_ClipMemory);
    else if (rootMotion)
        EvaluateClipRootMotionDeltaX(*clip, muscleInput, *state.m_MotionOutput, *m_Memory.m_ClipMemory);

    // 5, 6. Sample and convert.
    SampleClipAt(clipTime);
    ClipOutput* clipOutput = m_ClipOutput;
    ValuesFromClip(*FallbackValues(constant, input), *clip, *clipOutput, m_Memory.m_Bindings,
        constant.m_IntegerRemapStride, *state.m_DynamicValues, *state.m_DynamicValuesMask,
        !m_Memory.m_WriteDefaultValues);

    // 7. Start, stop and reference values for the loop pose and additive layers.
    bool loopPose = clip->m_LoopTime && clip->m_LoopBlend;
    kelvora::ValueArray* starts = nullptr;
    kelvora::ValueArray* stops = nullptr;
    kelvora::ValueArray* references = nullptr;
    const bool genericRootMotion = !human && rootMotion && constant.m_AvatarConstant != nullptr
        && constant.m_AvatarConstant->m_RootMotionBoneIndex != -1;
    if ((loopPose || input.m_IsAdditive) && PrepareDeltaValues(constant.m_ValuesConstant))
    {
        starts = m_StartValues;
        stops = m_StopValues;
        references = m_ReferenceValues;
        // The arrays are kept from frame to frame. Only the bound slots change, written anew every
        // frame, except where generic root motion rewrites the start and stop poses, unbound
        // values included: those two go back to what new arrays hold first.
        if (genericRootMotion && loopPose && !input.m_IsAdditive)
        {
            kelvora::ResetValueArray(starts);
            kelvora::ResetValueArray(stops);
        }
        DeltasFromClip(*clip, m_Memory.m_Bindings, *state.m_DynamicValuesMask, *starts, *stops, *references);
    }
    else
    {
        loopPose = false;
    }

    // 8. The human pose.
    if (human)
    {
        EvaluateClipMuscle(*clip, muscleInput, clipOutput->m_Values.Get(), *state.m_MotionOutput, *state.m_HumanPose,
            *m_Memory.m_ClipMemory);
        if (input.m_IsAdditive)
        {
            kelvora::human::HumanPose reference;
            if (clip->m_ValueArrayReferencePoseCount != 0)
                GetHumanPose(*clip, clip->m_ValueArrayReferencePose.Get(), reference);
            else
                GetHumanPose(*clip, clip->m_ValueArrayDelta.Get(), reference);
            if (clip->m_Mirror)
                kelvora::human::HumanPoseMirror(reference, reference);
            kelvora::human::HumanPose& pose = *state.m_HumanPose;
            pose.m_RootX = math::xformMul(state.m_MotionOutput->m_MotionX, pose.m_RootX);
            pose.m_RootX.q = math::normalize(pose.m_RootX.q);
            kelvora::human::HumanPoseSub(pose, pose, reference);
            for (kelvora::human::HumanGoal& goal : pose.m_GoalArray)
                goal.m_X = math::trsIdentity();
            MotionOutputClear(*state.m_MotionOutput);
        }
        if (state.m_HumanPoseBase != nullptr)
            kelvora::human::HumanPoseCopy(*state.m_HumanPoseBase, *state.m_HumanPose);
    }
    else if (genericRootMotion)
    {
        if (input.m_IsAdditive)
            MotionOutputClear(*state.m_MotionOutput);
        else
            ComputeGenericRootMotion(constant, *state.m_MotionOutput, *state.m_DynamicValues, starts, stops, loopPose);
    }

    // 9. Gravity and, unless velocities blend linearly, displacements for the mixers.
    if ((rootMotion || human) && state.m_MotionOutput != nullptr)
    {
        MotionOutput& motion = *state.m_MotionOutput;
        motion.m_GravityWeight = GravityWeightOf(constant, *clip, state);
        if (!input.m_AvatarInput.m_LinearVelocityBlending)
        {
            motion.m_Velocity = motion.m_Velocity * math::_float1(motion.m_DeltaTime);
            motion.m_AngularVelocity = motion.m_AngularVelocity * math::_float1(motion.m_DeltaTime);
        }
    }

    // 10. Additive layers hold differences; a loop pose spreads the loop's mismatch.
    if (input.m_IsAdditive && references != nullptr)
        kelvora::ValueArraySub(references, state.m_DynamicValues, state.m_DynamicValuesMask);
    if (loopPose)
        kelvora::ValueArrayLoop(starts, stops, state.m_DynamicValues, cycle, state.m_DynamicValuesMask);
}

void AnimationClipPlayable::PrepareAnimationEvents(float weight, dynamic_array<AnimationClipEventInfo>& events)
{
    const uint32_t message = m_Memory.m_Message;
    if (m_Clip != nullptr && !m_Clip->GetEvents().empty()
        && (weight > 0.0f || (message & (kMessageStateEnter | kMessageStateExit)) != 0))
    {
        AnimationClipEventInfo info;
        info.clip = m_Clip;
        info.stateNameHash = m_Memory.m_NameHash;
        info.statePathHash = m_Memory.m_PathHash;
        info.stateFullPathHash = m_Memory.m_FullPathHash;
        info.normalizedTime = m_Memory.m_NormalizedTime;
        info.duration = m_Memory.m_Duration;
        info.stateSpeed = m_Memory.m_StateSpeed;
        info.speedMultiplier = m_Memory.m_SpeedMultiplier;
        info.tagHash = m_Memory.m_TagHash;
        info.loop = m_Memory.m_Loop;
        info.clipInstanceID = m_Clip->GetInstanceID();
        info.weight = weight;
        info.speed = m_Memory.m_Speed * m_Memory.m_SpeedMultiplier;

        const ClipMuscleConstant* clip = m_Clip->GetRuntimeAsset();
        const float averageDuration = m_Clip->GetAverageDuration();
        const float m = averageDuration != 0.0f ? averageDuration : 1.0f;
        const float start = clip != nullptr ? clip->m_StartTime : 0.0f;
        const float stop = clip != nullptr ? clip->m_StopTime : m;
        const float cycleOffset = (clip != nullptr ? clip->m_CycleOffset : 0.0f) + m_Memory.m_CycleOffset;
        const bool loop = clip != nullptr && clip->m_LoopTime;
        const bool reverse = m_Memory.m_Time < 0.0f;
        float normalized = 0.0f, cycle = 0.0f;
        info.time = ComputeClipTime(
            m_Memory.m_Time / m, start, stop, cycleOffset, loop, m_Memory.m_Speed, normalized, cycle, reverse);
        info.previousTime = ComputeClipTime(
            m_Memory.m_PreviousTime / m, start, stop, cycleOffset, loop, m_Memory.m_Speed, normalized, cycle, reverse);
        // A state just entered at either end fires the events that sit there.
        if ((message & kMessageStateEnter) != 0)
        {
            if (info.time == 0.0f || info.previousTime == 0.0f)
                info.previousTime = kEnterBeforeStart;
            else if (info.time == 1.0f || info.previousTime == 1.0f)
                info.previousTime = kEnterAfterStop;
        }
        else if ((message & kMessageStateExit) != 0 && loop && m_Memory.m_StateMachineMemory != nullptr)
        {
            // A looping state being left plays on to where its transition ends, no further.
            const kelvora::statemachine::StateMachineMemory& machine = *m_Memory.m_StateMachineMemory;
            float endNormalized = 0.0f, endCycle = 0.0f;
            float end = ComputeClipTime(machine.m_TransitionStartTime, start, stop, cycleOffset, true, m_Memory.m_Speed,
                endNormalized, endCycle, reverse);
            if (end == 0.0f && endCycle != 0.0f)
                end += averageDuration;
            end += machine.m_FixedTransition ? machine.m_TransitionDuration
                                             : machine.m_TransitionDuration * averageDuration;
            if (end <= stop)
            {
                info.time = end;
                info.previousTime = std::min(info.previousTime, end);
            }
        }
        events.push_back(info);
    }
    AnimationPlayable::PrepareAnimationEvents(weight, events);
}
