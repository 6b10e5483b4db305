#include "Runtime/Meshes/Mesh/CollisionMeshData.h"

#include "Runtime/Core/Interfaces/IPhysics.h"
#include "Runtime/Core/Math/Matrix4x4.h"

namespace
{
enum
{
    kMeshUsageConvex = 2,
    kMeshUsageTriangles = 4
};

PhysicsModuleMesh* CreatePhysicsMeshFromMesh(Mesh& mesh, bool convex)
{
    IPhysics* physics = GetIPhysics();
    return physics != nullptr
        ? physics->CreateNxMeshFromVeltoMesh(&mesh, convex, Matrix4x4f::identity, kNoScaleTransform)
        : nullptr;
}
} // namespace

void CollisionMeshData::CreateFromBakedStreams(
    const dynamic_array<uint8_t>& convex, const dynamic_array<uint8_t>& triangles)
{
    IPhysics* physics = GetIPhysics();
    if (physics == nullptr)
        return;
    // The bytes are the physics module's own format: it checks them.
    if (!convex.empty())
    {
        if (m_ConvexMesh != nullptr)
            physics->ReleaseNxConvexMesh(m_ConvexMesh);
        m_ConvexMesh = physics->CreateNxMeshFromNxStream(true, convex.data(), static_cast<unsigned>(convex.size()));
        m_RecookConvex = m_ConvexMesh == nullptr;
    }
    if (!triangles.empty())
    {
        if (m_TriangleMesh != nullptr)
            physics->ReleaseNxTriangleMesh(m_TriangleMesh);
        m_TriangleMesh
            = physics->CreateNxMeshFromNxStream(false, triangles.data(), static_cast<unsigned>(triangles.size()));
        m_RecookTriangles = m_TriangleMesh == nullptr;
    }
}

PhysicsModuleMesh* CollisionMeshData::GetSharedNxMesh(Mesh& mesh)
{
    if (m_TriangleMesh == nullptr)
        m_TriangleMesh = CreatePhysicsMeshFromMesh(mesh, false);
    return m_TriangleMesh;
}

PhysicsModuleMesh* CollisionMeshData::GetSharedNxConvexMesh(Mesh& mesh)
{
    if (m_ConvexMesh == nullptr)
        m_ConvexMesh = CreatePhysicsMeshFromMesh(mesh, true);
    return m_ConvexMesh;
}

void CollisionMeshData::AwakeFromLoadThreaded(Mesh& mesh, int usageFlags)
{
    if ((usageFlags & kMeshUsageTriangles) != 0)
        GetSharedNxMesh(mesh);
    if ((usageFlags & kMeshUsageConvex) != 0)
        GetSharedNxConvexMesh(mesh);
}

void CollisionMeshData::AwakeFromLoad(Mesh& mesh, int)
{
    if (m_RecookTriangles)
        GetSharedNxMesh(mesh);
    if (m_RecookConvex)
        GetSharedNxConvexMesh(mesh);
    m_RecookTriangles = false;
    m_RecookConvex = false;
}

void CollisionMeshData::Cleanup()
{
    IPhysics* physics = GetIPhysics();
    if (physics != nullptr)
    {
        if (m_TriangleMesh != nullptr)
            physics->ReleaseNxTriangleMesh(m_TriangleMesh);
        if (m_ConvexMesh != nullptr)
            physics->ReleaseNxConvexMesh(m_ConvexMesh);
    }
    m_TriangleMesh = nullptr;
    m_ConvexMesh = nullptr;
    m_Stale = false;
}

void CollisionMeshData::VertexDataHasChanged()
{
    if (m_TriangleMesh != nullptr || m_ConvexMesh != nullptr)
        m_Stale = true;
}
