#include "Tests/Modules/Physics/PhysicsTestSupport.h"

#include "Modules/Physics/PhysXRaycast.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Modules/Physics/RaycastHitConversion.h"
#include "Modules/Terrain/TerrainData.h"
#include "Modules/Terrain/TerrainManager.h"
#include "Modules/TerrainPhysics/TerrainCollider.h"
#include "Platform/PhysicsKit/PxShape.h"
#include "Runtime/Core/Interfaces/BatchedRaycast.h"
#include "Runtime/Core/Interfaces/IPhysics.h"
#include "Runtime/Core/Interfaces/IRaycast.h"
#include "Runtime/Core/Interfaces/RaycastHit.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include <vector>

namespace
{
const Ray kDown(Vector3f(3.0f, 20.0f, 3.0f), Vector3f(0.0f, -1.0f, 0.0f));
} // namespace

// Terrain colliders on the simulating kit, with the physics module and the terrain manager
// published: a 33 x 33 height map 8 wide and long, 10 high, flat at half height (y = 5).
class TerrainColliderTest : public PhysicsSceneTest
{
protected:
    TerrainColliderTest()
        : PhysicsSceneTest(physx::PxKitBackend::kBullet)
    {
    }
    void SetUp() override
    {
        PhysicsSceneTest::SetUp();
        TerrainCollider::RegisterMessageHandlers();
        Velto::GameObject::InitializeMessageHandlers();
        m_SavedPhysics = GetIPhysics();
        InstallPhysicsModule();
        InstallTerrainManager();
        m_Data = VELTO_NEW(TerrainData, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(m_Data);
        Heightmap& heightmap = m_Data->GetHeightmap();
        heightmap.SetResolution(0);
        heightmap.SetSize(Vector3f(8.0f, 10.0f, 8.0f));
        const int side = heightmap.GetResolution();
        const std::vector<float> half(static_cast<size_t>(side) * side, 0.5f);
        heightmap.SetHeights(0, 0, side, side, half.data(), false);
    }
    void TearDown() override
    {
        SetIsWorldPlaying(m_WasPlaying);
        PhysicsSceneTest::TearDown();
        if (m_Data != nullptr)
        {
            m_Data->MainThreadCleanup();
            Object::EraseObjectFromMap(m_Data->GetInstanceID());
            VELTO_DELETE(m_Data, kMemBaseObject);
        }
        UninstallTerrainManager();
        UninstallPhysicsModule();
        SetIPhysics(m_SavedPhysics);
    }
    TerrainCollider& MakeTerrain(const Vector3f& position)
    {
        TestSceneNode node = MakeNode("terrain");
        node.transform->SetPosition(position);
        TerrainCollider& collider = Attach<TerrainCollider>(node);
        collider.SetTerrainData(PPtr<TerrainData>(m_Data));
        return collider;
    }
    // A prefab far away with a box of size (1, 2, 1) centred 1 up, and a mesh collider beside it.
    Velto::GameObject& MakeTreePrefab()
    {
        TestSceneNode prefab = MakeNode("tree");
        prefab.transform->SetPosition(Vector3f(1000.0f, 0.0f, 0.0f));
        BoxCollider& trunk = AddBox(prefab, Vector3f(1.0f, 2.0f, 1.0f));
        trunk.SetCenter(Vector3f(0.0f, 1.0f, 0.0f));
        Attach<MeshCollider>(prefab);
        return *prefab.gameObject;
    }

    TerrainData* m_Data = nullptr;
    IPhysics* m_SavedPhysics = nullptr;
    bool m_WasPlaying = IsWorldPlaying();
};

TEST_F(TerrainColliderTest, ATerrainCollidesAtItsHeightsWhateverItsRotationAndScale)
{
    TerrainCollider& terrain = MakeTerrain(Vector3f(0.0f, 0.0f, 0.0f));
    ASSERT_NE(nullptr, terrain.GetShape());
    EXPECT_EQ(physx::PxGeometryType::eHEIGHTFIELD, terrain.GetShape()->getGeometryType());
    RaycastHit hit;
    ASSERT_TRUE(m_PhysicsManager->Raycast(kDown, 100.0f, hit, 0xFFFFFFFFu, kQueryTriggerInteractionUseGlobal));
    EXPECT_EQ(&terrain, hit.m_HitCollider);
    EXPECT_NEAR(15.0f, hit.m_HitDistance, 1e-3f);
    EXPECT_EQ(-1, hit.m_TriangleIndex);
    const Vector2f uv = CalculateRaycastTexcoord(&terrain, hit.m_Barycentric, hit.m_HitPoint, 0, 0);
    EXPECT_NEAR(3.0f / 8.0f, uv.x, 1e-5f);
    EXPECT_NEAR(3.0f / 8.0f, uv.y, 1e-5f);

    Velto::Transform& transform = *terrain.GetGameObject().QueryComponentTransform();
    transform.SetRotation(Quaternionf(0.0f, 0.70710677f, 0.0f, 0.70710677f));
    transform.SetLocalScale(Vector3f(3.0f, 3.0f, 3.0f));
    transform.SetPosition(Vector3f(1.0f, 0.0f, 0.0f));
    ASSERT_TRUE(m_PhysicsManager->Raycast(kDown, 100.0f, hit, 0xFFFFFFFFu, kQueryTriggerInteractionUseGlobal));
    EXPECT_NEAR(15.0f, hit.m_HitDistance, 1e-3f);
    EXPECT_FALSE(m_PhysicsManager->Raycast(Ray(Vector3f(9.5f, 20.0f, 3.0f), Vector3f(0.0f, -1.0f, 0.0f)), 100.0f, hit,
        0xFFFFFFFFu, kQueryTriggerInteractionUseGlobal))
        << "the terrain ends at x = 9, its size unscaled";
}

TEST_F(TerrainColliderTest, ATerrainNeverBecomesATrigger)
{
    TerrainCollider& terrain = MakeTerrain(Vector3f(0.0f, 0.0f, 0.0f));
    m_Console.Clear();
    terrain.SetIsTrigger(true);
    EXPECT_TRUE(m_Console.Contains("TerrainColliders can no longer act as triggers since Velto 5.0"));
    EXPECT_FALSE(terrain.GetIsTrigger());
    EXPECT_EQ(0, terrain.GetShape()->getFlags() & physx::PxShapeFlag::eTRIGGER_SHAPE);
}

TEST_F(TerrainColliderTest, TreesAreGroupedSixtyFourToACellOfASquareGrid)
{
    const struct
    {
        size_t trees;
        int side;
    } cases[] = { { 0, 1 }, { 1, 1 }, { 64, 1 }, { 65, 2 }, { 256, 2 }, { 257, 3 } };
    for (const auto& c : cases)
        EXPECT_EQ(c.side, TreeColliderGridSize(c.trees)) << c.trees;

    SetIsWorldPlaying(true);
    Velto::GameObject& prefab = MakeTreePrefab();
    m_Data->GetTreePrototypes().push_back(TreePrototype { PPtr<Velto::GameObject>(&prefab) });
    for (int i = 0; i < 65; ++i)
    {
        TreeInstance tree;
        tree.position = Vector3f((i % 8 + 0.5f) / 8.0f, 0.5f, (i / 8 % 8 + 0.5f) / 8.0f);
        tree.widthScale = 2.0f;
        tree.heightScale = 3.0f;
        m_Data->GetTreeInstances().push_back(tree);
    }
    m_Console.Clear();
    TerrainCollider& terrain = MakeTerrain(Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(m_Console.Contains("TerrainCollider: MeshCollider is not supported on terrain at the moment."));
    ASSERT_EQ(4u, terrain.GetTreeActors().size());
    for (physx::PxRigidStatic* cell : terrain.GetTreeActors())
        EXPECT_NE(nullptr, cell);

    // The first tree stands at (0.5, 5, 0.5): its trunk is 2 x 6 x 2 from y = 5 + 3 - 3 to 11.
    RaycastHit hit;
    ASSERT_TRUE(m_PhysicsManager->Raycast(Ray(Vector3f(0.5f, 20.0f, 0.5f), Vector3f(0.0f, -1.0f, 0.0f)), 100.0f, hit,
        0xFFFFFFFFu, kQueryTriggerInteractionUseGlobal));
    EXPECT_EQ(&terrain, hit.m_HitCollider) << "a tree's hit names the terrain";
    EXPECT_NEAR(9.0f, hit.m_HitDistance, 1e-3f);
    ASSERT_TRUE(m_PhysicsManager->Raycast(Ray(Vector3f(-5.0f, 6.0f, 0.5f), Vector3f(1.0f, 0.0f, 0.0f)), 100.0f, hit,
        0xFFFFFFFFu, kQueryTriggerInteractionUseGlobal));
    EXPECT_NEAR(4.5f, hit.m_HitDistance, 1e-3f) << "the width scale doubles the trunk's x half extent";

    // Without a playing world no trees are built; a gone terrain data takes shape and trees along.
    SetIsWorldPlaying(false);
    terrain.Create(nullptr);
    EXPECT_TRUE(terrain.GetTreeActors().empty());
    SetIsWorldPlaying(true);
    terrain.Create(nullptr);
    EXPECT_EQ(4u, terrain.GetTreeActors().size());
    m_Data->MainThreadCleanup();
    EXPECT_EQ(nullptr, terrain.GetShape());
    EXPECT_TRUE(terrain.GetTreeActors().empty());
}

TEST_F(TerrainColliderTest, ABatchedRayFindsTheTerrainEvenWhenTheBroadPhaseBufferIsFull)
{
    MakeTerrain(Vector3f(0.0f, 0.0f, 0.0f));
    TestSceneNode box = MakeNode("box");
    box.transform->SetPosition(Vector3f(20.0f, 7.0f, 6.0f));
    AddBox(box);
    dynamic_array<BatchedRaycast, 4> rays(kMemTempAlloc);
    rays.push_back(BatchedRaycast(0, Vector3f(3.0f, 20.0f, 3.0f), Vector3f(3.0f, -20.0f, 3.0f)));
    rays.push_back(BatchedRaycast(1, Vector3f(20.0f, 20.0f, 6.0f), Vector3f(20.0f, -20.0f, 6.0f)));
    dynamic_array<BatchedRaycastResult, 4> results(kMemTempAlloc);
    results.resize_initialized(rays.size(), BatchedRaycastResult());
    IRaycast* raycast = GetRaycastInterface();
    ASSERT_NE(nullptr, raycast);
    ASSERT_EQ(
        1, raycast->BatchIntersect(rays, results, 0xFFFFFFFFu, true, 1, kQueryTriggerInteractionUseGlobal, false));
    EXPECT_EQ(0, results[0].index);
    EXPECT_NEAR(5.0f, results[0].point.y, 1e-3f) << "the terrain took the one slot; the box is dropped";
}

// What the particles' world collision asks: a ray starting under the terrain's surface (a particle
// pushed in at a concave foot) starts inside the solid ground, and hits where it starts when the
// caller counts such hits, so the particle is sent back out rather than sinking.
TEST_F(TerrainColliderTest, ABatchedRayStartingUnderTheSurfaceHitsWhereItStartsWhenStartsInsideCount)
{
    // A slope rising from y = 3 at one corner to y = 7 at the other, 4.5 high at (3, 3): the rays
    // start half a unit under it and stay inside the terrain's bounds.
    Heightmap& heightmap = m_Data->GetHeightmap();
    const int side = heightmap.GetResolution();
    std::vector<float> slope(static_cast<size_t>(side) * side);
    for (int row = 0; row < side; ++row)
        for (int column = 0; column < side; ++column)
            slope[static_cast<size_t>(row * side + column)] = 0.3f + 0.4f * (row + column) / (2.0f * (side - 1));
    heightmap.SetHeights(0, 0, side, side, slope.data(), false);
    MakeTerrain(Vector3f(0.0f, 0.0f, 0.0f));
    const Vector3f start(3.0f, 4.0f, 3.0f);
    dynamic_array<BatchedRaycast, 4> rays(kMemTempAlloc);
    rays.push_back(BatchedRaycast(0, start, Vector3f(3.5f, 3.5f, 3.0f)));
    rays.push_back(BatchedRaycast(1, start, Vector3f(3.0f, 6.0f, 3.0f)));
    IRaycast* raycast = GetRaycastInterface();
    ASSERT_NE(nullptr, raycast);
    for (bool startsInsideCount : { true, false })
    {
        SCOPED_TRACE(startsInsideCount ? "starts inside count" : "starts inside do not count");
        dynamic_array<BatchedRaycastResult, 4> results(kMemTempAlloc);
        results.resize_initialized(rays.size(), BatchedRaycastResult());
        const int hits = raycast->BatchIntersect(
            rays, results, 0xFFFFFFFFu, true, 4, kQueryTriggerInteractionUseGlobal, startsInsideCount);
        ASSERT_EQ(startsInsideCount ? 2 : 0, hits);
        for (int h = 0; h < hits; ++h)
        {
            const BatchedRaycast& ray = rays[static_cast<size_t>(results[h].index)];
            EXPECT_NEAR(0.0f, Magnitude(results[h].point - start), 1e-4f) << h;
            EXPECT_NEAR(-1.0f, Dot(results[h].normal, Normalize(ray.to - ray.from)), 1e-4f) << h;
        }
    }
}
