#pragma once

#include "Platform/PhysicsKit/PxQueryReport.h"
#include "Runtime/Core/Interfaces/RaycastHit.h"

// The engine's rule for which shapes a query may report: the layer mask, the trigger policy, an
// actor to leave out (a swept body's own), bodies that do not detect collisions and ignored
// collider pairs. Accepted shapes are blocking for single-result queries, touching for the rest;
// the post-filter drops hits that start inside a shape.
class CastFilter : public physx::PxQueryFilterCallback
{
public:
    CastFilter(bool singleResult, unsigned layerMask, QueryTriggerInteraction triggers,
        const physx::PxRigidActor* ignoreActor = nullptr);

    physx::PxQueryHitType::Enum preFilter(const physx::PxFilterData& filterData, const physx::PxShape* shape,
        const physx::PxRigidActor* actor, physx::PxHitFlags& queryFlags) override;
    physx::PxQueryHitType::Enum postFilter(
        const physx::PxFilterData& filterData, const physx::PxQueryHit& hit) override;

    bool ReportsTriggers() const { return m_ReportTriggers; }

private:
    physx::PxQueryHitType::Enum m_HitType;
    const physx::PxRigidActor* m_IgnoreActor;
    unsigned m_LayerMask;
    bool m_ReportTriggers;
};

// The trigger policy of a query: the physics settings' choice for kQueryTriggerInteractionUseGlobal.
bool QueryReportsTriggers(QueryTriggerInteraction triggers);
