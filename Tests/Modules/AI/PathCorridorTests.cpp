#include "Modules/AI/NavMesh/NavMeshAlloc.h"
#include "Modules/AI/NavMesh/PathCorridor.h"
#include "Tests/Modules/AI/NavMeshTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{
// A corridor over a 10 m tile of 1 m quads, with a query and the usual search extents.
struct CorridorFixture
{
    CorridorFixture()
    {
        test.Add(NavMeshFixtures::GridTile(0, 0, 10.0f, 10));
        query.initPools(&test.mesh, 512);
        corridor.init(&test.mesh, 32);
    }
    dtRef Nearest(float x, float z)
    {
        const float center[3] = { x, 0, z };
        const float extents[3] = { 0.4f, 1.0f, 0.4f };
        dtRef ref = 0;
        query.findNearestPoly(center, extents, &filter, &ref, nullptr);
        return ref;
    }
    // Sets the corridor to the searched path from start to end.
    void Walk(const float* start, const float* end)
    {
        corridor.reset(Nearest(start[0], start[2]), start);
        query.initSlicedFindPath(Nearest(start[0], start[2]), Nearest(end[0], end[2]), start, end, &filter);
        query.updateSlicedFindPath(1000, nullptr);
        int count = 0;
        query.finalizeSlicedFindPath(&count);
        std::vector<dtRef> path(256);
        query.getPath(path.data(), &count, int(path.size()));
        corridor.setCorridor(end, &query, path.data(), count, false);
    }
    NavMeshTestMesh test;
    dtNavMeshQuery query;
    dtQueryFilter filter;
    dtPathCorridor corridor;
};

void* PlainAlloc(int size)
{
    return malloc(size_t(size));
}
void PlainFree(void* pointer)
{
    free(pointer);
}
void* FailingRealloc(void*, int)
{
    return nullptr;
}
} // namespace

TEST(PathCorridorTest, MergesKeepThePathJoinedToWhatWasVisited)
{
    struct Case
    {
        int (*merge)(dtRef*, int, int, const dtRef*, int);
        std::vector<dtRef> path, visited;
        int capacity;
        std::vector<dtRef> expected;
    };
    const Case cases[] = {
        // Moved from 1 through 2 into 3: the path now starts at 3.
        { &dtMergeCorridorStartMoved, { 1, 2, 3, 4 }, { 1, 2, 3 }, 8, { 3, 4 } },
        // Moved off the path into 9 from 1: 9 is put in front.
        { &dtMergeCorridorStartMoved, { 1, 2, 3 }, { 1, 9 }, 8, { 9, 1, 2, 3 } },
        { &dtMergeCorridorStartMoved, { 1, 2, 3 }, { 7, 8 }, 8, { 1, 2, 3 } },
        // The target moved from 3 on through 5 and 6.
        { &dtMergeCorridorEndMoved, { 1, 2, 3 }, { 3, 5, 6 }, 8, { 1, 2, 3, 5, 6 } },
        { &dtMergeCorridorEndMoved, { 1, 2, 3 }, { 3, 5, 6 }, 4, { 1, 2, 3, 5 } },
        // A ray from 1 reached 3 through 7: the path skips 2.
        { &dtMergeCorridorStartShortcut, { 1, 2, 3, 4 }, { 1, 7, 3 }, 8, { 1, 7, 3, 4 } },
        { &dtMergeCorridorStartShortcut, { 1, 2, 3 }, { 1 }, 8, { 1, 2, 3 } },
    };
    for (const Case& c : cases)
    {
        std::vector<dtRef> path = c.path;
        path.resize(size_t(c.capacity));
        const int count = c.merge(path.data(), int(c.path.size()), c.capacity, c.visited.data(), int(c.visited.size()));
        path.resize(size_t(count));
        EXPECT_EQ(c.expected, path);
    }
}

TEST(PathCorridorTest, ResetInvalidateAndSetCorridorKeepTheState)
{
    CorridorFixture f;
    const float p[3] = { 0.5f, 0, 0.5f };
    f.corridor.reset(0, p);
    ASSERT_EQ(1, f.corridor.getPathCount());
    EXPECT_EQ(0u, f.corridor.getPath()[0]);
    EXPECT_FALSE(f.corridor.isPathValid());

    const dtRef first = f.Nearest(0.5f, 0.5f);
    f.corridor.reset(first, p);
    EXPECT_TRUE(f.corridor.isPathValid());
    EXPECT_FALSE(f.corridor.isPathStale());
    f.corridor.SetPathStale(true);
    EXPECT_TRUE(f.corridor.isPathStale());
    f.corridor.SetPathStale(false);
    f.test.mesh.bumpTimeStamp();
    EXPECT_TRUE(f.corridor.isPathStale());

    // A path longer than the array grows it in whole steps; an empty one is not valid.
    std::vector<dtRef> many(40, first);
    const float target[3] = { 0.5f, 3.0f, 0.5f };
    f.corridor.setCorridor(target, &f.query, many.data(), 40, true);
    EXPECT_EQ(64, f.corridor.getPathCapacity());
    EXPECT_TRUE(f.corridor.isPathValid());
    EXPECT_TRUE(f.corridor.isPathPartial());
    EXPECT_FLOAT_EQ(0.0f, f.corridor.getTarget()[1]); // dropped onto the last polygon
    f.corridor.setCorridor(target, &f.query, many.data(), 0, false);
    EXPECT_FALSE(f.corridor.isPathValid());
}

TEST(PathCorridorTest, APathTheArrayCannotGrowToIsRefusedAndMarkedForAnotherSearch)
{
    CorridorFixture f;
    dtAllocSetCustom(&PlainAlloc, &PlainFree, &PlainAlloc, &PlainFree, &FailingRealloc);
    {
        dtPathCorridor corridor;
        corridor.init(&f.test.mesh, 32);
        const dtRef first = f.Nearest(0.5f, 0.5f);
        const float p[3] = { 0.5f, 0, 0.5f };
        corridor.reset(first, p);
        std::vector<dtRef> many(40, dtRef(7));
        corridor.setCorridor(p, &f.query, many.data(), 40, false);
        EXPECT_FALSE(corridor.isPathValid());
        EXPECT_EQ(1, corridor.getPathCount());
        EXPECT_EQ(first, corridor.getPath()[0]);
        EXPECT_EQ(32, corridor.getPathCapacity());
    }
    dtAllocSetCustom(nullptr, nullptr, nullptr, nullptr, nullptr);
}

TEST(PathCorridorTest, MovingThePositionFollowsTheSurfaceAndDropsPassedPolygons)
{
    CorridorFixture f;
    const float start[3] = { 0.5f, 0, 0.5f }, end[3] = { 5.5f, 0, 0.5f };
    f.Walk(start, end);
    const int before = f.corridor.getPathCount();
    ASSERT_GT(before, 3);

    // Straight above: nothing changes, not even the height.
    const float above[3] = { 0.5f, 4.0f, 0.5f };
    f.corridor.movePosition(above, &f.query, &f.filter);
    EXPECT_EQ(0.0f, f.corridor.getPos()[1]);
    EXPECT_EQ(before, f.corridor.getPathCount());

    const float along[3] = { 2.5f, 0.3f, 0.5f };
    f.corridor.movePosition(along, &f.query, &f.filter);
    EXPECT_FLOAT_EQ(2.5f, f.corridor.getPos()[0]);
    EXPECT_FLOAT_EQ(0.0f, f.corridor.getPos()[1]);
    EXPECT_EQ(before - 2, f.corridor.getPathCount());
    EXPECT_EQ(f.Nearest(2.5f, 0.5f), f.corridor.getFirstPoly());

    // The target moves on beyond the last polygon; the path follows it.
    const float further[3] = { 7.5f, 0, 0.5f };
    f.corridor.moveTargetPosition(further, &f.query, &f.filter);
    EXPECT_FLOAT_EQ(7.5f, f.corridor.getTarget()[0]);
    EXPECT_EQ(f.Nearest(7.5f, 0.5f), f.corridor.getLastPoly());
    EXPECT_TRUE(f.corridor.updateTargetPosition(f.corridor.getLastPoly(), further));
    EXPECT_FALSE(f.corridor.updateTargetPosition(f.corridor.getFirstPoly(), further));
}

TEST(PathCorridorTest, CornersSkipThePositionItselfAndEndAtTheTarget)
{
    CorridorFixture f;
    const float start[3] = { 0.5f, 0, 0.5f }, end[3] = { 4.5f, 0, 4.5f };
    f.Walk(start, end);
    float verts[3 * 4];
    unsigned char flags[4];
    dtRef polys[4];
    int count = -1;
    EXPECT_TRUE(dtStatusSucceed(f.corridor.findCorners(verts, flags, polys, &count, 4, &f.query)));
    ASSERT_EQ(1, count); // the start corner at the position is dropped
    EXPECT_FLOAT_EQ(4.5f, verts[0]);
    EXPECT_FLOAT_EQ(4.5f, verts[2]);
    EXPECT_TRUE(flags[0] & kStraightPathEnd);
}

TEST(PathCorridorTest, TopologyOptimisationGivesUpOnLongSearchesAndShortcutsShortOnes)
{
    CorridorFixture f;
    // A detour path 0 -> up -> right -> down over three quads, where the direct neighbour is shorter.
    const dtRef a = f.Nearest(0.5f, 0.5f), b = f.Nearest(0.5f, 1.5f), c = f.Nearest(1.5f, 1.5f),
                d = f.Nearest(1.5f, 0.5f);
    const dtRef detour[] = { a, b, c, d };
    const float start[3] = { 0.5f, 0, 0.5f }, target[3] = { 1.5f, 0, 0.5f };
    f.corridor.reset(a, start);
    f.corridor.setCorridor(target, &f.query, detour, 4, false);
    EXPECT_TRUE(f.corridor.optimizePathTopology(&f.query, &f.filter));
    ASSERT_EQ(2, f.corridor.getPathCount());
    EXPECT_EQ(d, f.corridor.getLastPoly());

    const float far[3] = { 9.5f, 0, 9.5f };
    f.Walk(start, far);
    const int count = f.corridor.getPathCount();
    EXPECT_FALSE(f.corridor.optimizePathTopology(&f.query, &f.filter));
    EXPECT_EQ(count, f.corridor.getPathCount());

    const float sideways[3] = { 0.5f, 0, 0.5f };
    f.corridor.reset(a, sideways);
    f.corridor.setCorridor(target, &f.query, detour, 2, false);
    EXPECT_FALSE(f.corridor.optimizePathTopology(&f.query, &f.filter)); // two polygons: nothing to do
}
