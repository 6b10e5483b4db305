#include "Tests/Platform/PhysicsKit/PhysicsKitTestSupport.h"

#include "Platform/PhysicsKit/PxScene.h"
#include "Platform/PhysicsKit/PxShape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace physx;

namespace
{
// Makes the shapes of one actor blocking and every other touching.
struct BlockOneActor : PxQueryFilterCallback
{
    PxQueryHitType::Enum preFilter(const PxFilterData&, const PxShape*, const PxRigidActor* actor, PxHitFlags&) override
    {
        return actor == blocker ? PxQueryHitType::eBLOCK : PxQueryHitType::eTOUCH;
    }
    PxQueryHitType::Enum postFilter(const PxFilterData&, const PxQueryHit&) override { return PxQueryHitType::eTOUCH; }
    const PxRigidActor* blocker = nullptr;
};

// Keeps the size of every batch and goes on.
struct BatchSizes : PxRaycastCallback
{
    explicit BatchSizes(PxRaycastHit* buffer)
        : PxRaycastCallback(buffer, 128)
    {
    }
    bool processTouches(const PxRaycastHit* buffer, PxU32 count) override
    {
        sizes.push_back(count);
        for (PxU32 i = 0; i < count; ++i)
            distances.push_back(buffer[i].distance);
        return true;
    }
    std::vector<PxU32> sizes;
    std::vector<PxReal> distances;
};

const PxQueryFlags kPreFiltered = PxQueryFlag::eSTATIC | PxQueryFlag::eDYNAMIC | PxQueryFlag::ePREFILTER;
const PxKitBackend kBackends[] = { PxKitBackend::kRecording, PxKitBackend::kBullet };
} // namespace

TEST(PhysicsKitSceneQueryTest, ABlockingHitEndsTheRayAndTouchesComeInBatches)
{
    for (PxKitBackend backend : kBackends)
    {
        SCOPED_TRACE(backend == PxKitBackend::kBullet ? "Bullet" : "recording");
        KitTestWorld world(backend);
        ASSERT_TRUE(world.IsMade());
        for (float x : { 2.0f, 4.0f, 7.0f, 9.0f })
            world.AddStaticBox(PxVec3(x, 0, 0), PxVec3(0.25f));
        BlockOneActor filter;
        filter.blocker = world.AddStaticBox(PxVec3(5.0f, 0, 0), PxVec3(0.25f));
        PxRaycastHit touches[128];
        BatchSizes callback(touches);
        EXPECT_TRUE(world.scene->raycast(
            PxVec3(0, 0, 0), PxVec3(1, 0, 0), 100.0f, callback, 7, PxQueryFilterData(kPreFiltered), &filter));
        ASSERT_TRUE(callback.hasBlock);
        EXPECT_FLOAT_EQ(4.75f, callback.block.distance);
        EXPECT_EQ(filter.blocker, callback.block.actor);
        std::sort(callback.distances.begin(), callback.distances.end());
        EXPECT_EQ((std::vector<PxReal> { 1.75f, 3.75f }), callback.distances);

        // Without a filter every shape blocks and the closest wins; any-hit stops at the first.
        PxRaycastBuffer closest;
        EXPECT_TRUE(world.scene->raycast(PxVec3(0, 0, 0), PxVec3(1, 0, 0), 100.0f, closest));
        EXPECT_FLOAT_EQ(1.75f, closest.block.distance);
        PxRaycastBuffer any;
        EXPECT_TRUE(world.scene->raycast(PxVec3(0, 0, 0), PxVec3(1, 0, 0), 100.0f, any, 0,
            PxQueryFilterData(PxQueryFlag::eSTATIC | PxQueryFlag::eANY_HIT)));
        EXPECT_TRUE(any.hasBlock);
        PxRaycastBuffer dynamicOnly;
        EXPECT_FALSE(world.scene->raycast(
            PxVec3(0, 0, 0), PxVec3(1, 0, 0), 100.0f, dynamicOnly, 7, PxQueryFilterData(PxQueryFlag::eDYNAMIC)));
    }
}

TEST(PhysicsKitSceneQueryTest, ManyTouchesArriveInFullBatchesThenTheRestUnlessTheCollectorStops)
{
    for (PxKitBackend backend : kBackends)
    {
        SCOPED_TRACE(backend == PxKitBackend::kBullet ? "Bullet" : "recording");
        KitTestWorld world(backend);
        ASSERT_TRUE(world.IsMade());
        for (int i = 0; i < 300; ++i)
            world.AddStaticBox(PxVec3(1.0f + static_cast<float>(i), 0, 0), PxVec3(0.25f));
        BlockOneActor filter;
        PxRaycastHit touches[128];
        BatchSizes callback(touches);
        world.scene->raycast(
            PxVec3(0, 0, 0), PxVec3(1, 0, 0), 3.4028235e38f, callback, 7, PxQueryFilterData(kPreFiltered), &filter);
        EXPECT_EQ((std::vector<PxU32> { 128, 128, 44 }), callback.sizes);

        PxRaycastBuffer firstBatch(touches, 128);
        world.scene->raycast(
            PxVec3(0, 0, 0), PxVec3(1, 0, 0), 3.4028235e38f, firstBatch, 7, PxQueryFilterData(kPreFiltered), &filter);
        EXPECT_EQ(128u, firstBatch.nbTouches);
        EXPECT_FALSE(firstBatch.hasBlock);
    }
}

TEST(PhysicsKitSceneQueryTest, TheSimulatingKitFindsMovedActorsAndShapesOnlyQueriesUse)
{
    KitTestWorld world(PxKitBackend::kBullet);
    ASSERT_TRUE(world.IsMade());
    PxRigidDynamic* body = world.AddBox(PxVec3(0, 10, 0), PxVec3(0.5f));
    world.Step(0.02f);
    body->setGlobalPose(PxTransform(PxVec3(5, 0, 0)));
    PxRaycastBuffer hit;
    ASSERT_TRUE(world.scene->raycast(PxVec3(0, 0, 0), PxVec3(1, 0, 0), 100.0f, hit));
    EXPECT_EQ(body, hit.block.actor);
    EXPECT_FLOAT_EQ(4.5f, hit.block.distance);

    PxRigidStatic* queryOnly = world.AddStaticBox(PxVec3(0, 0, 3), PxVec3(0.5f));
    PxShape* shape = nullptr;
    queryOnly->getShapes(&shape, 1);
    shape->setFlags(PxShapeFlag::eSCENE_QUERY_SHAPE);
    PxRaycastBuffer queryHit;
    ASSERT_TRUE(world.scene->raycast(PxVec3(0, 0, 0), PxVec3(0, 0, 1), 100.0f, queryHit));
    EXPECT_EQ(queryOnly, queryHit.block.actor);
    shape->setFlags(PxShapeFlag::eSIMULATION_SHAPE);
    PxRaycastBuffer none;
    EXPECT_FALSE(world.scene->raycast(PxVec3(0, 0, 0), PxVec3(0, 0, 1), 100.0f, none))
        << "a shape without the query flag is not visited";
}
