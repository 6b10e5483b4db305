#pragma once

#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Math/Matrix4x4.h"

class BlendShapeData;
class GfxBuffer;
class ThreadSharedObject;

// One skinning job: where the vertices come from and go, their layout, the skin in the format of
// bonesPerVertex (bone indices, BoneInfluence2 or BoneInfluence) and the pose matrices and
// blend-shape weights that live in the same block as the record.
struct SkinMeshInfo
{
    // When set, the job writes here instead of outVertices.
    void* outputOverride;
    void* reserved[3];

    int bonesPerVertex;
    const void* compactSkin;
    int boneCount;

    const void* inVertices;
    void* outVertices;
    int inStride;
    int outStride;
    int normalOffset;
    int tangentOffset;
    bool skinNormals;
    bool skinTangents;
    int vertexCount;

    Matrix4x4f* cachedPose;
    float* blendshapeWeights;
    int blendshapeCount;
    const BlendShapeData* blendshapes;

    // Completes the job that fills the pose matrices.
    JobFence fence;
    // The job frees the record when done.
    bool freeAfterJob;
    bool gpuSkinning;
    GfxBuffer* gpuSkinSource;
    // Kept alive for the job, released with the record.
    ThreadSharedObject* sharedData;

    // One 64-byte aligned block under "TempJobAlloc": the record, rounded up to 64 bytes, then at
    // least one pose matrix and the weights.
    static SkinMeshInfo* Allocate(int boneCount, int blendShapeCount);
    // Waits for the fence, releases the shared data and frees the block; null does nothing.
    static void Deallocate(SkinMeshInfo* info);

private:
    SkinMeshInfo();
};

// Blend shapes, then bones: writes outVertices (or copies them through when there is neither).
void DeformSkinnedMesh(SkinMeshInfo& info);
// The job form: honours the output override and frees the record when it asks for it.
void DeformSkinnedMeshJob(void* info);

// The packed-layout vector path: false when the record is not of positions (12 bytes), with
// normals (24) or with tangents too (40), in and out, so that the general path takes it.
bool SkinMeshOptimizedMobile(SkinMeshInfo& info);
// The general path for any layout up to 48 bytes a vertex; a larger stride is refused with an
// error and the output left as it was.
bool SkinMeshMathLib(SkinMeshInfo& info);
