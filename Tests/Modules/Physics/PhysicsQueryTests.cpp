#include "Tests/Modules/Physics/PhysicsTestSupport.h"

#include "Modules/Physics/PhysicsConversions.h"
#include "Modules/Physics/PhysicsQuery.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace
{
const unsigned kAllLayers = 0xFFFFFFFFu;
const Ray kAlongX(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f));
} // namespace

// Queries on the simulating kit, through the manager's forwarding methods.
class PhysicsQueryTest : public PhysicsSceneTest
{
protected:
    PhysicsQueryTest()
        : PhysicsSceneTest(physx::PxKitBackend::kBullet)
    {
    }
    // A unit box centred at (x, 0, 0).
    BoxCollider& BoxAt(float x, const char* name = "box")
    {
        TestSceneNode node = MakeNode(name);
        node.transform->SetPosition(Vector3f(x, 0.0f, 0.0f));
        return AddBox(node);
    }
};

TEST_F(PhysicsQueryTest, TheClosestHitNamesItsColliderPlaceAndNoTriangle)
{
    BoxAt(8.0f, "far");
    BoxCollider& near = BoxAt(3.0f, "near");
    RaycastHit hit;
    ASSERT_TRUE(m_PhysicsManager->Raycast(kAlongX, 100.0f, hit, kAllLayers, kQueryTriggerInteractionUseGlobal));
    EXPECT_EQ(&near, hit.m_HitCollider);
    EXPECT_FLOAT_EQ(2.5f, hit.m_HitDistance);
    EXPECT_EQ(Vector3f(2.5f, 0.0f, 0.0f), hit.m_HitPoint);
    EXPECT_EQ(Vector3f(-1.0f, 0.0f, 0.0f), hit.m_HitNormal);
    EXPECT_EQ(-1, hit.m_TriangleIndex);
    EXPECT_TRUE(m_PhysicsManager->RaycastTest(kAlongX, 100.0f, kAllLayers, kQueryTriggerInteractionUseGlobal));
    EXPECT_FALSE(m_PhysicsManager->Raycast(kAlongX, 2.0f, hit, kAllLayers, kQueryTriggerInteractionUseGlobal))
        << "the box starts beyond the ray's length";
    EXPECT_TRUE(m_PhysicsManager->Raycast(
        kAlongX, std::numeric_limits<float>::infinity(), hit, kAllLayers, kQueryTriggerInteractionUseGlobal));
}

TEST_F(PhysicsQueryTest, ARayStartingInsideAColliderPassesOverIt)
{
    BoxCollider& around = BoxAt(0.0f, "around");
    BoxCollider& ahead = BoxAt(4.0f, "ahead");
    RaycastHit hit;
    ASSERT_TRUE(m_PhysicsManager->Raycast(kAlongX, 100.0f, hit, kAllLayers, kQueryTriggerInteractionUseGlobal));
    EXPECT_EQ(&ahead, hit.m_HitCollider);
    const dynamic_array<RaycastHit>& all
        = m_PhysicsManager->RaycastAll(kAlongX, 100.0f, kAllLayers, kQueryTriggerInteractionUseGlobal);
    ASSERT_EQ(1u, all.size());
    EXPECT_NE(&around, all[0].m_HitCollider);
}

TEST_F(PhysicsQueryTest, EveryHitOfAManyHitRayIsReturnedAndACallersArrayIsNeverOverrun)
{
    for (int i = 0; i < 200; ++i)
        BoxAt(2.0f + 2.0f * static_cast<float>(i));
    const dynamic_array<RaycastHit>& all
        = m_PhysicsManager->RaycastAll(kAlongX, 1000.0f, kAllLayers, kQueryTriggerInteractionUseGlobal);
    ASSERT_EQ(200u, all.size());
    std::vector<Collider*> colliders;
    for (const RaycastHit& hit : all)
        colliders.push_back(hit.m_HitCollider);
    std::sort(colliders.begin(), colliders.end());
    EXPECT_EQ(colliders.end(), std::unique(colliders.begin(), colliders.end())) << "each collider once";

    struct Case
    {
        int capacity;
        int expected;
    } cases[] = { { 5, 5 }, { 0, 0 }, { 128, 128 }, { 129, 129 }, { 500, 200 } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "capacity " << c.capacity);
        std::vector<RaycastHit> results(static_cast<size_t>(c.capacity) + 1);
        results.back().m_HitDistance = -7.0f;
        EXPECT_EQ(c.expected,
            m_PhysicsManager->RaycastNonAlloc(
                kAlongX, results.data(), c.capacity, 1000.0f, kAllLayers, kQueryTriggerInteractionUseGlobal));
        EXPECT_EQ(-7.0f, results.back().m_HitDistance) << "nothing past the capacity";
    }
}

TEST_F(PhysicsQueryTest, LayersTriggersAndBodiesThatDetectNoCollisionsDecideWhatIsSeen)
{
    BoxCollider& box = BoxAt(3.0f);
    box.GetGameObject().SetLayer(31);
    RaycastHit hit;
    EXPECT_FALSE(m_PhysicsManager->Raycast(kAlongX, 100.0f, hit, 0x7FFFFFFFu, kQueryTriggerInteractionUseGlobal));
    EXPECT_TRUE(m_PhysicsManager->Raycast(kAlongX, 100.0f, hit, 0x80000000u, kQueryTriggerInteractionUseGlobal));

    box.SetIsTrigger(true);
    struct Case
    {
        bool managerHitsTriggers;
        QueryTriggerInteraction triggers;
        bool seen;
    } cases[] = {
        { true, kQueryTriggerInteractionUseGlobal, true },
        { false, kQueryTriggerInteractionUseGlobal, false },
        { true, kQueryTriggerInteractionIgnore, false },
        { false, kQueryTriggerInteractionCollide, true },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "settings " << c.managerHitsTriggers << " policy " << c.triggers);
        m_PhysicsManager->SetQueriesHitTriggers(c.managerHitsTriggers);
        EXPECT_EQ(c.seen, m_PhysicsManager->Raycast(kAlongX, 100.0f, hit, kAllLayers, c.triggers));
        EXPECT_EQ(c.seen ? 1u : 0u, m_PhysicsManager->RaycastAll(kAlongX, 100.0f, kAllLayers, c.triggers).size());
    }
    m_PhysicsManager->SetQueriesHitTriggers(true);
    box.SetIsTrigger(false);

    TestSceneNode bodyNode = MakeNode("ghost");
    bodyNode.transform->SetPosition(Vector3f(0.0f, 0.0f, 3.0f));
    AddBox(bodyNode);
    Rigidbody& body = AddBody(bodyNode);
    body.SetIsKinematic(true);
    const Ray alongZ(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(m_PhysicsManager->RaycastTest(alongZ, 100.0f, kAllLayers, kQueryTriggerInteractionUseGlobal));
    body.SetDetectCollisions(false);
    EXPECT_FALSE(m_PhysicsManager->RaycastTest(alongZ, 100.0f, kAllLayers, kQueryTriggerInteractionUseGlobal));
}

TEST_F(PhysicsQueryTest, OverlapsListEachTouchedColliderOnceAndStopAtTheCallersCapacity)
{
    BoxCollider& first = BoxAt(0.0f, "first");
    BoxCollider& second = BoxAt(1.5f, "second");
    BoxAt(10.0f, "far");
    const dynamic_array<Collider*>& touched = m_PhysicsManager->GetPhysicsQuery().OverlapSphere(
        Vector3f(0.75f, 0.0f, 0.0f), 0.5f, kAllLayers, kQueryTriggerInteractionUseGlobal);
    std::vector<Collider*> found(touched.begin(), touched.end());
    std::sort(found.begin(), found.end());
    std::vector<Collider*> expected { &first, &second };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, found);

    Velto::PhysicsQuery& query = m_PhysicsManager->GetPhysicsQuery();
    Collider* results[2] = { nullptr, nullptr };
    EXPECT_EQ(1,
        query.OverlapSphereNonAlloc(
            Vector3f(0.75f, 0.0f, 0.0f), 0.5f, results, 1, kAllLayers, kQueryTriggerInteractionUseGlobal));
    EXPECT_EQ(nullptr, results[1]);
    EXPECT_FALSE(query.SphereTest(Vector3f(5.0f, 0.0f, 0.0f), 1.0f, kAllLayers, kQueryTriggerInteractionUseGlobal));
    EXPECT_TRUE(query.SphereTest(Vector3f(5.0f, 0.0f, 0.0f), 4.6f, kAllLayers, kQueryTriggerInteractionUseGlobal));
    // A box turned 45 degrees about Z reaches further along X than its half extent.
    const Quaternionf turned = AxisAngleToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), 0.7853982f);
    EXPECT_FALSE(query.BoxTest(Vector3f(3.3f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), Quaternionf::identity(),
        kAllLayers, kQueryTriggerInteractionUseGlobal));
    EXPECT_TRUE(query.BoxTest(
        Vector3f(3.3f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), turned, kAllLayers, kQueryTriggerInteractionUseGlobal));
    EXPECT_EQ(1u,
        query
            .OverlapBox(Vector3f(10.0f, 0.0f, 0.0f), Vector3f(0.1f, 0.1f, 0.1f), turned, kAllLayers,
                kQueryTriggerInteractionUseGlobal)
            .size());
    // A capsule from (5, -3, 0) to (5, 3, 0) passes between the boxes; one of radius 4.6 reaches them.
    EXPECT_FALSE(query.CapsuleTest(
        Vector3f(5.0f, -3.0f, 0.0f), Vector3f(5.0f, 3.0f, 0.0f), 1.0f, kAllLayers, kQueryTriggerInteractionUseGlobal));
    EXPECT_TRUE(query.CapsuleTest(
        Vector3f(5.0f, -3.0f, 0.0f), Vector3f(5.0f, 3.0f, 0.0f), 4.6f, kAllLayers, kQueryTriggerInteractionUseGlobal));
}

TEST(CapsulePoseBetweenTest, TheKitCapsulesAxisIsTurnedOntoTheSegment)
{
    const float h = 0.70710677f;
    struct Case
    {
        Vector3f point1;
        physx::PxQuat rotation;
    } cases[] = {
        { Vector3f(2.0f, 0.0f, 0.0f), physx::PxQuat(0.0f, 0.0f, 0.0f, 1.0f) },
        { Vector3f(0.0f, 2.0f, 0.0f), physx::PxQuat(0.0f, 0.0f, h, h) },
        { Vector3f(0.0f, 0.0f, 2.0f), physx::PxQuat(0.0f, -h, 0.0f, h) },
        // Opposite to X, or no segment at all: the half turn about Z.
        { Vector3f(-2.0f, 0.0f, 0.0f), physx::PxQuat(0.0f, 0.0f, 1.0f, 0.0f) },
        { Vector3f(0.0f, 0.0f, 0.0f), physx::PxQuat(0.0f, 0.0f, 1.0f, 0.0f) },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(
            testing::Message() << "towards (" << c.point1.x << ", " << c.point1.y << ", " << c.point1.z << ")");
        const physx::PxTransform pose = CapsulePoseBetween(Vector3f::zero, c.point1);
        EXPECT_NEAR(c.rotation.x, pose.q.x, 1e-6f);
        EXPECT_NEAR(c.rotation.y, pose.q.y, 1e-6f);
        EXPECT_NEAR(c.rotation.z, pose.q.z, 1e-6f);
        EXPECT_NEAR(c.rotation.w, pose.q.w, 1e-6f);
        EXPECT_EQ(ToPxVec3(c.point1 * 0.5f), pose.p);
        // The turned X axis points along the segment.
        if (Magnitude(c.point1) > 0.0f && c.point1.x >= 0.0f)
        {
            const physx::PxVec3 axis = pose.q.rotate(physx::PxVec3(1.0f, 0.0f, 0.0f));
            EXPECT_NEAR(0.0f, (axis - ToPxVec3(c.point1 * 0.5f)).magnitudeSquared(), 1e-10f);
        }
    }
}

TEST_F(PhysicsQueryTest, CastsStartingInsideAColliderReportItOnlyInTheirAllHitForms)
{
    BoxCollider& around = BoxAt(0.0f, "around");
    BoxCollider& ahead = BoxAt(4.0f, "ahead");
    Velto::PhysicsQuery& query = m_PhysicsManager->GetPhysicsQuery();
    const Vector3f half(0.25f, 0.25f, 0.25f);
    const Vector3f alongX(1.0f, 0.0f, 0.0f);
    RaycastHit hit;
    ASSERT_TRUE(query.BoxCast(Vector3f::zero, half, alongX, Quaternionf::identity(), 100.0f, hit, kAllLayers,
        kQueryTriggerInteractionUseGlobal));
    EXPECT_EQ(&ahead, hit.m_HitCollider);
    EXPECT_NEAR(3.25f, hit.m_HitDistance, 0.01f);
    EXPECT_EQ(Vector2f(0.0f, 0.0f), hit.m_Barycentric);

    const dynamic_array<RaycastHit>& all = query.BoxCastAll(
        Vector3f::zero, half, alongX, Quaternionf::identity(), 100.0f, kAllLayers, kQueryTriggerInteractionUseGlobal);
    ASSERT_EQ(2u, all.size());
    const RaycastHit& first = all[0].m_HitCollider == &around ? all[0] : all[1];
    ASSERT_EQ(&around, first.m_HitCollider);
    EXPECT_EQ(0.0f, first.m_HitDistance);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), first.m_HitPoint);

    // A capsule standing on the origin, radius 0.5, meets the far box's face at 3.5 after 3.
    const Vector3f bottom(0.0f, -0.5f, 0.0f);
    const Vector3f top(0.0f, 0.5f, 0.0f);
    ASSERT_TRUE(
        query.CapsuleCast(bottom, top, 0.5f, alongX, 100.0f, hit, kAllLayers, kQueryTriggerInteractionUseGlobal));
    EXPECT_EQ(&ahead, hit.m_HitCollider);
    EXPECT_NEAR(3.0f, hit.m_HitDistance, 0.01f);
    EXPECT_NEAR(-1.0f, hit.m_HitNormal.x, 0.01f);
    EXPECT_EQ(2u,
        query.CapsuleCastAll(bottom, top, 0.5f, alongX, 100.0f, kAllLayers, kQueryTriggerInteractionUseGlobal).size());
    RaycastHit one[2];
    one[1].m_HitDistance = -7.0f;
    EXPECT_EQ(1,
        query.CapsuleCastNonAlloc(
            bottom, top, 0.5f, alongX, one, 1, 100.0f, kAllLayers, kQueryTriggerInteractionUseGlobal));
    EXPECT_EQ(-7.0f, one[1].m_HitDistance);
    EXPECT_EQ(0,
        query.BoxCastNonAlloc(Vector3f::zero, half, alongX, one, 0, Quaternionf::identity(), 100.0f, kAllLayers,
            kQueryTriggerInteractionUseGlobal));
    EXPECT_FALSE(query.BoxCast(Vector3f(0.0f, 5.0f, 0.0f), half, alongX, Quaternionf::identity(), 100.0f, hit,
        kAllLayers, kQueryTriggerInteractionUseGlobal));
}

TEST_F(PhysicsQueryTest, ABodySweepNeverReportsTheBodysOwnColliders)
{
    TestSceneNode bodyNode = MakeNode("body");
    AddBox(bodyNode);
    Rigidbody& body = AddBody(bodyNode);
    body.SetIsKinematic(true);
    TestSceneNode child = MakeNode("child", bodyNode.transform);
    child.transform->SetLocalPosition(Vector3f(2.0f, 0.0f, 0.0f));
    AddBox(child);
    BoxCollider& wall = BoxAt(6.0f, "wall");
    Velto::PhysicsQuery& query = m_PhysicsManager->GetPhysicsQuery();
    RaycastHit hit;
    ASSERT_TRUE(query.SweepRigidbodyTest(
        body.GetActor(), Vector3f(1.0f, 0.0f, 0.0f), 100.0f, hit, kAllLayers, kQueryTriggerInteractionUseGlobal));
    EXPECT_EQ(&wall, hit.m_HitCollider);
    EXPECT_NEAR(3.0f, hit.m_HitDistance, 0.01f) << "the child box, the nearer of the two, meets the wall first";
    const dynamic_array<RaycastHit>& all = query.SweepRigidbodyTestAll(
        body.GetActor(), Vector3f(1.0f, 0.0f, 0.0f), 100.0f, kAllLayers, kQueryTriggerInteractionUseGlobal);
    ASSERT_EQ(2u, all.size()) << "each of the body's boxes meets the wall once";
    for (const RaycastHit& each : all)
        EXPECT_EQ(&wall, each.m_HitCollider);
    EXPECT_FALSE(query.SweepRigidbodyTest(
        nullptr, Vector3f(1.0f, 0.0f, 0.0f), 100.0f, hit, kAllLayers, kQueryTriggerInteractionUseGlobal));
    EXPECT_TRUE(query
                    .SweepRigidbodyTestAll(
                        nullptr, Vector3f(1.0f, 0.0f, 0.0f), 100.0f, kAllLayers, kQueryTriggerInteractionUseGlobal)
                    .empty());
}
