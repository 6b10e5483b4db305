#pragma once

#include "Modules/Physics/Collider.h"
#include "Runtime/Objects/ObjectModel/UserList.h"

class Mesh;
namespace physx
{
class PxKitCountedObject;
}

// A collider made from a mesh: its convex hull, or (on static and kinematic objects only) its
// triangles. Unscaled and simply scaled colliders share the mesh's own kit meshes through the
// kit's mesh scale; a skewed or mirrored scale bakes a private kit mesh the collider owns.
class MeshCollider : public Collider
{
    DECLARE_OBJECT_CLASS(MeshCollider, Collider)

    MeshCollider(MemLabelIdentifier label, ObjectCreationMode mode);
    ~MeshCollider() override;

    static void InitializeClass();
    static void CleanupClass() { }
    static void RegisterMessageHandlers();

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void SetIsTrigger(bool trigger) override;
    void Create(const Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override;
    void Cleanup() override;
    void TransformChanged(int flags) override;
    bool GetRaycastTexcoord(const Vector2f& barycentric, const Vector3f& point, unsigned triangleIndex, int channel,
        Vector2f& out) const override;

    void SetSharedMesh(PPtr<Mesh> mesh);
    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    void SetConvex(bool convex);
    bool GetConvex() const { return m_Convex; }
    void DidDeleteMesh();
    void DidModifyMesh();
    bool IsScaleBakingRequired() const;
    // The kit mesh to build the shape from, and the mesh scale to give it; null when none fits.
    physx::PxKitCountedObject* ExtractMeshGeometry(Vector3f& scale);
    void CreateShape(physx::PxKitCountedObject* kitMesh, const Rigidbody* ignoreRigidbody, const Vector3f& scale);
    bool UsesSharedMesh() const { return m_SharedPhysicsMesh; }

private:
    void UnlinkFromLists();

    bool m_Convex;
    PPtr<Mesh> m_Mesh;
    bool m_SharedPhysicsMesh;
    PPtr<Mesh> m_MeshInUse;
    UserListNode m_MeshNode;
    bool m_Dirty;
};

void RegisterClass_MeshCollider();

template<class TransferFunction>
void MeshCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Convex, "m_Convex");
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
}
