#include "Platform/PhysicsKit/KitInternal.h"
#include "Platform/PhysicsKit/KitWorld.h"
#include "Platform/PhysicsKit/PxRigidActor.h"
#include "Platform/PhysicsKit/PxScene.h"
#include "Platform/PhysicsKit/PxShape.h"

#include <BulletCollision/NarrowPhaseCollision/btContinuousConvexCollision.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace physx
{
namespace
{
bool KitQueryVisits(const PxRigidActor& actor, PxQueryFlags flags)
{
    const bool isStatic = actor.getConcreteType() == PxConcreteType::eRIGID_STATIC;
    return (flags & (isStatic ? PxQueryFlag::eSTATIC : PxQueryFlag::eDYNAMIC)) != 0;
}

PxReal KitHitDistance(const PxLocationHit& hit)
{
    return hit.distance;
}

PxReal KitHitDistance(const PxOverlapHit&)
{
    return 0.0f;
}

bool KitBoundsMeet(const PxBounds3& a, const PxBounds3& b)
{
    return a.minimum.x <= b.maximum.x && b.minimum.x <= a.maximum.x && a.minimum.y <= b.maximum.y
        && b.minimum.y <= a.maximum.y && a.minimum.z <= b.maximum.z && b.minimum.z <= a.maximum.z;
}

btTransform KitBulletPose(const PxTransform& t)
{
    return btTransform(btQuaternion(t.q.x, t.q.y, t.q.z, t.q.w), btVector3(t.p.x, t.p.y, t.p.z));
}

// Gathers a query's accepted hits: the closest blocking one, the touches in the order they were
// found, and whether an any-hit query may stop.
template<typename HitType>
struct KitHitGatherer
{
    explicit KitHitGatherer(PxQueryFlags queryFlags)
        : flags(queryFlags)
    {
    }
    // False once an any-hit query has its hit.
    bool Add(const HitType& hit, PxQueryHitType::Enum type)
    {
        if ((flags & PxQueryFlag::eNO_BLOCK) != 0 && type == PxQueryHitType::eBLOCK)
            type = PxQueryHitType::eTOUCH;
        if ((flags & PxQueryFlag::eANY_HIT) != 0)
        {
            block = hit;
            hasBlock = true;
            return false;
        }
        if (type == PxQueryHitType::eBLOCK)
        {
            if (!hasBlock || KitHitDistance(hit) < KitHitDistance(block))
            {
                block = hit;
                hasBlock = true;
            }
        }
        else
            touches.push_back(hit);
        return true;
    }
    // Hands the hits to the collector: touches beyond the block are dropped, the rest go in
    // batches of the touch buffer's size.
    bool Deliver(PxHitCallback<HitType>& callback)
    {
        callback.block = block;
        callback.hasBlock = hasBlock;
        callback.nbTouches = 0;
        if (hasBlock)
        {
            const PxReal limit = KitHitDistance(block);
            touches.erase(std::remove_if(touches.begin(), touches.end(),
                              [limit](const HitType& touch) { return KitHitDistance(touch) > limit; }),
                touches.end());
        }
        if (!touches.empty() && (callback.touches == nullptr || callback.maxNbTouches == 0))
            touches.clear();
        PxU32 filled = 0;
        bool going = true;
        for (size_t i = 0; i < touches.size() && going; ++i)
        {
            callback.touches[filled++] = touches[i];
            if (filled == callback.maxNbTouches)
            {
                callback.nbTouches = filled;
                going = callback.processTouches(callback.touches, filled);
                filled = going ? 0 : filled;
            }
        }
        if (going && filled > 0)
        {
            callback.nbTouches = filled;
            callback.processTouches(callback.touches, filled);
        }
        callback.finalizeQuery();
        return callback.hasAnyHits();
    }

    PxQueryFlags flags;
    HitType block;
    bool hasBlock = false;
    std::vector<HitType> touches;
};

// Hands every query shape of the candidates whose bounds meet the query's (when it has bounds), and
// that the pre-filter keeps, to the exact test with the hit flags the pre-filter left; each hit it makes is
// post-filtered and gathered until the gatherer stops.
template<typename Hit, typename ExactTest>
void KitGatherShapeHits(const std::vector<PxRigidActor*>& candidates, const PxBounds3* bounds, PxHitFlags hitFlags,
    const PxQueryFilterData& filterData, PxQueryFilterCallback* filterCall, KitHitGatherer<Hit>& gatherer,
    ExactTest exactTest)
{
    const bool preFilter = filterCall != nullptr && (filterData.flags & PxQueryFlag::ePREFILTER) != 0;
    const bool postFilter = filterCall != nullptr && (filterData.flags & PxQueryFlag::ePOSTFILTER) != 0;
    bool going = true;
    for (size_t a = 0; a < candidates.size() && going; ++a)
    {
        PxRigidActor* actor = candidates[a];
        if (!KitQueryVisits(*actor, filterData.flags))
            continue;
        for (size_t s = 0; s < actor->m_Shapes.size() && going; ++s)
        {
            PxShape* shape = actor->m_Shapes[s];
            if ((shape->getFlags() & PxShapeFlag::eSCENE_QUERY_SHAPE) == 0)
                continue;
            const PxTransform shapePose = PxShapeExt::getGlobalPose(*shape, *actor);
            if (bounds != nullptr
                && !KitBoundsMeet(
                    *bounds, PxGeometryQuery::getWorldBounds(shape->getGeometry().any(), shapePose, 1.0f)))
                continue;
            PxHitFlags flags = hitFlags;
            PxQueryHitType::Enum type = PxQueryHitType::eBLOCK;
            if (preFilter)
                type = filterCall->preFilter(filterData.data, shape, actor, flags);
            if (type == PxQueryHitType::eNONE)
                continue;
            Hit hit;
            if (!exactTest(*shape, shapePose, flags, hit))
                continue;
            hit.shape = shape;
            hit.actor = actor;
            if (postFilter)
                type = filterCall->postFilter(filterData.data, hit);
            if (type != PxQueryHitType::eNONE)
                going = gatherer.Add(hit, type);
        }
    }
}
} // namespace

bool PxScene::raycast(const PxVec3& origin, const PxVec3& unitDir, PxReal distance, PxRaycastCallback& hitCall,
    PxHitFlags hitFlags, const PxQueryFilterData& filterData, PxQueryFilterCallback* filterCall) const
{
    KitRecord("PxScene::raycast", m_KitId,
        KitJoin({ KitText(origin), KitText(unitDir), KitText(distance), KitHex(filterData.flags) }));
    KitHitGatherer<PxRaycastHit> gatherer(filterData.flags);
    if (!origin.isFinite() || !unitDir.isFinite() || std::isnan(distance) || distance < 0.0f)
    {
        PX_KIT_INVALID_PARAMETER("PxScene::raycast: the ray must be finite and its distance not negative");
        return gatherer.Deliver(hitCall);
    }
    std::vector<PxRigidActor*> candidates;
    if (m_World != nullptr)
        m_World->RayCandidates(origin, unitDir, distance, candidates);
    else
        candidates = m_Actors;
    KitGatherShapeHits(candidates, nullptr, hitFlags, filterData, filterCall, gatherer,
        [&](const PxShape& shape, const PxTransform& shapePose, PxHitFlags flags, PxRaycastHit& hit)
        {
            return PxGeometryQuery::raycast(
                       origin, unitDir, shape.getGeometry().any(), shapePose, distance, flags, 1, &hit)
                != 0;
        });
    return gatherer.Deliver(hitCall);
}
bool PxGeometryQuery::overlap(
    const PxGeometry& geometry0, const PxTransform& pose0, const PxGeometry& geometry1, const PxTransform& pose1)
{
    std::unique_ptr<btCollisionShape> shape0(KitMakeBulletShape(PxGeometryHolder(geometry0)));
    std::unique_ptr<btCollisionShape> shape1(KitMakeBulletShape(PxGeometryHolder(geometry1)));
    if (shape0 == nullptr || shape1 == nullptr || !pose0.isFinite() || !pose1.isFinite())
        return false;
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver penetration;
    btGjkPairDetector detector(
        static_cast<btConvexShape*>(shape0.get()), static_cast<btConvexShape*>(shape1.get()), &simplex, &penetration);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = KitBulletPose(pose0);
    input.m_transformB = KitBulletPose(pose1);
    btPointCollector closest;
    detector.getClosestPoints(input, closest, nullptr);
    return closest.m_hasResult && closest.m_distance <= 0.0f;
}

bool PxScene::overlap(const PxGeometry& geometry, const PxTransform& pose, PxOverlapCallback& hitCall,
    const PxQueryFilterData& filterData, PxQueryFilterCallback* filterCall) const
{
    KitRecord("PxScene::overlap", m_KitId,
        KitJoin({ KitText(static_cast<PxReal>(geometry.getType())), KitText(pose), KitHex(filterData.flags) }));
    KitHitGatherer<PxOverlapHit> gatherer(filterData.flags);
    const PxGeometryHolder holder(geometry);
    if (!holder.isValid() || !pose.isValid())
    {
        PX_KIT_INVALID_PARAMETER("PxScene::overlap: invalid geometry or pose");
        return gatherer.Deliver(hitCall);
    }
    const PxBounds3 bounds = PxGeometryQuery::getWorldBounds(geometry, pose, 1.0f);
    std::vector<PxRigidActor*> candidates;
    if (m_World != nullptr)
        m_World->BoundsCandidates(bounds, candidates);
    else
        candidates = m_Actors;
    KitGatherShapeHits(candidates, &bounds, PxHitFlags(0), filterData, filterCall, gatherer,
        [&](const PxShape& shape, const PxTransform& shapePose, PxHitFlags, PxOverlapHit&)
        { return PxGeometryQuery::overlap(geometry, pose, shape.getGeometry().any(), shapePose); });
    return gatherer.Deliver(hitCall);
}

bool PxSceneQueryExt::overlapAny(const PxScene& scene, const PxGeometry& geometry, const PxTransform& pose,
    PxOverlapHit& hit, const PxQueryFilterData& filterData, PxQueryFilterCallback* filterCall)
{
    PxQueryFilterData anyHit = filterData;
    anyHit.flags |= PxQueryFlag::eANY_HIT | PxQueryFlag::eNO_BLOCK;
    PxOverlapBuffer buffer;
    scene.overlap(geometry, pose, buffer, anyHit, filterCall);
    hit = buffer.block;
    return buffer.hasBlock;
}
bool PxGeometryQuery::sweep(const PxVec3& unitDir, PxReal distance, const PxGeometry& geometry0,
    const PxTransform& pose0, const PxGeometry& geometry1, const PxTransform& pose1, PxSweepHit& hit)
{
    if (!unitDir.isFinite() || std::isnan(distance) || distance < 0.0f)
        return false;
    if (overlap(geometry0, pose0, geometry1, pose1))
    {
        hit.distance = 0.0f;
        hit.position = pose0.p;
        hit.normal = -unitDir;
        hit.flags = PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE;
        return true;
    }
    std::unique_ptr<btCollisionShape> shape0(KitMakeBulletShape(PxGeometryHolder(geometry0)));
    std::unique_ptr<btCollisionShape> shape1(KitMakeBulletShape(PxGeometryHolder(geometry1)));
    if (shape0 == nullptr || shape1 == nullptr)
        return false;
    // The cast needs finite ends: a sweep past any scene's size stops at its far side.
    const PxReal kLongestSweep = 1e7f;
    const PxReal length = std::min(distance, kLongestSweep);
    const btTransform from = KitBulletPose(pose0);
    btTransform to = from;
    to.setOrigin(from.getOrigin() + btVector3(unitDir.x, unitDir.y, unitDir.z) * length);
    const btTransform fixed = KitBulletPose(pose1);
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver penetration;
    btContinuousConvexCollision cast(
        static_cast<btConvexShape*>(shape0.get()), static_cast<btConvexShape*>(shape1.get()), &simplex, &penetration);
    btConvexCast::CastResult result;
    result.m_fraction = 1.0f;
    if (!cast.calcTimeOfImpact(from, to, fixed, fixed, result) || result.m_fraction > 1.0f)
        return false;
    PxVec3 normal(result.m_normal.x(), result.m_normal.y(), result.m_normal.z());
    if (normal.dot(unitDir) > 0.0f)
        normal = -normal;
    hit.distance = result.m_fraction * length;
    hit.position = PxVec3(result.m_hitPoint.x(), result.m_hitPoint.y(), result.m_hitPoint.z());
    hit.normal = normal.getNormalized();
    hit.flags = PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE;
    return true;
}

bool PxScene::sweep(const PxGeometry& geometry, const PxTransform& pose, const PxVec3& unitDir, PxReal distance,
    PxSweepCallback& hitCall, PxHitFlags, const PxQueryFilterData& filterData, PxQueryFilterCallback* filterCall) const
{
    KitRecord("PxScene::sweep", m_KitId,
        KitJoin({ KitText(static_cast<PxReal>(geometry.getType())), KitText(pose), KitText(unitDir), KitText(distance),
            KitHex(filterData.flags) }));
    KitHitGatherer<PxSweepHit> gatherer(filterData.flags);
    const PxGeometryHolder holder(geometry);
    if (!holder.isValid() || !pose.isValid() || !unitDir.isFinite() || std::isnan(distance) || distance < 0.0f)
    {
        PX_KIT_INVALID_PARAMETER("PxScene::sweep: invalid geometry, pose, direction or distance");
        return gatherer.Deliver(hitCall);
    }
    // Every shape the swept volume's bounds pass through.
    const PxReal reach = std::min(distance, 1e7f);
    PxBounds3 bounds = PxGeometryQuery::getWorldBounds(geometry, pose, 1.0f);
    PxTransform end = pose;
    end.p = pose.p + unitDir * reach;
    const PxBounds3 endBounds = PxGeometryQuery::getWorldBounds(geometry, end, 1.0f);
    bounds.minimum = PxVec3(std::min(bounds.minimum.x, endBounds.minimum.x),
        std::min(bounds.minimum.y, endBounds.minimum.y), std::min(bounds.minimum.z, endBounds.minimum.z));
    bounds.maximum = PxVec3(std::max(bounds.maximum.x, endBounds.maximum.x),
        std::max(bounds.maximum.y, endBounds.maximum.y), std::max(bounds.maximum.z, endBounds.maximum.z));
    std::vector<PxRigidActor*> candidates;
    if (m_World != nullptr)
        m_World->BoundsCandidates(bounds, candidates);
    else
        candidates = m_Actors;
    KitGatherShapeHits(candidates, &bounds, PxHitFlags(0), filterData, filterCall, gatherer,
        [&](const PxShape& shape, const PxTransform& shapePose, PxHitFlags, PxSweepHit& hit) {
            return PxGeometryQuery::sweep(unitDir, distance, geometry, pose, shape.getGeometry().any(), shapePose, hit);
        });
    return gatherer.Deliver(hitCall);
}

bool PxSceneQueryExt::sweepSingle(const PxScene& scene, const PxGeometry& geometry, const PxTransform& pose,
    const PxVec3& unitDir, PxReal distance, PxHitFlags hitFlags, PxSweepHit& hit, const PxQueryFilterData& filterData,
    PxQueryFilterCallback* filterCall)
{
    PxQueryFilterData blocking = filterData;
    blocking.flags &= static_cast<PxQueryFlags>(~PxQueryFlag::eNO_BLOCK);
    PxSweepBuffer buffer;
    scene.sweep(geometry, pose, unitDir, distance, buffer, hitFlags, blocking, filterCall);
    hit = buffer.block;
    return buffer.hasBlock;
}

namespace
{
// Keeps every touch of one sweep.
struct KitSweepTouches : PxSweepCallback
{
    KitSweepTouches()
        : PxSweepCallback(buffer, 128)
    {
    }
    bool processTouches(const PxSweepHit* hits, PxU32 count) override
    {
        all.insert(all.end(), hits, hits + count);
        return true;
    }
    PxSweepHit buffer[128];
    std::vector<PxSweepHit> all;
};
} // namespace

bool PxRigidBodyExt::linearSweepSingle(PxRigidActor& body, PxScene& scene, const PxVec3& unitDir, PxReal distance,
    PxHitFlags outputFlags, PxSweepHit& closestHit, PxU32& shapeIndex, const PxQueryFilterData& filterData,
    PxQueryFilterCallback* filterCall)
{
    bool found = false;
    for (PxU32 i = 0; i < body.getNbShapes(); ++i)
    {
        const PxShape& shape = *body.m_Shapes[i];
        if ((shape.getFlags() & PxShapeFlag::eSCENE_QUERY_SHAPE) == 0)
            continue;
        PxSweepHit hit;
        if (!PxSceneQueryExt::sweepSingle(scene, shape.getGeometry().any(), PxShapeExt::getGlobalPose(shape, body),
                unitDir, distance, outputFlags, hit, filterData, filterCall)
            || (found && hit.distance >= closestHit.distance))
            continue;
        closestHit = hit;
        shapeIndex = i;
        found = true;
    }
    return found;
}

PxU32 PxRigidBodyExt::linearSweepMultiple(PxRigidActor& body, PxScene& scene, const PxVec3& unitDir, PxReal distance,
    PxHitFlags outputFlags, PxSweepHit* touchHitBuffer, PxU32* touchHitShapeIndices, PxU32 touchHitBufferSize,
    PxSweepHit& block, PxI32& blockingShapeIndex, bool& overflow, const PxQueryFilterData& filterData,
    PxQueryFilterCallback* filterCall)
{
    overflow = false;
    blockingShapeIndex = -1;
    std::vector<std::pair<PxSweepHit, PxU32>> touches;
    for (PxU32 i = 0; i < body.getNbShapes(); ++i)
    {
        const PxShape& shape = *body.m_Shapes[i];
        if ((shape.getFlags() & PxShapeFlag::eSCENE_QUERY_SHAPE) == 0)
            continue;
        KitSweepTouches collector;
        scene.sweep(shape.getGeometry().any(), PxShapeExt::getGlobalPose(shape, body), unitDir, distance, collector,
            outputFlags, filterData, filterCall);
        if (collector.hasBlock && (blockingShapeIndex < 0 || collector.block.distance < block.distance))
        {
            block = collector.block;
            blockingShapeIndex = static_cast<PxI32>(i);
        }
        for (const PxSweepHit& touch : collector.all)
            touches.push_back(std::make_pair(touch, i));
    }
    PxU32 written = 0;
    for (const std::pair<PxSweepHit, PxU32>& touch : touches)
    {
        if (blockingShapeIndex >= 0 && touch.first.distance > block.distance)
            continue;
        if (written == touchHitBufferSize || touchHitBuffer == nullptr)
        {
            overflow = true;
            break;
        }
        touchHitBuffer[written] = touch.first;
        if (touchHitShapeIndices != nullptr)
            touchHitShapeIndices[written] = touch.second;
        ++written;
    }
    return written;
}
} // namespace physx
