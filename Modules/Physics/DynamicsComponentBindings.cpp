// The internal calls of Rigidbody, Collider, the shape colliders and PhysicMaterial.
#include "DynamicsBindings.gen.h"

#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsQuery.h"
#include "Modules/Physics/RaycastHitConversion.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"

#include <cstring>

namespace
{
typedef ReadOnlyScriptingObjectOfType<Rigidbody> BodyArg;
typedef ReadOnlyScriptingObjectOfType<Collider> ColliderArg;
typedef ReadOnlyScriptingObjectOfType<PhysicMaterial> MaterialArg;

// The layers the body's layer collides with: its row of the layer matrix (every layer but 2 for
// a layer the matrix has no row for).
unsigned SweepMaskOf(const Rigidbody& body)
{
    const PhysicsManager& manager = GetPhysicsManager();
    const unsigned layer = body.GetGameObjectPtr() != nullptr ? body.GetGameObject().GetLayer() : 0;
    const std::vector<unsigned>& matrix = manager.GetLayerCollisionMatrix();
    return layer < 32 && layer < matrix.size() ? matrix[layer] : 0xFFFFFFFBu;
}

bool SweepDirection(const Vector3f& direction, Vector3f& unit)
{
    const float length = Magnitude(direction);
    if (!(length > Vector3f::epsilon))
        return false;
    unit = direction / length;
    return true;
}
} // namespace

// ---- Rigidbody ----
int Rigidbody_Get_Custom_PropInterpolation(BodyArg self)
{
    // The stored byte, widened: never negative.
    Rigidbody* body = self.GetReference();
    return body != nullptr ? static_cast<int>(static_cast<uint8_t>(body->GetInterpolation())) : 0;
}

void Rigidbody_CUSTOM_INTERNAL_CALL_ClosestPointOnBounds(BodyArg self, const Vector3f& position, Vector3f& value)
{
    Rigidbody* body = self.GetReference();
    if (body == nullptr)
        return;
    // Only the point reaches scripts.
    float distance = 0.0f;
    body->ClosestPointOnBounds(position, value, distance);
}

bool Rigidbody_CUSTOM_INTERNAL_CALL_SweepTest(
    BodyArg self, const Vector3f& direction, RaycastHit& hitInfo, float maxDistance, int queryTriggerInteraction)
{
    hitInfo.m_HitCollider = nullptr;
    // The direction is checked before the body: a null body with no direction raises nothing.
    Vector3f unit;
    if (!SweepDirection(direction, unit))
        return false;
    Rigidbody* body = self.GetReference();
    if (body == nullptr)
        return false;
    if (!GetPhysicsManager().GetPhysicsQuery().SweepRigidbodyTest(body->GetActor(), unit, maxDistance, hitInfo,
            SweepMaskOf(*body), static_cast<QueryTriggerInteraction>(queryTriggerInteraction)))
        return false;
    ReplaceHitCollidersWithWrappers(&hitInfo, 1);
    return true;
}
MonoArray* Rigidbody_CUSTOM_INTERNAL_CALL_SweepTestAll(
    BodyArg self, const Vector3f& direction, float maxDistance, int queryTriggerInteraction)
{
    Vector3f unit;
    if (!SweepDirection(direction, unit))
        return ConvertNativeRaycastHitsToManaged(static_cast<const RaycastHit*>(nullptr), 0);
    Rigidbody* body = self.GetReference();
    if (body == nullptr)
        return nullptr;
    return ConvertNativeRaycastHitsToManaged(
        GetPhysicsManager().GetPhysicsQuery().SweepRigidbodyTestAll(body->GetActor(), unit, maxDistance,
            SweepMaskOf(*body), static_cast<QueryTriggerInteraction>(queryTriggerInteraction)));
}

// ---- Collider ----
MonoObject* Collider_Get_Custom_PropMaterial(ColliderArg self)
{
    Collider* collider = self.GetReference();
    if (collider == nullptr)
        return nullptr;
    // The collider's own instance of its material, made on first read and used from then on.
    PhysicMaterial* shared = dynamic_pptr_cast<PhysicMaterial>(collider->GetMaterial());
    PhysicMaterial* instance = PhysicMaterial::GetInstantiatedMaterial(shared, *collider);
    if (instance != shared)
        collider->SetMaterial(PPtr<PhysicMaterial>(instance != nullptr ? instance->GetInstanceID() : 0));
    return Scripting::ScriptingWrapperFor(instance);
}
void Collider_Set_Custom_PropMaterial(ColliderArg self, MaterialArg value)
{
    if (Collider* collider = self.GetReference())
        collider->SetMaterial(PPtr<PhysicMaterial>(value.GetInstanceID()));
}
void Collider_CUSTOM_INTERNAL_CALL_ClosestPointOnBounds(ColliderArg self, const Vector3f& position, Vector3f& value)
{
    Collider* collider = self.GetReference();
    if (collider == nullptr)
        return;
    float distance = 0.0f;
    collider->ClosestPointOnBounds(position, value, distance);
}
MonoObject* Collider_Get_Custom_PropSharedMaterial(ColliderArg self)
{
    Collider* collider = self.GetReference();
    return collider != nullptr
        ? Scripting::ScriptingWrapperFor(dynamic_pptr_cast<PhysicMaterial>(collider->GetMaterial()))
        : nullptr;
}
void Collider_Set_Custom_PropSharedMaterial(ColliderArg self, MaterialArg value)
{
    if (Collider* collider = self.GetReference())
        collider->SetMaterial(PPtr<PhysicMaterial>(value.GetInstanceID()));
}
bool Collider_CUSTOM_INTERNAL_CALL_Internal_Raycast(
    ColliderArg col, const Ray& ray, RaycastHit& hitInfo, float maxDistance)
{
    hitInfo.m_HitCollider = nullptr;
    Collider* collider = col.GetReference();
    if (collider == nullptr || !collider->Raycast(ray, maxDistance, hitInfo))
        return false;
    // The hit names the very managed object the call was made on.
    MonoObject* wrapper = col.GetScriptingObject();
    std::memcpy(&hitInfo.m_HitCollider, &wrapper, sizeof(wrapper));
    return true;
}

// ---- shape colliders ----
MonoObject* MeshCollider_Get_Custom_PropSharedMesh(ReadOnlyScriptingObjectOfType<MeshCollider> self)
{
    MeshCollider* collider = self.GetReference();
    Mesh* mesh = collider != nullptr ? static_cast<Mesh*>(collider->GetSharedMesh()) : nullptr;
    return mesh != nullptr ? Scripting::ScriptingWrapperFor(mesh) : nullptr;
}
void MeshCollider_Set_Custom_PropSharedMesh(
    ReadOnlyScriptingObjectOfType<MeshCollider> self, ReadOnlyScriptingObjectOfType<Mesh> value)
{
    if (MeshCollider* collider = self.GetReference())
        collider->SetSharedMesh(PPtr<Mesh>(value.GetInstanceID()));
}

// ---- PhysicMaterial ----
void PhysicMaterial_CUSTOM_Internal_CreateDynamicsMaterial(
    ScriptingObjectOfType<PhysicMaterial> mat, const ICallString& name)
{
    PhysicMaterial* material = VELTO_NEW(PhysicMaterial, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(material);
    Velto::SmartResetObject(*material);
    material->SetName(ICallStringToUTF8(name).c_str());
    Scripting::ConnectScriptingWrapperToObject(mat.GetScriptingObject(), material);
}
// Former anisotropic friction: accepted and read back as 0.
float PhysicMaterial_Get_Custom_PropDynamicFriction2(MaterialArg self)
{
    self.GetReference();
    return 0.0f;
}
void PhysicMaterial_Set_Custom_PropDynamicFriction2(MaterialArg self, float)
{
    self.GetReference();
}
float PhysicMaterial_Get_Custom_PropStaticFriction2(MaterialArg self)
{
    self.GetReference();
    return 0.0f;
}
void PhysicMaterial_Set_Custom_PropStaticFriction2(MaterialArg self, float)
{
    self.GetReference();
}
