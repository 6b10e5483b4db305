#include "Modules/Physics/PhysicsModule.h"

#include "Modules/Physics/CapsuleCollider.h"
#include "Modules/Physics/Collider.h"
#include "Modules/Physics/ContactConversion.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/Rigidbody.h"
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

int PhysicsModule::GetColliderSharedMeshInstanceID(MeshCollider&)
{
    return 0;
}

PhysicsModuleMesh* PhysicsModule::CreateNxMeshFromVeltoMesh(Mesh*, bool, const Matrix4x4f&, TransformType)
{
    return nullptr;
}

bool PhysicsModule::BakeNxMeshStreamFromVeltoMesh(Mesh*, bool, bool, dynamic_array<unsigned char, 1>&)
{
    return false;
}

void PhysicsModule::SetUpSkinnedBuffersOnSkinnedCloth(Velto::Cloth&, void*, void*, void*, unsigned, bool) { }

void PhysicsModule::ReleaseHeightField(void*) { }

void* PhysicsModule::CreateNxHeightField(void*)
{
    return nullptr;
}

void PhysicsModule::ReleaseNxTriangleMesh(PhysicsModuleMesh*) { }

void PhysicsModule::ReleaseNxConvexMesh(PhysicsModuleMesh*) { }

PhysicsModuleMesh* PhysicsModule::CreateNxMeshFromNxStream(bool, const void*, unsigned)
{
    return nullptr;
}

void PhysicsModule::DeleteMemoryStream(PhysicsModuleStream*) { }
