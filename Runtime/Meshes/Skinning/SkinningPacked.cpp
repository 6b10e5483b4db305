// The packed-vertex skinning path (SkinMeshOptimizedMobile): the built form's kernels
// (BuiltSkinKernels), the general path where they cannot read the record's vertices or where the
// target has neither form.
#include "Runtime/Meshes/Skinning/SkinMeshInfo.h"
#include "Runtime/Meshes/Skinning/SkinningKernels.h"

#include <cstdint>

namespace
{
enum PackedSkinStride
{
    kPackedPositions = 12,
    kPackedPositionsNormals = 24,
    kPackedPositionsNormalsTangents = 40
};

void PrefetchSkinInputs(const SkinMeshInfo& info)
{
    const char* poses = reinterpret_cast<const char*>(info.cachedPose);
    const int poseBytes = info.boneCount * 64 < 4096 ? info.boneCount * 64 : 4096;
    for (int offset = 0; offset < poseBytes; offset += 32)
        __builtin_prefetch(poses + offset);
    const char* vertices = static_cast<const char*>(info.inVertices);
    const int vertexBytes = info.vertexCount * info.inStride < 512 ? info.vertexCount * info.inStride : 512;
    for (int offset = 0; offset < vertexBytes; offset += 32)
        __builtin_prefetch(vertices + offset);
}

template<class Influence>
void RunSkinKernel(const SkinMeshInfo& info, int stride,
    void (*const kernels[3])(const Matrix4x4f*, const void*, const void*, const Influence*, void*))
{
    const int kernel = stride == kPackedPositions ? 0 : stride == kPackedPositionsNormals ? 1 : 2;
    const uint8_t* in = static_cast<const uint8_t*>(info.inVertices);
    kernels[kernel](info.cachedPose, in, in + size_t(info.vertexCount) * stride,
        static_cast<const Influence*>(info.compactSkin), info.outVertices);
}
} // namespace

bool SkinMeshOptimizedMobile(SkinMeshInfo& info)
{
    const SkinKernelTable* kernels = BuiltSkinKernels();
    if (kernels == nullptr || (info.skinTangents && !info.skinNormals))
        return false;
    const int stride = info.skinTangents ? kPackedPositionsNormalsTangents
        : info.skinNormals               ? kPackedPositionsNormals
                                         : kPackedPositions;
    if (info.inStride != stride || info.outStride != stride || (info.skinNormals && info.normalOffset != 12)
        || (info.skinTangents && info.tangentOffset != 24))
        return false;
    if (info.vertexCount <= 0 || info.compactSkin == nullptr || info.cachedPose == nullptr)
        return true;

    PrefetchSkinInputs(info);
    switch (info.bonesPerVertex)
    {
    case 1:
        RunSkinKernel<int>(info, stride, kernels->oneBone);
        break;
    case 2:
        RunSkinKernel<BoneInfluence2>(info, stride, kernels->twoBones);
        break;
    case 4:
        RunSkinKernel<BoneInfluence>(info, stride, kernels->fourBones);
        break;
    default:
        break;
    }
    return true;
}
