#include "Runtime/Meshes/Mesh/MeshGeometryData.h"

MeshGeometryData::MeshGeometryData()
{
    subMeshes.push_back(SubMesh());
}

MeshGeometryData::MeshGeometryData(const MeshGeometryData& source)
    : vertexData(source.vertexData, source.vertexData.GetChannelMask())
    , indexBuffer(source.indexBuffer)
    , subMeshes(source.subMeshes)
    , skinning(source.skinning)
{
}
