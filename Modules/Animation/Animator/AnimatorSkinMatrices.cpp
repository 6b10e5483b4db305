#include "Modules/Animation/Animator/AnimatorSkinMatrices.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Meshes/Mesh/MeshGeometryData.h"
#include "Runtime/Meshes/Skinning/CalculateSkinMatricesTask.h"

#include <cmath>

using math::_float4;
using math::affineX;

namespace
{
AnimatorGlobalPoseGetter s_PoseGetter = nullptr;
AnimatorGlobalPoseRelease s_PoseRelease = nullptr;

const float kDegenerateDeterminant = 1e-6f;
const float kDegenerateLength = 1e-6f;

_float4 Cross3(const _float4& a, const _float4& b)
{
    return _float4(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f);
}

float Dot3(const _float4& a, const _float4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

_float4 Scaled(const _float4& v, float s)
{
    return _float4(v.x * s, v.y * s, v.z * s, 0.0f);
}

void WriteMatrix(const affineX& m, Matrix4x4f& out)
{
    const _float4* columns[4] = { &m.c0, &m.c1, &m.c2, &m.t };
    for (int c = 0; c < 4; ++c)
    {
        out.Get(0, c) = columns[c]->x;
        out.Get(1, c) = columns[c]->y;
        out.Get(2, c) = columns[c]->z;
        out.Get(3, c) = c == 3 ? 1.0f : 0.0f;
    }
}

affineX AffineFromMatrix(const Matrix4x4f& m)
{
    affineX x;
    x.c0 = _float4(m.Get(0, 0), m.Get(1, 0), m.Get(2, 0), 0.0f);
    x.c1 = _float4(m.Get(0, 1), m.Get(1, 1), m.Get(2, 1), 0.0f);
    x.c2 = _float4(m.Get(0, 2), m.Get(1, 2), m.Get(2, 2), 0.0f);
    x.t = _float4(m.Get(0, 3), m.Get(1, 3), m.Get(2, 3), 0.0f);
    return x;
}
} // namespace

affineX AnimatorSkinRootInverse(const affineX& root)
{
    // The first two columns of the inverse 3x3 part are the cofactor rows over the determinant.
    const _float4 r0 = Cross3(root.c1, root.c2);
    const float determinant = Dot3(root.c0, r0);
    _float4 a(1.0f, 0.0f, 0.0f, 0.0f);
    _float4 b(0.0f, 1.0f, 0.0f, 0.0f);
    if (std::fabs(determinant) >= kDegenerateDeterminant)
    {
        const float inverse = 1.0f / determinant;
        const _float4 r1 = Cross3(root.c2, root.c0);
        const _float4 r2 = Cross3(root.c0, root.c1);
        // Column j of the inverse holds element j of each cofactor row.
        a = _float4(r0.x * inverse, r1.x * inverse, r2.x * inverse, 0.0f);
        b = _float4(r0.y * inverse, r1.y * inverse, r2.y * inverse, 0.0f);
    }
    // Gram-Schmidt: the rotation closest to the inverse, without its scale and shear.
    const float aa = Dot3(a, a);
    b = b - Scaled(a, aa > 0.0f ? Dot3(a, b) / aa : 0.0f);
    const float lengthA = std::sqrt(aa);
    const float lengthB = std::sqrt(Dot3(b, b));
    affineX inverse;
    if (lengthA > kDegenerateLength && lengthB > kDegenerateLength)
    {
        inverse.c0 = Scaled(a, 1.0f / lengthA);
        inverse.c1 = Scaled(b, 1.0f / lengthB);
    }
    inverse.c2 = Cross3(inverse.c0, inverse.c1);
    const _float4 rotated = Scaled(inverse.c0, root.t.x) + Scaled(inverse.c1, root.t.y) + Scaled(inverse.c2, root.t.z);
    inverse.t = Scaled(rotated, -1.0f);
    return inverse;
}

void CalculateAnimatorSkinMatrices(const affineX* globalPose, uint32_t poseCount, const CalculateSkinMatricesTask& task,
    const Matrix4x4f* bindPoses, Matrix4x4f* out)
{
    const affineX identity;
    const affineX rootInverse
        = task.m_RootBoneIndex < poseCount ? AnimatorSkinRootInverse(globalPose[task.m_RootBoneIndex]) : identity;
    for (uint32_t i = 0; i < task.m_BoneCount; ++i)
    {
        const uint16_t node = task.m_BoneIndices != nullptr ? task.m_BoneIndices[i] : uint16_t(0xFFFF);
        if (globalPose == nullptr || node >= poseCount)
        {
            WriteMatrix(identity, out[i]);
            continue;
        }
        const affineX& bone = globalPose[node];
        if (task.m_OutputGlobalPose)
            WriteMatrix(bone, out[i]);
        else if (bindPoses == nullptr)
            WriteMatrix(math::affineMul(rootInverse, bone), out[i]);
        else
            WriteMatrix(math::affineMul(math::affineMul(rootInverse, bone), AffineFromMatrix(bindPoses[i])), out[i]);
    }
}

void SetAnimatorGlobalPoseSource(AnimatorGlobalPoseGetter getter, AnimatorGlobalPoseRelease release)
{
    s_PoseGetter = getter;
    s_PoseRelease = release;
}

void DoCalculateAnimatorSkinMatrices(CalculateSkinMatricesTask* task)
{
    if (task == nullptr)
        return;
    uint32_t count = 0;
    void* toFree = nullptr;
    const affineX* pose = nullptr;
    if (s_PoseGetter != nullptr && task->m_Animator != nullptr)
        pose = s_PoseGetter(*task->m_Animator, count, toFree);
    // The bind poses live in the mesh data the renderer shares with the task.
    const MeshGeometryData* geometry = static_cast<const MeshGeometryData*>(task->m_SharedMeshData);
    const Matrix4x4f* bindPoses = geometry != nullptr && geometry->skinning.bindPose.size() >= task->m_BoneCount
        ? geometry->skinning.bindPose.data()
        : nullptr;
    if (task->m_OutMatrices != nullptr)
        CalculateAnimatorSkinMatrices(pose, count, *task, bindPoses, task->m_OutMatrices);
    if (toFree != nullptr && s_PoseRelease != nullptr)
        s_PoseRelease(toFree);
    if (task->m_SharedMeshData != nullptr)
        task->m_SharedMeshData->Release();
    VELTO_DELETE(task, kMemTempJobAlloc);
}
