#include "Modules/AI/NavMesh/Crowd.h"
#include "Modules/AI/NavMesh/NavMeshAlloc.h"
#include "Modules/AI/NavMesh/NavMeshQuery.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/AI/NavMeshManagerTestSupport.h"

#include <cstdlib>

namespace
{
// Refuses the n-th block of a navigation query's size, from the C heap otherwise.
int s_QueryBlocksLeft = -1;
void* QueryCountingAlloc(int size)
{
    if (size_t(size) == sizeof(dtNavMeshQuery) && s_QueryBlocksLeft >= 0 && s_QueryBlocksLeft-- == 0)
        return nullptr;
    return malloc(size_t(size));
}
void HeapFree(void* pointer)
{
    free(pointer);
}
void* HeapRealloc(void* pointer, int size)
{
    return realloc(pointer, size_t(size));
}
} // namespace

TEST_F(NavMeshManagerTest, StartUpMakesTheCrowdWithItsFiveAvoidanceSetsAndSettings)
{
    ASSERT_EQ(1, Manager().LoadData(MakeData({ NavMeshFixtures::GridTile(0, 0, 10.0f, 4) })));
    dtCrowd* crowd = Manager().GetCrowd();
    ASSERT_NE(nullptr, crowd);
    Manager().SetAvoidancePredictionTime(1.5f);
    Manager().SetPathfindingIterationsPerFrame(40);
    EXPECT_FLOAT_EQ(1.5f, crowd->getAvoidancePredictionTime());
    EXPECT_EQ(40, crowd->getPathfindingIterationsPerFrame());
    // Ten walkable radii of 0.5 around each agent.
    EXPECT_FLOAT_EQ(10.0f, crowd->getQueryExtents()[0]);
    EXPECT_FLOAT_EQ(7.5f, crowd->getQueryExtents()[1]);

    const dtObstacleAvoidanceParams* first = crowd->getObstacleAvoidanceParams(0);
    EXPECT_FLOAT_EQ(0.7f, first->velBias);
    EXPECT_FLOAT_EQ(0.2f, first->weightDesVel);
    EXPECT_FLOAT_EQ(0.1f, first->weightCurVel);
    EXPECT_FLOAT_EQ(2.0f, first->weightToi);
    const int sampling[5][3] = { { 7, 3, 3 }, { 5, 2, 1 }, { 5, 2, 2 }, { 7, 2, 3 }, { 7, 3, 3 } };
    for (int set = 0; set < kCrowdAvoidanceSetCount; ++set)
    {
        const dtObstacleAvoidanceParams* params = crowd->getObstacleAvoidanceParams(set);
        EXPECT_EQ(sampling[set][0], params->adaptiveDivs) << set;
        EXPECT_EQ(sampling[set][1], params->adaptiveRings) << set;
        EXPECT_EQ(sampling[set][2], params->adaptiveDepth) << set;
        EXPECT_FLOAT_EQ(first->velBias, params->velBias) << set;
        EXPECT_FLOAT_EQ(first->weightToi, params->weightToi) << set;
    }

    // Unloading keeps the crowd for the next mesh and restores the settings it is handed.
    Manager().Cleanup();
    EXPECT_EQ(crowd, Manager().GetCrowd());
    ASSERT_EQ(1, Manager().LoadData(MakeData({ NavMeshFixtures::GridTile(0, 0, 10.0f, 4) })));
    EXPECT_FLOAT_EQ(2.0f, crowd->getAvoidancePredictionTime());
    EXPECT_EQ(100, crowd->getPathfindingIterationsPerFrame());
}

TEST_F(NavMeshManagerTest, AJobQueryThatCannotBeMadeFailsTheCrowdStepAndLeavesTheManagerEmpty)
{
    NavMeshData& data = MakeData({ NavMeshFixtures::GridTile(0, 0, 10.0f, 4) });
    // Queries are made in this order: the manager's, the path queue's, the crowd's, then the
    // sixteen of the jobs; the last of those is refused.
    s_QueryBlocksLeft = 18;
    dtAllocSetCustom(&QueryCountingAlloc, &HeapFree, &QueryCountingAlloc, &HeapFree, &HeapRealloc);
    ConsoleCapture console;
    EXPECT_EQ(0, Manager().LoadData(data));
    EXPECT_EQ(-1, s_QueryBlocksLeft);
    EXPECT_TRUE(console.Logged("Creating NavMesh failed: 'Crowd initialization'"));
    EXPECT_EQ(nullptr, Manager().GetInternalNavMesh());
    EXPECT_EQ(nullptr, Manager().GetInternalNavMeshQuery());
    EXPECT_EQ(0, Manager().GetNavMeshDataCount());
    EXPECT_EQ(nullptr, GetStaticQuery(0));
    // The crowd stays for the next mesh; its blocks came from this allocator and go back to it.
    ASSERT_NE(nullptr, Manager().GetCrowd());
    Manager().GetCrowd()->purge();
    s_QueryBlocksLeft = -1;
    dtInstallEngineAllocator();
}
