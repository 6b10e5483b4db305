#include "Modules/Physics/PhysicsModule.h"

#include "Modules/Physics/CapsuleCollider.h"
#include "Modules/Physics/Cloth.h"
#include "Modules/Physics/Collider.h"
#include "Modules/Physics/ContactConversion.h"
#include "Modules/Physics/MeshCollider.h"
#include "Modules/Physics/MeshCooking.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/Rigidbody.h"
#include "Platform/PhysicsKit/PxPhysics.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"

namespace
{
PhysicsModule* s_PhysicsModule = nullptr;
const Vector3f kGravityWithoutManager(0.0f, -9.81f, 0.0f);
} // namespace

void InstallPhysicsModule()
{
    if (s_PhysicsModule == nullptr)
        s_PhysicsModule = VELTO_NEW(PhysicsModule, kMemPhysics)();
    SetIPhysics(s_PhysicsModule);
}

void UninstallPhysicsModule()
{
    if (GetIPhysics() == s_PhysicsModule)
        SetIPhysics(nullptr);
    VELTO_DELETE(s_PhysicsModule, kMemPhysics);
    s_PhysicsModule = nullptr;
}

void PhysicsModule::SetRigidBodyState(Rigidbody& body, const RigidBodyState& state)
{
    body.SetPosition(state.position);
    body.SetRotation(state.rotation);
    body.SetVelocity(state.velocity);
    body.SetAngularVelocity(state.angularVelocity);
}

void PhysicsModule::GetRigidBodyState(const Rigidbody& body, RigidBodyState* state)
{
    if (state == nullptr)
        return;
    state->position = body.GetPosition();
    state->rotation = body.GetRotation();
    state->velocity = body.GetVelocity();
    state->angularVelocity = body.GetAngularVelocity();
}

Vector3f PhysicsModule::GetRigidBodyVelocity(const Rigidbody& body)
{
    return body.GetVelocity();
}

Vector3f PhysicsModule::GetGravity()
{
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager != nullptr ? manager->GetGravity() : kGravityWithoutManager;
}

void PhysicsModule::CapsuleColliderSetHeight(CapsuleCollider& collider, float height)
{
    collider.SetHeight(height);
}

ScriptingObject* PhysicsModule::ConvertContactToMono(Collision* collision)
{
    return ::ConvertContactToMono(collision);
}

int PhysicsModule::GetColliderMaterialInstanceID(Collider& collider)
{
    return collider.GetMaterial().GetInstanceID();
}

int PhysicsModule::GetColliderSharedMeshInstanceID(MeshCollider& collider)
{
    return collider.GetSharedMesh().GetInstanceID();
}

PhysicsModuleMesh* PhysicsModule::CreateNxMeshFromVeltoMesh(
    Mesh* mesh, bool convex, const Matrix4x4f& transform, TransformType type)
{
    return reinterpret_cast<PhysicsModuleMesh*>(CreatePxMeshFromVeltoMesh(mesh, convex, transform, type));
}

bool PhysicsModule::BakeNxMeshStreamFromVeltoMesh(
    Mesh* mesh, bool convex, bool platform, dynamic_array<unsigned char, 1>& stream)
{
    return BakePxMeshStreamFromVeltoMesh(mesh, convex, platform, stream);
}

void PhysicsModule::SetUpSkinnedBuffersOnSkinnedCloth(
    Velto::Cloth& cloth, void* vertices, void* normals, void* tangents, unsigned stride, bool readBack)
{
    cloth.SetUpSkinnedBuffers(vertices, normals, tangents, stride);
    if (readBack)
        cloth.ReadBackSkinnedBuffers();
}

void PhysicsModule::ReleaseHeightField(void* heightField)
{
    ReleaseKitMeshObject(static_cast<physx::PxKitCountedObject*>(heightField));
}

void* PhysicsModule::CreateNxHeightField(void* desc)
{
    physx::PxPhysics* physics = GetDynamicsSDK();
    if (physics == nullptr || desc == nullptr)
        return nullptr;
    return physics->createHeightField(*static_cast<const physx::PxHeightFieldDesc*>(desc));
}

void PhysicsModule::ReleaseNxTriangleMesh(PhysicsModuleMesh* mesh)
{
    ReleaseKitMeshObject(reinterpret_cast<physx::PxKitCountedObject*>(mesh));
}

void PhysicsModule::ReleaseNxConvexMesh(PhysicsModuleMesh* mesh)
{
    ReleaseKitMeshObject(reinterpret_cast<physx::PxKitCountedObject*>(mesh));
}

PhysicsModuleMesh* PhysicsModule::CreateNxMeshFromNxStream(bool convex, const void* data, unsigned size)
{
    return reinterpret_cast<PhysicsModuleMesh*>(CreatePxMeshFromStream(convex, data, size));
}

void PhysicsModule::DeleteMemoryStream(PhysicsModuleStream* stream)
{
    // The storage only: the stream's destructor does not run.
    if (stream != nullptr)
        VELTO_FREE(kMemPhysics, stream);
}

void ReleaseKitMeshObject(physx::PxKitCountedObject* object)
{
    // Meshes outlived by the kit were freed with it; only the current kit's own are released.
    physx::PxPhysics* physics = GetDynamicsSDK();
    if (physics != nullptr && physics->ownsMeshObject(object))
        object->release();
}
