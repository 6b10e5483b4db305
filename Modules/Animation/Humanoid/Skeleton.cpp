#include "Modules/Animation/Humanoid/Skeleton.h"

namespace kelvora
{
namespace skeleton
{
Skeleton* CreateSkeleton(int nodeCount, int axesCount, memory::Allocator& allocator)
{
    Skeleton* skeleton = allocator.Construct<Skeleton>(4);
    if (skeleton == nullptr)
        return nullptr;
    const uint32_t nodes = nodeCount > 0 ? uint32_t(nodeCount) : 0u;
    const uint32_t axes = axesCount > 0 ? uint32_t(axesCount) : 0u;
    skeleton->m_Count = nodes;
    skeleton->m_AxesCount = axes;
    skeleton->m_Node.Set(allocator.ConstructArray<Node>(nodes, Node(), 4));
    skeleton->m_ID.Set(allocator.ConstructArray<uint32_t>(nodes, 0u, 4));
    skeleton->m_AxesArray.Set(allocator.ConstructArray<math::Axes>(axes, math::Axes(), 8));
    const bool complete = (nodes == 0 || (!skeleton->m_Node.IsNull() && !skeleton->m_ID.IsNull()))
        && (axes == 0 || !skeleton->m_AxesArray.IsNull());
    if (!complete)
    {
        DestroySkeleton(skeleton, allocator);
        return nullptr;
    }
    return skeleton;
}

void DestroySkeleton(Skeleton* skeleton, memory::Allocator& allocator)
{
    if (skeleton == nullptr)
        return;
    allocator.Deallocate(skeleton->m_Node);
    allocator.Deallocate(skeleton->m_ID);
    allocator.Deallocate(skeleton->m_AxesArray);
    allocator.Deallocate(static_cast<void*>(skeleton));
}

SkeletonMask* CreateSkeletonMask(uint32_t count, const SkeletonMaskElement* elements, memory::Allocator& allocator)
{
    SkeletonMask* mask = allocator.Construct<SkeletonMask>(4);
    if (mask == nullptr)
        return nullptr;
    SkeletonMaskElement* data = allocator.ConstructArray<SkeletonMaskElement>(count, SkeletonMaskElement(), 4);
    if (count != 0 && data == nullptr)
    {
        allocator.Deallocate(static_cast<void*>(mask));
        return nullptr;
    }
    for (uint32_t i = 0; i < count; ++i)
        data[i] = elements[i];
    mask->m_Count = count;
    mask->m_Data.Set(data);
    return mask;
}

void DestroySkeletonMask(SkeletonMask* mask, memory::Allocator& allocator)
{
    if (mask == nullptr)
        return;
    allocator.Deallocate(mask->m_Data);
    allocator.Deallocate(static_cast<void*>(mask));
}

void SkeletonCopy(const Skeleton* src, Skeleton* dst)
{
    dst->m_Count = src->m_Count;
    for (uint32_t i = 0; i < src->m_Count; ++i)
    {
        dst->m_Node[i] = src->m_Node[i];
        dst->m_ID[i] = src->m_ID[i];
    }
    dst->m_AxesCount = src->m_AxesCount;
    for (uint32_t i = 0; i < src->m_AxesCount; ++i)
        dst->m_AxesArray[i] = src->m_AxesArray[i];
}

int SkeletonFindNode(const Skeleton* skeleton, uint32_t id)
{
    for (uint32_t i = 0; i < skeleton->m_Count; ++i)
        if (skeleton->m_ID[i] == id)
            return int(i);
    return -1;
}

int SkeletonFindNodeUp(const Skeleton* skeleton, int index, uint32_t id)
{
    for (int node = index; node != -1; node = skeleton->m_Node[node].m_ParentId)
        if (skeleton->m_ID[node] == id)
            return node;
    return -1;
}

void SkeletonBuildIndexArray(int32_t* indexArray, const Skeleton* src, const Skeleton* dst)
{
    for (uint32_t i = 0; i < src->m_Count; ++i)
        indexArray[i] = SkeletonFindNode(dst, src->m_ID[i]);
}

void SkeletonBuildReverseIndexArray(
    int32_t* reverseArray, const int32_t* indexArray, const Skeleton* src, const Skeleton* dst)
{
    for (uint32_t i = 0; i < dst->m_Count; ++i)
        reverseArray[i] = -1;
    for (uint32_t i = 0; i < src->m_Count; ++i)
        if (indexArray[i] != -1)
            reverseArray[indexArray[i]] = int32_t(i);
}

void SkeletonPoseSetDirty(const Skeleton* skeleton, uint32_t* dirty, int index, int stopIndex, uint32_t mask)
{
    const int parent = skeleton->m_Node[index].m_ParentId;
    if (index != stopIndex && parent != -1)
        SkeletonPoseSetDirty(skeleton, dirty, parent, stopIndex, mask);
    dirty[index] |= mask;
}
} // namespace skeleton
} // namespace kelvora
