#include "Modules/AI/NavMesh/Crowd.h"
#include "Modules/AI/NavMesh/NavMeshAlloc.h"
#include "Modules/AI/NavMesh/NavMeshGeometry.h"
#include "Tests/Modules/AI/NavMeshTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
dtCrowdAgentParams WalkerParams(float speed = 3.5f, float radius = 0.5f)
{
    dtCrowdAgentParams params = {};
    params.radius = radius;
    params.height = 2.0f;
    params.maxAcceleration = 8.0f;
    params.maxSpeed = speed;
    params.stoppingDistance = 0.0f;
    params.areaMask = 0xffffffffu;
    params.priority = 49;
    params.updateFlags = kCrowdObstacleAvoidance | kCrowdAutoTraverseOffMeshLink | kCrowdAutoBraking | kCrowdAutoRepath;
    params.obstacleAvoidanceType = 4;
    return params;
}

// A 10 m tile of 1 m quads without the quads listed as (column, row).
NavMeshFixtures::Tile GridWithout(const std::vector<std::pair<int, int>>& holes, float height = 0.0f)
{
    NavMeshFixtures::Tile tile = NavMeshFixtures::GridTile(0, 0, 10.0f, 10, height);
    std::vector<NavMeshFixtures::Polygon> kept;
    for (int i = 0; i < int(tile.polygons.size()); ++i)
    {
        bool hole = false;
        for (const auto& cell : holes)
            hole = hole || (cell.second * 10 + cell.first == i);
        if (!hole)
            kept.push_back(tile.polygons[size_t(i)]);
    }
    tile.polygons = kept;
    return tile;
}

// Walls across the tile that leave a gap at alternating ends, so a walk along x turns at each.
NavMeshFixtures::Tile CombTile()
{
    std::vector<std::pair<int, int>> holes;
    for (int wall = 0; wall < 4; ++wall)
    {
        const int column = 2 + 2 * wall;
        const int gapRow = wall % 2 == 0 ? 9 : 0;
        for (int row = 0; row < 10; ++row)
            if (row != gapRow)
                holes.push_back({ column, row });
    }
    return GridWithout(holes);
}

// A crowd on a mesh the test builds, stepped with a fixed delta time. The search range is the
// one the manager gives for an agent radius of 0.5.
struct CrowdFixture
{
    explicit CrowdFixture(const std::vector<NavMeshFixtures::Tile>& tiles = { NavMeshFixtures::GridTile(0, 0, 10, 10) },
        const std::vector<int>& layers = {})
    {
        for (size_t i = 0; i < tiles.size(); ++i)
            test.Add(tiles[i], i < layers.size() ? layers[i] : 0);
        EXPECT_TRUE(crowd.init(4));
        EXPECT_TRUE(crowd.setNavMesh(&test.mesh, nullptr, 5.0f, 4096));
    }
    dtCrowdHandle Add(float x, float y, float z, const dtCrowdAgentParams& params = WalkerParams())
    {
        const float pos[3] = { x, y, z };
        dtCrowdHandle handle = -1;
        EXPECT_TRUE(crowd.addAgent(handle, pos, &params));
        return handle;
    }
    bool Request(dtCrowdHandle handle, float x, float y, float z)
    {
        const float pos[3] = { x, y, z };
        return crowd.requestMoveTarget(handle, pos);
    }
    void Step(int frames = 1, float dt = 0.1f)
    {
        for (int i = 0; i < frames; ++i)
            crowd.update(dt, nullptr, -1);
    }
    template<typename Done>
    int StepUntil(Done done, int maxFrames = 400)
    {
        for (int i = 0; i < maxFrames; ++i)
        {
            if (done())
                return i;
            Step();
        }
        return -1;
    }
    dtRef AddLink(const float* start, const float* end)
    {
        dtOffMeshConnectionParams params = {};
        dtVcopy(params.startPos, start);
        dtVcopy(params.endPos, end);
        params.radius = 0.5f;
        params.costModifier = -1.0f;
        params.direction = 0;
        params.flags = 1;
        return test.mesh.addOffMeshConnection(params);
    }
    const dtCrowdAgent& Agent(dtCrowdHandle handle) const { return *crowd.getAgent(handle); }

    NavMeshTestMesh test;
    dtCrowd crowd;
};

// Two floors that never link, one above the other, for links that climb.
CrowdFixture TwoFloors()
{
    return CrowdFixture(
        { NavMeshFixtures::GridTile(0, 0, 10, 10, 0.0f), NavMeshFixtures::GridTile(0, 0, 10, 10, 1.0f) }, { 0, 1 });
}

int s_AllocationsLeft = -1;
int s_Allocations = 0;
void* CountingAlloc(int size)
{
    ++s_Allocations;
    if (s_AllocationsLeft == 0)
        return nullptr;
    if (s_AllocationsLeft > 0)
        --s_AllocationsLeft;
    return malloc(size_t(size));
}
void PlainFree(void* pointer)
{
    free(pointer);
}
void* PlainRealloc(void* pointer, int size)
{
    return realloc(pointer, size_t(size));
}
} // namespace

TEST(CrowdTest, AnAddedAgentStandsOnTheMeshIdleWithTheDefaultFiltersAndAvoidanceSets)
{
    CrowdFixture f;
    const dtCrowdHandle handle = f.Add(2.5f, 0.6f, 3.5f);
    ASSERT_EQ(0, handle);
    const dtCrowdAgent& agent = f.Agent(handle);
    EXPECT_FLOAT_EQ(0.0f, agent.npos[1]);
    EXPECT_EQ(kCrowdAgentStateIdle, agent.state);
    EXPECT_EQ(kCrowdAgentActive, agent.flags);
    EXPECT_FLOAT_EQ(-1.0f, agent.remainingDistance);
    EXPECT_EQ(1, agent.corridor.getPathCount());
    EXPECT_TRUE(agent.corridor.isPathValid());
    const float* extents = f.crowd.getQueryExtents();
    EXPECT_FLOAT_EQ(10.0f, extents[0]);
    EXPECT_FLOAT_EQ(7.5f, extents[1]);
    for (int set = 0; set < kCrowdAvoidanceSetCount; ++set)
    {
        const dtObstacleAvoidanceParams* params = f.crowd.getObstacleAvoidanceParams(set);
        EXPECT_FLOAT_EQ(0.7f, params->velBias);
        EXPECT_EQ(7, params->adaptiveDivs);
    }

    // Far from every polygon, or with no area it may walk on, nothing is added.
    dtCrowdHandle far = 5;
    const float away[3] = { 40.0f, 0.0f, 40.0f };
    dtCrowdAgentParams params = WalkerParams();
    EXPECT_FALSE(f.crowd.addAgent(far, away, &params));
    EXPECT_EQ(-1, far);
    params.areaMask = 0;
    const float on[3] = { 5, 0, 5 };
    EXPECT_FALSE(f.crowd.addAgent(far, on, &params));
}

TEST(CrowdTest, SlotsGrowByDoublingAndRemovedSlotsAreReusedFirst)
{
    CrowdFixture f;
    std::vector<dtCrowdHandle> handles;
    for (int i = 0; i < 5; ++i)
        handles.push_back(f.Add(1.0f + i, 0, 1.0f));
    EXPECT_EQ((std::vector<dtCrowdHandle> { 0, 1, 2, 3, 4 }), handles);
    EXPECT_EQ(8, f.crowd.getAgentCapacity());
    dtCrowdHandle removed = handles[2];
    f.crowd.removeAgent(removed);
    EXPECT_EQ(-1, removed);
    EXPECT_EQ(2, f.Add(7, 0, 7));

    dtCrowdHandle obstacles[6];
    for (dtCrowdHandle& obstacle : obstacles)
        ASSERT_TRUE(f.crowd.AddObstacle(obstacle));
    EXPECT_EQ(5, obstacles[5]);
    EXPECT_EQ(kCrowdObstacleCapsule, f.crowd.GetObstacle(obstacles[0])->shape);
    dtCrowdHandle freed = obstacles[1];
    f.crowd.RemoveObstacle(freed);
    EXPECT_EQ(kCrowdObstacleFree, f.crowd.GetObstacle(1)->shape);
    dtCrowdHandle again = -1;
    ASSERT_TRUE(f.crowd.AddObstacle(again));
    EXPECT_EQ(1, again);
}

TEST(CrowdTest, AJobQueryThatCannotBeAllocatedFailsTheMeshHandOver)
{
    NavMeshTestMesh test;
    test.Add(NavMeshFixtures::GridTile(0, 0, 10, 10));
    dtAllocSetCustom(&CountingAlloc, &PlainFree, &CountingAlloc, &PlainFree, &PlainRealloc);
    {
        dtCrowd crowd;
        ASSERT_TRUE(crowd.init(4));
        s_Allocations = 0;
        ASSERT_TRUE(crowd.setNavMesh(&test.mesh, nullptr, 5.0f, 4096));
        const int needed = s_Allocations;

        // The last blocks asked for belong to the sixteenth job query.
        s_AllocationsLeft = needed - 1;
        EXPECT_FALSE(crowd.setNavMesh(&test.mesh, nullptr, 5.0f, 4096));
        s_AllocationsLeft = -1;
        EXPECT_EQ(nullptr, GetStaticQuery(15));

        // Agents may still be placed; the update finds no queries and leaves them be.
        const float pos[3] = { 5, 0, 5 };
        const dtCrowdAgentParams params = WalkerParams();
        dtCrowdHandle handle = -1;
        ASSERT_TRUE(crowd.addAgent(handle, pos, &params));
        const float target[3] = { 8, 0, 8 };
        crowd.requestMoveTarget(handle, target);
        crowd.update(0.1f, nullptr, -1);
        EXPECT_FLOAT_EQ(5.0f, crowd.getAgent(handle)->npos[0]);
    }
    dtAllocSetCustom(nullptr, nullptr, nullptr, nullptr, nullptr);
}

TEST(CrowdTest, AnAgentWalksItsPathBrakesAndArrives)
{
    CrowdFixture f;
    const dtCrowdHandle handle = f.Add(1.5f, 0, 1.5f);
    ASSERT_TRUE(f.Request(handle, 8.5f, 0, 6.5f));
    EXPECT_EQ(kCrowdAgentStateWalking, f.Agent(handle).state);
    EXPECT_EQ(kCrowdTargetRequesting, f.Agent(handle).targetState);
    f.Step();
    EXPECT_EQ(kCrowdTargetNone, f.Agent(handle).targetState);
    EXPECT_EQ(0, f.crowd.getMoveRequestCount());
    EXPECT_GT(f.Agent(handle).corridor.getPathCount(), 1);

    float fastest = 0.0f;
    bool braked = false;
    const int frames = f.StepUntil(
        [&]
        {
            const dtCrowdAgent& agent = f.Agent(handle);
            fastest = std::max(fastest, dtVlen(agent.nvel));
            braked = braked || (agent.flags & kCrowdAgentBraking);
            return dtVdist2D(agent.npos, f.Agent(handle).corridor.getTarget()) < 1e-3f && dtVlen(agent.nvel) < 1e-3f;
        });
    ASSERT_GT(frames, 0);
    EXPECT_TRUE(braked);
    EXPECT_LE(fastest, 3.5f + 1e-3f);
    EXPECT_NEAR(8.5f, f.Agent(handle).npos[0], 1e-3f);
    EXPECT_NEAR(6.5f, f.Agent(handle).npos[2], 1e-3f);
    EXPECT_FLOAT_EQ(0.0f, f.Agent(handle).desiredSpeed);
}

TEST(CrowdTest, TwoAgentsAtOnePositionStepAsideToOppositeSidesBySlotOrder)
{
    CrowdFixture f;
    // Radii so small that once a first step parts them they no longer touch: the step shows alone.
    const dtCrowdAgentParams params = WalkerParams(1.0f, 0.005f);
    const dtCrowdHandle first = f.Add(5.5f, 0, 2.5f, params);
    const dtCrowdHandle second = f.Add(5.5f, 0, 2.5f, params);
    f.Request(first, 5.5f, 0, 8.5f);
    f.Request(second, 5.5f, 0, 8.5f);
    f.Step();
    // Steering points along +z; the lower slot goes to +x, the higher to -x, 0.01 each.
    EXPECT_NEAR(5.51f, f.Agent(first).npos[0], 1e-4f);
    EXPECT_NEAR(5.49f, f.Agent(second).npos[0], 1e-4f);
    EXPECT_FLOAT_EQ(f.Agent(first).npos[2], f.Agent(second).npos[2]);
}

TEST(CrowdTest, TheRemainingDistanceIsInfiniteBeyondTheFourthCornerAndUnknownAfterAMove)
{
    struct Case
    {
        const char* name;
        NavMeshFixtures::Tile tile;
        bool known;
    };
    const Case cases[] = {
        { "open floor", NavMeshFixtures::GridTile(0, 0, 10, 10), true },
        { "comb of walls", CombTile(), false },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CrowdFixture f({ c.tile });
        const dtCrowdHandle handle = f.Add(0.5f, 0, 0.5f);
        ASSERT_TRUE(f.Request(handle, 9.5f, 0, 0.5f));
        f.Step();
        const float remaining = f.crowd.CalculateRemainingPath(handle);
        if (c.known)
            EXPECT_NEAR(dtVdist(f.Agent(handle).npos, f.Agent(handle).corridor.getTarget()), remaining, 1e-3f);
        else
            EXPECT_TRUE(std::isinf(remaining) && remaining > 0);

        const float moved[3] = { 0.6f, 0.0f, 0.6f };
        f.crowd.updateAgentPosition(handle, moved);
        EXPECT_FLOAT_EQ(-1.0f, f.Agent(handle).remainingDistance);
    }
}

TEST(CrowdTest, ARequestDuringARunningSearchKeepsItForTheSamePolygonAndRequeuesForAnother)
{
    CrowdFixture f;
    f.crowd.setPathfindingIterationsPerFrame(1);
    const dtCrowdHandle a = f.Add(0.5f, 0, 0.5f);
    const dtCrowdHandle b = f.Add(0.5f, 0, 9.5f);
    f.Request(a, 9.5f, 0, 9.5f);
    f.Request(b, 9.5f, 0, 0.5f);
    f.Step();
    ASSERT_EQ(kCrowdTargetWaitingForPath, f.Agent(a).targetState);
    ASSERT_EQ(kCrowdTargetRequesting, f.Agent(b).targetState);
    const dtRef target = f.Agent(a).targetRef;

    f.Request(a, 9.4f, 0, 9.6f);
    EXPECT_EQ(kCrowdTargetWaitingForPath, f.Agent(a).targetState);
    EXPECT_EQ(target, f.Agent(a).targetRef);
    ASSERT_EQ(2, f.crowd.getMoveRequestCount());
    EXPECT_EQ(a, f.crowd.getMoveRequests()[0]);

    f.Request(a, 8.5f, 0, 8.5f);
    EXPECT_EQ(kCrowdTargetRequesting, f.Agent(a).targetState);
    EXPECT_NE(target, f.Agent(a).targetRef);
    ASSERT_EQ(2, f.crowd.getMoveRequestCount());
    EXPECT_EQ(b, f.crowd.getMoveRequests()[0]);
    EXPECT_EQ(a, f.crowd.getMoveRequests()[1]);
}

TEST(CrowdTest, AnAgentWhoseFirstPolygonTurnsImpassableWithNoPolygonNearGoesIdleWithAnInvalidPath)
{
    CrowdFixture f;
    const dtCrowdHandle handle = f.Add(1.5f, 0, 1.5f);
    f.Request(handle, 8.5f, 0, 8.5f);
    f.Step(3);
    ASSERT_EQ(kCrowdAgentStateWalking, f.Agent(handle).state);
    dtCrowdAgentParams params = WalkerParams();
    params.areaMask = 0;
    f.crowd.updateAgentParameters(handle, &params);
    f.Step();
    EXPECT_EQ(kCrowdAgentStateIdle, f.Agent(handle).state);
    EXPECT_FALSE(f.Agent(handle).corridor.isPathValid());
    EXPECT_EQ(0u, f.Agent(handle).targetRef);
}

TEST(CrowdTest, OfTwoAgentsReachingOneLinkTheFirstCrossesAndTheSecondWaits)
{
    CrowdFixture f = TwoFloors();
    const float start[3] = { 3.0f, 0.0f, 5.0f }, end[3] = { 8.0f, 1.0f, 5.0f };
    const dtRef link = f.AddLink(start, end);
    ASSERT_NE(0u, link);
    const dtCrowdHandle first = f.Add(1.5f, 0, 5.0f, WalkerParams(1.0f));
    const dtCrowdHandle second = f.Add(0.5f, 0, 5.0f, WalkerParams(1.0f));
    f.Request(first, 9.0f, 1.0f, 3.0f);
    f.Request(second, 9.0f, 1.0f, 7.0f);

    ASSERT_GE(f.StepUntil([&] { return f.Agent(first).state == kCrowdAgentStateOffMesh; }), 0);
    EXPECT_TRUE(f.crowd.IsRefOccupied(link));
    EXPECT_EQ(link, f.crowd.getAgentAnimation(first)->polyRef);
    EXPECT_NEAR(5.0f, f.crowd.getAgentAnimation(first)->tmax, 1e-3f);

    ASSERT_GE(f.StepUntil([&] { return f.Agent(second).state == kCrowdAgentStateWaitingAtLink; }), 0);
    ASSERT_EQ(kCrowdAgentStateOffMesh, f.Agent(first).state);
    f.Step();
    EXPECT_EQ(kCrowdAgentStateWaitingAtLink, f.Agent(second).state);
    EXPECT_FLOAT_EQ(0.0f, f.Agent(second).desiredSpeed);

    ASSERT_GE(f.StepUntil([&] { return f.Agent(first).state != kCrowdAgentStateOffMesh; }), 0);
    EXPECT_NEAR(1.0f, f.Agent(first).npos[1], 1e-3f);
    ASSERT_GE(f.StepUntil([&] { return f.Agent(second).state == kCrowdAgentStateOffMesh; }, 5), 0);

    // The second too ends on the upper floor at its destination.
    ASSERT_GE(f.StepUntil(
                  [&]
                  {
                      return f.Agent(second).state == kCrowdAgentStateWalking
                          && dtVdist2D(f.Agent(second).npos, f.Agent(second).corridor.getTarget()) < 0.05f;
                  }),
        0);
    EXPECT_NEAR(1.0f, f.Agent(second).npos[1], 1e-3f);
    EXPECT_FALSE(f.crowd.IsRefOccupied(link));
}

TEST(CrowdTest, ALinkOfLengthZeroIsCrossedOnTheFrameItIsTaken)
{
    CrowdFixture f = TwoFloors();
    const float start[3] = { 5.0f, 0.0f, 5.0f }, end[3] = { 5.0f, 1.0f, 5.0f };
    const dtRef link = f.AddLink(start, end);
    ASSERT_NE(0u, link);
    const dtCrowdHandle handle = f.Add(1.5f, 0, 5.0f, WalkerParams(1.0f));
    f.Request(handle, 8.0f, 1.0f, 5.0f);
    int frames = 0;
    bool crossed = false;
    for (; frames < 200 && !crossed; ++frames)
    {
        const bool below = f.Agent(handle).npos[1] < 0.5f;
        f.Step();
        crossed = below && f.Agent(handle).npos[1] > 0.5f;
        EXPECT_NE(kCrowdAgentStateOffMesh, f.Agent(handle).state);
    }
    ASSERT_TRUE(crossed);
    EXPECT_EQ(kCrowdAgentStateWalking, f.Agent(handle).state);
    EXPECT_EQ(0u, f.crowd.getAgentAnimation(handle)->polyRef);
    EXPECT_FALSE(f.crowd.IsRefOccupied(link));
}

TEST(CrowdTest, AnUpdateWithoutActiveAgentsLeavesTheObstacleListAlone)
{
    CrowdFixture f;
    dtCrowdHandle obstacle = -1;
    ASSERT_TRUE(f.crowd.AddObstacle(obstacle));
    f.Step();
    EXPECT_EQ(0, f.crowd.getActiveAgentCount());
    EXPECT_EQ(nullptr, f.crowd.getObstacleFromProximityIndex(0));

    // With an agent the obstacle is listed after it and pushes it off its own place.
    const dtCrowdHandle handle = f.Add(5.0f, 0, 5.0f);
    const float pos[3] = { 5.3f, 0, 5.0f }, still[3] = { 0, 0, 0 };
    const float extents[3] = { 0.5f, 1.0f, 0.5f }, x[3] = { 1, 0, 0 }, y[3] = { 0, 1, 0 }, z[3] = { 0, 0, 1 };
    f.crowd.SetObstaclePositionAndVelocity(obstacle, pos, still);
    f.crowd.SetObstacleBox(obstacle, extents, x, y, z);
    f.Step();
    EXPECT_NE(nullptr, f.crowd.getObstacleFromProximityIndex(1));
    EXPECT_LT(f.Agent(handle).npos[0], 5.0f);
}

namespace
{
// FNV-1a over the bits of every active agent's position and velocities, in slot order.
uint64_t CrowdStateDigest(const dtCrowd& crowd)
{
    uint64_t hash = 14695981039346656037ull;
    const auto mix = [&hash](const float* values, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            uint32_t bits;
            std::memcpy(&bits, &values[i], sizeof(bits));
            for (int b = 0; b < 4; ++b)
            {
                hash ^= (bits >> (8 * b)) & 0xffu;
                hash *= 1099511628211ull;
            }
        }
    };
    for (int slot = 0; slot < crowd.getAgentCapacity(); ++slot)
    {
        const dtCrowdAgent& agent = *crowd.getAgent(slot);
        if (!(agent.flags & kCrowdAgentActive))
            continue;
        mix(agent.npos, 3);
        mix(agent.nvel, 3);
        mix(agent.vel, 3);
        mix(agent.dvel, 3);
    }
    return hash;
}

// A dense crowd of mixed priorities and avoidance sets, between walls and past a box and a capsule
// that move, for 80 frames; the digest of its end state, and whether every agent stayed a finite
// walker on the tiles within its speed.
struct DenseCrowdEnd
{
    uint64_t digest = 0;
    bool sane = false;
};

DenseCrowdEnd RunDenseMixedCrowd()
{
    CrowdFixture f({ CombTile(), NavMeshFixtures::GridTile(1, 0, 10, 10), NavMeshFixtures::GridTile(0, 1, 10, 10),
        NavMeshFixtures::GridTile(1, 1, 10, 10) });
    unsigned seed = 777u;
    const auto next = [&seed](float range)
    {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24) * range;
    };
    const int kAgents = 160;
    std::vector<dtCrowdHandle> handles;
    for (int i = 0; i < kAgents; ++i)
    {
        dtCrowdAgentParams params = WalkerParams(2.5f + next(1.5f), 0.35f + next(0.2f));
        params.priority = (unsigned char)(48 + i % 3);
        params.obstacleAvoidanceType = (unsigned char)(i % kCrowdAvoidanceSetCount);
        if (i % 11 == 0)
            params.updateFlags &= ~kCrowdObstacleAvoidance;
        const float x = next(20.0f), z = next(20.0f);
        const float pos[3] = { x, 0.0f, z };
        dtCrowdHandle handle = -1;
        if (f.crowd.addAgent(handle, pos, &params))
            handles.push_back(handle);
    }
    if (int(handles.size()) <= kAgents * 3 / 4)
        return DenseCrowdEnd();
    for (size_t i = 0; i < handles.size(); ++i)
        f.Request(handles[i], next(20.0f), 0.0f, next(20.0f));

    dtCrowdHandle box = -1, capsule = -1;
    if (!f.crowd.AddObstacle(box) || !f.crowd.AddObstacle(capsule))
        return DenseCrowdEnd();
    const float extents[3] = { 0.8f, 1.0f, 0.5f }, x[3] = { 0.8f, 0, 0.6f }, y[3] = { 0, 1, 0 },
                z[3] = { -0.6f, 0, 0.8f };
    f.crowd.SetObstacleBox(box, extents, x, y, z);
    f.crowd.SetObstacleCylinder(capsule, extents, x, y, z);
    for (int frame = 0; frame < 80; ++frame)
    {
        const float t = 0.1f * float(frame);
        const float boxPos[3] = { 12.0f + 0.5f * t, 0.0f, 10.0f }, boxVel[3] = { 0.5f, 0, 0 };
        const float capsulePos[3] = { 6.0f, 0.0f, 15.0f - 0.4f * t }, capsuleVel[3] = { 0, 0, -0.4f };
        f.crowd.SetObstaclePositionAndVelocity(box, boxPos, boxVel);
        f.crowd.SetObstaclePositionAndVelocity(capsule, capsulePos, capsuleVel);
        f.Step();
        if (frame == 40)
            for (size_t i = 0; i < handles.size(); i += 7)
                f.Request(handles[i], next(20.0f), 0.0f, next(20.0f));
    }
    DenseCrowdEnd end;
    end.digest = CrowdStateDigest(f.crowd);
    end.sane = true;
    for (size_t i = 0; i < handles.size(); ++i)
    {
        const dtCrowdAgent& agent = *f.crowd.getAgent(handles[i]);
        const float speed = std::sqrt(agent.nvel[0] * agent.nvel[0] + agent.nvel[2] * agent.nvel[2]);
        for (int axis = 0; axis < 3; ++axis)
            end.sane &= std::isfinite(agent.npos[axis]) && std::isfinite(agent.nvel[axis]);
        end.sane &= agent.npos[0] >= -0.01f && agent.npos[0] <= 20.01f && agent.npos[2] >= -0.01f
            && agent.npos[2] <= 20.01f && speed <= agent.params.maxSpeed * 1.001f;
    }
    return end;
}
} // namespace

// The crowd's frame is rewritten for speed from time to time (gathered neighbour records, packed
// grid buckets, four circles swept at once): the same crowd run twice must end in the same bits,
// so nothing the frame reads is left over from an earlier frame or depends on where memory lies,
// and every agent must still be a finite walker on the tiles within its speed. The end state's
// bits themselves are not compared with a recorded value: the sampling pattern takes its sines and
// cosines from the system's math library, whose last bits may differ between processors.
TEST(CrowdTest, ADenseMixedCrowdEndsInTheSameStateEveryRun)
{
    const DenseCrowdEnd first = RunDenseMixedCrowd();
    const DenseCrowdEnd second = RunDenseMixedCrowd();
    EXPECT_TRUE(first.sane);
    EXPECT_TRUE(second.sane);
    EXPECT_NE(0u, first.digest);
    EXPECT_EQ(first.digest, second.digest);
}
