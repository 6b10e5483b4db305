#include "Tests/Modules/Physics/PhysicsTestSupport.h"

#include "Modules/Physics/PhysXRaycast.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Interfaces/BatchedRaycast.h"
#include "Runtime/Core/Interfaces/RaycastHit.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

namespace
{
const unsigned kEveryLayer = 0xFFFFFFFFu;
} // namespace

// The raycast service other modules reach through the interface registry, on the simulating kit.
class PhysXRaycastTest : public PhysicsSceneTest
{
protected:
    PhysXRaycastTest()
        : PhysicsSceneTest(physx::PxKitBackend::kBullet)
    {
    }
    void SetUp() override
    {
        PhysicsSceneTest::SetUp();
        m_Raycast = GetRaycastInterface();
        ASSERT_NE(nullptr, m_Raycast) << "the manager's class initialisation installs the service";
    }
    BoxCollider& BoxAt(const Vector3f& position, bool trigger = false)
    {
        TestSceneNode node = MakeNode("box");
        node.transform->SetPosition(position);
        BoxCollider& box = AddBox(node);
        box.SetIsTrigger(trigger);
        return box;
    }
    int Batch(const dynamic_array<BatchedRaycast, 4>& rays, dynamic_array<BatchedRaycastResult, 4>& results,
        int maxShapes = 16, bool acceptStartInside = false)
    {
        results.resize_initialized(rays.size(), BatchedRaycastResult());
        return m_Raycast->BatchIntersect(
            rays, results, kEveryLayer, true, maxShapes, kQueryTriggerInteractionCollide, acceptStartInside);
    }
    IRaycast* m_Raycast = nullptr;
};

TEST_F(PhysXRaycastTest, ABatchReportsTheNearestSolidHitOfEachRayInRayOrder)
{
    BoxCollider& near = BoxAt(Vector3f(2.0f, 0.0f, 0.0f));
    BoxAt(Vector3f(4.0f, 0.0f, 0.0f));
    // A trigger in front never stops a batched ray, whatever the trigger policy.
    BoxAt(Vector3f(1.0f, 0.0f, 0.0f), true);
    BoxCollider& above = BoxAt(Vector3f(0.0f, 3.0f, 0.0f));
    dynamic_array<BatchedRaycast, 4> rays;
    rays.push_back(BatchedRaycast(7, Vector3f(0.0f, 0.0f, 0.0f), Vector3f(6.0f, 0.0f, 0.0f)));
    rays.push_back(BatchedRaycast(8, Vector3f(0.0f, 0.0f, 5.0f), Vector3f(6.0f, 0.0f, 5.0f)));
    rays.push_back(BatchedRaycast(9, Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 6.0f, 0.0f)));
    rays.push_back(BatchedRaycast(10, Vector3f(2.0f, 0.0f, 0.0f), Vector3f(2.0f, 0.0f, 0.0f)));
    dynamic_array<BatchedRaycastResult, 4> results;
    ASSERT_EQ(2, Batch(rays, results));
    EXPECT_EQ(7, results[0].index);
    EXPECT_EQ(near.GetInstanceID(), results[0].colliderInstanceID);
    EXPECT_EQ(near.GetInstanceID(), results[0].bodyInstanceID) << "a collider without a body stands for itself";
    EXPECT_EQ(Vector3f(1.5f, 0.0f, 0.0f), results[0].point);
    EXPECT_EQ(Vector3f(-1.0f, 0.0f, 0.0f), results[0].normal);
    EXPECT_EQ(9, results[1].index);
    EXPECT_EQ(above.GetInstanceID(), results[1].colliderInstanceID);

    EXPECT_EQ(0, Batch(rays, results, 0)) << "no room for shapes";
}

TEST_F(PhysXRaycastTest, ARayStartingInsideABoxReportsItOnlyWhenAskedTo)
{
    TestSceneNode node = MakeNode("body");
    BoxCollider& inside = AddBox(node, Vector3f(2.0f, 2.0f, 2.0f));
    Rigidbody& body = AddBody(node);
    body.SetIsKinematic(true);
    dynamic_array<BatchedRaycast, 4> rays;
    rays.push_back(BatchedRaycast(0, Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.0f, 0.0f)));
    dynamic_array<BatchedRaycastResult, 4> results;
    EXPECT_EQ(0, Batch(rays, results, 16, false));
    ASSERT_EQ(1, Batch(rays, results, 16, true));
    EXPECT_EQ(inside.GetInstanceID(), results[0].colliderInstanceID);
    EXPECT_EQ(body.GetInstanceID(), results[0].bodyInstanceID);
    rays[0] = BatchedRaycast(0, Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.0f, 0.0f));
    EXPECT_EQ(
        0, m_Raycast->BatchIntersect(rays, results, kEveryLayer, false, 16, kQueryTriggerInteractionCollide, true))
        << "moving bodies are left out unless included";
}

TEST_F(PhysXRaycastTest, SingleRaysGoThroughTheManagerAndHitsNameTheBodysGameObject)
{
    TestSceneNode parent = MakeNode("body");
    parent.transform->SetPosition(Vector3f(3.0f, 0.0f, 0.0f));
    Rigidbody& body = AddBody(parent);
    body.SetIsKinematic(true);
    TestSceneNode child = MakeNode("child", parent.transform);
    AddBox(child);
    BoxAt(Vector3f(6.0f, 0.0f, 0.0f));
    const Ray ray(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f));
    RaycastHit hit;
    ASSERT_TRUE(m_Raycast->Raycast(ray, 100.0f, -1, kQueryTriggerInteractionUseGlobal, hit));
    EXPECT_EQ(parent.gameObject, m_Raycast->GetGameObjectForRaycastHit(hit));
    hit.m_HitCollider = nullptr;
    EXPECT_EQ(nullptr, m_Raycast->GetGameObjectForRaycastHit(hit));

    dynamic_array<RaycastHit, alignof(void*)> hits;
    hits.push_back(hit);
    EXPECT_EQ(2, m_Raycast->RaycastAll(ray, 100.0f, -1, kQueryTriggerInteractionUseGlobal, hits));
    EXPECT_EQ(3u, hits.size()) << "the hits are appended to what the array held";
}
