#include "Modules/Animation/Avatar/HumanPoseHandler.h"

#include "Modules/Animation/Avatar/Avatar.h"
#include "Modules/Animation/Avatar/AvatarMathConversion.h"
#include "Modules/Animation/Binding/AvatarBindingConstant.h"
#include "Modules/Animation/Humanoid/FullBodyIK.h"
#include "Modules/Animation/Humanoid/Retarget.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

using kelvora::skeleton::Skeleton;
using kelvora::skeleton::SkeletonPose;

namespace
{
const int kBodyMuscleCount = kelvora::human::kLastDoF;
const int kThumbMuscleCount = 4;
} // namespace

bool HumanPoseHandler::CanHandle(const Avatar& avatar)
{
    return avatar.IsHuman() && avatar.GetAsset()->m_HumanSkeletonIndexCount != 0;
}

HumanPoseHandler::HumanPoseHandler(Avatar& avatar, Velto::Transform& root)
    : m_Allocator(kMemAnimation)
    , m_AvatarConstant(avatar.GetAsset())
    , m_Root(&root)
{
    const Skeleton* avatarSkeleton = m_AvatarConstant->m_AvatarSkeleton.Get();
    const Skeleton* humanSkeleton = m_AvatarConstant->m_Human->m_Skeleton.Get();
    m_BindingConstant = VeltoEngine::Animation::CreateAvatarBindingConstant(root, m_AvatarConstant, m_Allocator);
    m_AvatarPose = kelvora::skeleton::CreateSkeletonPose<math::trsX>(avatarSkeleton, m_Allocator);
    m_AvatarPoseGlobal = kelvora::skeleton::CreateSkeletonPose<math::trsX>(avatarSkeleton, m_Allocator);
    for (SkeletonPose*& pose : m_HumanWorkPose)
        pose = kelvora::skeleton::CreateSkeletonPose<math::trsX>(humanSkeleton, m_Allocator);
}

HumanPoseHandler::~HumanPoseHandler()
{
    VeltoEngine::Animation::DestroyAvatarBindingConstant(m_BindingConstant, m_Allocator);
    kelvora::skeleton::DestroySkeletonPose(m_AvatarPose, m_Allocator);
    kelvora::skeleton::DestroySkeletonPose(m_AvatarPoseGlobal, m_Allocator);
    for (SkeletonPose* pose : m_HumanWorkPose)
        kelvora::skeleton::DestroySkeletonPose(pose, m_Allocator);
}

void HumanPoseHandler::GetHumanPose(Vector3f& bodyPosition, Quaternionf& bodyRotation, float* muscles)
{
    if (m_BindingConstant == nullptr || m_AvatarPose == nullptr || m_AvatarPoseGlobal == nullptr)
        return;
    for (SkeletonPose* pose : m_HumanWorkPose)
        if (pose == nullptr)
            return;
    const Skeleton* avatarSkeleton = m_AvatarConstant->m_AvatarSkeleton.Get();
    const kelvora::human::Human* human = m_AvatarConstant->m_Human.Get();
    const int root = m_AvatarConstant->m_HumanSkeletonIndexArray[0];

    VeltoEngine::Animation::GetHumanTransformPropertyValues(*m_BindingConstant, *m_AvatarPose);
    kelvora::skeleton::SkeletonPoseComputeGlobal(avatarSkeleton, m_AvatarPose, m_AvatarPoseGlobal, root, 0);
    kelvora::skeleton::SkeletonPoseCopy(avatarSkeleton, m_AvatarPose, human->m_Skeleton.Get(), m_HumanWorkPose[0]);
    if (root >= 0)
        m_HumanWorkPose[0]->m_X[0] = m_AvatarPoseGlobal->m_X[uint32_t(root)];

    kelvora::human::HumanPose pose;
    kelvora::human::RetargetFrom(human, m_HumanWorkPose[0], &pose, m_HumanWorkPose[1], m_HumanWorkPose[2],
        m_HumanWorkPose[3], m_HumanWorkPose[4], nullptr);

    bodyPosition = AvatarVector3(pose.m_RootX.t);
    bodyRotation = AvatarQuaternion(math::normalize(pose.m_RootX.q));
    for (int i = 0; i < kBodyMuscleCount; ++i)
        muscles[i] = pose.m_DoFArray[i];
    for (int i = 0; i < kThumbMuscleCount; ++i)
    {
        muscles[kBodyMuscleCount + i] = pose.m_LeftHandPose.m_DoFArray[i];
        muscles[kBodyMuscleCount + kThumbMuscleCount + i] = pose.m_RightHandPose.m_DoFArray[i];
    }
}

void HumanPoseHandler::SetHumanPose(const Vector3f& bodyPosition, const Quaternionf& bodyRotation, const float* muscles)
{
    if (m_BindingConstant == nullptr || m_AvatarPose == nullptr)
        return;
    for (SkeletonPose* pose : m_HumanWorkPose)
        if (pose == nullptr)
            return;
    const Skeleton* avatarSkeleton = m_AvatarConstant->m_AvatarSkeleton.Get();
    const kelvora::human::Human* human = m_AvatarConstant->m_Human.Get();
    const Skeleton* humanSkeleton = human->m_Skeleton.Get();
    const int root = m_AvatarConstant->m_HumanSkeletonIndexArray[0];

    // Scales keep 1 in their fourth lane: the transform algebra divides by every lane.
    const math::trsX rootX(AvatarFloat4(m_Root->GetPosition(), 0.0f), AvatarFloat4(m_Root->GetRotation()),
        AvatarFloat4(m_Root->GetWorldScaleLossy(), 1.0f));
    kelvora::human::HumanPose in;
    kelvora::human::HumanPose out;
    in.m_RootX.t = AvatarFloat4(bodyPosition, 0.0f);
    in.m_RootX.q = AvatarFloat4(bodyRotation);
    for (int i = 0; i < kBodyMuscleCount; ++i)
        in.m_DoFArray[i] = muscles[i];
    for (int i = 0; i < kThumbMuscleCount; ++i)
    {
        in.m_LeftHandPose.m_DoFArray[i] = muscles[kBodyMuscleCount + i];
        in.m_RightHandPose.m_DoFArray[i] = muscles[kBodyMuscleCount + kThumbMuscleCount + i];
    }

    kelvora::human::RetargetTo(human, &in, nullptr, rootX, &out, m_HumanWorkPose[0], m_HumanWorkPose[1]);
    kelvora::skeleton::SkeletonPoseCopy(m_HumanWorkPose[0], m_HumanWorkPose[1]);
    kelvora::human::TwistSolve(human, m_HumanWorkPose[1], m_HumanWorkPose[2]);

    kelvora::skeleton::SkeletonPoseCopy(m_AvatarConstant->m_AvatarSkeletonPose.Get(), m_AvatarPose);
    m_AvatarPose->m_X[0] = rootX;
    if (root >= 0)
    {
        kelvora::skeleton::SkeletonPoseComputeGlobal(avatarSkeleton, m_AvatarPose, m_AvatarPose, root, 0);
        kelvora::skeleton::SkeletonPoseComputeGlobal(humanSkeleton, m_HumanWorkPose[1], m_HumanWorkPose[1], 1, 1);
        m_HumanWorkPose[1]->m_X[0] = m_AvatarPose->m_X[uint32_t(root)];
        kelvora::skeleton::SkeletonPoseComputeLocal(avatarSkeleton, m_AvatarPose, m_AvatarPose, root, 0);
        kelvora::skeleton::SkeletonPoseComputeLocal(humanSkeleton, m_HumanWorkPose[1], m_HumanWorkPose[1], 1, 1);
        m_HumanWorkPose[1]->m_X[0] = m_AvatarPose->m_X[uint32_t(root)];
    }
    kelvora::skeleton::SkeletonPoseCopy(m_HumanWorkPose[1], m_AvatarPose, m_AvatarConstant->m_HumanSkeletonIndexCount,
        m_AvatarConstant->m_HumanSkeletonIndexArray.Get());
    VeltoEngine::Animation::SetHumanTransformPropertyValues(*m_BindingConstant, *m_AvatarPose, true);
    m_Root->SendTransformChangedToModifiedTransforms();
}
