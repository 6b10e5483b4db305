#include "Runtime/Meshes/Skinning/SkinMeshInfo.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(SkinMeshInfoTest, TheRecordBlockHoldsAlignedPosesAndWeights)
{
    SkinMeshInfo* info = SkinMeshInfo::Allocate(0, 0);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(info) % 64);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(info->cachedPose) % 64);
    EXPECT_TRUE(info->freeAfterJob);
    EXPECT_EQ(nullptr, info->outVertices);
    EXPECT_FALSE(info->fence.IsSet());
    // At least one pose slot even without bones.
    info->cachedPose[0].SetIdentity();
    SkinMeshInfo::Deallocate(info);

    info = SkinMeshInfo::Allocate(3, 2);
    EXPECT_EQ(
        reinterpret_cast<uint8_t*>(info->cachedPose) + 3 * 64, reinterpret_cast<uint8_t*>(info->blendshapeWeights));
    info->blendshapeWeights[1] = 1.0f;
    SkinMeshInfo::Deallocate(info);
    SkinMeshInfo::Deallocate(nullptr);
}

TEST(SkinMeshInfoTest, TheJobWritesToTheOverrideAndFreesTheRecord)
{
    SkinMeshInfo* info = SkinMeshInfo::Allocate(1, 0);
    info->cachedPose[0].SetTranslate(Vector3f(0, 1, 0));
    static const int kBone = 0;
    const float in[3] = { 1, 2, 3 };
    float out[3] = {}, redirected[3] = {};
    info->bonesPerVertex = 1;
    info->compactSkin = &kBone;
    info->inVertices = in;
    info->outVertices = out;
    info->inStride = info->outStride = 12;
    info->vertexCount = 1;
    info->outputOverride = redirected;
    DeformSkinnedMeshJob(info);
    EXPECT_EQ(3.0f, redirected[1]);
    EXPECT_EQ(0.0f, out[1]);
}
