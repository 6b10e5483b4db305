#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"

#include <cstddef>

class Rigidbody;
class CapsuleCollider;
class Collider;
class MeshCollider;
class Mesh;
struct Collision;
struct ScriptingObject;
struct PhysicsModuleMesh;
struct PhysicsModuleStream;
namespace Velto
{
class Cloth;
}
template<typename T, size_t Alignment>
class dynamic_array;

// Published by its module while the module is initialised; null otherwise.
class IPhysics
{
public:
    // A body's pose and velocities, as networking sends and receives them.
    struct RigidBodyState
    {
        Vector3f position;
        Quaternionf rotation;
        Vector3f velocity;
        Vector3f angularVelocity;
    };
    virtual void SetRigidBodyState(Rigidbody& body, const RigidBodyState& state) = 0;
    virtual void GetRigidBodyState(const Rigidbody& body, RigidBodyState* state) = 0;
    virtual Vector3f GetRigidBodyVelocity(const Rigidbody& body) = 0;
    virtual Vector3f GetGravity() = 0;
    virtual void CapsuleColliderSetHeight(CapsuleCollider& collider, float height) = 0;
    virtual ScriptingObject* ConvertContactToMono(Collision* collision) = 0;
    virtual int GetColliderMaterialInstanceID(Collider& collider) = 0;
    virtual int GetColliderSharedMeshInstanceID(MeshCollider& collider) = 0;
    virtual PhysicsModuleMesh* CreateNxMeshFromVeltoMesh(
        Mesh* mesh, bool convex, const Matrix4x4f& transform, TransformType type)
        = 0;
    virtual bool BakeNxMeshStreamFromVeltoMesh(
        Mesh* mesh, bool convex, bool bigEndian, dynamic_array<unsigned char, 1>& stream)
        = 0;
    virtual void SetUpSkinnedBuffersOnSkinnedCloth(
        Velto::Cloth& cloth, void* vertices, void* normals, void* tangents, unsigned stride, bool readBack)
        = 0;
    virtual void ReleaseHeightField(void* heightField) = 0;
    virtual void* CreateNxHeightField(void* heightmap) = 0;
    virtual void ReleaseNxTriangleMesh(PhysicsModuleMesh* mesh) = 0;
    virtual void ReleaseNxConvexMesh(PhysicsModuleMesh* mesh) = 0;
    virtual PhysicsModuleMesh* CreateNxMeshFromNxStream(bool convex, const void* data, unsigned size) = 0;
    virtual void DeleteMemoryStream(PhysicsModuleStream* stream) = 0;

protected:
    // Owned and freed by the module, never through the interface.
    ~IPhysics() { }
};

IPhysics* GetIPhysics();
void SetIPhysics(IPhysics* value);
