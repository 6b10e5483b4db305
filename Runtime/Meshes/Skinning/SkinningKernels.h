#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Meshes/Mesh/MeshSkinningData.h"

// Skinning kernels for packed vertices: position (12 bytes), then normal (12), then
// tangent (16, its w copied), in and out alike, so strides of 12, 24 or 40 bytes. Each skins
// [inVertices, inEnd) with one skin record a vertex: a bone index, a BoneInfluence2 or a
// BoneInfluence. Poses are 16-byte aligned. Every kernel writes the bytes the general path's
// per-vertex math (SkinningMath.h) gives. A form's kernels exist in the build for that processor
// only (Form.h): the SSE2 ones on x86-64, the NEON ones on ARM.
#define VELTO_DECLARE_SKIN_KERNEL(name, Influence)                                                                     \
    void name(const Matrix4x4f* poses, const void* inVertices, const void* inEnd, const Influence* skin, void* out);
VELTO_DECLARE_SKIN_KERNEL(SkinVertices_NoNormals_SSE2, int)
VELTO_DECLARE_SKIN_KERNEL(SkinVertices_SSE2, int)
VELTO_DECLARE_SKIN_KERNEL(SkinVertices_Tangents_SSE2, int)
VELTO_DECLARE_SKIN_KERNEL(SkinVertices2Bones_NoNormals_SSE2, BoneInfluence2)
VELTO_DECLARE_SKIN_KERNEL(SkinVertices2Bones_SSE2, BoneInfluence2)
VELTO_DECLARE_SKIN_KERNEL(SkinVertices2Bones_Tangents_SSE2, BoneInfluence2)
VELTO_DECLARE_SKIN_KERNEL(SkinVertices4Bones_NoNormals_SSE2, BoneInfluence)
VELTO_DECLARE_SKIN_KERNEL(SkinVertices4Bones_SSE2, BoneInfluence)
VELTO_DECLARE_SKIN_KERNEL(SkinVertices4Bones_Tangents_SSE2, BoneInfluence)
// The NEON forms, _s_SkinVertices*_NEON.
VELTO_DECLARE_SKIN_KERNEL(SkinVertices_NoNormals_NEON, int)
VELTO_DECLARE_SKIN_KERNEL(SkinVertices_NEON, int)
VELTO_DECLARE_SKIN_KERNEL(SkinVertices_Tangents_NEON, int)
VELTO_DECLARE_SKIN_KERNEL(SkinVertices2Bones_NoNormals_NEON, BoneInfluence2)
VELTO_DECLARE_SKIN_KERNEL(SkinVertices2Bones_NEON, BoneInfluence2)
VELTO_DECLARE_SKIN_KERNEL(SkinVertices2Bones_Tangents_NEON, BoneInfluence2)
VELTO_DECLARE_SKIN_KERNEL(SkinVertices4Bones_NoNormals_NEON, BoneInfluence)
VELTO_DECLARE_SKIN_KERNEL(SkinVertices4Bones_NEON, BoneInfluence)
VELTO_DECLARE_SKIN_KERNEL(SkinVertices4Bones_Tangents_NEON, BoneInfluence)
#undef VELTO_DECLARE_SKIN_KERNEL

// The built form's nine kernels, each table indexed by channels: positions; positions and normals;
// positions, normals and tangents. Null in the plain form, which skins by the general path.
struct SkinKernelTable
{
    void (*oneBone[3])(const Matrix4x4f*, const void*, const void*, const int*, void*);
    void (*twoBones[3])(const Matrix4x4f*, const void*, const void*, const BoneInfluence2*, void*);
    void (*fourBones[3])(const Matrix4x4f*, const void*, const void*, const BoneInfluence*, void*);
};
const SkinKernelTable* BuiltSkinKernels();
