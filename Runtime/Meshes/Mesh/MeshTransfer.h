#pragma once

// The mesh's serialized form (version 8), included by Mesh.h.
#include "Runtime/Meshes/Mesh/CompressedMesh.h"
#include "Runtime/Serialization/TransferFlags.h"

namespace MeshTransferDetail
{
// The type-checked reader may find a field absent; the streamed ones always read it.
template<class TransferFunction>
bool DidReadField(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsSafeBinaryRead())
        return transfer.DidReadLastProperty();
    else
        return true;
}
} // namespace MeshTransferDetail

template<class TransferFunction>
void Mesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(8);
    UnshareMeshData();
    const bool colorsInDeviceOrder = (m_StateFlags & kColorsInDeviceOrder) != 0;
    if (colorsInDeviceOrder)
        UnswizzleVertexColors(true);

    MeshGeometryData& geometry = *m_Geometry;
    transfer.Transfer(geometry.subMeshes, "m_SubMeshes");
    transfer.Transfer(m_Shapes, "m_Shapes");
    transfer.Transfer(geometry.skinning.bindPose, "m_BindPose");
    transfer.Transfer(m_BoneNameHashes, "m_BoneNameHashes");
    transfer.Transfer(m_RootBoneNameHash, "m_RootBoneNameHash");
    transfer.Transfer(m_MeshCompression, "m_MeshCompression");
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Transfer(m_KeepVertices, "m_KeepVertices");
    transfer.Transfer(m_KeepIndices, "m_KeepIndices");
    transfer.Align();

    // The in-memory object copy keeps exact vertices; files carry the compressed form.
    const bool compressed
        = m_MeshCompression != 0 && (transfer.GetFlags() & kDontReadObjectsFromDiskBeforeWriting) == 0;
    if (compressed)
    {
        dynamic_array<uint8_t> indices(kMemTempAlloc);
        dynamic_array<BoneInfluence> skin(kMemTempAlloc);
        VertexData vertices;
        transfer.Transfer(indices, "m_IndexBuffer");
        transfer.Align();
        transfer.Transfer(skin, "m_Skin");
        transfer.Transfer(vertices, "m_VertexData");
        CompressedMesh packed;
        if (transfer.IsWriting())
            packed.Compress(*this, CompressedMesh::GetQuality(m_MeshCompression));
        transfer.Align();
        transfer.Transfer(packed, "m_CompressedMesh");
        if (transfer.IsReading() && MeshTransferDetail::DidReadField(transfer))
            packed.Decompress(*this);
    }
    else
    {
        TransferVertexStreams(transfer);
        CompressedMesh empty;
        transfer.Align();
        transfer.Transfer(empty, "m_CompressedMesh");
    }
    if (colorsInDeviceOrder)
        SwizzleVertexColorsIfNeeded(true);

    transfer.Transfer(m_LocalAABB, "m_LocalAABB");
    transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags");
    m_CollisionMesh.Transfer(transfer);
    if (transfer.IsReading())
    {
        m_CachedBonesAABB.clear();
        m_MaxBoneIndex = -1;
        m_StateFlags |= kVertexBuffersDirty | kIndexBufferDirty;
    }
}

template<class TransferFunction>
void Mesh::TransferVertexStreams(TransferFunction& transfer)
{
    MeshGeometryData& geometry = *m_Geometry;
    const bool swap = transfer.ConvertEndianess();
    if (transfer.IsWriting() && swap)
    {
        // Files of the other byte order hold indices and vertices in that order.
        MeshGeometryData swapped(geometry);
        for (uint32_t i = 0; i < swapped.GetIndexCount(); ++i)
            swapped.GetIndices()[i]
                = static_cast<uint16_t>((swapped.GetIndices()[i] >> 8) | (swapped.GetIndices()[i] << 8));
        swapped.vertexData.SwapEndianess();
        transfer.Transfer(swapped.indexBuffer, "m_IndexBuffer");
        transfer.Align();
        transfer.Transfer(swapped.skinning.skin, "m_Skin");
        transfer.Transfer(swapped.vertexData, "m_VertexData");
        return;
    }
    transfer.Transfer(geometry.indexBuffer, "m_IndexBuffer");
    transfer.Align();
    if (transfer.IsReading() && swap)
        SwapIndexBytes();
    transfer.Transfer(geometry.skinning.skin, "m_Skin");
    if (transfer.IsVersionSmallerOrEqual(5))
    {
        TransferVertexArraysOfVersion5(transfer);
        return;
    }
    transfer.Transfer(geometry.vertexData, "m_VertexData");
    if (transfer.IsReading() && swap)
        geometry.vertexData.SwapEndianess();
}

template<class TransferFunction>
void Mesh::TransferVertexArraysOfVersion5(TransferFunction& transfer)
{
    dynamic_array<Vector3f> vertices(kMemTempAlloc);
    dynamic_array<Vector2f> uv(kMemTempAlloc);
    dynamic_array<Vector2f> uv1(kMemTempAlloc);
    dynamic_array<Vector4f> tangents(kMemTempAlloc);
    dynamic_array<Vector3f> normals(kMemTempAlloc);
    dynamic_array<ColorRGBA32> colors(kMemTempAlloc);
    transfer.Transfer(vertices, "m_Vertices");
    transfer.Transfer(uv, "m_UV");
    transfer.Transfer(uv1, "m_UV1");
    transfer.Transfer(tangents, "m_Tangents");
    transfer.Transfer(normals, "m_Normals");
    transfer.Transfer(colors, "m_Colors");
    ApplyVersion5Arrays(vertices, uv, uv1, tangents, normals, colors);
}
