// The world manager's queries: rays from inside colliders, infinite distances, casts of tiny
// shapes, overlaps with reversed corners, in-place results and the particle batch.
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Interfaces/BatchedRaycast.h"
#include "Runtime/Core/Math/Ray.h"
#include "Tests/Modules/Physics2D/Physics2DTestSupport.h"

#include <limits>

namespace
{
const int kEvery2DLayer = -1;
const float kInfinity2D = std::numeric_limits<float>::infinity();

class Physics2DQueryTest : public Physics2DSceneTest
{
protected:
    // Five boxes in a row along x at 2, 4, ..., 10.
    void AddRow()
    {
        for (int index = 0; index < 5; ++index)
        {
            TestSceneNode node = MakeNode("box", nullptr, Vector3f(2.0f * (index + 1), 0.0f, 0.0f));
            m_Row.push_back(&AddBox(node));
        }
    }
    std::vector<BoxCollider2D*> m_Row;
};

TEST_F(Physics2DQueryTest, InfiniteDistanceGivesFractionsEqualToDistances)
{
    AddRow();
    std::vector<RaycastHit2D> hits;
    ASSERT_EQ(5,
        m_Manager->RaycastAll(Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0f), kInfinity2D, kEvery2DLayer, -kInfinity2D,
            kInfinity2D, false, hits));
    for (const RaycastHit2D& hit : hits)
        EXPECT_NEAR(hit.distance, hit.fraction, 1e-2f);
    EXPECT_EQ(m_Row[0], hits[0].collider);
    EXPECT_NEAR(1.5f, hits[0].distance, 1e-4f);
}

TEST_F(Physics2DQueryTest, RayStartingInsideReportsThatColliderFirstFacingBack)
{
    AddRow();
    std::vector<RaycastHit2D> hits;
    m_Manager->RaycastAll(
        Vector2f(2.0f, 0.0f), Vector2f(1.0f, 0.0f), 10.0f, kEvery2DLayer, -kInfinity2D, kInfinity2D, false, hits);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(m_Row[0], hits[0].collider);
    EXPECT_FLOAT_EQ(0.0f, hits[0].fraction);
    EXPECT_FLOAT_EQ(0.0f, hits[0].distance);
    EXPECT_FLOAT_EQ(-1.0f, hits[0].normal.x);
    m_Settings->SetQueriesStartInColliders(false);
    hits.clear();
    m_Manager->RaycastAll(
        Vector2f(2.0f, 0.0f), Vector2f(1.0f, 0.0f), 10.0f, kEvery2DLayer, -kInfinity2D, kInfinity2D, false, hits);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(m_Row[1], hits[0].collider);
}

TEST_F(Physics2DQueryTest, CircleCastOfTheMinimumRadiusFindsNothingAndJustAboveWorks)
{
    AddRow();
    RaycastHit2D hit {};
    EXPECT_EQ(0,
        m_Manager->CircleCast(Vector2f(0.0f, 0.0f), 0.0001f, Vector2f(1.0f, 0.0f), 10.0f, kEvery2DLayer, -kInfinity2D,
            kInfinity2D, &hit, 1));
    ASSERT_EQ(1,
        m_Manager->CircleCast(Vector2f(0.0f, 0.0f), 0.00011f, Vector2f(1.0f, 0.0f), 10.0f, kEvery2DLayer, -kInfinity2D,
            kInfinity2D, &hit, 1));
    EXPECT_EQ(m_Row[0], hit.collider);
    EXPECT_NEAR(1.5f, hit.point.x, 0.02f);
    EXPECT_NEAR(-1.0f, hit.normal.x, 1e-3f);
}

TEST_F(Physics2DQueryTest, BoxCastHitsTheFirstBoxWithItsFaceNormal)
{
    AddRow();
    RaycastHit2D hit {};
    ASSERT_EQ(1,
        m_Manager->BoxCast(Vector2f(0.0f, 0.0f), Vector2f(0.5f, 0.5f), 0.0f, Vector2f(1.0f, 0.0f), 10.0f, kEvery2DLayer,
            -kInfinity2D, kInfinity2D, &hit, 1));
    EXPECT_EQ(m_Row[0], hit.collider);
    EXPECT_NEAR(1.25f, hit.centroid.x, 0.03f);
    EXPECT_NEAR(-1.0f, hit.normal.x, 1e-3f);
}

TEST_F(Physics2DQueryTest, OverlapAreaIgnoresTheOrderOfItsCorners)
{
    AddRow();
    std::vector<Collider2D*> forward;
    std::vector<Collider2D*> reversed;
    m_Manager->OverlapAreaAll(
        Vector2f(1.0f, -1.0f), Vector2f(4.2f, 1.0f), kEvery2DLayer, -kInfinity2D, kInfinity2D, forward);
    m_Manager->OverlapAreaAll(
        Vector2f(4.2f, 1.0f), Vector2f(1.0f, -1.0f), kEvery2DLayer, -kInfinity2D, kInfinity2D, reversed);
    EXPECT_EQ(2u, forward.size());
    EXPECT_EQ(forward, reversed);
    EXPECT_EQ(m_Row[0], m_Manager->OverlapCircle(Vector2f(2.0f, 0.0f), 0.0f, kEvery2DLayer, -kInfinity2D, kInfinity2D));
    EXPECT_EQ(m_Row[0], m_Manager->OverlapPoint(Vector2f(2.2f, 0.2f), kEvery2DLayer, -kInfinity2D, kInfinity2D));
    EXPECT_EQ(nullptr, m_Manager->OverlapPoint(Vector2f(3.0f, 0.0f), kEvery2DLayer, -kInfinity2D, kInfinity2D));
}

TEST_F(Physics2DQueryTest, InPlaceCastWritesOnlyItsSlots)
{
    AddRow();
    RaycastHit2D slots[3] {};
    slots[2].distance = 42.0f;
    EXPECT_EQ(2,
        m_Manager->Raycast(Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0f), 20.0f, kEvery2DLayer, -kInfinity2D, kInfinity2D,
            false, slots, 2));
    EXPECT_EQ(m_Row[0], slots[0].collider);
    EXPECT_EQ(m_Row[1], slots[1].collider);
    EXPECT_FLOAT_EQ(42.0f, slots[2].distance);
    EXPECT_EQ(0,
        m_Manager->Raycast(Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0f), 20.0f, kEvery2DLayer, -kInfinity2D, kInfinity2D,
            false, slots, 0));
}

TEST_F(Physics2DQueryTest, TriggersAndDepthsFilterTheHits)
{
    TestSceneNode trigger = MakeNode("trigger", nullptr, Vector3f(2.0f, 0.0f, 5.0f));
    AddBox(trigger, Vector2f(1.0f, 1.0f), true);
    std::vector<RaycastHit2D> hits;
    EXPECT_EQ(1,
        m_Manager->RaycastAll(
            Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0f), 10.0f, kEvery2DLayer, 5.0f, 1.0f, false, hits));
    hits.clear();
    EXPECT_EQ(0,
        m_Manager->RaycastAll(
            Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0f), 10.0f, kEvery2DLayer, 6.0f, 9.0f, false, hits));
    m_Settings->SetQueriesHitTriggers(false);
    EXPECT_EQ(0,
        m_Manager->RaycastAll(
            Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0f), 10.0f, kEvery2DLayer, 1.0f, 5.0f, false, hits));
}

TEST_F(Physics2DQueryTest, RayThroughTheColliderPlanesPicksTheCollider)
{
    TestSceneNode node = MakeNode("picked", nullptr, Vector3f(1.0f, 1.0f, 0.0f));
    BoxCollider2D& box = AddBox(node);
    RaycastHit2D hit {};
    ASSERT_TRUE(
        m_Manager->Raycast(Ray(Vector3f(1.2f, 1.1f, -10.0f), Vector3f(0.0f, 0.0f, 1.0f)), 100.0f, kEvery2DLayer, hit));
    EXPECT_EQ(&box, hit.collider);
    EXPECT_NEAR(0.1f, hit.fraction, 1e-4f);
    EXPECT_EQ(node.gameObject, m_Manager->GetGameObjectForRaycastHit(hit));
}

TEST_F(Physics2DQueryTest, BatchIntersectStopsAtItsLimitAndNeverPastItsSlots)
{
    AddRow();
    dynamic_array<BatchedRaycast, 4> rays(kMemTempAlloc);
    for (int index = 0; index < 4; ++index)
        rays.push_back(BatchedRaycast(index, Vector3f(0.0f, 0.0f, 0.0f), Vector3f(20.0f, 0.0f, 0.0f), 0.1f));
    dynamic_array<BatchedRaycastResult, 4> results(kMemTempAlloc);
    results.resize_initialized(4, BatchedRaycastResult());
    EXPECT_EQ(2, m_Manager->BatchIntersect(rays, results, 0xFFFFFFFFu, 2));
    EXPECT_EQ(1, results[1].index);
    EXPECT_EQ(m_Row[0]->GetInstanceID(), results[0].colliderInstanceID);
    // The sweep stops short of the face by the circle's radius; the point lies one skin further out.
    EXPECT_NEAR(1.4f, results[0].point.x, 0.02f);
    EXPECT_FLOAT_EQ(-1.0f, results[0].normal.x);
    results.resize_initialized(3, BatchedRaycastResult());
    EXPECT_EQ(3, m_Manager->BatchIntersect(rays, results, 0xFFFFFFFFu, 4));
}
} // namespace
