#include "Modules/Animation/Avatar/AvatarConstant.h"

namespace kelvora
{
namespace animation
{
namespace
{
int32_t* AllocateAvatarIndexArray(uint32_t count, memory::Allocator& allocator)
{
    return allocator.ConstructArray<int32_t>(count, 0, 4);
}

uint32_t NodeCount(const skeleton::Skeleton* skeleton)
{
    return skeleton != nullptr ? skeleton->m_Count : 0;
}
} // namespace

AvatarConstant* CreateAvatarConstant(skeleton::Skeleton* avatarSkeleton, skeleton::SkeletonPose* avatarSkeletonPose,
    skeleton::SkeletonPose* defaultPose, human::Human* human, skeleton::Skeleton* rootMotionSkeleton,
    int rootMotionBoneIndex, const math::trsX& rootMotionBoneX, memory::Allocator& allocator)
{
    AvatarConstant* constant = allocator.Construct<AvatarConstant>(8);
    if (constant == nullptr)
        return nullptr;
    constant->m_AvatarSkeleton.Set(avatarSkeleton);
    constant->m_AvatarSkeletonPose.Set(avatarSkeletonPose);
    constant->m_DefaultPose.Set(defaultPose);
    constant->m_Human.Set(human);
    constant->m_RootMotionSkeleton.Set(rootMotionSkeleton);
    constant->m_RootMotionBoneIndex = rootMotionBoneIndex;
    constant->m_RootMotionBoneX = rootMotionBoneX;
    if (human != nullptr && !human->m_Skeleton.IsNull())
    {
        const uint32_t humanNodes = human->m_Skeleton->m_Count;
        int32_t* indices = AllocateAvatarIndexArray(humanNodes, allocator);
        if (indices != nullptr)
        {
            skeleton::SkeletonBuildIndexArray(indices, human->m_Skeleton.Get(), avatarSkeleton);
            constant->m_HumanSkeletonIndexCount = humanNodes;
            constant->m_HumanSkeletonIndexArray.Set(indices);
        }
        const uint32_t avatarNodes = NodeCount(avatarSkeleton);
        int32_t* reverse = AllocateAvatarIndexArray(avatarNodes, allocator);
        if (reverse != nullptr && indices != nullptr)
        {
            skeleton::SkeletonBuildReverseIndexArray(reverse, indices, human->m_Skeleton.Get(), avatarSkeleton);
            constant->m_HumanSkeletonReverseIndexCount = avatarNodes;
            constant->m_HumanSkeletonReverseIndexArray.Set(reverse);
        }
    }
    else if (rootMotionBoneIndex != -1 && rootMotionSkeleton != nullptr)
    {
        const uint32_t nodes = rootMotionSkeleton->m_Count;
        int32_t* indices = AllocateAvatarIndexArray(nodes, allocator);
        if (indices != nullptr)
        {
            skeleton::SkeletonBuildIndexArray(indices, rootMotionSkeleton, avatarSkeleton);
            constant->m_RootMotionSkeletonIndexCount = nodes;
            constant->m_RootMotionSkeletonIndexArray.Set(indices);
        }
    }
    return constant;
}

void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    allocator.Deallocate(constant->m_HumanSkeletonIndexArray);
    allocator.Deallocate(constant->m_HumanSkeletonReverseIndexArray);
    allocator.Deallocate(constant->m_RootMotionSkeletonIndexArray);
    allocator.Deallocate(constant);
}

void ClearAvatarConstant(AvatarConstant*, memory::Allocator&) { }

void UpgradeAvatarConstant(AvatarConstant& constant, int storedVersion, memory::Allocator& allocator)
{
    skeleton::Skeleton* avatarSkeleton = constant.m_AvatarSkeleton.Get();
    if (storedVersion <= 1 && constant.m_RootMotionBoneIndex != -1 && avatarSkeleton != nullptr)
    {
        skeleton::Skeleton* copy
            = skeleton::CreateSkeleton(int(avatarSkeleton->m_Count), int(avatarSkeleton->m_AxesCount), allocator);
        if (copy != nullptr)
        {
            skeleton::SkeletonCopy(avatarSkeleton, copy);
            constant.m_RootMotionSkeleton.Set(copy);
            if (!constant.m_AvatarSkeletonPose.IsNull())
            {
                skeleton::SkeletonPose* pose = skeleton::CreateSkeletonPose<math::trsX>(copy, allocator);
                if (pose != nullptr)
                {
                    skeleton::SkeletonPoseCopy(constant.m_AvatarSkeletonPose.Get(), pose);
                    constant.m_RootMotionSkeletonPose.Set(pose);
                }
            }
            int32_t* identity = AllocateAvatarIndexArray(copy->m_Count, allocator);
            for (uint32_t i = 0; identity != nullptr && i < copy->m_Count; ++i)
                identity[i] = int32_t(i);
            constant.m_RootMotionSkeletonIndexArray.Set(identity);
            constant.m_RootMotionSkeletonIndexCount = identity != nullptr ? copy->m_Count : 0;
        }
    }
    if (storedVersion <= 2 && constant.isHuman() && avatarSkeleton != nullptr
        && constant.m_HumanSkeletonIndexCount == constant.m_Human->m_Skeleton->m_Count)
    {
        int32_t* reverse = AllocateAvatarIndexArray(avatarSkeleton->m_Count, allocator);
        if (reverse != nullptr)
        {
            skeleton::SkeletonBuildReverseIndexArray(
                reverse, constant.m_HumanSkeletonIndexArray.Get(), constant.m_Human->m_Skeleton.Get(), avatarSkeleton);
            constant.m_HumanSkeletonReverseIndexArray.Set(reverse);
            constant.m_HumanSkeletonReverseIndexCount = avatarSkeleton->m_Count;
        }
    }
}

} // namespace animation
} // namespace kelvora
