// The one place that picks the packed skinning kernels of the form Form.h chose for the build.
#include "Runtime/Meshes/Skinning/SkinningKernels.h"

#include "Runtime/Core/Math/Simd/Form.h"

const SkinKernelTable* BuiltSkinKernels()
{
#if VELTO_SIMD_SSE2
    static const SkinKernelTable kKernels = {
        { SkinVertices_NoNormals_SSE2, SkinVertices_SSE2, SkinVertices_Tangents_SSE2 },
        { SkinVertices2Bones_NoNormals_SSE2, SkinVertices2Bones_SSE2, SkinVertices2Bones_Tangents_SSE2 },
        { SkinVertices4Bones_NoNormals_SSE2, SkinVertices4Bones_SSE2, SkinVertices4Bones_Tangents_SSE2 },
    };
    return &kKernels;
#elif VELTO_SIMD_NEON
    static const SkinKernelTable kKernels = {
        { SkinVertices_NoNormals_NEON, SkinVertices_NEON, SkinVertices_Tangents_NEON },
        { SkinVertices2Bones_NoNormals_NEON, SkinVertices2Bones_NEON, SkinVertices2Bones_Tangents_NEON },
        { SkinVertices4Bones_NoNormals_NEON, SkinVertices4Bones_NEON, SkinVertices4Bones_Tangents_NEON },
    };
    return &kKernels;
#else
    return nullptr;
#endif
}
