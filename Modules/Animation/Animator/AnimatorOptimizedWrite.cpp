#include "Modules/Animation/Animator/Animator.h"

#include "Modules/Animation/Avatar/AvatarEvaluation.h"
#include "Modules/Animation/Binding/AnimatorGenericBindings.h"
#include "Modules/Animation/Binding/AvatarBindingConstant.h"
#include "Modules/Animation/Runtime/ClipValues.h"

// An Animator whose hierarchy was optimised keeps its skeleton pose itself: the write step turns
// the evaluated values into the global pose of every skeleton node, which skinned meshes skin from
// and the exposed transforms follow.
namespace optanim = kelvora::animation;
namespace optsk = kelvora::skeleton;

namespace
{
// The node's default local transform with the values the animation drives in its place.
math::trsX OptimizedNodeLocal(
    const math::trsX& defaults, const optanim::SkeletonTQSMap* map, uint32_t node, const kelvora::ValueArray& values)
{
    math::trsX x = defaults;
    if (map == nullptr)
        return x;
    const optanim::SkeletonTQSMap& slots = map[node];
    if (slots.m_TIndex >= 0 && uint32_t(slots.m_TIndex) < values.m_PositionCount)
        x.t = values.m_PositionValues[slots.m_TIndex];
    if (slots.m_QIndex >= 0 && uint32_t(slots.m_QIndex) < values.m_QuaternionCount)
        x.q = math::normalize(values.m_QuaternionValues[slots.m_QIndex]); // as the bones would store it
    if (slots.m_SIndex >= 0 && uint32_t(slots.m_SIndex) < values.m_ScaleCount)
        x.s = values.m_ScaleValues[slots.m_SIndex];
    return x;
}

bool IsOptimizedHumanNode(const optanim::AvatarConstant& avatar, uint32_t node)
{
    return avatar.isHuman() && node < avatar.m_HumanSkeletonReverseIndexCount
        && avatar.m_HumanSkeletonReverseIndexArray[node] != -1;
}

const math::trsX& OptimizedDefaultNode(const optanim::AvatarConstant& avatar, uint32_t node)
{
    static const math::trsX s_Identity;
    const optsk::SkeletonPose* pose
        = avatar.m_AvatarSkeletonPose.IsNull() ? nullptr : avatar.m_AvatarSkeletonPose.Get();
    return pose != nullptr && node < pose->m_Count ? pose->m_X[node] : s_Identity;
}
} // namespace

void Animator::SetHasTransformHierarchy(bool has)
{
    if (has == m_HasTransformHierarchy)
        return;
    m_HasTransformHierarchy = has;
    ClearObject();
}

void Animator::WriteOptimizedSkeleton()
{
    AvatarDataSet& set = m_AvatarDataSet;
    const optanim::AvatarConstant& avatar = *set.m_AvatarConstant;
    optsk::SkeletonPoseAffine* pose = set.m_AvatarOutput->m_SkeletonPoseAffineOutput;
    if (avatar.m_AvatarSkeleton.IsNull() || avatar.m_AvatarSkeleton->m_Count == 0 || pose == nullptr)
        return;
    const optsk::Skeleton& skeleton = *avatar.m_AvatarSkeleton;
    const VeltoEngine::Animation::AnimatorGenericBindingConstant& generic = *m_BindingsDataSet.m_GenericBindingConstant;
    const optanim::ControllerBindingConstant& binding = *generic.controllerBindingConstant;
    const optanim::SkeletonTQSMap* map
        = binding.m_SkeletonValueIndexCount >= skeleton.m_Count ? binding.m_SkeletonValueIndexMap : nullptr;
    const kelvora::ValueArray& values = *set.m_AvatarOutput->m_DynamicValuesOutput;
    const uint32_t count = skeleton.m_Count < pose->m_Count ? skeleton.m_Count : pose->m_Count;

    // The human nodes already hold the retargeted pose; the others take the generic values.
    math::affineX* nodes = pose->m_X.Get();
    for (uint32_t node = 1; node < count; ++node)
        if (!IsOptimizedHumanNode(avatar, node))
            math::convert(OptimizedNodeLocal(OptimizedDefaultNode(avatar, node), map, node, values), nodes[node]);
    if (!avatar.isHuman())
        math::convert(set.m_AvatarMemory->m_AvatarX, nodes[0]);
    optsk::SkeletonPoseComputeGlobal(&skeleton, pose, pose);
    VeltoEngine::Animation::SetExposedSkeletonTransforms(generic, *pose, *set.m_AvatarBindingConstant);
    set.m_AvatarMemory->m_SkeletonPoseOutputReady = 1;
}

const optsk::SkeletonPoseAffine* Animator::GetGlobalSpaceSkeletonPose(optsk::SkeletonPoseAffine** toFree) const
{
    *toFree = nullptr;
    const AvatarDataSet& set = m_AvatarDataSet;
    if (!set.m_IsInitialized || set.m_AvatarOutput->m_SkeletonPoseAffineOutput == nullptr)
        return nullptr;
    if (set.m_AvatarMemory->m_SkeletonPoseOutputReady)
        return set.m_AvatarOutput->m_SkeletonPoseAffineOutput;

    // Nothing written yet this frame: the default pose under the Animator's root.
    const optanim::AvatarConstant& avatar = *set.m_AvatarConstant;
    const optsk::Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    kelvora::memory::KelvoraAllocator allocator(kMemTempAlloc);
    optsk::SkeletonPoseAffine* pose = optsk::CreateSkeletonPose<math::affineX>(skeleton, allocator);
    if (pose == nullptr)
        return nullptr;
    math::affineX* nodes = pose->m_X.Get();
    for (uint32_t node = 1; node < pose->m_Count; ++node)
        math::convert(OptimizedDefaultNode(avatar, node), nodes[node]);
    if (pose->m_Count != 0)
        math::convert(set.m_AvatarMemory->m_AvatarX, nodes[0]);
    optsk::SkeletonPoseComputeGlobal(skeleton, pose, pose);
    *toFree = pose;
    return pose;
}

void Animator::FreeGlobalSpaceSkeletonPose(optsk::SkeletonPoseAffine* pose)
{
    kelvora::memory::KelvoraAllocator allocator(kMemTempAlloc);
    optsk::DestroySkeletonPose(pose, allocator);
}
