#pragma once

#include "Modules/Animation/Humanoid/Skeleton.h"
#include "Modules/Animation/Humanoid/TransformX.h"

#include <cstdint>

// One transform per skeleton node: local (each node relative to its parent) or global (relative to
// the root's parent); which one a pose holds is the caller's knowledge.
namespace kelvora
{
namespace skeleton
{
template<typename T>
struct SkeletonPoseT
{
    uint32_t m_Count = 0;
    OffsetPtr<T> m_X;
};
typedef SkeletonPoseT<math::trsX> SkeletonPose;
typedef SkeletonPoseT<math::affineX> SkeletonPoseAffine;

// A pose of every node at the identity; null when memory runs out.
template<typename T>
SkeletonPoseT<T>* CreateSkeletonPose(const Skeleton* skeleton, memory::Allocator& allocator);
template<typename T>
void DestroySkeletonPose(SkeletonPoseT<T>* pose, memory::Allocator& allocator);

// Node i to node i for the nodes both poses have.
void SkeletonPoseCopy(const SkeletonPose* src, SkeletonPose* dst);
void SkeletonPoseCopy(const SkeletonPose* src, SkeletonPoseAffine* dst);
// dst[indexArray[k]] = src[k] for the first count nodes; -1 entries are passed over.
void SkeletonPoseCopy(const SkeletonPose* src, SkeletonPose* dst, uint32_t count, const int32_t* indexArray);
void SkeletonPoseCopy(const SkeletonPose* src, SkeletonPoseAffine* dst, uint32_t count, const int32_t* indexArray);
// Each source node to the first destination node of the same id; others keep their value.
void SkeletonPoseCopy(
    const Skeleton* srcSkeleton, const SkeletonPose* src, const Skeleton* dstSkeleton, SkeletonPose* dst);
void SkeletonPoseCopy(
    const Skeleton* srcSkeleton, const SkeletonPose* src, const Skeleton* dstSkeleton, SkeletonPoseAffine* dst);

// Whole pose: local may be global (in place). A skeleton of 0 nodes converts nothing.
void SkeletonPoseComputeGlobal(const Skeleton* skeleton, const SkeletonPose* local, SkeletonPose* global);
void SkeletonPoseComputeGlobal(const Skeleton* skeleton, const SkeletonPoseAffine* local, SkeletonPoseAffine* global);
// Whole pose: input and output must differ.
void SkeletonPoseComputeLocal(const Skeleton* skeleton, const SkeletonPose* global, SkeletonPose* local);
void SkeletonPoseComputeLocal(const Skeleton* skeleton, const SkeletonPoseAffine* global, SkeletonPoseAffine* local);
// Rotations only; the other fields of the output are left as they were. Either may be in place.
void SkeletonPoseComputeGlobalQ(const Skeleton* skeleton, const SkeletonPose* local, SkeletonPose* global);
void SkeletonPoseComputeLocalQ(const Skeleton* skeleton, const SkeletonPose* global, SkeletonPose* local);

// One chain: the nodes from stopIndex (or the root when stopIndex is not on the way) down to
// index; the node at stopIndex composes with the value its parent already has in the output.
void SkeletonPoseComputeGlobal(
    const Skeleton* skeleton, const SkeletonPose* local, SkeletonPose* global, int index, int stopIndex);
void SkeletonPoseComputeGlobal(
    const Skeleton* skeleton, const SkeletonPoseAffine* local, SkeletonPoseAffine* global, int index, int stopIndex);
void SkeletonPoseComputeGlobalQ(
    const Skeleton* skeleton, const SkeletonPose* local, SkeletonPose* global, int index, int stopIndex);
// One chain, each node before its ancestors, so input and output may be the same pose.
void SkeletonPoseComputeLocal(
    const Skeleton* skeleton, const SkeletonPose* global, SkeletonPose* local, int index, int stopIndex);
void SkeletonPoseComputeLocal(
    const Skeleton* skeleton, const SkeletonPoseAffine* global, SkeletonPoseAffine* local, int index, int stopIndex);
void SkeletonPoseComputeLocalQ(
    const Skeleton* skeleton, const SkeletonPose* global, SkeletonPose* local, int index, int stopIndex);
} // namespace skeleton
} // namespace kelvora
