#include "Modules/Physics/PhysXRaycast.h"

#include "Modules/Physics/CastFilter.h"
#include "Modules/Physics/Collider.h"
#include "Modules/Physics/PhysicsConversions.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/Rigidbody.h"
#include "Platform/PhysicsKit/PxScene.h"
#include "Platform/PhysicsKit/PxShape.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Interfaces/BatchedRaycast.h"
#include "Runtime/Core/Interfaces/RaycastHit.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Ray.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace physx;

namespace
{
const float kBatchBoxMargin = 1e-5f;
const float kShortestBatchedRay = 1e-6f;

// Collects the shapes a batch's box meets instead of reporting them: height fields apart, so
// that a full buffer never loses a terrain, the other shapes straight into the caller's buffer.
class CollectBroadphaseTerrain : public CastFilter
{
public:
    CollectBroadphaseTerrain(unsigned mask, QueryTriggerInteraction triggers, PxOverlapHit* others, int capacity)
        : CastFilter(false, mask, triggers)
        , m_Others(others)
        , m_Capacity(capacity)
        , m_HeightFields(kMemTempAlloc)
    {
        m_HeightFields.reserve(static_cast<size_t>(capacity));
    }
    PxQueryHitType::Enum preFilter(
        const PxFilterData& filterData, const PxShape* shape, const PxRigidActor* actor, PxHitFlags& flags) override
    {
        if (CastFilter::preFilter(filterData, shape, actor, flags) == PxQueryHitType::eNONE)
            return PxQueryHitType::eNONE;
        PxOverlapHit hit;
        hit.shape = const_cast<PxShape*>(shape);
        hit.actor = const_cast<PxRigidActor*>(actor);
        if (shape->getGeometryType() == PxGeometryType::eHEIGHTFIELD)
        {
            if (static_cast<int>(m_HeightFields.size()) < m_Capacity)
                m_HeightFields.push_back(hit);
        }
        else if (m_OtherCount < m_Capacity)
            m_Others[m_OtherCount++] = hit;
        return PxQueryHitType::eNONE;
    }
    // n shapes in the caller's buffer, the height fields from its end backwards.
    int Finish()
    {
        const int heightFields = static_cast<int>(m_HeightFields.size());
        const int count = std::min(m_Capacity, m_OtherCount + heightFields);
        for (int i = 0; i < heightFields; ++i)
            m_Others[count - 1 - i] = m_HeightFields[static_cast<size_t>(i)];
        return count;
    }

private:
    PxOverlapHit* m_Others;
    int m_Capacity;
    int m_OtherCount = 0;
    dynamic_array<PxOverlapHit> m_HeightFields;
};

PhysXRaycast* s_Raycast = nullptr;

AABB ShapeBox(const PxOverlapHit& hit)
{
    const PxBounds3 bounds = PxGeometryQuery::getWorldBounds(
        hit.shape->getGeometry().any(), PxShapeExt::getGlobalPose(*hit.shape, *hit.actor), 1.0f);
    return AABB(ToVector3f(bounds.getCenter()),
        ToVector3f(bounds.getExtents()) + Vector3f(kBatchBoxMargin, kBatchBoxMargin, kBatchBoxMargin));
}

// The nearest non-trigger hit of one segment among the collected shapes.
bool Intersect(const Ray& ray, float length, const PxOverlapHit* shapes, const AABB* boxes, int count,
    BatchedRaycastResult& result, bool acceptStartInside)
{
    const Vector3f half = ray.GetDirection() * (length * 0.5f);
    const AABB segmentBox(
        ray.GetOrigin() + half, Abs(half) + Vector3f(kBatchBoxMargin, kBatchBoxMargin, kBatchBoxMargin));
    const PxHitFlags flags = acceptStartInside
        ? PxHitFlags(PxHitFlag::ePOSITION | PxHitFlag::eNORMAL)
        : PxHitFlags(PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE);
    const float lowest = acceptStartInside ? -1.0f : 0.0f;
    float best = std::numeric_limits<float>::infinity();
    bool found = false;
    for (int i = 0; i < count; ++i)
    {
        const PxOverlapHit& candidate = shapes[i];
        if (candidate.shape == nullptr || !IntersectAABBAABBInclusive(segmentBox, boxes[i]))
            continue;
        PxRaycastHit hit;
        if (PxGeometryQuery::raycast(ToPxVec3(ray.GetOrigin()), ToPxVec3(ray.GetDirection()),
                candidate.shape->getGeometry().any(), PxShapeExt::getGlobalPose(*candidate.shape, *candidate.actor),
                length, flags, 1, &hit)
                == 0
            || !(hit.distance > lowest))
            continue;
        const Vector3f point = ToVector3f(hit.position);
        const float squared = SqrMagnitude(point - ray.GetOrigin());
        Collider* collider = static_cast<Collider*>(candidate.shape->userData);
        if (squared >= best || collider == nullptr || (collider->SupportsTrigger() && collider->GetIsTrigger()))
            continue;
        best = squared;
        found = true;
        result.point = point;
        result.normal = ToVector3f(hit.normal);
        result.colliderInstanceID = collider->GetInstanceID();
        Rigidbody* body = collider->GetRigidbody();
        result.bodyInstanceID = body != nullptr ? body->GetInstanceID() : collider->GetInstanceID();
    }
    return found;
}
} // namespace

void PhysXRaycast::InitializeClass()
{
    s_Raycast = VELTO_NEW(PhysXRaycast, kMemPhysics)();
    SetRaycastInterface(s_Raycast);
}

void PhysXRaycast::CleanupClass()
{
    if (GetRaycastInterface() == s_Raycast)
        SetRaycastInterface(nullptr);
    VELTO_DELETE(s_Raycast, kMemPhysics);
    s_Raycast = nullptr;
}

int PhysXRaycast::BatchIntersect(const dynamic_array<BatchedRaycast, 4>& raycasts,
    dynamic_array<BatchedRaycastResult, 4>& results, unsigned layerMask, bool includeDynamic, int maxShapes,
    QueryTriggerInteraction queryTriggers, bool acceptStartInside)
{
    PxScene* scene = GetDynamicsScene();
    if (maxShapes < 1 || scene == nullptr || raycasts.empty())
        return 0;
    MinMaxAABB batch = ComputeBatchAABB(raycasts);
    const Vector3f margin(kBatchBoxMargin, kBatchBoxMargin, kBatchBoxMargin);
    batch.m_Min -= margin;
    batch.m_Max += margin;
    dynamic_array<PxOverlapHit> shapes(static_cast<size_t>(maxShapes), kMemTempAlloc);
    dynamic_array<AABB> boxes(static_cast<size_t>(maxShapes), kMemTempAlloc);

    CollectBroadphaseTerrain collector(layerMask, queryTriggers, shapes.begin(), maxShapes);
    const PxQueryFlags flags = includeDynamic
        ? PxQueryFlags(PxQueryFlag::eSTATIC | PxQueryFlag::eDYNAMIC | PxQueryFlag::ePREFILTER)
        : PxQueryFlags(PxQueryFlag::eSTATIC | PxQueryFlag::ePREFILTER);
    PxOverlapBuffer nothing;
    const Vector3f centre = (batch.m_Min + batch.m_Max) * 0.5f;
    scene->overlap(PxBoxGeometry(ToPxVec3((batch.m_Max - batch.m_Min) * 0.5f)), PxTransform(ToPxVec3(centre)), nothing,
        PxQueryFilterData(flags), &collector);
    const int count = collector.Finish();
    if (count == 0)
        return 0;
    for (int i = 0; i < count; ++i)
        boxes[static_cast<size_t>(i)] = ShapeBox(shapes[static_cast<size_t>(i)]);

    int written = 0;
    for (size_t r = 0; r < raycasts.size(); ++r)
    {
        const BatchedRaycast& raycast = raycasts[r];
        if (!IntersectAny(raycast, boxes.begin(), static_cast<unsigned>(count)))
            continue;
        const Vector3f segment = raycast.to - raycast.from;
        const float length = Magnitude(segment);
        if (length <= kShortestBatchedRay)
            continue;
        BatchedRaycastResult result;
        if (!Intersect(Ray(raycast.from, segment / length), length, shapes.begin(), boxes.begin(), count, result,
                acceptStartInside))
            continue;
        result.index = raycast.index;
        if (static_cast<size_t>(written) < results.size())
            results[static_cast<size_t>(written)] = result;
        else
            results.push_back(result);
        ++written;
    }
    return written;
}

bool PhysXRaycast::Raycast(
    const Ray& ray, float distance, int layerMask, QueryTriggerInteraction queryTriggers, RaycastHit& hit)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager != nullptr && manager->Raycast(ray, distance, hit, static_cast<unsigned>(layerMask), queryTriggers);
}

int PhysXRaycast::RaycastAll(const Ray& ray, float distance, int layerMask, QueryTriggerInteraction queryTriggers,
    dynamic_array<RaycastHit, alignof(void*)>& hits)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr)
        return 0;
    const dynamic_array<RaycastHit>& found
        = manager->RaycastAll(ray, distance, static_cast<unsigned>(layerMask), queryTriggers);
    hits.insert(hits.end(), found.begin(), found.end());
    return static_cast<int>(found.size());
}

Velto::GameObject* PhysXRaycast::GetGameObjectForRaycastHit(const RaycastHit& hit)
{
    if (hit.m_HitCollider == nullptr)
        return nullptr;
    if (Rigidbody* body = hit.m_HitCollider->GetRigidbody())
        return body->GetGameObjectPtr();
    return hit.m_HitCollider->GetGameObjectPtr();
}
