#pragma once

#include "Platform/PhysicsKit/PxQueryReport.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Interfaces/RaycastHit.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Ray.h"

class Collider;

namespace Velto
{
// Every scene query of 3D physics against the kit scene, with the kit's hit buffers and the
// result arrays the many-hit forms fill. The arrays stay valid until the next query that fills
// the same one. Directions are unit vectors; every query takes a layer mask and a trigger policy.
class PhysicsQuery
{
public:
    enum
    {
        kTouchBufferSize = 128
    };

    PhysicsQuery();

    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit, unsigned mask, QueryTriggerInteraction triggers);
    bool RaycastTest(const Ray& ray, float maxDistance, unsigned mask, QueryTriggerInteraction triggers);
    // Every hit in the order the kit reports them, not sorted by distance.
    const dynamic_array<RaycastHit>& RaycastAll(
        const Ray& ray, float maxDistance, unsigned mask, QueryTriggerInteraction triggers);
    // At most capacity hits written to results; the number written.
    int RaycastNonAlloc(const Ray& ray, RaycastHit* results, int capacity, float maxDistance, unsigned mask,
        QueryTriggerInteraction triggers);

    bool SphereTest(const Vector3f& centre, float radius, unsigned mask, QueryTriggerInteraction triggers);
    const dynamic_array<Collider*>& OverlapSphere(
        const Vector3f& centre, float radius, unsigned mask, QueryTriggerInteraction triggers);
    int OverlapSphereNonAlloc(const Vector3f& centre, float radius, Collider** results, int capacity, unsigned mask,
        QueryTriggerInteraction triggers);
    bool BoxTest(const Vector3f& centre, const Vector3f& halfExtents, const Quaternionf& orientation, unsigned mask,
        QueryTriggerInteraction triggers);
    const dynamic_array<Collider*>& OverlapBox(const Vector3f& centre, const Vector3f& halfExtents,
        const Quaternionf& orientation, unsigned mask, QueryTriggerInteraction triggers);
    int OverlapBoxNonAlloc(const Vector3f& centre, const Vector3f& halfExtents, const Quaternionf& orientation,
        Collider** results, int capacity, unsigned mask, QueryTriggerInteraction triggers);
    bool CapsuleTest(
        const Vector3f& point0, const Vector3f& point1, float radius, unsigned mask, QueryTriggerInteraction triggers);

    // Casts whose start overlaps a collider: the first-hit forms pass over it, the all-hit and
    // caller's-array forms report it at distance 0 with the point (0, 0, 0).
    bool CapsuleCast(const Vector3f& point0, const Vector3f& point1, float radius, const Vector3f& direction,
        float maxDistance, RaycastHit& hit, unsigned mask, QueryTriggerInteraction triggers);
    const dynamic_array<RaycastHit>& CapsuleCastAll(const Vector3f& point0, const Vector3f& point1, float radius,
        const Vector3f& direction, float maxDistance, unsigned mask, QueryTriggerInteraction triggers);
    int CapsuleCastNonAlloc(const Vector3f& point0, const Vector3f& point1, float radius, const Vector3f& direction,
        RaycastHit* results, int capacity, float maxDistance, unsigned mask, QueryTriggerInteraction triggers);
    bool BoxCast(const Vector3f& centre, const Vector3f& halfExtents, const Vector3f& direction,
        const Quaternionf& orientation, float maxDistance, RaycastHit& hit, unsigned mask,
        QueryTriggerInteraction triggers);
    const dynamic_array<RaycastHit>& BoxCastAll(const Vector3f& centre, const Vector3f& halfExtents,
        const Vector3f& direction, const Quaternionf& orientation, float maxDistance, unsigned mask,
        QueryTriggerInteraction triggers);
    int BoxCastNonAlloc(const Vector3f& centre, const Vector3f& halfExtents, const Vector3f& direction,
        RaycastHit* results, int capacity, const Quaternionf& orientation, float maxDistance, unsigned mask,
        QueryTriggerInteraction triggers);
    // The body's own shapes swept along the direction; the body itself is never reported.
    bool SweepRigidbodyTest(physx::PxRigidActor* body, const Vector3f& direction, float maxDistance, RaycastHit& hit,
        unsigned mask, QueryTriggerInteraction triggers);
    const dynamic_array<RaycastHit>& SweepRigidbodyTestAll(physx::PxRigidActor* body, const Vector3f& direction,
        float maxDistance, unsigned mask, QueryTriggerInteraction triggers);

private:
    bool SweepSingle(const physx::PxGeometry& geometry, const physx::PxTransform& pose, const Vector3f& direction,
        float maxDistance, RaycastHit& hit, unsigned mask, QueryTriggerInteraction triggers);
    const dynamic_array<RaycastHit>& SweepAll(const physx::PxGeometry& geometry, const physx::PxTransform& pose,
        const Vector3f& direction, float maxDistance, unsigned mask, QueryTriggerInteraction triggers);
    int SweepNonAlloc(const physx::PxGeometry& geometry, const physx::PxTransform& pose, const Vector3f& direction,
        RaycastHit* results, int capacity, float maxDistance, unsigned mask, QueryTriggerInteraction triggers);
    bool OverlapTest(const physx::PxGeometry& geometry, const physx::PxTransform& pose, unsigned mask,
        QueryTriggerInteraction triggers);
    const dynamic_array<Collider*>& OverlapAll(const physx::PxGeometry& geometry, const physx::PxTransform& pose,
        unsigned mask, QueryTriggerInteraction triggers);
    int OverlapNonAlloc(const physx::PxGeometry& geometry, const physx::PxTransform& pose, Collider** results,
        int capacity, unsigned mask, QueryTriggerInteraction triggers);

    physx::PxRaycastHit m_RaycastTouches[kTouchBufferSize];
    physx::PxOverlapHit m_OverlapTouches[kTouchBufferSize];
    physx::PxSweepHit m_SweepTouches[kTouchBufferSize];
    dynamic_array<RaycastHit> m_RaycastHits;
    dynamic_array<Collider*> m_Colliders;
};
} // namespace Velto

// The kit's hit as the engine's record: the shape's collider, the place, and the source mesh's
// triangle for a triangle mesh (else -1).
void PxLocationHitToRaycastHit(const physx::PxLocationHit& kitHit, RaycastHit& hit);
void PxToRaycastHit(const physx::PxRaycastHit& kitHit, RaycastHit& hit);
// A sweep's hit has no barycentric place, and no point when the sweep starts overlapping.
void PxToRaycastHit(const physx::PxSweepHit& kitHit, RaycastHit& hit);

// The kit capsule between two points: centred on their midpoint, its X axis turned onto the
// segment (an opposite or zero segment gives the half turn about Z).
physx::PxTransform CapsulePoseBetween(const Vector3f& point0, const Vector3f& point1);
