// The internal calls of VeltoEngine.Physics2D: the settings, collision filtering and contact
// state, and the ray, line, shape-cast and overlap queries in their single, array and in-place
// forms. The calls only convert arguments and results; the manager and the settings do the work.
#include "Physics2DBindings.gen.h"
#include "VeltoEngineCameraBindings.gen.h"

#include "Modules/Physics2D/Physics2DManager.h"
#include "Modules/Physics2D/Physics2DScriptingClasses.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/Physics2DState.h"
#include "Runtime/Bindings/BindingTypes.h"
#include "Runtime/Bindings/CameraMouseRay.h"
#include "Runtime/Core/Interfaces/IPhysics2D.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"

#include <cstring>
#include <vector>

namespace
{
Vector2f FromIcall(const Vector2fIcall& v)
{
    return Vector2f(v.x, v.y);
}

Collider2D* ColliderArgument(const ReadOnlyScriptingObjectOfType<Collider2D>& wrapper)
{
    return wrapper.GetPtr();
}

// The collider word of a record becomes the collider's managed wrapper before a script sees it.
void ConvertHitForScripting(RaycastHit2D& hit)
{
    MonoObject* wrapper = Scripting::ScriptingWrapperFor(hit.collider);
    static_assert(sizeof(wrapper) == sizeof(hit.collider), "the collider word holds a managed reference");
    std::memcpy(&hit.collider, &wrapper, sizeof(wrapper));
}

void SingleHitResult(int count, RaycastHit2D& hit)
{
    if (count == 1)
        ConvertHitForScripting(hit);
}

MonoArray* HitArrayResult(std::vector<RaycastHit2D>& hits)
{
    MonoClass* hitClass = GetPhysics2DScriptingClasses().raycastHit;
    if (hitClass == nullptr)
        return nullptr;
    MonoArray* array = scripting_array_new(hitClass, sizeof(RaycastHit2D), hits.size());
    for (size_t index = 0; index < hits.size(); ++index)
    {
        ConvertHitForScripting(hits[index]);
        std::memcpy(
            scripting_array_element_ptr(array, index, sizeof(RaycastHit2D)), &hits[index], sizeof(RaycastHit2D));
    }
    return array;
}

// The in-place forms write straight into the managed array's storage.
RaycastHit2D* HitArrayStorage(MonoArray* array, int& capacity)
{
    capacity = static_cast<int>(scripting_array_length_safe(array));
    return capacity > 0 ? reinterpret_cast<RaycastHit2D*>(scripting_array_element_ptr(array, 0, sizeof(RaycastHit2D)))
                        : nullptr;
}

// The in-place forms: the query writes into the array's storage, then each record written gets
// its collider's wrapper. A null array, or no manager, gives 0.
template<class Query>
int InPlaceHits(MonoArray* results, Query query)
{
    int capacity = 0;
    RaycastHit2D* storage = HitArrayStorage(results, capacity);
    Physics2DManager* manager = GetPhysicsManager2D();
    if (manager == nullptr || storage == nullptr)
        return 0;
    const int count = query(*manager, storage, capacity);
    for (int index = 0; index < count; ++index)
        ConvertHitForScripting(storage[index]);
    return count;
}

MonoArray* ColliderArrayResult(const std::vector<Collider2D*>& colliders)
{
    MonoClass* colliderClass = GetScriptingManager().ClassIDToScriptingClass(kClassIDCollider2D);
    if (colliderClass == nullptr)
        return nullptr;
    MonoArray* array = scripting_array_new(colliderClass, sizeof(MonoObject*), colliders.size());
    for (size_t index = 0; index < colliders.size(); ++index)
    {
        MonoObject* wrapper = Scripting::ScriptingWrapperFor(colliders[index]);
        std::memcpy(scripting_array_element_ptr(array, index, sizeof(MonoObject*)), &wrapper, sizeof(wrapper));
    }
    return array;
}

int InPlaceColliderResult(const std::vector<Collider2D*>& colliders, MonoArray* results)
{
    const size_t count = std::min(colliders.size(), static_cast<size_t>(scripting_array_length_safe(results)));
    for (size_t index = 0; index < count; ++index)
    {
        MonoObject* wrapper = Scripting::ScriptingWrapperFor(colliders[index]);
        std::memcpy(scripting_array_element_ptr(results, index, sizeof(MonoObject*)), &wrapper, sizeof(wrapper));
    }
    return static_cast<int>(count);
}

MonoObject* ColliderResult(Collider2D* collider)
{
    return Scripting::ScriptingWrapperFor(collider);
}

Physics2DManager* Manager2D()
{
    return GetPhysicsManager2D();
}

Physics2DSettings* Settings2D()
{
    return GetPhysics2DSettingsPtr();
}
} // namespace

// ---- settings ----

#define VELTO_PHYSICS2D_SETTING(Property, Type, Getter, Setter, Fallback)                                              \
    Type Physics2D_Get_Custom_Prop##Property()                                                                         \
    {                                                                                                                  \
        const Physics2DSettings* settings = Settings2D();                                                              \
        return settings != nullptr ? static_cast<Type>(settings->Getter()) : Fallback;                                 \
    }                                                                                                                  \
    void Physics2D_Set_Custom_Prop##Property(Type value)                                                               \
    {                                                                                                                  \
        if (Physics2DSettings* settings = Settings2D())                                                                \
            settings->Setter(value);                                                                                   \
    }

VELTO_PHYSICS2D_SETTING(VelocityIterations, int, GetVelocityIterations, SetVelocityIterations, 8)
VELTO_PHYSICS2D_SETTING(PositionIterations, int, GetPositionIterations, SetPositionIterations, 3)
VELTO_PHYSICS2D_SETTING(QueriesHitTriggers, bool, GetQueriesHitTriggers, SetQueriesHitTriggers, true)
VELTO_PHYSICS2D_SETTING(QueriesStartInColliders, bool, GetQueriesStartInColliders, SetQueriesStartInColliders, true)
VELTO_PHYSICS2D_SETTING(ChangeStopsCallbacks, bool, GetChangeStopsCallbacks, SetChangeStopsCallbacks, false)
VELTO_PHYSICS2D_SETTING(VelocityThreshold, float, GetVelocityThreshold, SetVelocityThreshold, 1.0f)
VELTO_PHYSICS2D_SETTING(MaxLinearCorrection, float, GetMaxLinearCorrection, SetMaxLinearCorrection, 0.2f)
VELTO_PHYSICS2D_SETTING(MaxAngularCorrection, float, GetMaxAngularCorrection, SetMaxAngularCorrection, 8.0f)
VELTO_PHYSICS2D_SETTING(MaxTranslationSpeed, float, GetMaxTranslationSpeed, SetMaxTranslationSpeed, 100.0f)
VELTO_PHYSICS2D_SETTING(MaxRotationSpeed, float, GetMaxRotationSpeed, SetMaxRotationSpeed, 360.0f)
VELTO_PHYSICS2D_SETTING(
    MinPenetrationForPenalty, float, GetMinPenetrationForPenalty, SetMinPenetrationForPenalty, 0.01f)
VELTO_PHYSICS2D_SETTING(BaumgarteScale, float, GetBaumgarteScale, SetBaumgarteScale, 0.2f)
VELTO_PHYSICS2D_SETTING(BaumgarteTOIScale, float, GetBaumgarteTOIScale, SetBaumgarteTOIScale, 0.75f)
VELTO_PHYSICS2D_SETTING(TimeToSleep, float, GetTimeToSleep, SetTimeToSleep, 0.5f)
VELTO_PHYSICS2D_SETTING(LinearSleepTolerance, float, GetLinearSleepTolerance, SetLinearSleepTolerance, 0.01f)
VELTO_PHYSICS2D_SETTING(AngularSleepTolerance, float, GetAngularSleepTolerance, SetAngularSleepTolerance, 2.0f)

#undef VELTO_PHYSICS2D_SETTING

void Physics2D_CUSTOM_INTERNAL_get_gravity(Vector2fIcall& value)
{
    const Physics2DSettings* settings = Settings2D();
    const Vector2f gravity = settings != nullptr ? settings->GetGravity() : Vector2f(0.0f, -9.81f);
    value.x = gravity.x;
    value.y = gravity.y;
}

void Physics2D_CUSTOM_INTERNAL_set_gravity(const Vector2fIcall& value)
{
    if (Physics2DSettings* settings = Settings2D())
        settings->SetGravity(FromIcall(value));
}

// ---- collision filtering and contact state ----

void Physics2D_CUSTOM_IgnoreCollision(ReadOnlyScriptingObjectOfType<Collider2D> collider1,
    ReadOnlyScriptingObjectOfType<Collider2D> collider2, bool ignore)
{
    if (Physics2DManager* manager = Manager2D())
        manager->IgnoreCollision(ColliderArgument(collider1), ColliderArgument(collider2), ignore);
}

bool Physics2D_CUSTOM_GetIgnoreCollision(
    ReadOnlyScriptingObjectOfType<Collider2D> collider1, ReadOnlyScriptingObjectOfType<Collider2D> collider2)
{
    const Physics2DManager* manager = Manager2D();
    return manager != nullptr && manager->GetIgnoreCollision(ColliderArgument(collider1), ColliderArgument(collider2));
}

void Physics2D_CUSTOM_IgnoreLayerCollision(int layer1, int layer2, bool ignore)
{
    if (Physics2DManager* manager = Manager2D())
        manager->IgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics2D_CUSTOM_GetIgnoreLayerCollision(int layer1, int layer2)
{
    const Physics2DManager* manager = Manager2D();
    return manager != nullptr && manager->GetIgnoreLayerCollision(layer1, layer2);
}

bool Physics2D_CUSTOM_IsTouching(
    ReadOnlyScriptingObjectOfType<Collider2D> collider1, ReadOnlyScriptingObjectOfType<Collider2D> collider2)
{
    const Physics2DManager* manager = Manager2D();
    return manager != nullptr && manager->IsTouching(ColliderArgument(collider1), ColliderArgument(collider2));
}

bool Physics2D_CUSTOM_IsTouchingLayers(ReadOnlyScriptingObjectOfType<Collider2D> collider, int layerMask)
{
    const Physics2DManager* manager = Manager2D();
    return manager != nullptr && manager->IsTouchingLayers(ColliderArgument(collider), layerMask);
}

// ---- line and ray casts ----

void Physics2D_CUSTOM_INTERNAL_CALL_Internal_Linecast(const Vector2fIcall& start, const Vector2fIcall& end,
    int layerMask, float minDepth, float maxDepth, RaycastHit2D& raycastHit)
{
    if (Physics2DManager* manager = Manager2D())
        SingleHitResult(
            manager->Linecast(FromIcall(start), FromIcall(end), layerMask, minDepth, maxDepth, false, &raycastHit, 1),
            raycastHit);
}

MonoArray* Physics2D_CUSTOM_INTERNAL_CALL_LinecastAll(
    const Vector2fIcall& start, const Vector2fIcall& end, int layerMask, float minDepth, float maxDepth)
{
    std::vector<RaycastHit2D> hits;
    if (Physics2DManager* manager = Manager2D())
        manager->LinecastAll(FromIcall(start), FromIcall(end), layerMask, minDepth, maxDepth, false, hits);
    return HitArrayResult(hits);
}

int Physics2D_CUSTOM_INTERNAL_CALL_LinecastNonAlloc(const Vector2fIcall& start, const Vector2fIcall& end,
    MonoArray* results, int layerMask, float minDepth, float maxDepth)
{
    return InPlaceHits(results,
        [&](Physics2DManager& manager, RaycastHit2D* storage, int capacity)
        {
            return manager.Linecast(
                FromIcall(start), FromIcall(end), layerMask, minDepth, maxDepth, false, storage, capacity);
        });
}

void Physics2D_CUSTOM_INTERNAL_CALL_Internal_Raycast(const Vector2fIcall& origin, const Vector2fIcall& direction,
    float distance, int layerMask, float minDepth, float maxDepth, RaycastHit2D& raycastHit)
{
    if (Physics2DManager* manager = Manager2D())
        SingleHitResult(manager->Raycast(FromIcall(origin), FromIcall(direction), distance, layerMask, minDepth,
                            maxDepth, false, &raycastHit, 1),
            raycastHit);
}

MonoArray* Physics2D_CUSTOM_INTERNAL_CALL_RaycastAll(const Vector2fIcall& origin, const Vector2fIcall& direction,
    float distance, int layerMask, float minDepth, float maxDepth)
{
    std::vector<RaycastHit2D> hits;
    if (Physics2DManager* manager = Manager2D())
        manager->RaycastAll(
            FromIcall(origin), FromIcall(direction), distance, layerMask, minDepth, maxDepth, false, hits);
    return HitArrayResult(hits);
}

int Physics2D_CUSTOM_INTERNAL_CALL_RaycastNonAlloc(const Vector2fIcall& origin, const Vector2fIcall& direction,
    MonoArray* results, float distance, int layerMask, float minDepth, float maxDepth)
{
    return InPlaceHits(results,
        [&](Physics2DManager& manager, RaycastHit2D* storage, int capacity)
        {
            return manager.Raycast(FromIcall(origin), FromIcall(direction), distance, layerMask, minDepth, maxDepth,
                false, storage, capacity);
        });
}

void Physics2D_CUSTOM_INTERNAL_CALL_Internal_GetRayIntersection(
    const Ray& ray, float distance, int layerMask, RaycastHit2D& raycastHit)
{
    if (Physics2DManager* manager = Manager2D())
        SingleHitResult(
            manager->GetRayIntersection(ray.GetOrigin(), ray.GetDirection(), distance, layerMask, &raycastHit, 1),
            raycastHit);
}

MonoArray* Physics2D_CUSTOM_INTERNAL_CALL_GetRayIntersectionAll(const Ray& ray, float distance, int layerMask)
{
    std::vector<RaycastHit2D> hits;
    if (Physics2DManager* manager = Manager2D())
        manager->GetRayIntersectionAll(ray.GetOrigin(), ray.GetDirection(), distance, layerMask, hits);
    return HitArrayResult(hits);
}

int Physics2D_CUSTOM_INTERNAL_CALL_GetRayIntersectionNonAlloc(
    const Ray& ray, MonoArray* results, float distance, int layerMask)
{
    return InPlaceHits(results,
        [&](Physics2DManager& manager, RaycastHit2D* storage, int capacity) {
            return manager.GetRayIntersection(
                ray.GetOrigin(), ray.GetDirection(), distance, layerMask, storage, capacity);
        });
}

// ---- shape casts ----

void Physics2D_CUSTOM_INTERNAL_CALL_Internal_CircleCast(const Vector2fIcall& origin, float radius,
    const Vector2fIcall& direction, float distance, int layerMask, float minDepth, float maxDepth,
    RaycastHit2D& raycastHit)
{
    if (Physics2DManager* manager = Manager2D())
        SingleHitResult(manager->CircleCast(FromIcall(origin), radius, FromIcall(direction), distance, layerMask,
                            minDepth, maxDepth, &raycastHit, 1),
            raycastHit);
}

MonoArray* Physics2D_CUSTOM_INTERNAL_CALL_CircleCastAll(const Vector2fIcall& origin, float radius,
    const Vector2fIcall& direction, float distance, int layerMask, float minDepth, float maxDepth)
{
    std::vector<RaycastHit2D> hits;
    if (Physics2DManager* manager = Manager2D())
        manager->CircleCastAll(
            FromIcall(origin), radius, FromIcall(direction), distance, layerMask, minDepth, maxDepth, hits);
    return HitArrayResult(hits);
}

int Physics2D_CUSTOM_INTERNAL_CALL_CircleCastNonAlloc(const Vector2fIcall& origin, float radius,
    const Vector2fIcall& direction, MonoArray* results, float distance, int layerMask, float minDepth, float maxDepth)
{
    return InPlaceHits(results,
        [&](Physics2DManager& manager, RaycastHit2D* storage, int capacity)
        {
            return manager.CircleCast(FromIcall(origin), radius, FromIcall(direction), distance, layerMask, minDepth,
                maxDepth, storage, capacity);
        });
}

void Physics2D_CUSTOM_INTERNAL_CALL_Internal_BoxCast(const Vector2fIcall& origin, const Vector2fIcall& size,
    float angle, const Vector2fIcall& direction, float distance, int layerMask, float minDepth, float maxDepth,
    RaycastHit2D& raycastHit)
{
    if (Physics2DManager* manager = Manager2D())
        SingleHitResult(manager->BoxCast(FromIcall(origin), FromIcall(size), angle, FromIcall(direction), distance,
                            layerMask, minDepth, maxDepth, &raycastHit, 1),
            raycastHit);
}

MonoArray* Physics2D_CUSTOM_INTERNAL_CALL_BoxCastAll(const Vector2fIcall& origin, const Vector2fIcall& size,
    float angle, const Vector2fIcall& direction, float distance, int layerMask, float minDepth, float maxDepth)
{
    std::vector<RaycastHit2D> hits;
    if (Physics2DManager* manager = Manager2D())
        manager->BoxCastAll(FromIcall(origin), FromIcall(size), angle, FromIcall(direction), distance, layerMask,
            minDepth, maxDepth, hits);
    return HitArrayResult(hits);
}

int Physics2D_CUSTOM_INTERNAL_CALL_BoxCastNonAlloc(const Vector2fIcall& origin, const Vector2fIcall& size, float angle,
    const Vector2fIcall& direction, MonoArray* results, float distance, int layerMask, float minDepth, float maxDepth)
{
    return InPlaceHits(results,
        [&](Physics2DManager& manager, RaycastHit2D* storage, int capacity)
        {
            return manager.BoxCast(FromIcall(origin), FromIcall(size), angle, FromIcall(direction), distance, layerMask,
                minDepth, maxDepth, storage, capacity);
        });
}

// ---- overlaps ----

MonoObject* Physics2D_CUSTOM_INTERNAL_CALL_OverlapPoint(
    const Vector2fIcall& point, int layerMask, float minDepth, float maxDepth)
{
    Physics2DManager* manager = Manager2D();
    return ColliderResult(
        manager != nullptr ? manager->OverlapPoint(FromIcall(point), layerMask, minDepth, maxDepth) : nullptr);
}

MonoArray* Physics2D_CUSTOM_INTERNAL_CALL_OverlapPointAll(
    const Vector2fIcall& point, int layerMask, float minDepth, float maxDepth)
{
    std::vector<Collider2D*> colliders;
    if (Physics2DManager* manager = Manager2D())
        manager->OverlapPointAll(FromIcall(point), layerMask, minDepth, maxDepth, colliders);
    return ColliderArrayResult(colliders);
}

int Physics2D_CUSTOM_INTERNAL_CALL_OverlapPointNonAlloc(
    const Vector2fIcall& point, MonoArray* results, int layerMask, float minDepth, float maxDepth)
{
    std::vector<Collider2D*> colliders;
    if (Physics2DManager* manager = Manager2D())
        manager->OverlapPointAll(FromIcall(point), layerMask, minDepth, maxDepth, colliders);
    return InPlaceColliderResult(colliders, results);
}

MonoObject* Physics2D_CUSTOM_INTERNAL_CALL_OverlapCircle(
    const Vector2fIcall& point, float radius, int layerMask, float minDepth, float maxDepth)
{
    Physics2DManager* manager = Manager2D();
    return ColliderResult(
        manager != nullptr ? manager->OverlapCircle(FromIcall(point), radius, layerMask, minDepth, maxDepth) : nullptr);
}

MonoArray* Physics2D_CUSTOM_INTERNAL_CALL_OverlapCircleAll(
    const Vector2fIcall& point, float radius, int layerMask, float minDepth, float maxDepth)
{
    std::vector<Collider2D*> colliders;
    if (Physics2DManager* manager = Manager2D())
        manager->OverlapCircleAll(FromIcall(point), radius, layerMask, minDepth, maxDepth, colliders);
    return ColliderArrayResult(colliders);
}

int Physics2D_CUSTOM_INTERNAL_CALL_OverlapCircleNonAlloc(
    const Vector2fIcall& point, float radius, MonoArray* results, int layerMask, float minDepth, float maxDepth)
{
    std::vector<Collider2D*> colliders;
    if (Physics2DManager* manager = Manager2D())
        manager->OverlapCircleAll(FromIcall(point), radius, layerMask, minDepth, maxDepth, colliders);
    return InPlaceColliderResult(colliders, results);
}

MonoObject* Physics2D_CUSTOM_INTERNAL_CALL_OverlapArea(
    const Vector2fIcall& pointA, const Vector2fIcall& pointB, int layerMask, float minDepth, float maxDepth)
{
    Physics2DManager* manager = Manager2D();
    return ColliderResult(manager != nullptr
            ? manager->OverlapArea(FromIcall(pointA), FromIcall(pointB), layerMask, minDepth, maxDepth)
            : nullptr);
}

MonoArray* Physics2D_CUSTOM_INTERNAL_CALL_OverlapAreaAll(
    const Vector2fIcall& pointA, const Vector2fIcall& pointB, int layerMask, float minDepth, float maxDepth)
{
    std::vector<Collider2D*> colliders;
    if (Physics2DManager* manager = Manager2D())
        manager->OverlapAreaAll(FromIcall(pointA), FromIcall(pointB), layerMask, minDepth, maxDepth, colliders);
    return ColliderArrayResult(colliders);
}

int Physics2D_CUSTOM_INTERNAL_CALL_OverlapAreaNonAlloc(const Vector2fIcall& pointA, const Vector2fIcall& pointB,
    MonoArray* results, int layerMask, float minDepth, float maxDepth)
{
    std::vector<Collider2D*> colliders;
    if (Physics2DManager* manager = Manager2D())
        manager->OverlapAreaAll(FromIcall(pointA), FromIcall(pointB), layerMask, minDepth, maxDepth, colliders);
    return InPlaceColliderResult(colliders, results);
}

// The camera's 2D mouse-event raycast lives with the 2D hit record it fills.
MonoObject* Camera_CUSTOM_INTERNAL_CALL_RaycastTry2D(
    ReadOnlyScriptingObjectOfType<Camera> self, const Ray& ray, float distance, int layerMask)
{
    return CastMouseRay<RaycastHit2D>(self, GetIPhysics2D(), ray, distance,
        [distance](IPhysics2D& physics, const Ray& cast, int mask, RaycastHit2D& hit)
        { return physics.Raycast(cast, distance, mask, hit); });
}
