#pragma once

#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/Meshes/Mesh/MeshSkinningData.h"
#include "Runtime/Meshes/Mesh/SubMesh.h"
#include "Runtime/Meshes/Mesh/VertexData.h"

// A mesh's geometry as jobs and the render thread read it: one reference-counted record that the
// mesh copies before every change while anyone else holds it.
class MeshGeometryData : public SharedMeshData
{
public:
    MeshGeometryData();
    // A full copy (vertex layout kept) for copy on write.
    explicit MeshGeometryData(const MeshGeometryData& source);

    VertexData vertexData;
    // 16-bit indices in native byte order.
    dynamic_array<uint8_t> indexBuffer { kMemVertexData };
    dynamic_array<SubMesh> subMeshes { kMemGeometry };
    MeshSkinningData skinning;

    uint32_t GetIndexCount() const { return indexBuffer.size() / 2; }
    const uint16_t* GetIndices() const { return reinterpret_cast<const uint16_t*>(indexBuffer.data()); }
    uint16_t* GetIndices() { return reinterpret_cast<uint16_t*>(indexBuffer.data()); }
};
