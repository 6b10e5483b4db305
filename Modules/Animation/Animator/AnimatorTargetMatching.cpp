// Target matching: over a window of layer 0's current state, the Animator bends its root motion so
// that a body part (the root, the body or an IK goal) arrives at a point and rotation in space.
#include "Modules/Animation/Animator/Animator.h"

#include "Modules/Animation/Animator/AnimatorControllerPlayable.h"
#include "Modules/Animation/Avatar/AvatarEvaluation.h"
#include "Modules/Animation/Avatar/AvatarMathConversion.h"
#include "Modules/Animation/Humanoid/HumanBody.h"
#include "Modules/Animation/Runtime/ControllerMemory.h"

#include <algorithm>
#include <cmath>

using namespace kelvora;

namespace
{
const int kFirstGoalTarget = 2;

bool IsGoalTarget(int target)
{
    return target >= kFirstGoalTarget && target < Animator::kMatchTargetCount;
}

bool StateHasId(const AnimatorStateInfo& info, int32_t id)
{
    const uint32_t value = uint32_t(id);
    return info.m_FullPathHash == value || info.m_PathHash == value || info.m_NameHash == value;
}
} // namespace

void Animator::MatchTarget(const Vector3f& position, const Quaternionf& rotation, int target,
    const MatchTargetWeightMask& mask, float startNormalizedTime, float targetNormalizedTime)
{
    if (!ValidateTargetIndex(target) || IsMatchingTarget() || !HasAvatarData() || m_OwnedControllerPlayable == nullptr)
        return;
    if (m_OwnedControllerPlayable->IsInTransition(0))
    {
        WarningStringIfLoggingActive("Calling Animator.MatchTarget while in transition does not have any effect");
        return;
    }
    const statemachine::StateMachineMemory* memory = m_OwnedControllerPlayable->GetStateMachineMemory(0);
    if (memory == nullptr || m_AvatarDataSet.m_AvatarInput == nullptr)
        return;

    // The window is the part of [start, end] still ahead in the current loop, or the next loop's.
    const float time = memory->m_CurrentStatePreviousTime;
    const float loops = std::floor(time);
    const float fraction = time - loops;
    float windowStart = loops + startNormalizedTime;
    float windowEnd = loops + targetNormalizedTime;
    if (fraction > startNormalizedTime && fraction < targetNormalizedTime)
        windowStart = loops + fraction;
    else if (fraction >= targetNormalizedTime)
    {
        windowStart = loops + 1.0f + startNormalizedTime;
        windowEnd = loops + 1.0f + targetNormalizedTime;
    }

    AnimatorStateInfo info;
    info.Clear();
    m_OwnedControllerPlayable->GetAnimatorStateInfo(0, kCurrentState, info);
    // A state that plays once never comes back to a window it has passed.
    if (info.m_Loop == 0 && targetNormalizedTime < windowStart)
        return;

    m_MatchStartTime = windowStart;
    m_MatchStateID = int32_t(info.m_NameHash);
    m_MatchPosition = position;
    const float squaredLength
        = rotation.x * rotation.x + rotation.y * rotation.y + rotation.z * rotation.z + rotation.w * rotation.w;
    m_MatchRotation = squaredLength > 0.0f ? rotation : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    m_MatchPositionWeight = mask.m_PositionXYZWeight;
    m_MatchRotationWeight = mask.m_RotationWeight;
    m_AvatarDataSet.m_AvatarInput->m_TargetIndex = target;
    m_AvatarDataSet.m_AvatarInput->m_TargetT = windowEnd < windowStart ? windowEnd + 1.0f : windowEnd;
}

void Animator::SetTarget(int target, float targetNormalizedTime)
{
    if (!ValidateTargetIndex(target) || !HasAvatarData() || m_AvatarDataSet.m_AvatarInput == nullptr)
        return;
    if (IsMatchingTarget())
    {
        WarningStringIfLoggingActive(
            "Calling Animator::SetTarget while already Matching Target does not have any effect");
        return;
    }
    m_AvatarDataSet.m_AvatarInput->m_TargetIndex = target;
    m_AvatarDataSet.m_AvatarInput->m_TargetT = targetNormalizedTime;
}

void Animator::InterruptMatchTarget(bool completeMatch)
{
    if (completeMatch)
    {
        m_MatchComplete = true;
        return;
    }
    m_MatchStartTime = -1.0f;
    m_MatchStateID = -1;
}

bool Animator::IsInMatchTargetState() const
{
    if (!HasAvatarData() || !HasAnimatorController() || m_OwnedControllerPlayable->GetLayerCount() < 1)
        return false;
    AnimatorStateInfo info;
    info.Clear();
    return m_OwnedControllerPlayable->GetAnimatorStateInfo(0, kCurrentState, info) && StateHasId(info, m_MatchStateID);
}

bool Animator::ShouldInterruptMatchTarget() const
{
    if (!IsMatchingTarget())
        return false;
    const bool inTransition = m_OwnedControllerPlayable != nullptr && m_OwnedControllerPlayable->IsInTransition(0);
    return inTransition || !IsInMatchTargetState();
}

void Animator::TargetMatch()
{
    if (ShouldInterruptMatchTarget())
        InterruptMatchTarget(true);
    const AvatarDataSet& set = m_AvatarDataSet;
    if (!HasAvatarData() || !IsMatchingTarget() || set.m_AvatarOutput == nullptr || set.m_AvatarInput == nullptr
        || set.m_AvatarOutput->m_MotionOutput == nullptr)
        return;
    animation::MotionOutput& motion = *set.m_AvatarOutput->m_MotionOutput;
    const animation::AvatarInput& input = *set.m_AvatarInput;
    const float humanScale = set.m_AvatarConstant != nullptr && set.m_AvatarConstant->isHuman()
        ? set.m_AvatarConstant->m_Human->m_Scale
        : 1.0f;

    // Where the root will be after this frame's motion.
    const math::trsX delta = animation::MotionOutputGetDeltaTransform(motion);
    math::trsX scaledDelta = delta;
    scaledDelta.t = scaledDelta.t * math::_float1(humanScale);
    const math::trsX predicted = math::xformMul(set.m_AvatarMemory->m_AvatarX, scaledDelta);

    float time = 0.0f;
    float length = 1.0f;
    AnimatorStateInfo info;
    info.Clear();
    if (m_OwnedControllerPlayable != nullptr && m_OwnedControllerPlayable->GetLayerCount() > 0
        && m_OwnedControllerPlayable->GetAnimatorStateInfo(0, kCurrentState, info))
    {
        time = info.m_NormalizedTime;
        length = info.m_Length;
    }
    if (time < m_MatchStartTime)
        return;

    // The share of the remaining distance this frame covers.
    const float remaining = input.m_TargetT - time;
    float weight = 1.0f;
    if (remaining > 0.0f)
        weight = length > 0.0f ? std::min(std::max((input.m_DeltaTime / length) / remaining, 0.0f), 1.0f) : 1.0f;

    const int target = input.m_TargetIndex;
    math::trsX goal = motion.m_TargetX;
    if (m_MatchComplete)
    {
        const human::HumanPose* pose = set.m_AvatarOutput->m_HumanPoseOutput;
        if (target == 0)
            goal = math::trsIdentity();
        else if (target == 1 && pose != nullptr)
            goal = pose->m_RootX;
        else if (IsGoalTarget(target) && pose != nullptr)
            goal = pose->m_GoalArray[target - kFirstGoalTarget].m_X;
        weight = 1.0f;
    }
    if (IsGoalTarget(target))
        goal.q = math::normalize(
            math::quatMul(goal.q, human::HumanGetGoalOrientationOffset(human::Goal(target - kFirstGoalTarget))));

    const math::_float4 localPosition
        = math::quatMulVec(math::quatConj(predicted.q), AvatarFloat4(m_MatchPosition, 0.0f) - predicted.t)
        / predicted.s;
    const math::_float4 localRotation
        = math::normalize(math::quatMul(math::quatConj(predicted.q), AvatarFloat4(m_MatchRotation)));

    math::trsX correction;
    const math::_float4 positionWeight = AvatarFloat4(m_MatchPositionWeight * weight, 0.0f);
    correction.t = (localPosition - goal.t) / math::_float1(humanScale) * positionWeight;
    correction.t.w = 0.0f;
    math::_float4 error = math::quatMul(localRotation, math::quatConj(goal.q));
    const math::_float4 identity(0.0f, 0.0f, 0.0f, 1.0f);
    if (float(math::dot(error, identity)) < 0.0f)
        error = -error;
    correction.q = math::normalize(identity + math::_float1(weight * m_MatchRotationWeight) * (error - identity));
    animation::MotionOutputSetDeltaTransform(motion, math::xformMul(delta, correction));

    if (weight >= 1.0f)
        InterruptMatchTarget(false);
}
