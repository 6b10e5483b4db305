#include "Modules/Physics/CastFilter.h"

#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/Rigidbody.h"
#include "Platform/PhysicsKit/PxRigidActor.h"
#include "Platform/PhysicsKit/PxShape.h"

using namespace physx;

bool QueryReportsTriggers(QueryTriggerInteraction triggers)
{
    if (triggers == kQueryTriggerInteractionIgnore)
        return false;
    if (triggers == kQueryTriggerInteractionCollide)
        return true;
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager == nullptr || manager->GetQueriesHitTriggers();
}

CastFilter::CastFilter(
    bool singleResult, unsigned layerMask, QueryTriggerInteraction triggers, const PxRigidActor* ignoreActor)
    : m_HitType(singleResult ? PxQueryHitType::eBLOCK : PxQueryHitType::eTOUCH)
    , m_IgnoreActor(ignoreActor)
    , m_LayerMask(layerMask)
    , m_ReportTriggers(QueryReportsTriggers(triggers))
{
}

PxQueryHitType::Enum CastFilter::preFilter(
    const PxFilterData& filterData, const PxShape* shape, const PxRigidActor* actor, PxHitFlags&)
{
    if (shape == nullptr || actor == nullptr || actor == m_IgnoreActor)
        return PxQueryHitType::eNONE;
    if ((shape->getFlags() & PxShapeFlag::eTRIGGER_SHAPE) != 0 && !m_ReportTriggers)
        return PxQueryHitType::eNONE;
    if (const Rigidbody* body = static_cast<const Rigidbody*>(actor->userData))
        if (!body->GetDetectCollisions())
            return PxQueryHitType::eNONE;
    const PxFilterData shapeData = shape->getQueryFilterData();
    if (PhysicsManager::GetIgnoreCollision(&filterData, &shapeData))
        return PxQueryHitType::eNONE;
    const PxU32 layer = shapeData.word0 & 0xFF;
    if (layer >= 32 || (m_LayerMask & (1u << layer)) == 0)
        return PxQueryHitType::eNONE;
    return m_HitType;
}

PxQueryHitType::Enum CastFilter::postFilter(const PxFilterData&, const PxQueryHit& hit)
{
    return static_cast<const PxLocationHit&>(hit).distance > 0.0f ? m_HitType : PxQueryHitType::eNONE;
}
