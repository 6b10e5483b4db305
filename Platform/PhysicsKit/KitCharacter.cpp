#include "Platform/PhysicsKit/KitInternal.h"
#include "Platform/PhysicsKit/PxCharacter.h"
#include "Platform/PhysicsKit/PxMaterial.h"
#include "Platform/PhysicsKit/PxPhysics.h"
#include "Platform/PhysicsKit/PxScene.h"

#include <algorithm>
#include <cmath>

namespace physx
{
namespace
{
// Sweeps and slides at most this many times per pass: a corner takes two, a crease three.
const int kControllerMaxSlides = 4;
const PxReal kControllerSmallest = 1e-6f;

// The capsule's own actor never blocks it; the caller's pre-filter decides the rest.
class KitControllerQueryFilter : public PxQueryFilterCallback
{
public:
    KitControllerQueryFilter(const PxRigidActor* own, PxQueryFilterCallback* user, bool usePreFilter)
        : m_Own(own)
        , m_User(user)
        , m_UsePreFilter(usePreFilter)
    {
    }
    PxQueryHitType::Enum preFilter(const PxFilterData& filterData, const PxShape* shape, const PxRigidActor* actor,
        PxHitFlags& queryFlags) override
    {
        if (actor == m_Own)
            return PxQueryHitType::eNONE;
        if (m_User != nullptr && m_UsePreFilter)
            return m_User->preFilter(filterData, shape, actor, queryFlags);
        return PxQueryHitType::eBLOCK;
    }
    PxQueryHitType::Enum postFilter(const PxFilterData&, const PxQueryHit&) override { return PxQueryHitType::eBLOCK; }

private:
    const PxRigidActor* m_Own;
    PxQueryFilterCallback* m_User;
    bool m_UsePreFilter;
};

bool KitControllerFinite(const PxExtendedVec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The kit's capsules lie along x; a controller's stands along its up direction (y).
PxQuat KitControllerUpright()
{
    return PxQuat(0.0f, 0.0f, 0.70710677f, 0.70710677f);
}
} // namespace

void PxCapsuleControllerDesc::setToDefault()
{
    position = PxExtendedVec3();
    upDirection = PxVec3(0.0f, 1.0f, 0.0f);
    slopeLimit = 0.707f;
    invisibleWallHeight = 0.0f;
    maxJumpHeight = 0.0f;
    contactOffset = 0.1f;
    stepOffset = 0.5f;
    density = 10.0f;
    scaleCoeff = 0.8f;
    volumeGrowth = 1.5f;
    reportCallback = nullptr;
    behaviorCallback = nullptr;
    nonWalkableMode = PxControllerNonWalkableMode::ePREVENT_CLIMBING;
    material = nullptr;
    registerDeletionListener = false;
    userData = nullptr;
    radius = 0.0f;
    height = 0.0f;
    climbingMode = PxCapsuleClimbingMode::eEASY;
}

bool PxCapsuleControllerDesc::isValid() const
{
    return KitControllerFinite(position) && PxIsFinite(slopeLimit) && slopeLimit >= 0.0f && PxIsFinite(stepOffset)
        && stepOffset >= 0.0f && PxIsFinite(contactOffset) && contactOffset > 0.0f && PxIsFinite(radius)
        && radius > 0.0f && PxIsFinite(height) && height > 0.0f && stepOffset <= height + radius * 2.0f
        && material != nullptr && PxIsFinite(density) && density > 0.0f && upDirection.isFinite();
}

PxControllerManager* PxCreateControllerManager(PxScene& scene)
{
    PxControllerManager* manager = KitNew<PxControllerManager>("PxControllerManager", scene);
    KIT_RECORD("PxCreateControllerManager", scene.getKitId());
    return manager;
}

PxControllerManager::PxControllerManager(PxScene& scene)
    : m_Scene(&scene)
{
}

void PxControllerManager::release()
{
    KIT_RECORD("PxControllerManager::release", m_Scene->getKitId());
    while (!m_Controllers.empty())
        m_Controllers.back()->release();
    KitDelete(this);
}

void PxControllerManager::ForgetController(PxController& controller)
{
    m_Controllers.erase(std::remove(m_Controllers.begin(), m_Controllers.end(), &controller), m_Controllers.end());
}

PxController* PxControllerManager::createController(const PxCapsuleControllerDesc& desc)
{
    if (!desc.isValid())
    {
        KIT_RECORD("PxControllerManager::createController", m_Scene->getKitId(), "invalid");
        PX_KIT_INVALID_PARAMETER("PxControllerManager::createController: invalid description");
        return nullptr;
    }
    PxPhysics& physics = m_Scene->getPhysics();
    PxRigidDynamic* actor = physics.createRigidDynamic(
        PxTransform(PxVec3(static_cast<PxReal>(desc.position.x), static_cast<PxReal>(desc.position.y),
                        static_cast<PxReal>(desc.position.z)),
            KitControllerUpright()));
    if (actor == nullptr)
        return nullptr;
    actor->setRigidBodyFlag(PxRigidBodyFlag::eKINEMATIC, true);
    PxShape* shape = actor->createShape(PxCapsuleGeometry(desc.radius, desc.height * 0.5f), *desc.material);
    if (shape == nullptr)
    {
        actor->release();
        return nullptr;
    }
    m_Scene->addActor(*actor);
    PxController* controller = KitNew<PxController>("PxController", *this, desc, *actor);
    if (controller == nullptr)
    {
        actor->release();
        return nullptr;
    }
    KIT_RECORD("PxControllerManager::createController", controller->getKitId(),
        KitJoin({ KitText(desc.radius), KitText(desc.height), KitText(desc.slopeLimit), KitText(desc.stepOffset),
            KitText(desc.contactOffset) }));
    m_Controllers.push_back(controller);
    return controller;
}

PxController::PxController(PxControllerManager& manager, const PxCapsuleControllerDesc& desc, PxRigidDynamic& actor)
    : m_Manager(&manager)
    , m_Desc(desc)
    , m_Actor(&actor)
    , m_Position(desc.position)
    , m_KitId(KitNextId())
{
}

void PxController::release()
{
    KIT_RECORD("PxController::release", m_KitId);
    m_Manager->ForgetController(*this);
    m_Actor->release();
    KitDelete(this);
}

PxVec3 PxController::Centre() const
{
    return PxVec3(
        static_cast<PxReal>(m_Position.x), static_cast<PxReal>(m_Position.y), static_cast<PxReal>(m_Position.z));
}

bool PxController::setPosition(const PxExtendedVec3& position)
{
    KIT_RECORD("PxController::setPosition", m_KitId,
        KitText(
            PxVec3(static_cast<PxReal>(position.x), static_cast<PxReal>(position.y), static_cast<PxReal>(position.z))));
    if (!KitControllerFinite(position))
    {
        PX_KIT_INVALID_PARAMETER("PxController::setPosition: invalid position");
        return false;
    }
    m_Position = position;
    m_Actor->setKinematicTarget(PxTransform(Centre(), KitControllerUpright()));
    m_Actor->setGlobalPose(PxTransform(Centre(), KitControllerUpright()), false);
    return true;
}

void PxController::setStepOffset(PxReal offset)
{
    KIT_RECORD("PxController::setStepOffset", m_KitId, KitText(offset));
    if (!PxIsFinite(offset) || offset < 0.0f)
        return PX_KIT_INVALID_PARAMETER("PxController::setStepOffset: invalid offset");
    m_Desc.stepOffset = offset;
}

void PxController::setContactOffset(PxReal offset)
{
    KIT_RECORD("PxController::setContactOffset", m_KitId, KitText(offset));
    if (!PxIsFinite(offset) || offset <= 0.0f)
        return PX_KIT_INVALID_PARAMETER("PxController::setContactOffset: invalid offset");
    m_Desc.contactOffset = offset;
}

void PxController::invalidateCache()
{
    KIT_RECORD("PxController::invalidateCache", m_KitId);
}

void PxController::UpdateShape()
{
    PxShape* shape = nullptr;
    if (m_Actor->getShapes(&shape, 1, 0) == 1)
        shape->setGeometry(PxCapsuleGeometry(m_Desc.radius, m_Desc.height * 0.5f));
}

bool PxController::setRadius(PxReal radius)
{
    KIT_RECORD("PxController::setRadius", m_KitId, KitText(radius));
    if (!PxIsFinite(radius) || radius <= 0.0f)
        return false;
    m_Desc.radius = radius;
    UpdateShape();
    return true;
}

bool PxController::setHeight(PxReal height)
{
    KIT_RECORD("PxController::setHeight", m_KitId, KitText(height));
    if (!PxIsFinite(height) || height <= 0.0f)
        return false;
    m_Desc.height = height;
    UpdateShape();
    return true;
}

PxControllerCollisionFlags PxController::Pass(PxVec3 motion, bool slide, PxControllerCollisionFlags hitFlag,
    const PxControllerFilters& filters, std::vector<PxControllerShapeHit>& hits)
{
    PxControllerCollisionFlags flags = 0;
    const PxCapsuleGeometry capsule(m_Desc.radius, m_Desc.height * 0.5f);
    PxQueryFilterData filterData(filters.mFilterData != nullptr ? *filters.mFilterData : PxFilterData(),
        static_cast<PxQueryFlags>(filters.mFilterFlags | PxQueryFlag::ePREFILTER));
    KitControllerQueryFilter filter(
        m_Actor, filters.mFilterCallback, (filters.mFilterFlags & PxQueryFlag::ePREFILTER) != 0);
    for (int slideIndex = 0; slideIndex < kControllerMaxSlides; ++slideIndex)
    {
        const PxReal length = motion.magnitude();
        if (!(length > kControllerSmallest))
            break;
        const PxVec3 dir = motion * (1.0f / length);
        PxSweepHit hit;
        const PxTransform pose(Centre(), KitControllerUpright());
        if (!PxSceneQueryExt::sweepSingle(m_Manager->getScene(), capsule, pose, dir, length + m_Desc.contactOffset,
                PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE, hit, filterData, &filter))
        {
            m_Position = PxExtendedVec3(m_Position.x + motion.x, m_Position.y + motion.y, m_Position.z + motion.z);
            break;
        }
        // Overlapping at the start: only a motion into the surface is stopped.
        if (hit.distance <= 0.0f && hit.normal.dot(dir) >= 0.0f)
        {
            m_Position = PxExtendedVec3(m_Position.x + motion.x, m_Position.y + motion.y, m_Position.z + motion.z);
            break;
        }
        const PxReal advance = std::min(std::max(hit.distance - m_Desc.contactOffset, 0.0f), length);
        m_Position = PxExtendedVec3(
            m_Position.x + dir.x * advance, m_Position.y + dir.y * advance, m_Position.z + dir.z * advance);
        flags |= hitFlag;
        PxControllerShapeHit report;
        report.controller = this;
        report.worldPos = PxExtendedVec3(hit.position.x, hit.position.y, hit.position.z);
        report.worldNormal = hit.normal;
        report.dir = dir;
        report.length = length;
        report.shape = hit.shape;
        report.actor = hit.actor;
        hits.push_back(report);
        if (!slide)
            break;
        const PxVec3 left = dir * (length - advance);
        // A slope too steep to walk is met as a wall: sliding along it never climbs.
        const PxVec3 up = m_Desc.upDirection.getNormalized();
        PxVec3 normal = hit.normal;
        if (hitFlag == PxControllerCollisionFlag::eCOLLISION_SIDES && TooSteep(normal))
        {
            const PxVec3 across = normal - up * normal.dot(up);
            normal = across.magnitude() > kControllerSmallest ? across.getNormalized() : normal;
        }
        motion = left - normal * left.dot(normal);
        if (hitFlag == PxControllerCollisionFlag::eCOLLISION_SIDES && normal != hit.normal)
            motion = motion - up * std::max(motion.dot(up), 0.0f);
    }
    return flags;
}

bool PxController::TooSteep(const PxVec3& normal) const
{
    const PxReal upness = normal.dot(m_Desc.upDirection.getNormalized());
    return m_Desc.slopeLimit > 0.0f && upness > 0.0f && upness < m_Desc.slopeLimit;
}

PxControllerCollisionFlags PxController::Passes(
    const PxVec3& disp, bool climbing, const PxControllerFilters& filters, std::vector<PxControllerShapeHit>& hits)
{
    // Up by the step offset, across, then down again: small steps are climbed on the way.
    const PxVec3 up = m_Desc.upDirection.getNormalized();
    const PxReal vertical = disp.dot(up);
    const PxVec3 side = disp - up * vertical;
    const PxReal climb = climbing ? m_Desc.stepOffset : 0.0f;
    PxControllerCollisionFlags flags = 0;
    flags |= Pass(
        up * (std::max(vertical, 0.0f) + climb), false, PxControllerCollisionFlag::eCOLLISION_UP, filters, hits);
    flags |= Pass(side, true, PxControllerCollisionFlag::eCOLLISION_SIDES, filters, hits);
    flags |= Pass(
        up * (std::min(vertical, 0.0f) - climb), false, PxControllerCollisionFlag::eCOLLISION_DOWN, filters, hits);
    return flags;
}

PxControllerCollisionFlags PxController::move(const PxVec3& disp, PxReal minDist, PxReal elapsedTime,
    const PxControllerFilters& filters, const PxObstacleContext*)
{
    KIT_RECORD("PxController::move", m_KitId, KitJoin({ KitText(disp), KitText(minDist), KitText(elapsedTime) }));
    if (!disp.isFinite())
    {
        PX_KIT_INVALID_PARAMETER("PxController::move: the displacement must be finite");
        return 0;
    }
    if (disp.magnitude() < minDist)
        return 0;
    const PxVec3 up = m_Desc.upDirection.getNormalized();
    const PxReal vertical = disp.dot(up);
    const bool walking = (disp - up * vertical).magnitude() > kControllerSmallest;
    const bool climbing = walking && vertical <= 0.0f && m_Desc.stepOffset > 0.0f;
    std::vector<PxControllerShapeHit> hits;
    const PxExtendedVec3 start = m_Position;
    PxControllerCollisionFlags flags = Passes(disp, climbing, filters, hits);
    // A step climbed onto a slope too steep to walk is no step: that move is made again without
    // climbing, so the character cannot walk up such a slope by its step offset.
    const PxReal risen
        = (m_Position.x - start.x) * up.x + (m_Position.y - start.y) * up.y + (m_Position.z - start.z) * up.z;
    if (climbing && risen > kControllerSmallest && !hits.empty() && hits.back().dir.dot(up) < 0.0f
        && TooSteep(hits.back().worldNormal))
    {
        m_Position = start;
        hits.clear();
        flags = Passes(disp, false, filters, hits);
    }
    // Huge capsules or motions can overflow: such a move leaves the controller where it was.
    if (!KitControllerFinite(m_Position) || !Centre().isFinite())
    {
        m_Position = start;
        return 0;
    }
    m_Actor->setKinematicTarget(PxTransform(Centre(), KitControllerUpright()));
    m_Actor->setGlobalPose(PxTransform(Centre(), KitControllerUpright()), false);
    if (m_Desc.reportCallback != nullptr)
        for (const PxControllerShapeHit& hit : hits)
            m_Desc.reportCallback->onShapeHit(hit);
    return flags;
}
} // namespace physx
