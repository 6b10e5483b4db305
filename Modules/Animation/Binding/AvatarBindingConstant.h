#pragma once

#include "Modules/Animation/Humanoid/SkeletonPose.h"
#include "Modules/Animation/Runtime/Crc32.h"
#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>

namespace kelvora
{
namespace animation
{
struct AvatarConstant;
}
} // namespace kelvora
namespace Velto
{
class Transform;
}

// Binds the nodes of an avatar skeleton to the live transforms below an Animator's (or a pose
// handler's) root, and moves local values between those transforms and a skeleton pose. Bound
// transforms are raw pointers: each gets a destruction callback that clears its entry, so a bone
// destroyed while bound is simply skipped afterwards.
namespace VeltoEngine
{
namespace Animation
{
// One transform of the hierarchy below a root: the CRC-32 of its path from the root (0 for the root
// itself) and the avatar skeleton node of that path, or -1.
struct BoundTransform
{
    uint32_t pathHash;
    Velto::Transform* transform;
    int skeletonIndex;
};
typedef dynamic_array<BoundTransform> BoundTransforms;

// A transform an optimised hierarchy keeps for scripts: a direct child of the root that follows a
// skeleton node each frame. skeletonIndex is the node of its own name; skeletonIndexForUpdateTransform
// the node it follows (a skinned mesh's root bone when it carries one).
struct ExposedTransform
{
    Velto::Transform* transform;
    int skeletonIndex;
    int skeletonIndexForUpdateTransform;
};

struct AvatarBindingConstant
{
    uint32_t skeletonBonesCount = 0;
    Velto::Transform** skeletonBones = nullptr;
    // 3 (position and rotation) once a bone is bound, else 0.
    uint8_t transformChangedMask = 0;
    int rootGameObjectInstanceID = 0;
    // Only for an optimised hierarchy.
    uint32_t exposedTransformCount = 0;
    ExposedTransform* exposedTransforms = nullptr;
    // The local values the bound bones had when bound; null for a skeleton without nodes.
    kelvora::skeleton::SkeletonPose* skeletonPose = nullptr;
};

// Appends transform and its subtree in pre-order. crc is the running path state of transform (fresh
// for the root). The skeleton index comes from the skeleton's node ids (path hashes) when
// useSkeletonIds is set, else from the avatar's list of node name ids.
void GenerateTransformBindingMapRecursive(Velto::Transform& transform, const kelvora::crc32& crc, BoundTransforms& map,
    const kelvora::animation::AvatarConstant* avatar, bool useSkeletonIds);
// The first entry of the map with the hash, or with the skeleton node; -1 when none.
int FindTransformBindingIndexByBindingHash(const BoundTransforms& map, uint32_t pathHash);
int FindTransformBindingIndexBySkeletonIndex(const BoundTransforms& map, int skeletonIndex);
// The first position of id in the avatar's name-id list, or -1.
int SkeletonFindNodeIndexByNameID(const kelvora::animation::AvatarConstant* avatar, uint32_t id);

// A human avatar binds its human bones and their ancestors up to the skeleton root; a generic one
// binds nothing (its transforms are driven as generic bindings). Null when memory runs out.
AvatarBindingConstant* CreateAvatarBindingConstant(
    Velto::Transform& root, const kelvora::animation::AvatarConstant* avatar, kelvora::memory::Allocator& allocator);
// For a hierarchy optimised into a flat list: no bones, only the exposed transforms (the root's
// direct children that name a skeleton node or carry a skinned mesh rooted at one). Null when
// memory runs out.
AvatarBindingConstant* CreateAvatarBindingConstantOpt(
    Velto::Transform& root, const kelvora::animation::AvatarConstant* avatar, kelvora::memory::Allocator& allocator);
// Null is ignored.
void DestroyAvatarBindingConstant(AvatarBindingConstant* constant, kelvora::memory::Allocator& allocator);

// Each bound bone's local position (w 0) and rotation into its node of the pose; scales are kept.
void GetHumanTransformPropertyValues(const AvatarBindingConstant& constant, kelvora::skeleton::SkeletonPose& pose);
// Each bound bone (from node 1 when skipRoot) takes its node's translation and normalised rotation;
// the transforms are marked changed, and the caller sends the notifications.
void SetHumanTransformPropertyValues(
    const AvatarBindingConstant& constant, const kelvora::skeleton::SkeletonPose& pose, bool skipRoot);
} // namespace Animation
} // namespace VeltoEngine
