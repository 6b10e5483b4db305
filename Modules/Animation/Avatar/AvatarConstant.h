#pragma once

#include "Modules/Animation/Humanoid/Hand.h"
#include "Modules/Animation/Humanoid/Human.h"
#include "Modules/Animation/Humanoid/Skeleton.h"
#include "Modules/Animation/Humanoid/SkeletonPose.h"
#include "Modules/Animation/Humanoid/TransformX.h"
#include "Runtime/Core/Allocator/Kelvora/KelvoraAllocator.h"
#include "Runtime/Serialization/OffsetPtr.h"

#include <cstddef>
#include <cstdint>

// The read-only description of one avatar the runtime evaluates against: its skeleton with the
// reference and default poses, a name id per node, the human model when it is humanoid, the maps
// between the human and avatar skeletons, and the root-motion bone with its own small skeleton.
namespace kelvora
{
namespace animation
{
struct AvatarConstant
{
    OffsetPtr<skeleton::Skeleton> m_AvatarSkeleton;
    OffsetPtr<skeleton::SkeletonPose> m_AvatarSkeletonPose;
    OffsetPtr<skeleton::SkeletonPose> m_DefaultPose;
    uint32_t m_SkeletonNameIDCount = 0;
    OffsetPtr<uint32_t> m_SkeletonNameIDArray;
    OffsetPtr<human::Human> m_Human;
    uint32_t m_HumanSkeletonIndexCount = 0;
    OffsetPtr<int32_t> m_HumanSkeletonIndexArray;
    uint32_t m_HumanSkeletonReverseIndexCount = 0;
    OffsetPtr<int32_t> m_HumanSkeletonReverseIndexArray;
    int32_t m_RootMotionBoneIndex = -1;
    math::trsX m_RootMotionBoneX;
    OffsetPtr<skeleton::Skeleton> m_RootMotionSkeleton;
    OffsetPtr<skeleton::SkeletonPose> m_RootMotionSkeletonPose;
    uint32_t m_RootMotionSkeletonIndexCount = 0;
    OffsetPtr<int32_t> m_RootMotionSkeletonIndexArray;

    bool isHuman() const
    {
        return !m_Human.IsNull() && !m_Human->m_Skeleton.IsNull() && m_Human->m_Skeleton->m_Count > 0;
    }
};

// The stored layouts hold in memory, so a blob read record by record is the blob.
static_assert(sizeof(AvatarConstant) == 112, "the avatar constant's blob layout");
static_assert(offsetof(AvatarConstant, m_RootMotionBoneX) == 48, "the root-motion transform follows its padding");
static_assert(offsetof(AvatarConstant, m_RootMotionSkeleton) == 96, "the root-motion skeleton");
static_assert(sizeof(human::Human) == 408, "the human's blob layout");
static_assert(offsetof(human::Human, m_Scale) == 368, "the human's scale");
static_assert(offsetof(human::Human, m_HasTDoF) == 402, "the human's flags");
static_assert(sizeof(math::Axes) == 88, "the joint axes' blob layout");
static_assert(sizeof(human::Handle) == 56 && sizeof(math::Collider) == 80, "handles and colliders");
static_assert(sizeof(hand::Hand) == 60 && sizeof(skeleton::Skeleton) == 20, "hands and skeletons");

// Points at the given parts (any may be null) and builds the index arrays between them.
AvatarConstant* CreateAvatarConstant(skeleton::Skeleton* avatarSkeleton, skeleton::SkeletonPose* avatarSkeletonPose,
    skeleton::SkeletonPose* defaultPose, human::Human* human, skeleton::Skeleton* rootMotionSkeleton,
    int rootMotionBoneIndex, const math::trsX& rootMotionBoneX, memory::Allocator& allocator);
// Frees the index arrays and the record; the parts stay their creator's.
void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator);
void ClearAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator);

// After an old stored version: a generic avatar's root-motion skeleton (version 1 and below) and a
// human's reverse index array (version 2 and below), made from what the constant holds.
void UpgradeAvatarConstant(AvatarConstant& constant, int storedVersion, memory::Allocator& allocator);
} // namespace animation
} // namespace kelvora
