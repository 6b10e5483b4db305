#include "Modules/AI/NavMeshObstacle.h"

#include "Modules/AI/NavMesh/Crowd.h"
#include "Modules/AI/NavMeshCarving.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/AI/NavMeshComponentTestSupport.h"
#include "Tests/Runtime/Meshes/Mesh/MeshTestSupport.h"
#include "Tests/Runtime/Meshes/Renderers/RendererTestSupport.h"

#include <functional>

namespace
{
// An obstacle as data of the first layout: a capsule by radius and height.
struct ObstacleVersion1
{
    float radius;
    float height;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(radius, "m_Radius");
        transfer.Transfer(height, "m_Height");
    }
};

class NavMeshObstacleTest : public NavMeshComponentTest
{
};
} // namespace

TEST_F(NavMeshObstacleTest, NewObstacleIsACarvingOffBoxResting)
{
    TestSceneNode node = MakeNode("obstacle");
    NavMeshObstacle& obstacle = Attach<NavMeshObstacle>(node);
    EXPECT_EQ(kObstacleShapeBox, obstacle.GetShape());
    EXPECT_EQ(Vector3f(0.5f, 1.0f, 0.5f), obstacle.GetExtents());
    EXPECT_EQ(Vector3f(0, 0, 0), obstacle.GetCenter());
    EXPECT_FALSE(obstacle.GetCarving());
    EXPECT_TRUE(obstacle.GetCarveOnlyStationary());
    EXPECT_FLOAT_EQ(0.1f, obstacle.GetMoveThreshold());
    EXPECT_FLOAT_EQ(0.5f, obstacle.GetTimeToStationary());
    EXPECT_EQ(NavMeshObstacle::kForceUpdate, obstacle.GetChangeFlags());
    EXPECT_EQ(0, obstacle.GetCarveVersion());
    EXPECT_EQ(32, obstacle.CalculateSupportedMessages());
}

TEST_F(NavMeshObstacleTest, OnlyForcingSettersRaiseTheCarveVersion)
{
    struct Case
    {
        const char* name;
        std::function<void(NavMeshObstacle&)> change;
        bool raises;
    };
    const Case cases[] = {
        { "move threshold", [](NavMeshObstacle& o) { o.SetMoveThreshold(3.0f); }, false },
        { "time to stationary", [](NavMeshObstacle& o) { o.SetTimeToStationary(3.0f); }, false },
        { "carving to its value", [](NavMeshObstacle& o) { o.SetCarving(false); }, false },
        { "velocity", [](NavMeshObstacle& o) { o.SetVelocity(Vector3f(1, 0, 0)); }, false },
        { "carving on", [](NavMeshObstacle& o) { o.SetCarving(true); }, true },
        { "carve only stationary off", [](NavMeshObstacle& o) { o.SetCarveOnlyStationary(false); }, true },
        { "extents", [](NavMeshObstacle& o) { o.SetExtents(Vector3f(1, 1, 1)); }, true },
        { "height", [](NavMeshObstacle& o) { o.SetHeight(3.0f); }, true },
    };
    for (const Case& c : cases)
    {
        NavMeshObstacle& obstacle = MakeObstacle(Vector3f(0, 0, 0));
        obstacle.UpdateState();
        const int version = obstacle.GetCarveVersion();
        EXPECT_EQ(1, version) << c.name; // the forced first update
        c.change(obstacle);
        obstacle.UpdateState();
        EXPECT_EQ(version + (c.raises ? 1 : 0), obstacle.GetCarveVersion()) << c.name;
    }
}

TEST_F(NavMeshObstacleTest, AMoveOfExactlyTheThresholdIsNoMove)
{
    struct Case
    {
        float distance;
        bool moving;
    };
    const Case cases[] = { { 0.5f, false }, { 0.5001f, true } };
    for (const Case& c : cases)
    {
        TestSceneNode node;
        NavMeshObstacle& obstacle = MakeObstacle(Vector3f(0, 0, 0), &node);
        obstacle.SetMoveThreshold(0.5f);
        obstacle.UpdateState();
        MoveObstacle(node, obstacle, Vector3f(c.distance, 0, 0));
        obstacle.UpdateState();
        EXPECT_EQ(c.moving, obstacle.IsMoving()) << c.distance;
        EXPECT_EQ(c.moving ? 2 : 1, obstacle.GetCarveVersion()) << c.distance;
    }
}

TEST_F(NavMeshObstacleTest, AMovingObstacleRestsOnTheFrameAfterItsStillTimeIsReached)
{
    m_Time->SetDeltaTimeHack(0.125f);
    TestSceneNode node;
    NavMeshObstacle& obstacle = MakeObstacle(Vector3f(0, 0, 0), &node);
    obstacle.UpdateState();
    MoveObstacle(node, obstacle, Vector3f(1, 0, 0));
    obstacle.UpdateState();
    ASSERT_TRUE(obstacle.IsMoving());
    EXPECT_EQ(2, obstacle.GetCarveVersion());

    // Movement below a tenth of the threshold restarts nothing; more than that restarts the timer.
    MoveObstacle(node, obstacle, Vector3f(1.02f, 0, 0));
    obstacle.UpdateState();
    EXPECT_FLOAT_EQ(0.0f, obstacle.GetStationaryTime());
    for (int frame = 0; frame < 4; ++frame)
        obstacle.UpdateState();
    EXPECT_FLOAT_EQ(0.5f, obstacle.GetStationaryTime());
    EXPECT_TRUE(obstacle.IsMoving()); // exactly the time to stationary
    EXPECT_EQ(2, obstacle.GetCarveVersion());
    obstacle.UpdateState();
    EXPECT_FALSE(obstacle.IsMoving());
    EXPECT_EQ(3, obstacle.GetCarveVersion());
}

TEST_F(NavMeshObstacleTest, CapsuleWorldRadiusTakesTheLargerHorizontalScale)
{
    TestSceneNode node = MakeNode("obstacle");
    node.transform->SetLocalScale(Vector3f(2, 1, 3));
    NavMeshObstacle& obstacle = Attach<NavMeshObstacle>(node);
    obstacle.SetShape(kObstacleShapeCapsule);
    EXPECT_EQ(NavMeshObstacle::s_DefaultCylinderExtents, obstacle.GetExtents()); // no bounds to fit
    obstacle.SetRadius(0.5f);
    EXPECT_EQ(Vector3f(1.5f, 1.0f, 1.5f), obstacle.GetWorldExtents());
    obstacle.SetShape(kObstacleShapeBox);
    obstacle.SetExtents(Vector3f(0.5f, 1.0f, 0.5f));
    EXPECT_EQ(Vector3f(1.0f, 1.0f, 1.5f), obstacle.GetWorldExtents());

    NavMeshCarveData data;
    obstacle.GetCarveData(data);
    EXPECT_EQ(kObstacleShapeBox, data.shape);
    EXPECT_EQ(Vector3f(-1.0f, -1.0f, -1.5f), data.bounds.m_Min);
    EXPECT_EQ(Vector3f(1.0f, 1.0f, 1.5f), data.bounds.m_Max);
}

TEST_F(NavMeshObstacleTest, UnknownShapeIsLoggedAndChangesNothing)
{
    TestSceneNode node = MakeNode("obstacle");
    NavMeshObstacle& obstacle = Attach<NavMeshObstacle>(node);
    ConsoleCapture console;
    obstacle.SetShape(5);
    EXPECT_NE(std::string::npos, console.Get().find("Unknown NavMeshObstacle shape"));
    EXPECT_EQ(Vector3f(0.5f, 1.0f, 0.5f), obstacle.GetExtents());
    obstacle.CheckConsistency();
    EXPECT_EQ(kObstacleShapeCapsule, obstacle.GetShape());
}

TEST_F(NavMeshObstacleTest, VersionOneDataLoadsAsACapsule)
{
    TestSceneNode node = MakeNode("obstacle");
    NavMeshObstacle& obstacle = Attach<NavMeshObstacle>(node);
    ObstacleVersion1 stored { 0.4f, 2.0f };
    const dynamic_array<uint8_t> bytes = MeshTestSupport::WriteStream<false>(stored);
    TypeTree tree;
    GenerateTypeTreeForValue(stored, "NavMeshObstacle", &tree, 0);
    MemoryCacheReader memory(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), 0, kMemDefault);
    reader.GetCachedReader().InitRead(memory, 0, bytes.size());
    obstacle.VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
    EXPECT_EQ(kObstacleShapeCapsule, obstacle.GetShape());
    EXPECT_EQ(Vector3f(0.4f, 1.0f, 0.4f), obstacle.GetExtents());
    EXPECT_FLOAT_EQ(1.0f, obstacle.GetCenter().y);
    EXPECT_FALSE(obstacle.GetCarveOnlyStationary());
}

TEST_F(NavMeshObstacleTest, AMovingObstacleIsACrowdObstacleUntilItCarves)
{
    ASSERT_EQ(1, Manager().LoadData(MakeData({ NavMeshFixtures::GridTile(0, 0, 10.0f, 4) })));
    TestSceneNode node;
    NavMeshObstacle& obstacle = MakeObstacle(Vector3f(5, 0, 5), &node);
    obstacle.SetCarving(true);
    obstacle.SetTimeToStationary(0.15f);
    ASSERT_EQ(1u, Manager().GetObstacles().size());
    const NavMeshManager::NavMeshObstacleInfo& info = Manager().GetObstacles()[0];

    Manager().UpdateNavMeshObstacles(); // forced first update: resting, so it carves
    EXPECT_GE(info.carveHandle, 0);
    EXPECT_EQ(-1, info.crowdHandle);

    MoveObstacle(node, obstacle, Vector3f(6, 0, 5));
    Manager().UpdateNavMeshObstacles();
    EXPECT_TRUE(obstacle.IsMoving());
    EXPECT_EQ(-1, info.carveHandle);
    ASSERT_GE(info.crowdHandle, 0);
    const dtCrowdObstacle& crowd = *Manager().GetCrowd()->GetObstacle(info.crowdHandle);
    EXPECT_FLOAT_EQ(6.0f, crowd.pos[0]);
    EXPECT_EQ(kCrowdObstacleBox, crowd.shape);

    Manager().UpdateNavMeshObstacles(); // still for 0.1 s
    EXPECT_GE(info.crowdHandle, 0);
    Manager().UpdateNavMeshObstacles(); // 0.2 s: rests, carves, and leaves the crowd in this frame
    EXPECT_FALSE(obstacle.IsMoving());
    EXPECT_GE(info.carveHandle, 0);
    EXPECT_EQ(-1, info.crowdHandle);
}

TEST(NavMeshObstacleFitTest, ShapesFitTheRendererBoundsRoundedToMillimetres)
{
    RendererTestScene scene;
    Mesh& mesh = scene.MakeMesh();
    mesh.SetBounds(AABB(Vector3f(0.0f, 1.00004f, 0.0f), Vector3f(0.3f, 1.0f, 0.7f)));
    MeshRenderer& renderer = scene.MakeMeshRenderer("fitted", &mesh);
    NavMeshObstacle& obstacle = scene.Attach<NavMeshObstacle>(renderer.GetGameObject());

    auto expectNear = [](const Vector3f& expected, const Vector3f& actual)
    {
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(expected[i], actual[i], 1e-6f) << i;
    };
    obstacle.SetShape(kObstacleShapeCapsule);
    expectNear(Vector3f(0.7f, 1.0f, 0.7f), obstacle.GetExtents());
    expectNear(Vector3f(0.0f, 1.0f, 0.0f), obstacle.GetCenter());
    obstacle.SetShape(kObstacleShapeBox);
    expectNear(Vector3f(0.3f, 1.0f, 0.7f), obstacle.GetExtents());
}
