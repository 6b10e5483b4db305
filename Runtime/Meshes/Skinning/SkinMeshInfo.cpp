#include "Runtime/Meshes/Skinning/SkinMeshInfo.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"

#include <cstring>
#include <new>

namespace
{
const size_t kSkinMeshInfoAlignment = 64;

size_t SkinMeshInfoHeaderSize()
{
    return (sizeof(SkinMeshInfo) + kSkinMeshInfoAlignment - 1) & ~(kSkinMeshInfoAlignment - 1);
}
} // namespace

SkinMeshInfo::SkinMeshInfo()
{
    memset(static_cast<void*>(this), 0, sizeof(*this));
    fence = JobFence();
    freeAfterJob = true;
}

SkinMeshInfo* SkinMeshInfo::Allocate(int boneCount, int blendShapeCount)
{
    const size_t poseSlots = boneCount > 0 ? size_t(boneCount) : 1;
    const size_t weights = blendShapeCount > 0 ? size_t(blendShapeCount) : 0;
    const size_t header = SkinMeshInfoHeaderSize();
    const size_t bytes = header + poseSlots * sizeof(Matrix4x4f) + weights * sizeof(float);
    uint8_t* block = static_cast<uint8_t*>(VELTO_MALLOC_ALIGNED(kMemTempJobAlloc, bytes, kSkinMeshInfoAlignment));
    memset(block, 0, header);
    SkinMeshInfo* info = new (block) SkinMeshInfo();
    info->cachedPose = reinterpret_cast<Matrix4x4f*>(block + header);
    info->blendshapeWeights = reinterpret_cast<float*>(block + header + poseSlots * sizeof(Matrix4x4f));
    info->boneCount = boneCount;
    info->blendshapeCount = blendShapeCount;
    return info;
}

void SkinMeshInfo::Deallocate(SkinMeshInfo* info)
{
    if (info == nullptr)
        return;
    if (info->fence.IsSet())
        SyncFence(info->fence);
    if (info->sharedData != nullptr)
        info->sharedData->Release();
    info->~SkinMeshInfo();
    VELTO_FREE(kMemTempJobAlloc, info);
}
