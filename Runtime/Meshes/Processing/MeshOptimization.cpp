#include "Runtime/Meshes/Processing/MeshOptimization.h"

#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Processing/VertexCacheOptimizer.h"

#include <algorithm>

namespace
{
void ReorderSubMeshTriangles(Mesh& mesh, bool optimize)
{
    dynamic_array<uint32_t> triangles(kMemTempAlloc);
    dynamic_array<uint32_t> reordered(kMemTempAlloc);
    for (int s = 0; s < mesh.GetSubMeshCount(); ++s)
    {
        mesh.GetTriangles(triangles, s);
        reordered.resize_uninitialized(triangles.size());
        const unsigned triangleCount = static_cast<unsigned>(triangles.size() / 3);
        if (optimize)
            VertexCacheOptimizer(mesh.GetVertexCount())
                .OptimizeTriangles(reordered.data(), mesh.GetVertexCount(), triangles.data(), triangleCount);
        else
            VertexCacheDeOptimizer(mesh.GetVertexCount())
                .DeOptimizeTriangles(reordered.data(), mesh.GetVertexCount(), triangles.data(), triangleCount);
        mesh.SetIndices(reordered.data(), triangleCount * 3, s, kPrimitiveTriangles);
    }
}

const uint32_t kDroppedBlendShapeVertex = 0xFFFFFFFFu;

// Entries renumbered, each frame sorted by vertex, and the dropped entries that end up at a
// frame's end removed from the array.
void RemapBlendShapeVertices(BlendShapeData& shapes, const dynamic_array<int32_t>& remap)
{
    for (BlendShapeVertex& entry : shapes.vertices)
        entry.index = entry.index < remap.size() && remap[entry.index] >= 0 ? static_cast<uint32_t>(remap[entry.index])
                                                                            : kDroppedBlendShapeVertex;
    for (size_t f = 0; f < shapes.shapes.size(); ++f)
    {
        BlendShape& frame = shapes.shapes[f];
        if (size_t(frame.firstVertex) + frame.vertexCount > shapes.vertices.size())
            continue;
        BlendShapeVertex* first = shapes.vertices.data() + frame.firstVertex;
        BlendShapeVertex* end = first + frame.vertexCount;
        std::stable_sort(
            first, end, [](const BlendShapeVertex& a, const BlendShapeVertex& b) { return a.index < b.index; });
        uint32_t kept = frame.vertexCount;
        while (kept > 0 && first[kept - 1].index == kDroppedBlendShapeVertex)
            --kept;
        const uint32_t removed = frame.vertexCount - kept;
        if (removed == 0)
            continue;
        const uint32_t cut = frame.firstVertex + kept;
        shapes.vertices.erase(shapes.vertices.begin() + cut, shapes.vertices.begin() + cut + removed);
        frame.vertexCount = kept;
        for (BlendShape& other : shapes.shapes)
            if (other.firstVertex > frame.firstVertex)
                other.firstVertex -= removed;
    }
}
} // namespace

void OptimizeIndexBuffers(Mesh& mesh)
{
    ReorderSubMeshTriangles(mesh, true);
}

void DeOptimizeIndexBuffers(Mesh& mesh)
{
    ReorderSubMeshTriangles(mesh, false);
}

void OptimizeReorderVertexBuffer(Mesh& mesh)
{
    mesh.UnshareMeshData();
    // The skin is set aside while the sub-meshes are renumbered, and rebuilt in the new order.
    dynamic_array<BoneInfluence>& meshSkin = mesh.GetGeometry().skinning.skin;
    dynamic_array<BoneInfluence> skin(kMemTempAlloc);
    skin.assign(meshSkin.begin(), meshSkin.end());
    meshSkin.clear();

    const unsigned vertexCount = mesh.GetVertexCount();
    dynamic_array<int32_t> remap(kMemTempAlloc);
    dynamic_array<uint32_t> order(kMemTempAlloc);
    remap.resize_initialized(vertexCount, -1);
    order.reserve(vertexCount);
    dynamic_array<uint32_t> triangles(kMemTempAlloc);
    for (int s = 0; s < mesh.GetSubMeshCount(); ++s)
    {
        mesh.GetTriangles(triangles, s);
        for (uint32_t& index : triangles)
        {
            if (index >= vertexCount)
                continue;
            if (remap[index] < 0)
            {
                remap[index] = static_cast<int32_t>(order.size());
                order.push_back(index);
            }
            index = static_cast<uint32_t>(remap[index]);
        }
        mesh.SetIndicesComplex(triangles.data(), static_cast<unsigned>(triangles.size()), s, kPrimitiveTriangles,
            Mesh::kRebuildCollisionTriangles | Mesh::kDontRecalculateSubMeshBounds);
    }

    RemapVertexDataChannels(order.data(), static_cast<unsigned>(order.size()), mesh.GetGeometry().vertexData);
    if (!skin.empty())
    {
        meshSkin.resize_uninitialized(order.size());
        for (size_t i = 0; i < order.size(); ++i)
            meshSkin[i] = order[i] < skin.size() ? skin[order[i]] : BoneInfluence();
    }
    RemapBlendShapeVertices(mesh.GetWriteBlendShapeDataInternal(), remap);
    mesh.SetChannelsDirty(mesh.GetAvailableChannels(), true);
    mesh.RecalculateBounds();
}
