#include "Modules/Animation/Humanoid/SkeletonPose.h"

namespace kelvora
{
namespace skeleton
{
namespace
{
// The two transform kinds behind one set of pose walks.
inline math::trsX PoseCompose(const math::trsX& parent, const math::trsX& local)
{
    return math::xformMul(parent, local);
}
inline math::affineX PoseCompose(const math::affineX& parent, const math::affineX& local)
{
    return math::affineMul(parent, local);
}
inline math::trsX PoseInverseCompose(const math::trsX& parent, const math::trsX& global)
{
    return math::xformInvMul(parent, global);
}
inline math::affineX PoseInverseCompose(const math::affineX& parent, const math::affineX& global)
{
    return math::affineInvMul(parent, global);
}
inline void PoseStore(const math::trsX& x, math::trsX& out)
{
    out = x;
}
inline void PoseStore(const math::trsX& x, math::affineX& out)
{
    math::convert(x, out);
}

template<typename T>
void PoseComputeGlobalAll(const Skeleton* skeleton, const SkeletonPoseT<T>* local, SkeletonPoseT<T>* global)
{
    if (skeleton->m_Count == 0)
        return;
    const Node* nodes = skeleton->m_Node.Get();
    const T* in = local->m_X.Get();
    T* out = global->m_X.Get();
    out[0] = in[0];
    for (uint32_t i = 1; i < skeleton->m_Count; ++i)
        out[i] = PoseCompose(out[nodes[i].m_ParentId], in[i]);
}

template<typename T>
void PoseComputeLocalAll(const Skeleton* skeleton, const SkeletonPoseT<T>* global, SkeletonPoseT<T>* local)
{
    if (skeleton->m_Count == 0)
        return;
    const Node* nodes = skeleton->m_Node.Get();
    const T* in = global->m_X.Get();
    T* out = local->m_X.Get();
    for (uint32_t i = 1; i < skeleton->m_Count; ++i)
        out[i] = PoseInverseCompose(in[nodes[i].m_ParentId], in[i]);
    out[0] = in[0];
}

template<typename T>
void PoseComputeGlobalChain(
    const Skeleton* skeleton, const SkeletonPoseT<T>* local, SkeletonPoseT<T>* global, int index, int stopIndex)
{
    const int parent = skeleton->m_Node[index].m_ParentId;
    if (parent == -1)
    {
        global->m_X[index] = local->m_X[index];
        return;
    }
    if (index != stopIndex)
        PoseComputeGlobalChain(skeleton, local, global, parent, stopIndex);
    global->m_X[index] = PoseCompose(global->m_X[parent], local->m_X[index]);
}

template<typename T>
void PoseComputeLocalChain(
    const Skeleton* skeleton, const SkeletonPoseT<T>* global, SkeletonPoseT<T>* local, int index, int stopIndex)
{
    const int parent = skeleton->m_Node[index].m_ParentId;
    if (parent == -1)
    {
        local->m_X[index] = global->m_X[index];
        return;
    }
    local->m_X[index] = PoseInverseCompose(global->m_X[parent], global->m_X[index]);
    if (index != stopIndex)
        PoseComputeLocalChain(skeleton, global, local, parent, stopIndex);
}

template<typename T>
void PoseCopyPrefix(const SkeletonPose* src, SkeletonPoseT<T>* dst)
{
    const uint32_t count = src->m_Count < dst->m_Count ? src->m_Count : dst->m_Count;
    for (uint32_t i = 0; i < count; ++i)
        PoseStore(src->m_X[i], dst->m_X[i]);
}

template<typename T>
void PoseCopyIndexed(const SkeletonPose* src, SkeletonPoseT<T>* dst, uint32_t count, const int32_t* indexArray)
{
    for (uint32_t k = 0; k < count; ++k)
        if (indexArray[k] != -1)
            PoseStore(src->m_X[k], dst->m_X[indexArray[k]]);
}

template<typename T>
void PoseCopyMatching(
    const Skeleton* srcSkeleton, const SkeletonPose* src, const Skeleton* dstSkeleton, SkeletonPoseT<T>* dst)
{
    for (uint32_t i = 0; i < srcSkeleton->m_Count; ++i)
    {
        const int j = SkeletonFindNode(dstSkeleton, srcSkeleton->m_ID[i]);
        if (j != -1)
            PoseStore(src->m_X[i], dst->m_X[j]);
    }
}

math::_float4 PoseRotationCompose(const math::_float4& parent, const math::_float4& local)
{
    return math::normalize(math::quatMul(parent, local));
}
math::_float4 PoseRotationInverseCompose(const math::_float4& parent, const math::_float4& global)
{
    return math::normalize(math::quatMul(math::quatConj(parent), global));
}
} // namespace

template<typename T>
SkeletonPoseT<T>* CreateSkeletonPose(const Skeleton* skeleton, memory::Allocator& allocator)
{
    SkeletonPoseT<T>* pose = allocator.Construct<SkeletonPoseT<T>>(4);
    if (pose == nullptr)
        return nullptr;
    T* transforms = allocator.ConstructArray<T>(skeleton->m_Count, T(), 8);
    if (skeleton->m_Count != 0 && transforms == nullptr)
    {
        allocator.Deallocate(pose);
        return nullptr;
    }
    pose->m_Count = skeleton->m_Count;
    pose->m_X.Set(transforms);
    return pose;
}

template<typename T>
void DestroySkeletonPose(SkeletonPoseT<T>* pose, memory::Allocator& allocator)
{
    if (pose == nullptr)
        return;
    allocator.Deallocate(pose->m_X);
    allocator.Deallocate(pose);
}

template SkeletonPose* CreateSkeletonPose<math::trsX>(const Skeleton*, memory::Allocator&);
template SkeletonPoseAffine* CreateSkeletonPose<math::affineX>(const Skeleton*, memory::Allocator&);
template void DestroySkeletonPose<math::trsX>(SkeletonPose*, memory::Allocator&);
template void DestroySkeletonPose<math::affineX>(SkeletonPoseAffine*, memory::Allocator&);

void SkeletonPoseCopy(const SkeletonPose* src, SkeletonPose* dst)
{
    PoseCopyPrefix(src, dst);
}
void SkeletonPoseCopy(const SkeletonPose* src, SkeletonPoseAffine* dst)
{
    PoseCopyPrefix(src, dst);
}
void SkeletonPoseCopy(const SkeletonPose* src, SkeletonPose* dst, uint32_t count, const int32_t* indexArray)
{
    PoseCopyIndexed(src, dst, count, indexArray);
}
void SkeletonPoseCopy(const SkeletonPose* src, SkeletonPoseAffine* dst, uint32_t count, const int32_t* indexArray)
{
    PoseCopyIndexed(src, dst, count, indexArray);
}
void SkeletonPoseCopy(
    const Skeleton* srcSkeleton, const SkeletonPose* src, const Skeleton* dstSkeleton, SkeletonPose* dst)
{
    PoseCopyMatching(srcSkeleton, src, dstSkeleton, dst);
}
void SkeletonPoseCopy(
    const Skeleton* srcSkeleton, const SkeletonPose* src, const Skeleton* dstSkeleton, SkeletonPoseAffine* dst)
{
    PoseCopyMatching(srcSkeleton, src, dstSkeleton, dst);
}

void SkeletonPoseComputeGlobal(const Skeleton* skeleton, const SkeletonPose* local, SkeletonPose* global)
{
    PoseComputeGlobalAll(skeleton, local, global);
}
void SkeletonPoseComputeGlobal(const Skeleton* skeleton, const SkeletonPoseAffine* local, SkeletonPoseAffine* global)
{
    PoseComputeGlobalAll(skeleton, local, global);
}
void SkeletonPoseComputeLocal(const Skeleton* skeleton, const SkeletonPose* global, SkeletonPose* local)
{
    PoseComputeLocalAll(skeleton, global, local);
}
void SkeletonPoseComputeLocal(const Skeleton* skeleton, const SkeletonPoseAffine* global, SkeletonPoseAffine* local)
{
    PoseComputeLocalAll(skeleton, global, local);
}

void SkeletonPoseComputeGlobalQ(const Skeleton* skeleton, const SkeletonPose* local, SkeletonPose* global)
{
    if (skeleton->m_Count == 0)
        return;
    const Node* nodes = skeleton->m_Node.Get();
    global->m_X[0].q = local->m_X[0].q;
    for (uint32_t i = 1; i < skeleton->m_Count; ++i)
        global->m_X[i].q = PoseRotationCompose(global->m_X[nodes[i].m_ParentId].q, local->m_X[i].q);
}

void SkeletonPoseComputeLocalQ(const Skeleton* skeleton, const SkeletonPose* global, SkeletonPose* local)
{
    if (skeleton->m_Count == 0)
        return;
    const Node* nodes = skeleton->m_Node.Get();
    for (uint32_t i = skeleton->m_Count - 1; i >= 1; --i)
        local->m_X[i].q = PoseRotationInverseCompose(global->m_X[nodes[i].m_ParentId].q, global->m_X[i].q);
    local->m_X[0].q = global->m_X[0].q;
}

void SkeletonPoseComputeGlobal(
    const Skeleton* skeleton, const SkeletonPose* local, SkeletonPose* global, int index, int stopIndex)
{
    PoseComputeGlobalChain(skeleton, local, global, index, stopIndex);
}
void SkeletonPoseComputeGlobal(
    const Skeleton* skeleton, const SkeletonPoseAffine* local, SkeletonPoseAffine* global, int index, int stopIndex)
{
    PoseComputeGlobalChain(skeleton, local, global, index, stopIndex);
}
void SkeletonPoseComputeLocal(
    const Skeleton* skeleton, const SkeletonPose* global, SkeletonPose* local, int index, int stopIndex)
{
    PoseComputeLocalChain(skeleton, global, local, index, stopIndex);
}
void SkeletonPoseComputeLocal(
    const Skeleton* skeleton, const SkeletonPoseAffine* global, SkeletonPoseAffine* local, int index, int stopIndex)
{
    PoseComputeLocalChain(skeleton, global, local, index, stopIndex);
}

void SkeletonPoseComputeGlobalQ(
    const Skeleton* skeleton, const SkeletonPose* local, SkeletonPose* global, int index, int stopIndex)
{
    const int parent = skeleton->m_Node[index].m_ParentId;
    if (parent == -1)
    {
        global->m_X[index].q = local->m_X[index].q;
        return;
    }
    if (index != stopIndex)
        SkeletonPoseComputeGlobalQ(skeleton, local, global, parent, stopIndex);
    global->m_X[index].q = PoseRotationCompose(global->m_X[parent].q, local->m_X[index].q);
}

void SkeletonPoseComputeLocalQ(
    const Skeleton* skeleton, const SkeletonPose* global, SkeletonPose* local, int index, int stopIndex)
{
    const int parent = skeleton->m_Node[index].m_ParentId;
    if (parent == -1)
    {
        local->m_X[index].q = global->m_X[index].q;
        return;
    }
    local->m_X[index].q = PoseRotationInverseCompose(global->m_X[parent].q, global->m_X[index].q);
    if (index != stopIndex)
        SkeletonPoseComputeLocalQ(skeleton, global, local, parent, stopIndex);
}
} // namespace skeleton
} // namespace kelvora
