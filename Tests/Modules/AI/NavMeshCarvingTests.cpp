#include "Modules/AI/NavMeshCarving.h"

#include "Modules/AI/NavMesh/Crowd.h"
#include "Modules/AI/NavMesh/NavMeshAlloc.h"
#include "Modules/AI/NavMesh/NavMeshTileCarving.h"
#include "Modules/AI/NavMeshAgent.h"
#include "Modules/AI/NavMeshObstacle.h"
#include "Tests/Modules/AI/NavMeshComponentTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using NavMeshFixtures::GridTile;

namespace
{
// Carving obstacles over two tiles side by side, (0, 0) and (1, 0), 10 m each.
class NavMeshCarvingTest : public NavMeshComponentTest
{
protected:
    void SetUp() override
    {
        NavMeshComponentTest::SetUp();
        ASSERT_EQ(1, Manager().LoadData(MakeData({ GridTile(0, 0, 10.0f, 4), GridTile(1, 0, 10.0f, 4) })));
        // The first pass finds nothing to carve in the new layer.
        Frame();
    }
    NavMeshObstacle& MakeCarver(const Vector3f& position, TestSceneNode* nodeOut = nullptr)
    {
        NavMeshObstacle& obstacle = MakeObstacle(position, nodeOut);
        obstacle.SetCarving(true);
        obstacle.SetCarveOnlyStationary(false);
        return obstacle;
    }
    // The post-script step of one frame, then the next frame's first step.
    void Frame()
    {
        Manager().UpdatePostScript();
        Manager().Update();
    }
    std::vector<int> PendingTileXs()
    {
        std::vector<int> xs;
        const NavMeshCarving& carving = *Manager().GetCarving();
        for (size_t i = 0; i < carving.GetPendingTileCount(); ++i)
            xs.push_back(carving.GetPendingTile(i).tileX);
        return xs;
    }
    bool HoldsSource(int x)
    {
        const dtMeshTile* tile = Manager().GetInternalNavMesh()->getTileAt(1, x, 0);
        return tile != nullptr && tile->data == Manager().GetSourceTileDataAt(1, x, 0)->data();
    }
    dtRef TileRef(int x) { return Manager().GetInternalNavMesh()->getTileRefAt(1, x, 0); }
};
} // namespace

TEST_F(NavMeshCarvingTest, ResultsApplyAtTheNextFramesFirstStep)
{
    MakeCarver(Vector3f(5, 0, 5));
    Manager().UpdatePostScript();
    EXPECT_EQ(std::vector<int> { 0 }, PendingTileXs());
    EXPECT_TRUE(HoldsSource(0));
    Manager().Update();
    EXPECT_FALSE(HoldsSource(0));
    EXPECT_TRUE(HoldsSource(1));
    EXPECT_EQ(0u, Manager().GetCarving()->GetPendingTileCount());
}

TEST_F(NavMeshCarvingTest, AMoveBelowTheThresholdDoesNoCarvingWork)
{
    TestSceneNode node;
    NavMeshObstacle& obstacle = MakeCarver(Vector3f(5, 0, 5), &node);
    Frame();
    MoveObstacle(node, obstacle, Vector3f(5.05f, 0, 5));
    Manager().UpdatePostScript();
    EXPECT_TRUE(PendingTileXs().empty());
}

TEST_F(NavMeshCarvingTest, MovingIntoTheNeighbourRecarvesBothAndRestoresTheFirst)
{
    TestSceneNode node;
    NavMeshObstacle& obstacle = MakeCarver(Vector3f(5, 0, 5), &node);
    Frame();
    ASSERT_FALSE(HoldsSource(0));
    MoveObstacle(node, obstacle, Vector3f(15, 0, 5));
    Manager().UpdatePostScript();
    EXPECT_EQ((std::vector<int> { 0, 1 }), PendingTileXs());
    Manager().Update();
    EXPECT_TRUE(HoldsSource(0));
    EXPECT_FALSE(HoldsSource(1));
}

TEST_F(NavMeshCarvingTest, ATileReachedOnlyThroughTheMarginGetsAJob)
{
    // Bounds x from 10.2: 0.2 beyond tile (0, 0), within 1.415 x the radius 0.5.
    MakeCarver(Vector3f(10.7f, 0, 5));
    Manager().UpdatePostScript();
    EXPECT_EQ((std::vector<int> { 0, 1 }), PendingTileXs());
}

TEST_F(NavMeshCarvingTest, DisablingTheOnlyObstacleRestoresTheSourceUnderANewSalt)
{
    NavMeshObstacle& obstacle = MakeCarver(Vector3f(5, 0, 5));
    Frame();
    ASSERT_FALSE(HoldsSource(0));
    const dtRef carved = TileRef(0);
    obstacle.SetEnabled(false);
    Frame();
    EXPECT_TRUE(HoldsSource(0));
    EXPECT_NE(carved, TileRef(0));
    EXPECT_NE(dtDecodeRefSalt(carved), dtDecodeRefSalt(TileRef(0)));
}

TEST_F(NavMeshCarvingTest, AgentsOnARestoredTileRepairTheirPathsAndArrive)
{
    NavMeshObstacle& obstacle = MakeCarver(Vector3f(5, 0, 8));
    Frame();
    ASSERT_FALSE(HoldsSource(0));
    TestSceneNode node = MakeNode("agent");
    node.transform->SetPosition(Vector3f(2, 0, 2));
    NavMeshAgent& agent = Attach<NavMeshAgent>(node);
    agent.AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_TRUE(agent.IsPlaced());
    ASSERT_TRUE(agent.SetDestination(Vector3f(18, 0, 5)));
    Frame();
    const dtCrowdAgent& record = *Manager().GetCrowd()->getAgent(agent.GetCrowdHandle());
    ASSERT_LT(0, record.corridor.getPathCount());
    const dtRef onCarvedTile = record.corridor.getFirstPoly();

    obstacle.SetEnabled(false);
    Frame();
    ASSERT_TRUE(HoldsSource(0));
    const dtNavMesh& mesh = *Manager().GetInternalNavMesh();
    EXPECT_FALSE(mesh.isValidPolyRef(onCarvedTile)) << "the carved tile's polygons are gone with its salt";
    Frame();
    ASSERT_LT(0, record.corridor.getPathCount());
    for (int i = 0; i < record.corridor.getPathCount(); ++i)
        EXPECT_TRUE(mesh.isValidPolyRef(record.corridor.getPath()[i])) << i;

    int frames = 0;
    for (; frames < 400; ++frames)
    {
        const Vector3f position = node.transform->GetPosition();
        if (std::fabs(position.x - 18.0f) < 0.05f && std::fabs(position.z - 5.0f) < 0.05f)
            break;
        Frame();
    }
    EXPECT_LT(frames, 400);
}

TEST_F(NavMeshCarvingTest, UnloadingALayerAppliesPendingResultsFirst)
{
    MakeCarver(Vector3f(5, 0, 5));
    Manager().UpdatePostScript();
    ASSERT_EQ(1u, Manager().GetCarving()->GetPendingTileCount());
    Manager().UnloadData(1);
    EXPECT_EQ(0u, Manager().GetCarving()->GetPendingTileCount());
    EXPECT_EQ(nullptr, Manager().GetInternalNavMesh());
}

TEST(NavMeshCarveOrderTest, ObstaclesInEitherOrderCarveByteIdenticalTiles)
{
    // Equal in centre and extent length, different in shape and axes: only the rest of the
    // record orders them.
    const NavMeshCarveData box
        = NavMeshFixtures::CarveRecord(kObstacleShapeBox, Vector3f(5, 0, 5), Vector3f(0.5f, 1, 0.5f));
    NavMeshCarveData turned = box;
    turned.shape = kObstacleShapeCapsule;
    turned.extents = Vector3f(0.5f, 0.5f, 1);
    turned.bounds = MinMaxAABB(box.center - Vector3f(1, 1, 1), box.center + Vector3f(1, 1, 1));
    ASSERT_NE(NavMeshCarving::CarveDataLess(box, turned), NavMeshCarving::CarveDataLess(turned, box));

    const std::vector<uint8_t> source = NavMeshFixtures::WriteTile(GridTile(0, 0, 10.0f, 4));
    std::vector<std::vector<uint8_t>> tiles;
    for (int order = 0; order < 2; ++order)
    {
        std::vector<NavMeshCarveData> records = order == 0 ? std::vector<NavMeshCarveData> { box, turned }
                                                           : std::vector<NavMeshCarveData> { turned, box };
        std::sort(records.begin(), records.end(), &NavMeshCarving::CarveDataLess);
        unsigned char* data = nullptr;
        int size = 0;
        ASSERT_EQ(kCarveTileCarved,
            CarveNavMeshTile(&data, &size, source.data(), int(source.size()), 2, records.data(), 2.0f, 0.5f, 10.0f));
        ASSERT_NE(nullptr, data);
        tiles.emplace_back(data, data + size);
        dtFree(data);
    }
    EXPECT_EQ(tiles[0], tiles[1]);
}
