#include "Platform/PhysicsKit/KitInternal.h"
#include "Platform/PhysicsKit/KitMeshQuery.h"
#include "Platform/PhysicsKit/KitWorld.h"
#include "Platform/PhysicsKit/PxRigidActor.h"
#include "Platform/PhysicsKit/PxScene.h"
#include "Platform/PhysicsKit/PxShape.h"

#include <BulletCollision/CollisionShapes/btTriangleShape.h>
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
    KIT_RECORD("PxScene::raycast", m_KitId,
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
namespace
{
bool KitIsConcave(const PxGeometry& geometry)
{
    return geometry.getType() == PxGeometryType::eTRIANGLEMESH || geometry.getType() == PxGeometryType::eHEIGHTFIELD;
}

bool KitConvexShapesOverlap(
    btConvexShape& shape0, const btTransform& pose0, btConvexShape& shape1, const btTransform& pose1)
{
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver penetration;
    btGjkPairDetector detector(&shape0, &shape1, &simplex, &penetration);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = pose0;
    input.m_transformB = pose1;
    btPointCollector closest;
    detector.getClosestPoints(input, closest, nullptr);
    return closest.m_hasResult && closest.m_distance <= 0.0f;
}

// The first touch of shape0 moved from one pose to another against a fixed shape1, as a fraction.
bool KitConvexShapesCast(btConvexShape& shape0, const btTransform& from, const btTransform& to, btConvexShape& shape1,
    const btTransform& fixed, btConvexCast::CastResult& result)
{
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver penetration;
    btContinuousConvexCollision cast(&shape0, &shape1, &simplex, &penetration);
    result.m_fraction = 1.0f;
    return cast.calcTimeOfImpact(from, to, fixed, fixed, result) && result.m_fraction <= 1.0f;
}

btConvexShape* KitConvexOf(btCollisionShape* shape)
{
    return shape != nullptr && shape->isConvex() ? static_cast<btConvexShape*>(shape) : nullptr;
}

btTriangleShape KitTriangleShape(const PxVec3* corners)
{
    btTriangleShape triangle(btVector3(corners[0].x, corners[0].y, corners[0].z),
        btVector3(corners[1].x, corners[1].y, corners[1].z), btVector3(corners[2].x, corners[2].y, corners[2].z));
    triangle.setMargin(0.0f);
    return triangle;
}
} // namespace

bool PxGeometryQuery::overlap(
    const PxGeometry& geometry0, const PxTransform& pose0, const PxGeometry& geometry1, const PxTransform& pose1)
{
    if (!pose0.isFinite() || !pose1.isFinite())
        return false;
    if (KitIsConcave(geometry0))
        return !KitIsConcave(geometry1) && overlap(geometry1, pose1, geometry0, pose0);
    std::unique_ptr<btCollisionShape> shape0(KitMakeBulletShape(PxGeometryHolder(geometry0)));
    btConvexShape* convex0 = KitConvexOf(shape0.get());
    if (convex0 == nullptr)
        return false;
    if (KitIsConcave(geometry1))
    {
        // Each triangle near the volume, in the mesh's own space.
        const PxTransform local = pose1.getInverse() * pose0;
        const btTransform localPose = KitBulletPose(local);
        bool touching = false;
        KitForEachTriangle(PxGeometryHolder(geometry1), getWorldBounds(geometry0, local, 1.0f),
            [&](const PxVec3* corners, PxU32)
            {
                btTriangleShape triangle = KitTriangleShape(corners);
                touching = KitConvexShapesOverlap(*convex0, localPose, triangle, btTransform::getIdentity());
                return !touching;
            });
        return touching;
    }
    std::unique_ptr<btCollisionShape> shape1(KitMakeBulletShape(PxGeometryHolder(geometry1)));
    btConvexShape* convex1 = KitConvexOf(shape1.get());
    return convex1 != nullptr && KitConvexShapesOverlap(*convex0, KitBulletPose(pose0), *convex1, KitBulletPose(pose1));
}

bool PxScene::overlap(const PxGeometry& geometry, const PxTransform& pose, PxOverlapCallback& hitCall,
    const PxQueryFilterData& filterData, PxQueryFilterCallback* filterCall) const
{
    KIT_RECORD("PxScene::overlap", m_KitId,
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
    btConvexShape* convex0 = KitConvexOf(shape0.get());
    if (convex0 == nullptr || !pose0.isFinite() || !pose1.isFinite())
        return false;
    // The cast needs finite ends: a sweep past any scene's size stops at its far side.
    const PxReal kLongestSweep = 1e7f;
    const PxReal length = std::min(distance, kLongestSweep);
    btConvexCast::CastResult best;
    best.m_fraction = 2.0f;
    PxTransform frame = pose1;
    if (KitIsConcave(geometry1))
    {
        // In the mesh's own space, against each triangle the swept volume's box meets.
        frame = pose1;
        const PxTransform start = pose1.getInverse() * pose0;
        const PxVec3 localDir = pose1.q.rotateInv(unitDir);
        PxTransform end = start;
        end.p = start.p + localDir * length;
        PxBounds3 box = getWorldBounds(geometry0, start, 1.0f);
        const PxBounds3 endBox = getWorldBounds(geometry0, end, 1.0f);
        box.minimum = PxVec3(std::min(box.minimum.x, endBox.minimum.x), std::min(box.minimum.y, endBox.minimum.y),
            std::min(box.minimum.z, endBox.minimum.z));
        box.maximum = PxVec3(std::max(box.maximum.x, endBox.maximum.x), std::max(box.maximum.y, endBox.maximum.y),
            std::max(box.maximum.z, endBox.maximum.z));
        const btTransform from = KitBulletPose(start), to = KitBulletPose(end);
        KitForEachTriangle(PxGeometryHolder(geometry1), box,
            [&](const PxVec3* corners, PxU32 face)
            {
                btTriangleShape triangle = KitTriangleShape(corners);
                btConvexCast::CastResult result;
                if (KitConvexShapesCast(*convex0, from, to, triangle, btTransform::getIdentity(), result)
                    && result.m_fraction < best.m_fraction)
                {
                    best = result;
                    hit.faceIndex = geometry1.getType() == PxGeometryType::eTRIANGLEMESH ? face : 0xFFFFFFFF;
                }
                return true;
            });
    }
    else
    {
        frame = PxTransform();
        std::unique_ptr<btCollisionShape> shape1(KitMakeBulletShape(PxGeometryHolder(geometry1)));
        btConvexShape* convex1 = KitConvexOf(shape1.get());
        if (convex1 == nullptr)
            return false;
        const btTransform from = KitBulletPose(pose0);
        btTransform to = from;
        to.setOrigin(from.getOrigin() + btVector3(unitDir.x, unitDir.y, unitDir.z) * length);
        if (!KitConvexShapesCast(*convex0, from, to, *convex1, KitBulletPose(pose1), best))
            return false;
    }
    if (best.m_fraction > 1.0f)
        return false;
    PxVec3 normal = frame.q.rotate(PxVec3(best.m_normal.x(), best.m_normal.y(), best.m_normal.z()));
    if (normal.dot(unitDir) > 0.0f)
        normal = -normal;
    hit.distance = best.m_fraction * length;
    hit.position = frame.transform(PxVec3(best.m_hitPoint.x(), best.m_hitPoint.y(), best.m_hitPoint.z()));
    hit.normal = normal.getNormalized();
    hit.flags = PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE;
    return true;
}

bool PxScene::sweep(const PxGeometry& geometry, const PxTransform& pose, const PxVec3& unitDir, PxReal distance,
    PxSweepCallback& hitCall, PxHitFlags, const PxQueryFilterData& filterData, PxQueryFilterCallback* filterCall) const
{
    KIT_RECORD("PxScene::sweep", m_KitId,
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
