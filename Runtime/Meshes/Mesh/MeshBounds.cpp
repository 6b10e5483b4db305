// Bounds and normals recomputed from the vertices, and clearing a mesh.
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Processing/MeshNormals.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"

namespace
{
AABB BoxOf(const MinMaxAABB& box)
{
    if (!box.IsValid())
        return AABB::zero;
    AABB result;
    result.m_Center = (box.m_Min + box.m_Max) * 0.5f;
    result.m_Extent = (box.m_Max - box.m_Min) * 0.5f;
    return result;
}
} // namespace

AABB Mesh::CalculateSubMeshBounds(int subMesh) const
{
    MinMaxAABB box;
    const StrideIterator<Vector3f> positions = GetVertexBegin();
    const uint16_t* indices = GetSubMeshBuffer16(subMesh);
    const uint32_t count = GetSubMeshIndexCountInBuffer(subMesh);
    for (uint32_t i = 0; i < count && !positions.IsNull(); ++i)
        if (indices[i] < GetVertexCount())
            box.Encapsulate(positions[indices[i]]);
    return BoxOf(box);
}

void Mesh::RecalculateSubmeshBounds(int subMesh)
{
    if (subMesh < 0 || subMesh >= GetSubMeshCount())
        return;
    UnshareMeshData();
    m_Geometry->subMeshes[static_cast<uint32_t>(subMesh)].localAABB = CalculateSubMeshBounds(subMesh);
    NotifyObjectUsers(kDidModifyBounds);
    m_IntermediateUsers.Notify(IntermediateUsers::kBoundsChanged);
}

void Mesh::RecalculateBounds()
{
    UnshareMeshData();
    MinMaxAABB box;
    const StrideIterator<Vector3f> positions = GetVertexBegin();
    const unsigned vertexCount = positions.IsNull() ? 0 : GetVertexCount();
    for (unsigned v = 0; v < vertexCount; ++v)
        box.Encapsulate(positions[static_cast<int>(v)]);
    for (const BlendShapeVertex& moved : m_Shapes.vertices)
        if (moved.index < vertexCount)
            box.Encapsulate(positions[static_cast<int>(moved.index)] + moved.vertex);
    m_LocalAABB = BoxOf(box);
    for (int s = 0; s < GetSubMeshCount(); ++s)
        m_Geometry->subMeshes[static_cast<uint32_t>(s)].localAABB = CalculateSubMeshBounds(s);
    NotifyObjectUsers(kDidModifyBounds);
    m_IntermediateUsers.Notify(IntermediateUsers::kBoundsChanged);
}

void Mesh::RecalculateNormals()
{
    UnshareMeshData();
    if (GetVertexCount() != 0)
    {
        const unsigned channels = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal);
        ResizeVertices(GetVertexCount(), GetAvailableChannels() | channels, channels,
            VertexLayouts::kVertexChannelsDefault, CalculateStreamsLayout());
        dynamic_array<uint32_t> triangles(kMemTempAlloc);
        GetTriangles(triangles);
        CalculateNormals(GetVertexBegin(), triangles.data(), GetVertexCount(),
            static_cast<unsigned>(triangles.size() / 3), GetNormalBegin());
    }
    SetChannelsDirty(1u << kShaderChannelNormal, false);
}

void Mesh::Clear(bool keepVertexLayout)
{
    UnshareMeshData();
    const unsigned channels = GetAvailableChannels();
    MeshGeometryData& geometry = *m_Geometry;
    geometry.subMeshes.clear();
    geometry.subMeshes.push_back(SubMesh());
    ClearBlendShapes(m_Shapes);
    geometry.indexBuffer.clear();
    if (GetVertexCount() != 0)
    {
        if (keepVertexLayout)
            geometry.vertexData.Resize(
                0, 0, 0, geometry.vertexData.GetStreamsLayout(), geometry.vertexData.GetChannelsLayout());
        else
        {
            VertexData empty;
            geometry.vertexData.Swap(empty);
            m_StateFlags |= kVertexBuffersDirty;
        }
    }
    geometry.skinning.skin.clear();
    m_StateFlags &= ~kColorsInDeviceOrder;
    ClearSkinCache();
    SetChannelsDirty(channels, true);
}
