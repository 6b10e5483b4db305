#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Meshes/Mesh/BlendShapes.h"
#include "Runtime/Meshes/Skinning/SkinMeshInfo.h"

#include <cstring>

namespace
{
void SkinWithBones(SkinMeshInfo& info)
{
    if (!SkinMeshOptimizedMobile(info))
        SkinMeshMathLib(info);
}
} // namespace

void DeformSkinnedMesh(SkinMeshInfo& info)
{
    if (info.fence.IsSet())
        SyncFence(info.fence);
    if (info.outVertices == nullptr || info.vertexCount <= 0)
        return;

    const bool hasBones = info.boneCount > 0 && info.compactSkin != nullptr;
    const bool hasBlendShapes = info.blendshapeCount > 0 && info.blendshapes != nullptr;
    const size_t inputBytes = size_t(info.vertexCount) * size_t(info.inStride);
    if (!hasBones && !hasBlendShapes)
    {
        memcpy(info.outVertices, info.inVertices, inputBytes);
        if (info.cachedPose != nullptr)
            TransformPoints3x3(info.cachedPose[0], static_cast<const Vector3f*>(info.inVertices), size_t(info.inStride),
                static_cast<Vector3f*>(info.outVertices), size_t(info.outStride), info.vertexCount);
        return;
    }

    void* blended = nullptr;
    if (hasBlendShapes)
    {
        blended = VELTO_MALLOC_ALIGNED(kMemTempAlloc, inputBytes, 16);
        BlendShapeTarget target;
        target.inputVertices = info.inVertices;
        target.inputStride = info.inStride;
        target.vertexCount = info.vertexCount;
        target.normalOffset = info.normalOffset;
        target.tangentOffset = info.tangentOffset;
        target.skinNormals = info.skinNormals;
        target.skinTangents = info.skinTangents;
        target.weights = info.blendshapeWeights;
        target.blendShapeCount = info.blendshapeCount;
        target.blendShapes = info.blendshapes;
        ApplyBlendShapes(target, blended);
    }

    if (hasBones)
    {
        const void* original = info.inVertices;
        if (blended != nullptr)
            info.inVertices = blended;
        SkinWithBones(info);
        info.inVertices = original;
    }
    else
        memcpy(info.outVertices, blended, inputBytes);

    if (blended != nullptr)
        VELTO_FREE(kMemTempAlloc, blended);
}

void DeformSkinnedMeshJob(void* userData)
{
    SkinMeshInfo* info = static_cast<SkinMeshInfo*>(userData);
    if (info->outputOverride != nullptr)
        info->outVertices = info->outputOverride;
    DeformSkinnedMesh(*info);
    if (info->freeAfterJob)
        SkinMeshInfo::Deallocate(info);
}
