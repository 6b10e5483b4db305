#pragma once

#include "Runtime/Core/Interfaces/IPhysics.h"

// What core code and other modules ask of 3D physics: body state for networking, gravity for
// particles, capsule heights for primitives, material references, and the kit meshes of meshes
// and terrains, the managed collision object of script messages. Mesh cooking and height fields
// are not built yet: those slots answer null, which their callers treat as no physics mesh.
class PhysicsModule : public IPhysics
{
public:
    void SetRigidBodyState(Rigidbody& body, const RigidBodyState& state) override;
    void GetRigidBodyState(const Rigidbody& body, RigidBodyState* state) override;
    Vector3f GetRigidBodyVelocity(const Rigidbody& body) override;
    Vector3f GetGravity() override;
    void CapsuleColliderSetHeight(CapsuleCollider& collider, float height) override;
    ScriptingObject* ConvertContactToMono(Collision* collision) override;
    int GetColliderMaterialInstanceID(Collider& collider) override;
    int GetColliderSharedMeshInstanceID(MeshCollider& collider) override;
    PhysicsModuleMesh* CreateNxMeshFromVeltoMesh(
        Mesh* mesh, bool convex, const Matrix4x4f& transform, TransformType type) override;
    bool BakeNxMeshStreamFromVeltoMesh(
        Mesh* mesh, bool convex, bool bigEndian, dynamic_array<unsigned char, 1>& stream) override;
    void SetUpSkinnedBuffersOnSkinnedCloth(
        Velto::Cloth& cloth, void* vertices, void* normals, void* tangents, unsigned stride, bool readBack) override;
    void ReleaseHeightField(void* heightField) override;
    void* CreateNxHeightField(void* heightmap) override;
    void ReleaseNxTriangleMesh(PhysicsModuleMesh* mesh) override;
    void ReleaseNxConvexMesh(PhysicsModuleMesh* mesh) override;
    PhysicsModuleMesh* CreateNxMeshFromNxStream(bool convex, const void* data, unsigned size) override;
    void DeleteMemoryStream(PhysicsModuleStream* stream) override;

    virtual ~PhysicsModule() = default;
};

// The module's initialisation publishes one PhysicsModule; its clean-up withdraws and frees it.
void InstallPhysicsModule();
void UninstallPhysicsModule();

namespace physx
{
class PxKitCountedObject;
}
// Drops the engine's reference to a kit mesh or height field of the current kit; nothing for
// objects the kit has already freed with itself.
void ReleaseKitMeshObject(physx::PxKitCountedObject* object);
