// VeltoEngine.Physics: global settings, scene queries and collision ignoring; the managed hit and
// contact records' helpers.
#include "DynamicsBindings.gen.h"

#include "Modules/Physics/ContactConversion.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsQuery.h"
#include "Modules/Physics/RaycastHitConversion.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"

#include <cmath>
#include <cstring>

namespace
{
QueryTriggerInteraction TriggersOf(int value)
{
    return static_cast<QueryTriggerInteraction>(value);
}

// The direction divided by its length; false for a direction too short to point anywhere, and
// then no query runs.
bool UnitDirection(const Vector3f& direction, Vector3f& unit)
{
    const float length = Magnitude(direction);
    if (!(length > Vector3f::epsilon))
        return false;
    unit = direction / length;
    return true;
}

void ClearHitCollider(RaycastHit& hit)
{
    hit.m_HitCollider = nullptr;
}

// The single-hit result: the collider word becomes its wrapper when there was a hit.
bool SingleHitResult(bool found, RaycastHit& hit)
{
    if (found)
        ReplaceHitCollidersWithWrappers(&hit, 1);
    return found;
}

MonoArray* EmptyHitArray()
{
    return ConvertNativeRaycastHitsToManaged(static_cast<const RaycastHit*>(nullptr), 0);
}

RaycastHit* HitStorage(MonoArray* results, int& capacity)
{
    capacity = static_cast<int>(scripting_array_length_safe(results));
    return capacity > 0 ? reinterpret_cast<RaycastHit*>(scripting_array_element_ptr(results, 0, sizeof(RaycastHit)))
                        : nullptr;
}

int NonAllocHitResult(RaycastHit* storage, int count)
{
    ReplaceHitCollidersWithWrappers(storage, count);
    return count;
}

MonoArray* ColliderArray(const dynamic_array<Collider*>& colliders)
{
    MonoManager* mono = GetMonoManagerPtr();
    MonoClass* klass = mono != nullptr ? mono->ClassIDToScriptingClass(kClassIDCollider) : nullptr;
    if (klass == nullptr)
        return nullptr;
    MonoArray* array = scripting_array_new(klass, sizeof(MonoObject*), colliders.size());
    for (size_t i = 0; i < colliders.size() && array != nullptr; ++i)
    {
        MonoObject* wrapper = Scripting::ScriptingWrapperFor(colliders[i]);
        mono_array_setref(array, static_cast<uintptr_t>(i), wrapper);
    }
    return array;
}

// The overlap's colliders go first into native storage, then their wrappers into the managed
// array, so the managed array never holds a native pointer.
template<typename Query>
int OverlapNonAllocResult(MonoArray* results, Query query)
{
    const int capacity = static_cast<int>(scripting_array_length_safe(results));
    if (capacity <= 0)
        return 0;
    dynamic_array<Collider*> found(kMemTempAlloc);
    found.resize_initialized(static_cast<size_t>(capacity), nullptr);
    const int count = query(found.data(), capacity);
    for (int i = 0; i < count; ++i)
        mono_array_setref(results, static_cast<uintptr_t>(i), Scripting::ScriptingWrapperFor(found[i]));
    return count;
}

Velto::PhysicsQuery& Query()
{
    return GetPhysicsManager().GetPhysicsQuery();
}
} // namespace

// Settings this engine has no counterpart for: any value is accepted and 0 read back.
float Physics_Get_Custom_PropMinPenetrationForPenalty()
{
    return 0.0f;
}
void Physics_Set_Custom_PropMinPenetrationForPenalty(float) { }
float Physics_Get_Custom_PropMaxAngularVelocity()
{
    return 0.0f;
}
void Physics_Set_Custom_PropMaxAngularVelocity(float) { }
float Physics_Get_Custom_PropPenetrationPenaltyForce()
{
    return 0.0f;
}
void Physics_Set_Custom_PropPenetrationPenaltyForce(float) { }

void Physics_CUSTOM_IgnoreCollision(
    ReadOnlyScriptingObjectOfType<Collider> collider1, ReadOnlyScriptingObjectOfType<Collider> collider2, bool ignore)
{
    Collider* first = collider1.GetReference();
    if (first == nullptr)
        return;
    Collider* second = collider2.GetReference();
    if (second == nullptr)
        return;
    GetPhysicsManager().IgnoreCollision(*first, *second, ignore);
}

bool Physics_CUSTOM_INTERNAL_CALL_Internal_Raycast(const Vector3f& origin, const Vector3f& direction,
    RaycastHit& hitInfo, float maxDistance, int layermask, int queryTriggerInteraction)
{
    ClearHitCollider(hitInfo);
    Vector3f unit;
    if (!UnitDirection(direction, unit))
        return false;
    return SingleHitResult(GetPhysicsManager().Raycast(Ray(origin, unit), maxDistance, hitInfo,
                               static_cast<unsigned>(layermask), TriggersOf(queryTriggerInteraction)),
        hitInfo);
}
bool Physics_CUSTOM_INTERNAL_CALL_Internal_RaycastTest(
    const Vector3f& origin, const Vector3f& direction, float maxDistance, int layermask, int queryTriggerInteraction)
{
    Vector3f unit;
    if (!UnitDirection(direction, unit))
        return false;
    return GetPhysicsManager().RaycastTest(
        Ray(origin, unit), maxDistance, static_cast<unsigned>(layermask), TriggersOf(queryTriggerInteraction));
}
MonoArray* Physics_CUSTOM_INTERNAL_CALL_RaycastAll(
    const Vector3f& origin, const Vector3f& direction, float maxDistance, int layermask, int queryTriggerInteraction)
{
    Vector3f unit;
    if (!UnitDirection(direction, unit))
        return EmptyHitArray();
    return ConvertNativeRaycastHitsToManaged(GetPhysicsManager().RaycastAll(
        Ray(origin, unit), maxDistance, static_cast<unsigned>(layermask), TriggersOf(queryTriggerInteraction)));
}
int Physics_CUSTOM_INTERNAL_CALL_RaycastNonAlloc(const Vector3f& origin, const Vector3f& direction, MonoArray* results,
    float maxDistance, int layermask, int queryTriggerInteraction)
{
    Vector3f unit;
    int capacity = 0;
    RaycastHit* storage = HitStorage(results, capacity);
    if (!UnitDirection(direction, unit) || storage == nullptr)
        return 0;
    return NonAllocHitResult(storage,
        GetPhysicsManager().RaycastNonAlloc(Ray(origin, unit), storage, capacity, maxDistance,
            static_cast<unsigned>(layermask), TriggersOf(queryTriggerInteraction)));
}

bool Physics_CUSTOM_INTERNAL_CALL_Internal_CapsuleCast(const Vector3f& point1, const Vector3f& point2, float radius,
    const Vector3f& direction, RaycastHit& hitInfo, float maxDistance, int layermask, int queryTriggerInteraction)
{
    ClearHitCollider(hitInfo);
    Vector3f unit;
    if (!UnitDirection(direction, unit))
        return false;
    return SingleHitResult(Query().CapsuleCast(point1, point2, radius, unit, maxDistance, hitInfo,
                               static_cast<unsigned>(layermask), TriggersOf(queryTriggerInteraction)),
        hitInfo);
}
MonoArray* Physics_CUSTOM_INTERNAL_CALL_CapsuleCastAll(const Vector3f& point1, const Vector3f& point2, float radius,
    const Vector3f& direction, float maxDistance, int layermask, int queryTriggerInteraction)
{
    Vector3f unit;
    if (!UnitDirection(direction, unit))
        return EmptyHitArray();
    return ConvertNativeRaycastHitsToManaged(Query().CapsuleCastAll(point1, point2, radius, unit, maxDistance,
        static_cast<unsigned>(layermask), TriggersOf(queryTriggerInteraction)));
}
int Physics_CUSTOM_INTERNAL_CALL_CapsuleCastNonAlloc(const Vector3f& point1, const Vector3f& point2, float radius,
    const Vector3f& direction, MonoArray* results, float maxDistance, int layermask, int queryTriggerInteraction)
{
    Vector3f unit;
    int capacity = 0;
    RaycastHit* storage = HitStorage(results, capacity);
    if (!UnitDirection(direction, unit) || storage == nullptr)
        return 0;
    return NonAllocHitResult(storage,
        Query().CapsuleCastNonAlloc(point1, point2, radius, unit, storage, capacity, maxDistance,
            static_cast<unsigned>(layermask), TriggersOf(queryTriggerInteraction)));
}

bool Physics_CUSTOM_INTERNAL_CALL_Internal_BoxCast(const Vector3f& center, const Vector3f& halfExtents,
    const Quaternionf& orientation, const Vector3f& direction, RaycastHit& hitInfo, float maxDistance, int layermask,
    int queryTriggerInteraction)
{
    ClearHitCollider(hitInfo);
    Vector3f unit;
    if (!UnitDirection(direction, unit))
        return false;
    return SingleHitResult(Query().BoxCast(center, halfExtents, unit, orientation, maxDistance, hitInfo,
                               static_cast<unsigned>(layermask), TriggersOf(queryTriggerInteraction)),
        hitInfo);
}
MonoArray* Physics_CUSTOM_INTERNAL_CALL_BoxCastAll(const Vector3f& center, const Vector3f& halfExtents,
    const Vector3f& direction, const Quaternionf& orientation, float maxDistance, int layermask,
    int queryTriggerInteraction)
{
    Vector3f unit;
    if (!UnitDirection(direction, unit))
        return EmptyHitArray();
    return ConvertNativeRaycastHitsToManaged(Query().BoxCastAll(center, halfExtents, unit, orientation, maxDistance,
        static_cast<unsigned>(layermask), TriggersOf(queryTriggerInteraction)));
}
int Physics_CUSTOM_INTERNAL_CALL_BoxCastNonAlloc(const Vector3f& center, const Vector3f& halfExtents,
    const Vector3f& direction, MonoArray* results, const Quaternionf& orientation, float maxDistance, int layermask,
    int queryTriggerInteraction)
{
    Vector3f unit;
    int capacity = 0;
    RaycastHit* storage = HitStorage(results, capacity);
    if (!UnitDirection(direction, unit) || storage == nullptr)
        return 0;
    return NonAllocHitResult(storage,
        Query().BoxCastNonAlloc(center, halfExtents, unit, storage, capacity, orientation, maxDistance,
            static_cast<unsigned>(layermask), TriggersOf(queryTriggerInteraction)));
}

bool Physics_CUSTOM_INTERNAL_CALL_CheckSphere(
    const Vector3f& position, float radius, int layerMask, int queryTriggerInteraction)
{
    return Query().SphereTest(position, radius, static_cast<unsigned>(layerMask), TriggersOf(queryTriggerInteraction));
}
bool Physics_CUSTOM_INTERNAL_CALL_CheckCapsule(
    const Vector3f& start, const Vector3f& end, float radius, int layermask, int queryTriggerInteraction)
{
    return Query().CapsuleTest(
        start, end, radius, static_cast<unsigned>(layermask), TriggersOf(queryTriggerInteraction));
}
bool Physics_CUSTOM_INTERNAL_CALL_CheckBox(const Vector3f& center, const Vector3f& halfExtents,
    const Quaternionf& orientation, int layermask, int queryTriggerInteraction)
{
    return Query().BoxTest(
        center, halfExtents, orientation, static_cast<unsigned>(layermask), TriggersOf(queryTriggerInteraction));
}
MonoArray* Physics_CUSTOM_INTERNAL_CALL_OverlapSphere(
    const Vector3f& position, float radius, int layerMask, int queryTriggerInteraction)
{
    return ColliderArray(
        Query().OverlapSphere(position, radius, static_cast<unsigned>(layerMask), TriggersOf(queryTriggerInteraction)));
}
int Physics_CUSTOM_INTERNAL_CALL_OverlapSphereNonAlloc(
    const Vector3f& position, float radius, MonoArray* results, int layerMask, int queryTriggerInteraction)
{
    return OverlapNonAllocResult(results,
        [&](Collider** storage, int capacity)
        {
            return Query().OverlapSphereNonAlloc(position, radius, storage, capacity, static_cast<unsigned>(layerMask),
                TriggersOf(queryTriggerInteraction));
        });
}
MonoArray* Physics_CUSTOM_INTERNAL_CALL_OverlapBox(const Vector3f& center, const Vector3f& halfExtents,
    const Quaternionf& orientation, int layerMask, int queryTriggerInteraction)
{
    return ColliderArray(Query().OverlapBox(
        center, halfExtents, orientation, static_cast<unsigned>(layerMask), TriggersOf(queryTriggerInteraction)));
}
int Physics_CUSTOM_INTERNAL_CALL_OverlapBoxNonAlloc(const Vector3f& center, const Vector3f& halfExtents,
    MonoArray* results, const Quaternionf& orientation, int layerMask, int queryTriggerInteraction)
{
    return OverlapNonAllocResult(results,
        [&](Collider** storage, int capacity)
        {
            return Query().OverlapBoxNonAlloc(center, halfExtents, orientation, storage, capacity,
                static_cast<unsigned>(layerMask), TriggersOf(queryTriggerInteraction));
        });
}

void RaycastHit_CUSTOM_INTERNAL_CALL_CalculateRaycastTexCoord(ReadOnlyScriptingObjectOfType<Collider> col,
    const Vector2fIcall& uv, const Vector3f& point, int face, int textcoord, Vector2fIcall& value)
{
    const Vector2f texcoord
        = CalculateRaycastTexcoord(col.GetPtr(), Vector2f(uv.x, uv.y), point, static_cast<unsigned>(face), textcoord);
    value.x = texcoord.x;
    value.y = texcoord.y;
}
