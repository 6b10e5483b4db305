#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"

#include <cstdint>

class Mesh;

// One mesh placed into a combined mesh.
struct CombineInstance
{
    Mesh* mesh = nullptr;
    // Same vertex count as mesh; its channels, where present, replace the mesh's.
    Mesh* additionalStreamsMesh = nullptr;
    int subMeshIndex = 0;
    Matrix4x4f transform = Matrix4x4f::identity;
    // (scale x, scale y, offset x, offset y) of texture set 1, and of set 2 for realtime lightmaps.
    Vector4f lightmapScaleOffset = Vector4f(1, 1, 0, 0);
    Vector4f realtimeLightmapScaleOffset = Vector4f(1, 1, 0, 0);
    // The first vertex of this input in the combined mesh, when the caller places them.
    uint32_t vertexOffset = 0;
};

typedef dynamic_array<CombineInstance> CombineInstances;

// Combined meshes are drawn with 16-bit indices.
const unsigned kMaxCombinedVertexCount = 65536;

// Checks the inputs (null, the target itself, bad sub-mesh, no access, no vertices) and combines
// the rest into target with one sub-mesh per input or all merged into one. False when nothing was
// combined; the target is then unchanged.
bool CombineMeshes(const CombineInstances& inputs, Mesh& target, bool mergeSubMeshes, bool useMatrices);

// The two halves static batching runs directly; unusable inputs are skipped silently. Both refuse
// (with an error, target unchanged) more vertices than 16-bit indices address.
bool CombineMeshVerticesForStaticBatching(
    const CombineInstances& inputs, const char* name, Mesh& target, bool useMatrices);
bool CombineMeshIndicesForStaticBatching(
    const CombineInstances& inputs, Mesh& target, bool mergeSubMeshes, bool useVertexOffsets);

// Appends the input's sub-mesh to out as triangles, offset by its vertex offset or the running
// one (which then grows by its vertex count), reversed under a mirroring transform. Returns the
// number of indices appended.
unsigned ExtractMeshIndices(dynamic_array<uint32_t>& scratch, const CombineInstance& input, bool useVertexOffset,
    uint32_t& runningVertexOffset, dynamic_array<uint16_t>& out);
