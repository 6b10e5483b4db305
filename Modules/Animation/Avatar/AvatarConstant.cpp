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

bool SkeletonIsSound(const skeleton::Skeleton* skeleton)
{
    if (skeleton == nullptr)
        return true;
    if (skeleton->m_Count != 0 && (skeleton->m_Node.IsNull() || skeleton->m_ID.IsNull()))
        return false;
    for (uint32_t i = 0; i < skeleton->m_Count; ++i)
    {
        const skeleton::Node& node = skeleton->m_Node[i];
        // Every parent precedes its node; node 0 alone has none.
        if (i == 0 ? node.m_ParentId != -1 : (node.m_ParentId < 0 || uint32_t(node.m_ParentId) >= i))
            return false;
        if (node.m_AxesId < -1 || (node.m_AxesId >= 0 && uint32_t(node.m_AxesId) >= skeleton->m_AxesCount))
            return false;
    }
    return true;
}

bool PoseFits(const skeleton::SkeletonPose* pose, const skeleton::Skeleton* skeleton)
{
    return pose == nullptr || skeleton == nullptr || pose->m_Count == 0 || pose->m_Count >= skeleton->m_Count;
}

bool IndicesFit(const int32_t* indices, uint32_t count, uint32_t bound)
{
    for (uint32_t i = 0; i < count; ++i)
        if (indices[i] < -1 || (indices[i] >= 0 && uint32_t(indices[i]) >= bound))
            return false;
    return true;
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

bool IsAvatarConstantSound(const AvatarConstant& constant)
{
    const skeleton::Skeleton* avatarSkeleton = constant.m_AvatarSkeleton.Get();
    const uint32_t avatarNodes = NodeCount(avatarSkeleton);
    if (!SkeletonIsSound(avatarSkeleton) || !SkeletonIsSound(constant.m_RootMotionSkeleton.Get()))
        return false;
    if (!PoseFits(constant.m_AvatarSkeletonPose.Get(), avatarSkeleton)
        || !PoseFits(constant.m_DefaultPose.Get(), avatarSkeleton)
        || !PoseFits(constant.m_RootMotionSkeletonPose.Get(), constant.m_RootMotionSkeleton.Get()))
        return false;
    if (constant.m_RootMotionBoneIndex < -1
        || (constant.m_RootMotionBoneIndex >= 0 && uint32_t(constant.m_RootMotionBoneIndex) >= avatarNodes))
        return false;
    if (!IndicesFit(constant.m_RootMotionSkeletonIndexArray.Get(), constant.m_RootMotionSkeletonIndexCount, avatarNodes)
        || !IndicesFit(constant.m_HumanSkeletonIndexArray.Get(), constant.m_HumanSkeletonIndexCount, avatarNodes))
        return false;
    const human::Human* human = constant.m_Human.Get();
    if (human == nullptr)
        return true;
    const skeleton::Skeleton* humanSkeleton = human->m_Skeleton.Get();
    const uint32_t humanNodes = NodeCount(humanSkeleton);
    if (!SkeletonIsSound(humanSkeleton) || !PoseFits(human->m_SkeletonPose.Get(), humanSkeleton))
        return false;
    if (!IndicesFit(
            constant.m_HumanSkeletonReverseIndexArray.Get(), constant.m_HumanSkeletonReverseIndexCount, humanNodes))
        return false;
    if (!IndicesFit(human->m_HumanBoneIndex, human::kLastBone, humanNodes)
        || !IndicesFit(human->m_ColliderIndex, human::kLastBone, human->m_ColliderCount))
        return false;
    for (const hand::Hand* hand : { human->m_LeftHand.Get(), human->m_RightHand.Get() })
        if (hand != nullptr && !IndicesFit(hand->m_HandBoneIndex, hand::kLastBone, humanNodes))
            return false;
    for (uint32_t i = 0; i < human->m_HandlesCount; ++i)
    {
        const int32_t parent = human->m_Handles[i].m_ParentHumanIndex;
        if (parent < -1 || (parent >= 0 && uint32_t(parent) >= humanNodes))
            return false;
    }
    return true;
}
} // namespace animation
} // namespace kelvora
