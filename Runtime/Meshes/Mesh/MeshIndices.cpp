// A mesh's sub-meshes and indices: setting them and reading them back as lists or triangles.
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Mesh/TriangleLists.h"

#include <cstring>

namespace
{
uint32_t IndexAt(const void* indices, unsigned i, bool sixteenBit)
{
    return sixteenBit ? static_cast<const uint16_t*>(indices)[i] : static_cast<const uint32_t*>(indices)[i];
}
} // namespace

void Mesh::UpdateSubMeshVertexRange(int index)
{
    SubMesh& subMesh = m_Geometry->subMeshes[static_cast<uint32_t>(index)];
    const uint16_t* indices = GetSubMeshBuffer16(index);
    const uint32_t count = GetSubMeshIndexCountInBuffer(index);
    if (count == 0)
    {
        subMesh.firstVertex = 0;
        subMesh.vertexCount = 0;
        return;
    }
    uint32_t lowest = 0xFFFF, highest = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        lowest = std::min<uint32_t>(lowest, indices[i]);
        highest = std::max<uint32_t>(highest, indices[i]);
    }
    subMesh.firstVertex = lowest;
    subMesh.vertexCount = highest - lowest + 1;
}

void Mesh::SetSubMeshCount(unsigned count, bool recalculateBounds)
{
    UnshareMeshData();
    MeshGeometryData& geometry = *m_Geometry;
    const unsigned current = geometry.subMeshes.size();
    if (count == current)
        return;
    if (count == 0)
    {
        geometry.indexBuffer.clear();
        geometry.subMeshes.clear();
    }
    else if (count < current)
    {
        const uint32_t cut = std::min(geometry.subMeshes[count].firstByte, geometry.indexBuffer.size());
        geometry.indexBuffer.resize_uninitialized(cut);
        geometry.subMeshes.resize_uninitialized(count);
    }
    else
    {
        SubMesh added;
        added.firstByte = geometry.indexBuffer.size();
        geometry.subMeshes.resize_initialized(count, added);
        if (recalculateBounds)
            RecalculateBounds();
    }
    SetChannelsDirty(0, true);
}

bool Mesh::SetIndices(const uint16_t* indices, unsigned count, int subMesh, int topology)
{
    return SetIndicesComplex(indices, count, subMesh, topology, kIndices16Bit | kRebuildCollisionTriangles);
}

bool Mesh::SetIndices(const uint32_t* indices, unsigned count, int subMesh, int topology)
{
    return SetIndicesComplex(indices, count, subMesh, topology, kRebuildCollisionTriangles);
}

bool Mesh::SetIndicesComplex(const void* indices, unsigned count, int subMesh, int topology, int options)
{
    UnshareMeshData();
    const bool onlySize = (options & kOnlySizeIndexRange) != 0;
    const bool sixteenBit = (options & kIndices16Bit) != 0;
    const int instance = GetInstanceID();
    if (indices == nullptr && count > 0 && !onlySize)
    {
        DebugStringToFile(
            "failed setting triangles. triangles is NULL", 0, __FILE__, __LINE__, kLogModeScriptingError, instance);
        return false;
    }
    if (subMesh < 0 || subMesh >= GetSubMeshCount())
    {
        DebugStringToFile("Failed setting triangles. Submesh index is out of bounds.", 0, __FILE__, __LINE__,
            kLogModeScriptingError, instance);
        return false;
    }
    // Drawing indexes the device's tables by the topology: a value outside them would be read
    // past their end.
    if (topology < 0 || topology >= kPrimitiveTypeCount)
    {
        DebugStringToFileFormatted(kLogModeScriptingError, __FILE__, __LINE__, instance,
            "Failed setting triangles. Topology %d is not a mesh topology (0 to %d).", topology,
            static_cast<int>(kPrimitiveTypeCount) - 1);
        return false;
    }
    if (topology == kPrimitiveTriangles && count % 3 != 0)
    {
        DebugStringToFile("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.",
            0, __FILE__, __LINE__, kLogModeScriptingError, instance);
        return false;
    }
    if (!onlySize)
    {
        for (unsigned i = 0; i < count; ++i)
        {
            if (IndexAt(indices, i, sixteenBit) >= GetVertexCount())
            {
                DebugStringToFileFormatted(kLogModeScriptingError, __FILE__, __LINE__, instance,
                    "Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: %d, "
                    "VertexCount: %d",
                    static_cast<int>(count), static_cast<int>(GetVertexCount()));
                return false;
            }
        }
    }

    // The sub-mesh's range grows or shrinks in place; later sub-meshes follow it.
    MeshGeometryData& geometry = *m_Geometry;
    SubMesh& target = geometry.subMeshes[static_cast<uint32_t>(subMesh)];
    const uint32_t first = std::min(target.firstByte, geometry.indexBuffer.size());
    const uint32_t oldBytes = std::min(target.indexCount * 2, geometry.indexBuffer.size() - first);
    const uint32_t newBytes = count * 2;
    if (newBytes > oldBytes)
    {
        const dynamic_array<uint8_t> zeros(newBytes - oldBytes, 0, kMemTempAlloc);
        geometry.indexBuffer.insert(geometry.indexBuffer.begin() + first + oldBytes, zeros.begin(), zeros.end());
    }
    else if (newBytes < oldBytes)
        geometry.indexBuffer.erase(
            geometry.indexBuffer.begin() + first, geometry.indexBuffer.begin() + first + (oldBytes - newBytes));
    target.topology = topology;
    target.indexCount = count;
    for (uint32_t s = static_cast<uint32_t>(subMesh) + 1; s < geometry.subMeshes.size(); ++s)
        geometry.subMeshes[s].firstByte
            = geometry.subMeshes[s - 1].firstByte + 2 * geometry.subMeshes[s - 1].indexCount;
    if (!onlySize)
    {
        uint16_t* out = reinterpret_cast<uint16_t*>(geometry.indexBuffer.data() + first);
        for (unsigned i = 0; i < count; ++i)
            out[i] = static_cast<uint16_t>(IndexAt(indices, i, sixteenBit));
    }
    if ((options & kSubMeshSpansMesh) != 0)
    {
        target.firstVertex = 0;
        target.vertexCount = GetVertexCount();
        target.localAABB = m_LocalAABB;
    }
    else
    {
        UpdateSubMeshVertexRange(subMesh);
        if ((options & kDontRecalculateSubMeshBounds) == 0)
            RecalculateSubmeshBounds(subMesh);
    }
    if ((options & kRebuildCollisionTriangles) != 0)
        m_CollisionMesh.VertexDataHasChanged();
    SetChannelsDirty(0, true);
    return true;
}

void Mesh::GetIndices(dynamic_array<uint32_t>& out, int subMesh) const
{
    out.clear();
    if (subMesh < 0 || subMesh >= GetSubMeshCount())
    {
        DebugStringToFile("Failed getting indices. Submesh index is out of bounds.", 0, __FILE__, __LINE__,
            kLogModeScriptingError, GetInstanceID());
        return;
    }
    const uint16_t* indices = GetSubMeshBuffer16(subMesh);
    const uint32_t count = GetSubMeshIndexCountInBuffer(subMesh);
    for (uint32_t i = 0; i < count; ++i)
        out.push_back(indices[i]);
}

void Mesh::AppendTriangles(dynamic_array<uint32_t>& out, int subMesh) const
{
    if (subMesh < 0 || subMesh >= GetSubMeshCount())
    {
        DebugStringToFile("Failed getting triangles. Submesh index is out of bounds.", 0, __FILE__, __LINE__,
            kLogModeScriptingError, GetInstanceID());
        return;
    }
    const SubMesh& source = GetSubMesh(subMesh);
    if (source.topology != kPrimitiveTriangles && source.topology != kPrimitiveTriangleStrip
        && source.topology != kPrimitiveQuads)
    {
        DebugStringToFile("Failed getting triangles. Submesh topology is lines or points.", 0, __FILE__, __LINE__,
            kLogModeScriptingError, GetInstanceID());
        return;
    }
    const uint16_t* indices = GetSubMeshBuffer16(subMesh);
    if (indices == nullptr)
        return;
    const uint32_t count = GetSubMeshIndexCountInBuffer(subMesh);
    dynamic_array<uint16_t> triangles(kMemTempAlloc);
    if (source.topology == kPrimitiveTriangles)
        triangles.assign(indices, indices + count);
    else if (source.topology == kPrimitiveQuads)
        AppendQuadsAsTriangles(indices, count, triangles);
    else
        AppendStripAsTriangles(indices, count, triangles);
    for (uint16_t index : triangles)
        out.push_back(index);
}

void Mesh::GetTriangles(dynamic_array<uint32_t>& out, int subMesh) const
{
    out.clear();
    AppendTriangles(out, subMesh);
}

void Mesh::GetTriangles(dynamic_array<uint32_t>& out) const
{
    out.clear();
    for (int s = 0; s < GetSubMeshCount(); ++s)
        AppendTriangles(out, s);
}

bool Mesh::ExtractTriangle(unsigned triangleIndex, uint32_t* out) const
{
    dynamic_array<uint32_t> triangles(kMemTempAlloc);
    GetTriangles(triangles);
    if (triangleIndex >= triangles.size() / 3)
        return false;
    memcpy(out, triangles.data() + triangleIndex * 3, sizeof(uint32_t) * 3);
    return true;
}
