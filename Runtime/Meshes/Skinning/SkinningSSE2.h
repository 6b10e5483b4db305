#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Meshes/Mesh/MeshSkinningData.h"

// Skinning kernels for packed vertices: position (12 bytes), then normal (12), then tangent (16,
// its w copied), in and out alike. Each skins [inVertices, inEnd) with one skin record a vertex:
// a bone index, a BoneInfluence2 or a BoneInfluence. Poses are 16-byte aligned.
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
#undef VELTO_DECLARE_SKIN_KERNEL
