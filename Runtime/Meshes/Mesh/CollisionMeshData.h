#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

class Mesh;
struct PhysicsModuleMesh;

// The physics meshes of a mesh: a triangle mesh and a convex mesh, made by the physics module from
// the baked bytes stored with the mesh or from its triangles when first asked for. Without a
// physics module nothing is made and the baked bytes are read and dropped.
class CollisionMeshData
{
public:
    CollisionMeshData() = default;
    ~CollisionMeshData() { Cleanup(); }
    CollisionMeshData(const CollisionMeshData&) = delete;
    CollisionMeshData& operator=(const CollisionMeshData&) = delete;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Always written empty; what a file holds goes to the physics module as it is.
        dynamic_array<uint8_t> convex(kMemTempAlloc);
        dynamic_array<uint8_t> triangles(kMemTempAlloc);
        transfer.Transfer(convex, "m_BakedConvexCollisionMesh");
        transfer.Align();
        transfer.Transfer(triangles, "m_BakedTriangleCollisionMesh");
        transfer.Align();
        if (transfer.IsReading())
            CreateFromBakedStreams(convex, triangles);
    }

    // Made on first use.
    PhysicsModuleMesh* GetSharedNxMesh(Mesh& mesh);
    PhysicsModuleMesh* GetSharedNxConvexMesh(Mesh& mesh);
    // On the loading thread: the meshes the usage flags ask for (4 the triangle mesh, 2 the convex).
    void AwakeFromLoadThreaded(Mesh& mesh, int usageFlags);
    // Stored bytes the physics module could not read (another kit's format) are cooked again from
    // the mesh's own vertex data, before the mesh may drop its CPU copy.
    void AwakeFromLoad(Mesh& mesh, int mode);
    void Cleanup();
    // The vertex data changed: meshes made from it are out of date.
    void VertexDataHasChanged();
    bool IsStale() const { return m_Stale; }
    bool HasTriangleMesh() const { return m_TriangleMesh != nullptr; }
    bool HasConvexMesh() const { return m_ConvexMesh != nullptr; }

private:
    void CreateFromBakedStreams(const dynamic_array<uint8_t>& convex, const dynamic_array<uint8_t>& triangles);

    PhysicsModuleMesh* m_ConvexMesh = nullptr;
    PhysicsModuleMesh* m_TriangleMesh = nullptr;
    bool m_Stale = false;
    bool m_RecookConvex = false;
    bool m_RecookTriangles = false;
};
