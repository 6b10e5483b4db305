// The internal calls of VeltoEngine.Physics2D: the settings, collision filtering and contact
// state, and the ray, line, shape-cast and overlap queries in their single, array and in-place
// forms. The calls only convert arguments and results; the manager and the settings do the work.
#include "Modules/Physics2D/Physics2DBindings.h"

#include "Modules/Physics2D/Physics2DManager.h"
#include "Modules/Physics2D/Physics2DScriptingClasses.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/Physics2DState.h"
#include "Runtime/Bindings/BindingTypes.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"

#include <cstring>
#include <vector>

namespace
{
// The managed Ray: its origin and its direction.
struct RayIcall
{
    Vector3f origin;
    Vector3f direction;
};

Vector2f FromIcall(const Vector2fIcall& v)
{
    return Vector2f(v.x, v.y);
}

Collider2D* ColliderArgument(MonoObject* wrapper)
{
    return ReadOnlyScriptingObjectOfType<Collider2D>(wrapper).GetPtr();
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
VELTO_PHYSICS2D_SETTING(QueriesHitTriggers, ScriptingBool, GetQueriesHitTriggers, SetQueriesHitTriggers, 1)
VELTO_PHYSICS2D_SETTING(
    QueriesStartInColliders, ScriptingBool, GetQueriesStartInColliders, SetQueriesStartInColliders, 1)
VELTO_PHYSICS2D_SETTING(ChangeStopsCallbacks, ScriptingBool, GetChangeStopsCallbacks, SetChangeStopsCallbacks, 0)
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

void Physics2D_CUSTOM_INTERNAL_get_gravity(Vector2fIcall* value)
{
    const Physics2DSettings* settings = Settings2D();
    const Vector2f gravity = settings != nullptr ? settings->GetGravity() : Vector2f(0.0f, -9.81f);
    value->x = gravity.x;
    value->y = gravity.y;
}

void Physics2D_CUSTOM_INTERNAL_set_gravity(const Vector2fIcall* value)
{
    if (Physics2DSettings* settings = Settings2D())
        settings->SetGravity(FromIcall(*value));
}

// ---- collision filtering and contact state ----

void Physics2D_CUSTOM_IgnoreCollision(MonoObject* collider1, MonoObject* collider2, ScriptingBool ignore)
{
    if (Physics2DManager* manager = Manager2D())
        manager->IgnoreCollision(ColliderArgument(collider1), ColliderArgument(collider2), ignore != 0);
}

ScriptingBool Physics2D_CUSTOM_GetIgnoreCollision(MonoObject* collider1, MonoObject* collider2)
{
    const Physics2DManager* manager = Manager2D();
    return manager != nullptr && manager->GetIgnoreCollision(ColliderArgument(collider1), ColliderArgument(collider2));
}

void Physics2D_CUSTOM_IgnoreLayerCollision(int layer1, int layer2, ScriptingBool ignore)
{
    if (Physics2DManager* manager = Manager2D())
        manager->IgnoreLayerCollision(layer1, layer2, ignore != 0);
}

ScriptingBool Physics2D_CUSTOM_GetIgnoreLayerCollision(int layer1, int layer2)
{
    const Physics2DManager* manager = Manager2D();
    return manager != nullptr && manager->GetIgnoreLayerCollision(layer1, layer2);
}

ScriptingBool Physics2D_CUSTOM_IsTouching(MonoObject* collider1, MonoObject* collider2)
{
    const Physics2DManager* manager = Manager2D();
    return manager != nullptr && manager->IsTouching(ColliderArgument(collider1), ColliderArgument(collider2));
}

ScriptingBool Physics2D_CUSTOM_IsTouchingLayers(MonoObject* collider, int layerMask)
{
    const Physics2DManager* manager = Manager2D();
    return manager != nullptr && manager->IsTouchingLayers(ColliderArgument(collider), layerMask);
}

// ---- line and ray casts ----

void Physics2D_CUSTOM_INTERNAL_CALL_Internal_Linecast(const Vector2fIcall* start, const Vector2fIcall* end,
    int layerMask, float minDepth, float maxDepth, RaycastHit2D* hit)
{
    if (Physics2DManager* manager = Manager2D())
        SingleHitResult(
            manager->Linecast(FromIcall(*start), FromIcall(*end), layerMask, minDepth, maxDepth, false, hit, 1), *hit);
}

MonoArray* Physics2D_CUSTOM_INTERNAL_CALL_LinecastAll(
    const Vector2fIcall* start, const Vector2fIcall* end, int layerMask, float minDepth, float maxDepth)
{
    std::vector<RaycastHit2D> hits;
    if (Physics2DManager* manager = Manager2D())
        manager->LinecastAll(FromIcall(*start), FromIcall(*end), layerMask, minDepth, maxDepth, false, hits);
    return HitArrayResult(hits);
}

int Physics2D_CUSTOM_INTERNAL_CALL_LinecastNonAlloc(const Vector2fIcall* start, const Vector2fIcall* end,
    MonoArray* results, int layerMask, float minDepth, float maxDepth)
{
    return InPlaceHits(results,
        [&](Physics2DManager& manager, RaycastHit2D* storage, int capacity)
        {
            return manager.Linecast(
                FromIcall(*start), FromIcall(*end), layerMask, minDepth, maxDepth, false, storage, capacity);
        });
}

void Physics2D_CUSTOM_INTERNAL_CALL_Internal_Raycast(const Vector2fIcall* origin, const Vector2fIcall* direction,
    float distance, int layerMask, float minDepth, float maxDepth, RaycastHit2D* hit)
{
    if (Physics2DManager* manager = Manager2D())
        SingleHitResult(manager->Raycast(FromIcall(*origin), FromIcall(*direction), distance, layerMask, minDepth,
                            maxDepth, false, hit, 1),
            *hit);
}

MonoArray* Physics2D_CUSTOM_INTERNAL_CALL_RaycastAll(const Vector2fIcall* origin, const Vector2fIcall* direction,
    float distance, int layerMask, float minDepth, float maxDepth)
{
    std::vector<RaycastHit2D> hits;
    if (Physics2DManager* manager = Manager2D())
        manager->RaycastAll(
            FromIcall(*origin), FromIcall(*direction), distance, layerMask, minDepth, maxDepth, false, hits);
    return HitArrayResult(hits);
}

int Physics2D_CUSTOM_INTERNAL_CALL_RaycastNonAlloc(const Vector2fIcall* origin, const Vector2fIcall* direction,
    MonoArray* results, float distance, int layerMask, float minDepth, float maxDepth)
{
    return InPlaceHits(results,
        [&](Physics2DManager& manager, RaycastHit2D* storage, int capacity)
        {
            return manager.Raycast(FromIcall(*origin), FromIcall(*direction), distance, layerMask, minDepth, maxDepth,
                false, storage, capacity);
        });
}

void Physics2D_CUSTOM_INTERNAL_CALL_Internal_GetRayIntersection(
    const RayIcall* ray, float distance, int layerMask, RaycastHit2D* hit)
{
    if (Physics2DManager* manager = Manager2D())
        SingleHitResult(manager->GetRayIntersection(ray->origin, ray->direction, distance, layerMask, hit, 1), *hit);
}

MonoArray* Physics2D_CUSTOM_INTERNAL_CALL_GetRayIntersectionAll(const RayIcall* ray, float distance, int layerMask)
{
    std::vector<RaycastHit2D> hits;
    if (Physics2DManager* manager = Manager2D())
        manager->GetRayIntersectionAll(ray->origin, ray->direction, distance, layerMask, hits);
    return HitArrayResult(hits);
}

int Physics2D_CUSTOM_INTERNAL_CALL_GetRayIntersectionNonAlloc(
    const RayIcall* ray, MonoArray* results, float distance, int layerMask)
{
    return InPlaceHits(results,
        [&](Physics2DManager& manager, RaycastHit2D* storage, int capacity)
        { return manager.GetRayIntersection(ray->origin, ray->direction, distance, layerMask, storage, capacity); });
}

// ---- shape casts ----

void Physics2D_CUSTOM_INTERNAL_CALL_Internal_CircleCast(const Vector2fIcall* origin, float radius,
    const Vector2fIcall* direction, float distance, int layerMask, float minDepth, float maxDepth, RaycastHit2D* hit)
{
    if (Physics2DManager* manager = Manager2D())
        SingleHitResult(manager->CircleCast(FromIcall(*origin), radius, FromIcall(*direction), distance, layerMask,
                            minDepth, maxDepth, hit, 1),
            *hit);
}

MonoArray* Physics2D_CUSTOM_INTERNAL_CALL_CircleCastAll(const Vector2fIcall* origin, float radius,
    const Vector2fIcall* direction, float distance, int layerMask, float minDepth, float maxDepth)
{
    std::vector<RaycastHit2D> hits;
    if (Physics2DManager* manager = Manager2D())
        manager->CircleCastAll(
            FromIcall(*origin), radius, FromIcall(*direction), distance, layerMask, minDepth, maxDepth, hits);
    return HitArrayResult(hits);
}

int Physics2D_CUSTOM_INTERNAL_CALL_CircleCastNonAlloc(const Vector2fIcall* origin, float radius,
    const Vector2fIcall* direction, MonoArray* results, float distance, int layerMask, float minDepth, float maxDepth)
{
    return InPlaceHits(results,
        [&](Physics2DManager& manager, RaycastHit2D* storage, int capacity)
        {
            return manager.CircleCast(FromIcall(*origin), radius, FromIcall(*direction), distance, layerMask, minDepth,
                maxDepth, storage, capacity);
        });
}

void Physics2D_CUSTOM_INTERNAL_CALL_Internal_BoxCast(const Vector2fIcall* origin, const Vector2fIcall* size,
    float angle, const Vector2fIcall* direction, float distance, int layerMask, float minDepth, float maxDepth,
    RaycastHit2D* hit)
{
    if (Physics2DManager* manager = Manager2D())
        SingleHitResult(manager->BoxCast(FromIcall(*origin), FromIcall(*size), angle, FromIcall(*direction), distance,
                            layerMask, minDepth, maxDepth, hit, 1),
            *hit);
}

MonoArray* Physics2D_CUSTOM_INTERNAL_CALL_BoxCastAll(const Vector2fIcall* origin, const Vector2fIcall* size,
    float angle, const Vector2fIcall* direction, float distance, int layerMask, float minDepth, float maxDepth)
{
    std::vector<RaycastHit2D> hits;
    if (Physics2DManager* manager = Manager2D())
        manager->BoxCastAll(FromIcall(*origin), FromIcall(*size), angle, FromIcall(*direction), distance, layerMask,
            minDepth, maxDepth, hits);
    return HitArrayResult(hits);
}

int Physics2D_CUSTOM_INTERNAL_CALL_BoxCastNonAlloc(const Vector2fIcall* origin, const Vector2fIcall* size, float angle,
    const Vector2fIcall* direction, MonoArray* results, float distance, int layerMask, float minDepth, float maxDepth)
{
    return InPlaceHits(results,
        [&](Physics2DManager& manager, RaycastHit2D* storage, int capacity)
        {
            return manager.BoxCast(FromIcall(*origin), FromIcall(*size), angle, FromIcall(*direction), distance,
                layerMask, minDepth, maxDepth, storage, capacity);
        });
}

// ---- overlaps ----

MonoObject* Physics2D_CUSTOM_INTERNAL_CALL_OverlapPoint(
    const Vector2fIcall* point, int layerMask, float minDepth, float maxDepth)
{
    Physics2DManager* manager = Manager2D();
    return ColliderResult(
        manager != nullptr ? manager->OverlapPoint(FromIcall(*point), layerMask, minDepth, maxDepth) : nullptr);
}

MonoArray* Physics2D_CUSTOM_INTERNAL_CALL_OverlapPointAll(
    const Vector2fIcall* point, int layerMask, float minDepth, float maxDepth)
{
    std::vector<Collider2D*> colliders;
    if (Physics2DManager* manager = Manager2D())
        manager->OverlapPointAll(FromIcall(*point), layerMask, minDepth, maxDepth, colliders);
    return ColliderArrayResult(colliders);
}

int Physics2D_CUSTOM_INTERNAL_CALL_OverlapPointNonAlloc(
    const Vector2fIcall* point, MonoArray* results, int layerMask, float minDepth, float maxDepth)
{
    std::vector<Collider2D*> colliders;
    if (Physics2DManager* manager = Manager2D())
        manager->OverlapPointAll(FromIcall(*point), layerMask, minDepth, maxDepth, colliders);
    return InPlaceColliderResult(colliders, results);
}

MonoObject* Physics2D_CUSTOM_INTERNAL_CALL_OverlapCircle(
    const Vector2fIcall* point, float radius, int layerMask, float minDepth, float maxDepth)
{
    Physics2DManager* manager = Manager2D();
    return ColliderResult(manager != nullptr
            ? manager->OverlapCircle(FromIcall(*point), radius, layerMask, minDepth, maxDepth)
            : nullptr);
}

MonoArray* Physics2D_CUSTOM_INTERNAL_CALL_OverlapCircleAll(
    const Vector2fIcall* point, float radius, int layerMask, float minDepth, float maxDepth)
{
    std::vector<Collider2D*> colliders;
    if (Physics2DManager* manager = Manager2D())
        manager->OverlapCircleAll(FromIcall(*point), radius, layerMask, minDepth, maxDepth, colliders);
    return ColliderArrayResult(colliders);
}

int Physics2D_CUSTOM_INTERNAL_CALL_OverlapCircleNonAlloc(
    const Vector2fIcall* point, float radius, MonoArray* results, int layerMask, float minDepth, float maxDepth)
{
    std::vector<Collider2D*> colliders;
    if (Physics2DManager* manager = Manager2D())
        manager->OverlapCircleAll(FromIcall(*point), radius, layerMask, minDepth, maxDepth, colliders);
    return InPlaceColliderResult(colliders, results);
}

MonoObject* Physics2D_CUSTOM_INTERNAL_CALL_OverlapArea(
    const Vector2fIcall* pointA, const Vector2fIcall* pointB, int layerMask, float minDepth, float maxDepth)
{
    Physics2DManager* manager = Manager2D();
    return ColliderResult(manager != nullptr
            ? manager->OverlapArea(FromIcall(*pointA), FromIcall(*pointB), layerMask, minDepth, maxDepth)
            : nullptr);
}

MonoArray* Physics2D_CUSTOM_INTERNAL_CALL_OverlapAreaAll(
    const Vector2fIcall* pointA, const Vector2fIcall* pointB, int layerMask, float minDepth, float maxDepth)
{
    std::vector<Collider2D*> colliders;
    if (Physics2DManager* manager = Manager2D())
        manager->OverlapAreaAll(FromIcall(*pointA), FromIcall(*pointB), layerMask, minDepth, maxDepth, colliders);
    return ColliderArrayResult(colliders);
}

int Physics2D_CUSTOM_INTERNAL_CALL_OverlapAreaNonAlloc(const Vector2fIcall* pointA, const Vector2fIcall* pointB,
    MonoArray* results, int layerMask, float minDepth, float maxDepth)
{
    std::vector<Collider2D*> colliders;
    if (Physics2DManager* manager = Manager2D())
        manager->OverlapAreaAll(FromIcall(*pointA), FromIcall(*pointB), layerMask, minDepth, maxDepth, colliders);
    return InPlaceColliderResult(colliders, results);
}

#define VELTO_PHYSICS2D_PROPERTY_ENTRIES(managed, native)                                                              \
    { "VeltoEngine.Physics2D::get_" managed, reinterpret_cast<const void*>(&Physics2D_Get_Custom_Prop##native) },      \
    {                                                                                                                  \
        "VeltoEngine.Physics2D::set_" managed, reinterpret_cast<const void*>(&Physics2D_Set_Custom_Prop##native)       \
    }
#define VELTO_PHYSICS2D_CALL_ENTRY(name)                                                                               \
    {                                                                                                                  \
        "VeltoEngine.Physics2D::" #name, reinterpret_cast<const void*>(&Physics2D_CUSTOM_##name)                       \
    }

struct Physics2DCallEntry
{
    const char* name;
    const void* function;
};

const Physics2DCallEntry kPhysics2DCalls[] = {
    VELTO_PHYSICS2D_PROPERTY_ENTRIES("velocityIterations", VelocityIterations),
    VELTO_PHYSICS2D_PROPERTY_ENTRIES("positionIterations", PositionIterations),
    VELTO_PHYSICS2D_CALL_ENTRY(INTERNAL_get_gravity),
    VELTO_PHYSICS2D_CALL_ENTRY(INTERNAL_set_gravity),
    VELTO_PHYSICS2D_PROPERTY_ENTRIES("queriesHitTriggers", QueriesHitTriggers),
    VELTO_PHYSICS2D_PROPERTY_ENTRIES("queriesStartInColliders", QueriesStartInColliders),
    VELTO_PHYSICS2D_PROPERTY_ENTRIES("changeStopsCallbacks", ChangeStopsCallbacks),
    VELTO_PHYSICS2D_PROPERTY_ENTRIES("velocityThreshold", VelocityThreshold),
    VELTO_PHYSICS2D_PROPERTY_ENTRIES("maxLinearCorrection", MaxLinearCorrection),
    VELTO_PHYSICS2D_PROPERTY_ENTRIES("maxAngularCorrection", MaxAngularCorrection),
    VELTO_PHYSICS2D_PROPERTY_ENTRIES("maxTranslationSpeed", MaxTranslationSpeed),
    VELTO_PHYSICS2D_PROPERTY_ENTRIES("maxRotationSpeed", MaxRotationSpeed),
    VELTO_PHYSICS2D_PROPERTY_ENTRIES("minPenetrationForPenalty", MinPenetrationForPenalty),
    VELTO_PHYSICS2D_PROPERTY_ENTRIES("baumgarteScale", BaumgarteScale),
    VELTO_PHYSICS2D_PROPERTY_ENTRIES("baumgarteTOIScale", BaumgarteTOIScale),
    VELTO_PHYSICS2D_PROPERTY_ENTRIES("timeToSleep", TimeToSleep),
    VELTO_PHYSICS2D_PROPERTY_ENTRIES("linearSleepTolerance", LinearSleepTolerance),
    VELTO_PHYSICS2D_PROPERTY_ENTRIES("angularSleepTolerance", AngularSleepTolerance),
    VELTO_PHYSICS2D_CALL_ENTRY(IgnoreCollision),
    VELTO_PHYSICS2D_CALL_ENTRY(GetIgnoreCollision),
    VELTO_PHYSICS2D_CALL_ENTRY(IgnoreLayerCollision),
    VELTO_PHYSICS2D_CALL_ENTRY(GetIgnoreLayerCollision),
    VELTO_PHYSICS2D_CALL_ENTRY(IsTouching),
    VELTO_PHYSICS2D_CALL_ENTRY(IsTouchingLayers),
    VELTO_PHYSICS2D_CALL_ENTRY(INTERNAL_CALL_Internal_Linecast),
    VELTO_PHYSICS2D_CALL_ENTRY(INTERNAL_CALL_LinecastAll),
    VELTO_PHYSICS2D_CALL_ENTRY(INTERNAL_CALL_LinecastNonAlloc),
    VELTO_PHYSICS2D_CALL_ENTRY(INTERNAL_CALL_Internal_Raycast),
    VELTO_PHYSICS2D_CALL_ENTRY(INTERNAL_CALL_RaycastAll),
    VELTO_PHYSICS2D_CALL_ENTRY(INTERNAL_CALL_RaycastNonAlloc),
    VELTO_PHYSICS2D_CALL_ENTRY(INTERNAL_CALL_Internal_GetRayIntersection),
    VELTO_PHYSICS2D_CALL_ENTRY(INTERNAL_CALL_GetRayIntersectionAll),
    VELTO_PHYSICS2D_CALL_ENTRY(INTERNAL_CALL_GetRayIntersectionNonAlloc),
    VELTO_PHYSICS2D_CALL_ENTRY(INTERNAL_CALL_Internal_CircleCast),
    VELTO_PHYSICS2D_CALL_ENTRY(INTERNAL_CALL_CircleCastAll),
    VELTO_PHYSICS2D_CALL_ENTRY(INTERNAL_CALL_CircleCastNonAlloc),
    VELTO_PHYSICS2D_CALL_ENTRY(INTERNAL_CALL_Internal_BoxCast),
    VELTO_PHYSICS2D_CALL_ENTRY(INTERNAL_CALL_BoxCastAll),
    VELTO_PHYSICS2D_CALL_ENTRY(INTERNAL_CALL_BoxCastNonAlloc),
    VELTO_PHYSICS2D_CALL_ENTRY(INTERNAL_CALL_OverlapPoint),
    VELTO_PHYSICS2D_CALL_ENTRY(INTERNAL_CALL_OverlapPointAll),
    VELTO_PHYSICS2D_CALL_ENTRY(INTERNAL_CALL_OverlapPointNonAlloc),
    VELTO_PHYSICS2D_CALL_ENTRY(INTERNAL_CALL_OverlapCircle),
    VELTO_PHYSICS2D_CALL_ENTRY(INTERNAL_CALL_OverlapCircleAll),
    VELTO_PHYSICS2D_CALL_ENTRY(INTERNAL_CALL_OverlapCircleNonAlloc),
    VELTO_PHYSICS2D_CALL_ENTRY(INTERNAL_CALL_OverlapArea),
    VELTO_PHYSICS2D_CALL_ENTRY(INTERNAL_CALL_OverlapAreaAll),
    VELTO_PHYSICS2D_CALL_ENTRY(INTERNAL_CALL_OverlapAreaNonAlloc),
};

#undef VELTO_PHYSICS2D_PROPERTY_ENTRIES
#undef VELTO_PHYSICS2D_CALL_ENTRY

const size_t kPhysics2DCallCount = sizeof(kPhysics2DCalls) / sizeof(kPhysics2DCalls[0]);
static_assert(kPhysics2DCallCount == 64, "the Physics2D class has 64 internal calls");
} // namespace

size_t GetPhysics2DInternalCallCount()
{
    return kPhysics2DCallCount;
}

void ExportPhysics2DBindings()
{
    static const char* s_Names[kPhysics2DCallCount + 1];
    static const void* s_Functions[kPhysics2DCallCount + 1];
    for (size_t index = 0; index < kPhysics2DCallCount; ++index)
    {
        s_Names[index] = kPhysics2DCalls[index].name;
        s_Functions[index] = kPhysics2DCalls[index].function;
    }
    s_Names[kPhysics2DCallCount] = nullptr;
    s_Functions[kPhysics2DCallCount] = nullptr;
    RegisterInternalCallTable(s_Names, s_Functions);
}
