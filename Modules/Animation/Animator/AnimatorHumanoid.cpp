// The Animator's humanoid goals, look-at, body and avatar root, feet settings and bones. IK goals and
// look-at are only read and written while "OnAnimatorIK" runs; outside it getters are neutral.
#include "Modules/Animation/Animator/Animator.h"

#include "Modules/Animation/Avatar/Avatar.h"
#include "Modules/Animation/Avatar/AvatarEvaluation.h"
#include "Modules/Animation/Avatar/AvatarMathConversion.h"
#include "Modules/Animation/Avatar/HumanTrait.h"
#include "Modules/Animation/Binding/AvatarBindingConstant.h"
#include "Modules/Animation/Humanoid/HumanBody.h"

using namespace kelvora;

namespace
{
const Quaternionf kIdentityRotation(0.0f, 0.0f, 0.0f, 1.0f);

math::_float4 GoalOffset(int goal)
{
    return human::HumanGetGoalOrientationOffset(human::Goal(goal));
}
} // namespace

bool Animator::IsHumanAvatarData() const
{
    return HasAvatarData() && m_AvatarDataSet.m_AvatarConstant != nullptr
        && m_AvatarDataSet.m_AvatarConstant->isHuman();
}

human::HumanPose* Animator::GetIKHumanPose() const
{
    if (!IsHumanAvatarData() || !IsInIKPass() || m_AvatarDataSet.m_AvatarOutput == nullptr)
        return nullptr;
    return m_AvatarDataSet.m_AvatarOutput->m_HumanPoseOutput;
}

Vector3f Animator::GetGoalPosition(int goal) const
{
    const human::HumanPose* pose = ValidateGoalIndex(goal) ? GetIKHumanPose() : nullptr;
    return pose != nullptr ? AvatarVector3(pose->m_GoalArray[goal].m_X.t) : Vector3f(0.0f, 0.0f, 0.0f);
}

void Animator::SetGoalPosition(int goal, const Vector3f& position)
{
    if (human::HumanPose* pose = ValidateGoalIndex(goal) ? GetIKHumanPose() : nullptr)
        pose->m_GoalArray[goal].m_X.t = AvatarFloat4(position, 0.0f);
}

// The pose holds goal rotations without the offset between a limb's end bone and the goal frame
// scripts see.
Quaternionf Animator::GetGoalRotation(int goal) const
{
    const human::HumanPose* pose = ValidateGoalIndex(goal) ? GetIKHumanPose() : nullptr;
    if (pose == nullptr)
        return kIdentityRotation;
    return AvatarQuaternion(math::normalize(math::quatMul(pose->m_GoalArray[goal].m_X.q, GoalOffset(goal))));
}

void Animator::SetGoalRotation(int goal, const Quaternionf& rotation)
{
    if (human::HumanPose* pose = ValidateGoalIndex(goal) ? GetIKHumanPose() : nullptr)
        pose->m_GoalArray[goal].m_X.q
            = math::normalize(math::quatMul(AvatarFloat4(rotation), math::quatConj(GoalOffset(goal))));
}

float Animator::GetGoalWeightPosition(int goal) const
{
    const human::HumanPose* pose = ValidateGoalIndex(goal) ? GetIKHumanPose() : nullptr;
    return pose != nullptr ? pose->m_GoalArray[goal].m_WeightT : 0.0f;
}

void Animator::SetGoalWeightPosition(int goal, float weight)
{
    if (human::HumanPose* pose = ValidateGoalIndex(goal) ? GetIKHumanPose() : nullptr)
        pose->m_GoalArray[goal].m_WeightT = weight;
}

float Animator::GetGoalWeightRotation(int goal) const
{
    const human::HumanPose* pose = ValidateGoalIndex(goal) ? GetIKHumanPose() : nullptr;
    return pose != nullptr ? pose->m_GoalArray[goal].m_WeightR : 0.0f;
}

void Animator::SetGoalWeightRotation(int goal, float weight)
{
    if (human::HumanPose* pose = ValidateGoalIndex(goal) ? GetIKHumanPose() : nullptr)
        pose->m_GoalArray[goal].m_WeightR = weight;
}

Vector3f Animator::GetHintPosition(int goal) const
{
    const human::HumanPose* pose = ValidateGoalIndex(goal) ? GetIKHumanPose() : nullptr;
    return pose != nullptr ? AvatarVector3(pose->m_GoalArray[goal].m_HintT) : Vector3f(0.0f, 0.0f, 0.0f);
}

void Animator::SetHintPosition(int goal, const Vector3f& position)
{
    if (human::HumanPose* pose = ValidateGoalIndex(goal) ? GetIKHumanPose() : nullptr)
        pose->m_GoalArray[goal].m_HintT = AvatarFloat4(position, 0.0f);
}

float Animator::GetHintWeightPosition(int goal) const
{
    const human::HumanPose* pose = ValidateGoalIndex(goal) ? GetIKHumanPose() : nullptr;
    return pose != nullptr ? pose->m_GoalArray[goal].m_HintWeightT : 0.0f;
}

void Animator::SetHintWeightPosition(int goal, float weight)
{
    if (human::HumanPose* pose = ValidateGoalIndex(goal) ? GetIKHumanPose() : nullptr)
        pose->m_GoalArray[goal].m_HintWeightT = weight;
}

void Animator::SetLookAtPosition(const Vector3f& position)
{
    if (human::HumanPose* pose = GetIKHumanPose())
        pose->m_LookAtPosition = AvatarFloat4(position, 0.0f);
}

// The look-at weights in their lanes: clamp, body, head, eyes.
void Animator::SetLookAtClampWeight(float weight)
{
    if (human::HumanPose* pose = GetIKHumanPose())
        pose->m_LookAtWeight.x = weight;
}

void Animator::SetLookAtBodyWeight(float weight)
{
    if (human::HumanPose* pose = GetIKHumanPose())
        pose->m_LookAtWeight.y = weight;
}

void Animator::SetLookAtHeadWeight(float weight)
{
    if (human::HumanPose* pose = GetIKHumanPose())
        pose->m_LookAtWeight.z = weight;
}

void Animator::SetLookAtEyesWeight(float weight)
{
    if (human::HumanPose* pose = GetIKHumanPose())
        pose->m_LookAtWeight.w = weight;
}

// The body is the human pose's root; unlike the goals it may be read and written in any pass.
Vector3f Animator::GetBodyPosition() const
{
    if (!IsHumanAvatarData() || m_AvatarDataSet.m_AvatarOutput->m_HumanPoseOutput == nullptr)
        return Vector3f(0.0f, 0.0f, 0.0f);
    return AvatarVector3(m_AvatarDataSet.m_AvatarOutput->m_HumanPoseOutput->m_RootX.t);
}

void Animator::SetBodyPosition(const Vector3f& position)
{
    if (IsHumanAvatarData() && m_AvatarDataSet.m_AvatarOutput->m_HumanPoseOutput != nullptr)
        m_AvatarDataSet.m_AvatarOutput->m_HumanPoseOutput->m_RootX.t = AvatarFloat4(position, 0.0f);
}

Quaternionf Animator::GetBodyRotation() const
{
    if (!IsHumanAvatarData() || m_AvatarDataSet.m_AvatarOutput->m_HumanPoseOutput == nullptr)
        return kIdentityRotation;
    return AvatarQuaternion(math::normalize(m_AvatarDataSet.m_AvatarOutput->m_HumanPoseOutput->m_RootX.q));
}

void Animator::SetBodyRotation(const Quaternionf& rotation)
{
    if (IsHumanAvatarData() && m_AvatarDataSet.m_AvatarOutput->m_HumanPoseOutput != nullptr)
        m_AvatarDataSet.m_AvatarOutput->m_HumanPoseOutput->m_RootX.q = AvatarFloat4(rotation);
}

Vector3f Animator::GetAvatarPosition() const
{
    return HasAvatarData() ? AvatarVector3(m_AvatarDataSet.m_AvatarMemory->m_AvatarX.t) : Vector3f(0.0f, 0.0f, 0.0f);
}

void Animator::SetAvatarPosition(const Vector3f& position)
{
    if (HasAvatarData())
        m_AvatarDataSet.m_AvatarMemory->m_AvatarX.t = AvatarFloat4(position, 0.0f);
}

Quaternionf Animator::GetAvatarRotation() const
{
    return HasAvatarData() ? AvatarQuaternion(math::normalize(m_AvatarDataSet.m_AvatarMemory->m_AvatarX.q))
                           : kIdentityRotation;
}

void Animator::SetAvatarRotation(const Quaternionf& rotation)
{
    if (HasAvatarData())
        m_AvatarDataSet.m_AvatarMemory->m_AvatarX.q = AvatarFloat4(rotation);
}

Vector3f Animator::GetAvatarScale() const
{
    return HasAvatarData() ? AvatarVector3(m_AvatarDataSet.m_AvatarMemory->m_AvatarX.s) : Vector3f(1.0f, 1.0f, 1.0f);
}

void Animator::SetAvatarScale(const Vector3f& scale)
{
    if (HasAvatarData())
        m_AvatarDataSet.m_AvatarMemory->m_AvatarX.s = AvatarFloat4(scale, 1.0f);
}

Quaternionf Animator::GetTargetRotation() const
{
    const int target = HasAvatarData() && m_AvatarDataSet.m_AvatarInput != nullptr
        ? m_AvatarDataSet.m_AvatarInput->m_TargetIndex
        : -1;
    if (target < 2 || target >= kMatchTargetCount)
        return m_TargetRotation;
    const math::_float4 rotation
        = math::quatMul(AvatarFloat4(m_TargetRotation), math::normalize(GoalOffset(target - 2)));
    return AvatarQuaternion(rotation);
}

float Animator::GetPivotWeight() const
{
    return HasAvatarData() ? m_AvatarDataSet.m_AvatarMemory->m_PivotWeight : 0.0f;
}

bool Animator::GetFeetPivotActive() const
{
    return HasAvatarData() && m_AvatarDataSet.m_AvatarInput != nullptr
        && m_AvatarDataSet.m_AvatarInput->m_FeetPivotActive != 0.0f;
}

void Animator::SetFeetPivotActive(bool active)
{
    if (HasAvatarData() && m_AvatarDataSet.m_AvatarInput != nullptr)
        m_AvatarDataSet.m_AvatarInput->m_FeetPivotActive = active ? 1.0f : 0.0f;
}

bool Animator::GetStabilizeFeet() const
{
    return HasAvatarData() && m_AvatarDataSet.m_AvatarInput != nullptr
        && m_AvatarDataSet.m_AvatarInput->m_StabilizeFeet;
}

void Animator::SetStabilizeFeet(bool stabilize)
{
    if (HasAvatarData() && m_AvatarDataSet.m_AvatarInput != nullptr)
        m_AvatarDataSet.m_AvatarInput->m_StabilizeFeet = stabilize;
}

bool Animator::GetLayersAffectMassCenter() const
{
    return HasAvatarData() && m_AvatarDataSet.m_AvatarInput != nullptr
        && m_AvatarDataSet.m_AvatarInput->m_LayersAffectMassCenter;
}

void Animator::SetLayersAffectMassCenter(bool affect)
{
    if (HasAvatarData() && m_AvatarDataSet.m_AvatarInput != nullptr)
        m_AvatarDataSet.m_AvatarInput->m_LayersAffectMassCenter = affect;
}

// The avatar skeleton node of a human bone, or -1.
namespace
{
int AvatarNodeOfHumanBone(const Avatar* avatar, const animation::AvatarConstant* constant, int humanBoneId)
{
    if (avatar == nullptr || !avatar->IsHuman() || constant == nullptr)
        return -1;
    const int humanNode = HumanTrait::GetBoneId(*avatar, humanBoneId);
    if (humanNode < 0 || uint32_t(humanNode) >= constant->m_HumanSkeletonIndexCount)
        return -1;
    return constant->m_HumanSkeletonIndexArray[humanNode];
}
} // namespace

// Bones exist as transforms only in the full hierarchy; an optimised one keeps no bone objects.
Velto::Transform* Animator::GetBoneTransform(int humanBoneId) const
{
    if (!HasAvatarData() || !m_HasTransformHierarchy)
        return nullptr;
    const int node = AvatarNodeOfHumanBone(GetAvatar(), m_AvatarDataSet.m_AvatarConstant, humanBoneId);
    const VeltoEngine::Animation::AvatarBindingConstant* binding = m_AvatarDataSet.m_AvatarBindingConstant;
    if (node < 0 || binding == nullptr || uint32_t(node) >= binding->skeletonBonesCount)
        return nullptr;
    return binding->skeletonBones[node];
}

bool Animator::IsBoneTransform(const Velto::Transform* transform) const
{
    const VeltoEngine::Animation::AvatarBindingConstant* binding = m_AvatarDataSet.m_AvatarBindingConstant;
    if (!HasAvatarData() || !m_HasTransformHierarchy || binding == nullptr || transform == nullptr)
        return false;
    for (uint32_t i = 0; i < binding->skeletonBonesCount; ++i)
        if (binding->skeletonBones[i] == transform)
            return true;
    return false;
}

void Animator::SetBoneLocalRotation(int humanBoneId, const Quaternionf& rotation)
{
    const Avatar* avatar = GetAvatar();
    const animation::AvatarWorkspace* workspace = m_AvatarDataSet.m_AvatarWorkspace;
    if (!HasAvatarData() || avatar == nullptr || workspace == nullptr || workspace->m_BodySkeletonPoseLocal == nullptr)
        return;
    const int humanNode = HumanTrait::GetBoneId(*avatar, humanBoneId);
    if (humanNode < 0 || uint32_t(humanNode) >= workspace->m_BodySkeletonPoseLocal->m_Count)
        return;
    workspace->m_BodySkeletonPoseLocal->m_X[humanNode].q = AvatarFloat4(rotation);
}

bool Animator::IsOptimizable() const
{
    const Avatar* avatar = GetAvatar();
    return avatar != nullptr && avatar->IsValid();
}

float Animator::GetHumanScale() const
{
    const Avatar* avatar = GetAvatar();
    return avatar != nullptr ? avatar->GetHumanScale() : 1.0f;
}

float Animator::GetLeftFeetBottomHeight() const
{
    const Avatar* avatar = GetAvatar();
    return avatar != nullptr ? avatar->GetLeftFeetBottomHeight() : 0.0f;
}

float Animator::GetRightFeetBottomHeight() const
{
    const Avatar* avatar = GetAvatar();
    return avatar != nullptr ? avatar->GetRightFeetBottomHeight() : 0.0f;
}
