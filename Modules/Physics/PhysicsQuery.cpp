#include "Modules/Physics/PhysicsQuery.h"

#include "Platform/PhysicsKit/PxMeshes.h"

#include "Modules/Physics/CastFilter.h"
#include "Modules/Physics/PhysicsConversions.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Platform/PhysicsKit/PxScene.h"
#include "Platform/PhysicsKit/PxShape.h"

#include <algorithm>
#include <cmath>

using namespace physx;

namespace
{
const PxReal kLargestDistance = 3.4028235e38f;
const PxQueryFlags kFilteredQuery = PxQueryFlag::eSTATIC | PxQueryFlag::eDYNAMIC | PxQueryFlag::ePREFILTER;
const PxQueryFlags kPostFilteredQuery = kFilteredQuery | PxQueryFlag::ePOSTFILTER;
const PxHitFlags kHitData = PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE | PxHitFlag::eUV;

PxReal ClampedDistance(float distance)
{
    return distance > kLargestDistance ? kLargestDistance : distance;
}

// Appends every batch of raycast or sweep hits to the shared array and always asks for more.
template<typename KitHit>
struct AllHitsCallback : PxHitCallback<KitHit>
{
    AllHitsCallback(KitHit* buffer, dynamic_array<RaycastHit>& results)
        : PxHitCallback<KitHit>(buffer, Velto::PhysicsQuery::kTouchBufferSize)
        , m_Results(results)
    {
    }
    bool processTouches(const KitHit* buffer, PxU32 count) override
    {
        const size_t start = m_Results.size();
        m_Results.resize_uninitialized(start + count);
        for (PxU32 i = 0; i < count; ++i)
            PxToRaycastHit(buffer[i], m_Results[start + i]);
        return true;
    }
    dynamic_array<RaycastHit>& m_Results;
};

// Writes into the caller's array and stops once it is full.
template<typename KitHit>
struct NonAllocHitsCallback : PxHitCallback<KitHit>
{
    NonAllocHitsCallback(KitHit* buffer, RaycastHit* results, int capacity)
        : PxHitCallback<KitHit>(buffer, Velto::PhysicsQuery::kTouchBufferSize)
        , m_Results(results)
        , m_Capacity(capacity)
    {
    }
    bool processTouches(const KitHit* buffer, PxU32 count) override
    {
        for (PxU32 i = 0; i < count && m_Written < m_Capacity; ++i)
            PxToRaycastHit(buffer[i], m_Results[m_Written++]);
        return m_Written < m_Capacity;
    }
    RaycastHit* m_Results;
    int m_Capacity;
    int m_Written = 0;
};

typedef AllHitsCallback<PxRaycastHit> RaycastCallback;
typedef NonAllocHitsCallback<PxRaycastHit> RaycastCallbackNonAlloc;
typedef AllHitsCallback<PxSweepHit> SweepCallback;
typedef NonAllocHitsCallback<PxSweepHit> SweepCallbackNonAlloc;

const PxHitFlags kSweepHitData = kHitData | PxHitFlag::eMESH_BOTH_SIDES;

struct OverlapCallback : PxOverlapCallback
{
    OverlapCallback(PxOverlapHit* buffer, dynamic_array<Collider*>& results)
        : PxOverlapCallback(buffer, Velto::PhysicsQuery::kTouchBufferSize)
        , m_Results(results)
    {
    }
    bool processTouches(const PxOverlapHit* buffer, PxU32 count) override
    {
        m_Results.reserve(m_Results.size() + count);
        for (PxU32 i = 0; i < count; ++i)
            m_Results.push_back(static_cast<Collider*>(buffer[i].shape->userData));
        return true;
    }
    dynamic_array<Collider*>& m_Results;
};

struct OverlapCallbackNonAlloc : PxOverlapCallback
{
    OverlapCallbackNonAlloc(PxOverlapHit* buffer, Collider** results, int capacity)
        : PxOverlapCallback(buffer, Velto::PhysicsQuery::kTouchBufferSize)
        , m_Results(results)
        , m_Capacity(capacity)
    {
    }
    bool processTouches(const PxOverlapHit* buffer, PxU32 count) override
    {
        for (PxU32 i = 0; i < count && m_Written < m_Capacity; ++i)
            m_Results[m_Written++] = static_cast<Collider*>(buffer[i].shape->userData);
        return m_Written < m_Capacity;
    }
    Collider** m_Results;
    int m_Capacity;
    int m_Written = 0;
};

PxTransform CentredPose(const Vector3f& centre, const Quaternionf& orientation = Quaternionf::identity())
{
    return PxTransform(ToPxVec3(centre), ToPxQuat(orientation));
}
} // namespace

PxTransform CapsulePoseBetween(const Vector3f& point0, const Vector3f& point1)
{
    const Vector3f d = point1 - point0;
    PxQuat rotation(0.0f, -d.z, d.y, Magnitude(d) + d.x);
    if (rotation.w < 1e-4f)
        rotation = PxQuat(0.0f, 0.0f, 1.0f, 0.0f);
    const float length = std::sqrt(rotation.magnitudeSquared());
    if (length != 0.0f)
        rotation = PxQuat(rotation.x / length, rotation.y / length, rotation.z / length, rotation.w / length);
    return PxTransform(ToPxVec3((point0 + point1) * 0.5f), rotation);
}

void PxLocationHitToRaycastHit(const PxLocationHit& kitHit, RaycastHit& hit)
{
    hit.m_HitCollider = kitHit.shape != nullptr ? static_cast<Collider*>(kitHit.shape->userData) : nullptr;
    hit.m_HitPoint = ToVector3f(kitHit.position);
    hit.m_HitNormal = ToVector3f(kitHit.normal);
    hit.m_HitDistance = kitHit.distance;
    // Only triangle meshes name source triangles: the cooked mesh's remap table gives the index
    // the triangle had in the engine mesh.
    hit.m_TriangleIndex = -1;
    PxTriangleMeshGeometry triangles;
    if (kitHit.shape != nullptr && kitHit.shape->getTriangleMeshGeometry(triangles)
        && kitHit.faceIndex < triangles.triangleMesh->getNbTriangles())
        hit.m_TriangleIndex = static_cast<int>(triangles.triangleMesh->getTrianglesRemap()[kitHit.faceIndex]);
}

void PxToRaycastHit(const PxRaycastHit& kitHit, RaycastHit& hit)
{
    PxLocationHitToRaycastHit(kitHit, hit);
    hit.m_Barycentric = Vector2f(kitHit.u, kitHit.v);
}

void PxToRaycastHit(const PxSweepHit& kitHit, RaycastHit& hit)
{
    PxLocationHitToRaycastHit(kitHit, hit);
    hit.m_Barycentric = Vector2f(0.0f, 0.0f);
    if (kitHit.distance <= 0.0f)
        hit.m_HitPoint = Vector3f::zero;
}

namespace Velto
{
PhysicsQuery::PhysicsQuery()
    : m_RaycastHits(kMemPhysics)
    , m_Colliders(kMemPhysics)
{
    m_RaycastHits.reserve(kTouchBufferSize);
    m_Colliders.reserve(kTouchBufferSize);
}

bool PhysicsQuery::Raycast(
    const Ray& ray, float maxDistance, RaycastHit& hit, unsigned mask, QueryTriggerInteraction triggers)
{
    PxScene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return false;
    CastFilter filter(true, mask, triggers);
    PxRaycastBuffer buffer;
    if (!scene->raycast(ToPxVec3(ray.GetOrigin()), ToPxVec3(ray.GetDirection()), ClampedDistance(maxDistance), buffer,
            kHitData, PxQueryFilterData(kPostFilteredQuery), &filter)
        || !buffer.hasBlock)
        return false;
    PxToRaycastHit(buffer.block, hit);
    return true;
}

bool PhysicsQuery::RaycastTest(const Ray& ray, float maxDistance, unsigned mask, QueryTriggerInteraction triggers)
{
    PxScene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return false;
    CastFilter filter(true, mask, triggers);
    PxRaycastBuffer buffer;
    return scene->raycast(ToPxVec3(ray.GetOrigin()), ToPxVec3(ray.GetDirection()), ClampedDistance(maxDistance), buffer,
        0, PxQueryFilterData(kPostFilteredQuery | PxQueryFlag::eANY_HIT), &filter);
}

const dynamic_array<RaycastHit>& PhysicsQuery::RaycastAll(
    const Ray& ray, float maxDistance, unsigned mask, QueryTriggerInteraction triggers)
{
    m_RaycastHits.clear();
    PxScene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return m_RaycastHits;
    CastFilter filter(false, mask, triggers);
    RaycastCallback callback(m_RaycastTouches, m_RaycastHits);
    scene->raycast(ToPxVec3(ray.GetOrigin()), ToPxVec3(ray.GetDirection()), ClampedDistance(maxDistance), callback,
        kHitData, PxQueryFilterData(kPostFilteredQuery), &filter);
    return m_RaycastHits;
}

int PhysicsQuery::RaycastNonAlloc(const Ray& ray, RaycastHit* results, int capacity, float maxDistance, unsigned mask,
    QueryTriggerInteraction triggers)
{
    PxScene* scene = GetDynamicsScene();
    if (scene == nullptr || capacity <= 0 || results == nullptr)
        return 0;
    CastFilter filter(false, mask, triggers);
    RaycastCallbackNonAlloc callback(m_RaycastTouches, results, capacity);
    scene->raycast(ToPxVec3(ray.GetOrigin()), ToPxVec3(ray.GetDirection()), ClampedDistance(maxDistance), callback,
        kHitData, PxQueryFilterData(kPostFilteredQuery), &filter);
    return callback.m_Written;
}
bool PhysicsQuery::OverlapTest(
    const PxGeometry& geometry, const PxTransform& pose, unsigned mask, QueryTriggerInteraction triggers)
{
    PxScene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return false;
    CastFilter filter(true, mask, triggers);
    PxOverlapHit hit;
    return PxSceneQueryExt::overlapAny(*scene, geometry, pose, hit, PxQueryFilterData(kFilteredQuery), &filter);
}

const dynamic_array<Collider*>& PhysicsQuery::OverlapAll(
    const PxGeometry& geometry, const PxTransform& pose, unsigned mask, QueryTriggerInteraction triggers)
{
    m_Colliders.clear();
    PxScene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return m_Colliders;
    CastFilter filter(false, mask, triggers);
    OverlapCallback callback(m_OverlapTouches, m_Colliders);
    scene->overlap(geometry, pose, callback, PxQueryFilterData(kFilteredQuery), &filter);
    return m_Colliders;
}

int PhysicsQuery::OverlapNonAlloc(const PxGeometry& geometry, const PxTransform& pose, Collider** results, int capacity,
    unsigned mask, QueryTriggerInteraction triggers)
{
    PxScene* scene = GetDynamicsScene();
    if (scene == nullptr || capacity <= 0 || results == nullptr)
        return 0;
    CastFilter filter(false, mask, triggers);
    OverlapCallbackNonAlloc callback(m_OverlapTouches, results, capacity);
    scene->overlap(geometry, pose, callback, PxQueryFilterData(kFilteredQuery), &filter);
    return callback.m_Written;
}

bool PhysicsQuery::SphereTest(const Vector3f& centre, float radius, unsigned mask, QueryTriggerInteraction triggers)
{
    return OverlapTest(PxSphereGeometry(radius), CentredPose(centre), mask, triggers);
}

const dynamic_array<Collider*>& PhysicsQuery::OverlapSphere(
    const Vector3f& centre, float radius, unsigned mask, QueryTriggerInteraction triggers)
{
    return OverlapAll(PxSphereGeometry(radius), CentredPose(centre), mask, triggers);
}

int PhysicsQuery::OverlapSphereNonAlloc(const Vector3f& centre, float radius, Collider** results, int capacity,
    unsigned mask, QueryTriggerInteraction triggers)
{
    return OverlapNonAlloc(PxSphereGeometry(radius), CentredPose(centre), results, capacity, mask, triggers);
}

bool PhysicsQuery::BoxTest(const Vector3f& centre, const Vector3f& halfExtents, const Quaternionf& orientation,
    unsigned mask, QueryTriggerInteraction triggers)
{
    return OverlapTest(PxBoxGeometry(ToPxVec3(halfExtents)), CentredPose(centre, orientation), mask, triggers);
}

const dynamic_array<Collider*>& PhysicsQuery::OverlapBox(const Vector3f& centre, const Vector3f& halfExtents,
    const Quaternionf& orientation, unsigned mask, QueryTriggerInteraction triggers)
{
    return OverlapAll(PxBoxGeometry(ToPxVec3(halfExtents)), CentredPose(centre, orientation), mask, triggers);
}

int PhysicsQuery::OverlapBoxNonAlloc(const Vector3f& centre, const Vector3f& halfExtents,
    const Quaternionf& orientation, Collider** results, int capacity, unsigned mask, QueryTriggerInteraction triggers)
{
    return OverlapNonAlloc(
        PxBoxGeometry(ToPxVec3(halfExtents)), CentredPose(centre, orientation), results, capacity, mask, triggers);
}

bool PhysicsQuery::CapsuleTest(
    const Vector3f& point0, const Vector3f& point1, float radius, unsigned mask, QueryTriggerInteraction triggers)
{
    return OverlapTest(PxCapsuleGeometry(radius, Magnitude(point1 - point0) * 0.5f), CapsulePoseBetween(point0, point1),
        mask, triggers);
}
bool PhysicsQuery::SweepSingle(const PxGeometry& geometry, const PxTransform& pose, const Vector3f& direction,
    float maxDistance, RaycastHit& hit, unsigned mask, QueryTriggerInteraction triggers)
{
    PxScene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return false;
    CastFilter filter(true, mask, triggers);
    PxSweepHit kitHit;
    if (!PxSceneQueryExt::sweepSingle(*scene, geometry, pose, ToPxVec3(direction), maxDistance, kHitData, kitHit,
            PxQueryFilterData(kPostFilteredQuery), &filter))
        return false;
    PxToRaycastHit(kitHit, hit);
    return true;
}

const dynamic_array<RaycastHit>& PhysicsQuery::SweepAll(const PxGeometry& geometry, const PxTransform& pose,
    const Vector3f& direction, float maxDistance, unsigned mask, QueryTriggerInteraction triggers)
{
    m_RaycastHits.clear();
    PxScene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return m_RaycastHits;
    CastFilter filter(false, mask, triggers);
    SweepCallback callback(m_SweepTouches, m_RaycastHits);
    scene->sweep(geometry, pose, ToPxVec3(direction), maxDistance, callback, kSweepHitData,
        PxQueryFilterData(kFilteredQuery), &filter);
    return m_RaycastHits;
}

int PhysicsQuery::SweepNonAlloc(const PxGeometry& geometry, const PxTransform& pose, const Vector3f& direction,
    RaycastHit* results, int capacity, float maxDistance, unsigned mask, QueryTriggerInteraction triggers)
{
    PxScene* scene = GetDynamicsScene();
    if (scene == nullptr || capacity <= 0 || results == nullptr)
        return 0;
    CastFilter filter(false, mask, triggers);
    SweepCallbackNonAlloc callback(m_SweepTouches, results, capacity);
    scene->sweep(geometry, pose, ToPxVec3(direction), maxDistance, callback, kSweepHitData,
        PxQueryFilterData(kFilteredQuery), &filter);
    return callback.m_Written;
}

bool PhysicsQuery::CapsuleCast(const Vector3f& point0, const Vector3f& point1, float radius, const Vector3f& direction,
    float maxDistance, RaycastHit& hit, unsigned mask, QueryTriggerInteraction triggers)
{
    return SweepSingle(PxCapsuleGeometry(radius, Magnitude(point1 - point0) * 0.5f), CapsulePoseBetween(point0, point1),
        direction, maxDistance, hit, mask, triggers);
}

const dynamic_array<RaycastHit>& PhysicsQuery::CapsuleCastAll(const Vector3f& point0, const Vector3f& point1,
    float radius, const Vector3f& direction, float maxDistance, unsigned mask, QueryTriggerInteraction triggers)
{
    return SweepAll(PxCapsuleGeometry(radius, Magnitude(point1 - point0) * 0.5f), CapsulePoseBetween(point0, point1),
        direction, maxDistance, mask, triggers);
}

int PhysicsQuery::CapsuleCastNonAlloc(const Vector3f& point0, const Vector3f& point1, float radius,
    const Vector3f& direction, RaycastHit* results, int capacity, float maxDistance, unsigned mask,
    QueryTriggerInteraction triggers)
{
    return SweepNonAlloc(PxCapsuleGeometry(radius, Magnitude(point1 - point0) * 0.5f),
        CapsulePoseBetween(point0, point1), direction, results, capacity, maxDistance, mask, triggers);
}

bool PhysicsQuery::BoxCast(const Vector3f& centre, const Vector3f& halfExtents, const Vector3f& direction,
    const Quaternionf& orientation, float maxDistance, RaycastHit& hit, unsigned mask, QueryTriggerInteraction triggers)
{
    return SweepSingle(PxBoxGeometry(ToPxVec3(halfExtents)), CentredPose(centre, orientation), direction, maxDistance,
        hit, mask, triggers);
}

const dynamic_array<RaycastHit>& PhysicsQuery::BoxCastAll(const Vector3f& centre, const Vector3f& halfExtents,
    const Vector3f& direction, const Quaternionf& orientation, float maxDistance, unsigned mask,
    QueryTriggerInteraction triggers)
{
    return SweepAll(
        PxBoxGeometry(ToPxVec3(halfExtents)), CentredPose(centre, orientation), direction, maxDistance, mask, triggers);
}

int PhysicsQuery::BoxCastNonAlloc(const Vector3f& centre, const Vector3f& halfExtents, const Vector3f& direction,
    RaycastHit* results, int capacity, const Quaternionf& orientation, float maxDistance, unsigned mask,
    QueryTriggerInteraction triggers)
{
    return SweepNonAlloc(PxBoxGeometry(ToPxVec3(halfExtents)), CentredPose(centre, orientation), direction, results,
        capacity, maxDistance, mask, triggers);
}

bool PhysicsQuery::SweepRigidbodyTest(PxRigidActor* body, const Vector3f& direction, float maxDistance, RaycastHit& hit,
    unsigned mask, QueryTriggerInteraction triggers)
{
    PxScene* scene = GetDynamicsScene();
    if (body == nullptr || scene == nullptr)
        return false;
    CastFilter filter(true, mask, triggers, body);
    PxSweepHit kitHit;
    PxU32 shapeIndex = 0;
    if (!PxRigidBodyExt::linearSweepSingle(*body, *scene, ToPxVec3(direction), ClampedDistance(maxDistance), kHitData,
            kitHit, shapeIndex, PxQueryFilterData(kPostFilteredQuery), &filter))
        return false;
    PxToRaycastHit(kitHit, hit);
    return true;
}

const dynamic_array<RaycastHit>& PhysicsQuery::SweepRigidbodyTestAll(
    PxRigidActor* body, const Vector3f& direction, float maxDistance, unsigned mask, QueryTriggerInteraction triggers)
{
    m_RaycastHits.clear();
    PxScene* scene = GetDynamicsScene();
    if (body == nullptr || scene == nullptr)
        return m_RaycastHits;
    CastFilter filter(false, mask, triggers, body);
    PxSweepHit block;
    PxI32 blockingShape = -1;
    bool overflow = false;
    const PxU32 count = PxRigidBodyExt::linearSweepMultiple(*body, *scene, ToPxVec3(direction),
        ClampedDistance(maxDistance), kHitData, m_SweepTouches, nullptr, kTouchBufferSize, block, blockingShape,
        overflow, PxQueryFilterData(kPostFilteredQuery), &filter);
    m_RaycastHits.resize_uninitialized(count);
    for (PxU32 i = 0; i < count; ++i)
        PxToRaycastHit(m_SweepTouches[i], m_RaycastHits[i]);
    return m_RaycastHits;
}
} // namespace Velto
