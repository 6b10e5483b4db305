#pragma once

#include "Modules/Animation/Humanoid/Axes.h"
#include "Runtime/Core/Allocator/Kelvora/KelvoraAllocator.h"
#include "Runtime/Serialization/OffsetPtr.h"

#include <cstdint>

// A skeleton: a flat array of nodes in which every parent precedes its children and node 0, the
// only node without a parent, is the root. Each node carries the name hash of its transform path
// and may carry joint axes.
namespace kelvora
{
namespace skeleton
{
struct Node
{
    int32_t m_ParentId = -1;
    int32_t m_AxesId = -1;
};

struct Skeleton
{
    uint32_t m_Count = 0;
    OffsetPtr<Node> m_Node;
    OffsetPtr<uint32_t> m_ID;
    uint32_t m_AxesCount = 0;
    OffsetPtr<math::Axes> m_AxesArray;
};

struct SkeletonMaskElement
{
    uint32_t m_PathHash = 0;
    float m_Weight = 0.0f;
};

struct SkeletonMask
{
    uint32_t m_Count = 0;
    OffsetPtr<SkeletonMaskElement> m_Data;
};

// Nodes start without parent or axes, ids at 0 and axes at their defaults; null when memory
// runs out (nothing is left allocated then).
Skeleton* CreateSkeleton(int nodeCount, int axesCount, memory::Allocator& allocator);
void DestroySkeleton(Skeleton* skeleton, memory::Allocator& allocator);

SkeletonMask* CreateSkeletonMask(uint32_t count, const SkeletonMaskElement* elements, memory::Allocator& allocator);
void DestroySkeletonMask(SkeletonMask* mask, memory::Allocator& allocator);

// Copies nodes, ids and axes into the arrays dst already has, which must be at least as large.
void SkeletonCopy(const Skeleton* src, Skeleton* dst);

// The lowest node index with the id, or -1.
int SkeletonFindNode(const Skeleton* skeleton, uint32_t id);
// The first node with the id on the way from node index up to the root, or -1.
int SkeletonFindNodeUp(const Skeleton* skeleton, int index, uint32_t id);
// indexArray[i] = the node of dst with the id of source node i, or -1.
void SkeletonBuildIndexArray(int32_t* indexArray, const Skeleton* src, const Skeleton* dst);
// reverseArray (one per node of dst) = the source node mapped onto it, -1 for none; the later
// source node wins when two map onto one.
void SkeletonBuildReverseIndexArray(
    int32_t* reverseArray, const int32_t* indexArray, const Skeleton* src, const Skeleton* dst);

// ORs mask into the node and its ancestors up to stopIndex (or the root when stopIndex is not on
// the way), ancestors first.
void SkeletonPoseSetDirty(const Skeleton* skeleton, uint32_t* dirty, int index, int stopIndex, uint32_t mask);
} // namespace skeleton
} // namespace kelvora
