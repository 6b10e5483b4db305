#include "Modules/AI/NavMesh/NavMeshQuery.h"
#include "Tests/Modules/AI/NavMeshTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// A query over a test mesh, with the usual half extents for finding polygons.
struct NavQueryFixture
{
    explicit NavQueryFixture(NavMeshTestMesh& test) { query.initPools(&test.mesh, 256); }
    dtRef Nearest(float x, float y, float z)
    {
        const float center[3] = { x, y, z };
        const float extents[3] = { 0.5f, 1.0f, 0.5f };
        dtRef ref = 0;
        query.findNearestPoly(center, extents, &filter, &ref, nullptr);
        return ref;
    }
    std::vector<dtRef> Path(const float* start, const float* end, dtStatus* status, int* iterations = nullptr)
    {
        const dtRef startRef = Nearest(start[0], start[1], start[2]);
        const dtRef endRef = Nearest(end[0], end[1], end[2]);
        query.initSlicedFindPath(startRef, endRef, start, end, &filter);
        query.updateSlicedFindPath(1000, iterations);
        int count = 0;
        query.finalizeSlicedFindPath(&count);
        std::vector<dtRef> path(64);
        *status = query.getPath(path.data(), &count, int(path.size()));
        path.resize(size_t(count));
        return path;
    }
    dtNavMeshQuery query;
    dtQueryFilter filter;
};

const float kCorridorLength = 8.0f;
const float kCorridorWidth = 2.0f;
} // namespace

TEST(NavMeshNodePoolTest, ReferencesHashWithTheSixtyFourBitIntegerHash)
{
    EXPECT_EQ(0x15515FBCu, dtHashRef(1));
    EXPECT_EQ(0x3B7ADDD4u, dtHashRef(0x0001000000000005ull));

    dtNodePool pool(4, 2);
    dtNode* first = pool.getNode(7);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, pool.getNode(7));
    EXPECT_EQ(1u, pool.getNodeIdx(first));
    EXPECT_EQ(first, pool.getNodeAtIdx(1));
    for (dtRef ref = 8; ref < 11; ++ref)
        EXPECT_NE(nullptr, pool.getNode(ref));
    EXPECT_EQ(nullptr, pool.getNode(11)); // all four in use
    pool.clear();
    EXPECT_EQ(nullptr, pool.findNode(7));
}

TEST(NavMeshQueryTest, APathFromAPolygonToItselfIsThatPolygonWithoutExpansion)
{
    NavMeshTestMesh test;
    ASSERT_EQ(kStatusSuccess, test.Add(NavMeshFixtures::GridTile(0, 0, 10.0f, 2)));
    NavQueryFixture q(test);
    const float start[3] = { 1, 0, 1 }, end[3] = { 2, 0, 2 };
    dtStatus status = 0;
    int iterations = -1;
    const std::vector<dtRef> path = q.Path(start, end, &status, &iterations);
    EXPECT_EQ(kStatusSuccess, status);
    ASSERT_EQ(1u, path.size());
    EXPECT_EQ(q.Nearest(1, 0, 1), path[0]);
    EXPECT_EQ(0, iterations);
}

TEST(NavMeshQueryTest, AnUnreachableEndGivesAPartialPathToThePolygonNearestIt)
{
    NavMeshTestMesh test;
    ASSERT_EQ(kStatusSuccess, test.Add(NavMeshFixtures::GridTile(0, 0, 10.0f, 2)));
    ASSERT_EQ(kStatusSuccess, test.Add(NavMeshFixtures::GridTile(2, 0, 10.0f, 2)));
    NavQueryFixture q(test);
    const float start[3] = { 2, 0, 8 }, end[3] = { 25, 0, 2 };
    dtStatus status = 0;
    const std::vector<dtRef> path = q.Path(start, end, &status);
    EXPECT_EQ(kStatusSuccess | kStatusPartialResult, status);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(q.Nearest(2, 0, 8), path.front());
    EXPECT_EQ(q.Nearest(8, 0, 2), path.back()); // the quad of the near tile closest to the end
}

TEST(NavMeshQueryTest, APathRoundTheCornerOfAnLCorridorBendsAtItsInnerCorner)
{
    NavMeshTestMesh test;
    ASSERT_EQ(kStatusSuccess, test.Add(NavMeshFixtures::CorridorTile(10.0f, kCorridorLength, kCorridorWidth)));
    NavQueryFixture q(test);
    const float start[3] = { 7, 0, 1 }, end[3] = { 1, 0, 7 };
    dtStatus status = 0;
    const std::vector<dtRef> path = q.Path(start, end, &status);
    ASSERT_EQ(kStatusSuccess, status);
    ASSERT_EQ(3u, path.size());

    float points[8 * 3];
    unsigned char flags[8];
    dtRef refs[8];
    int count = 0;
    EXPECT_EQ(kStatusSuccess,
        q.query.findStraightPath(start, end, path.data(), int(path.size()), points, flags, refs, &count, 8));
    ASSERT_EQ(3, count);
    EXPECT_EQ(kStraightPathStart, flags[0]);
    EXPECT_FLOAT_EQ(kCorridorWidth, points[3]);
    EXPECT_FLOAT_EQ(kCorridorWidth, points[5]);
    EXPECT_EQ(0, flags[1]);
    EXPECT_EQ(kStraightPathEnd, flags[2]);
    EXPECT_EQ(0u, refs[2]);
    EXPECT_FLOAT_EQ(7.0f, points[8]);
}

TEST(NavMeshQueryTest, AStraightPathWhoseStartIsItsEndIsTheEndAlone)
{
    NavMeshTestMesh test;
    ASSERT_EQ(kStatusSuccess, test.Add(NavMeshFixtures::GridTile(0, 0, 10.0f, 1)));
    NavQueryFixture q(test);
    const dtRef ref = q.Nearest(3, 0, 3);
    const float at[3] = { 3, 0, 3 };
    float points[4 * 3];
    unsigned char flags[4];
    int count = 0;
    EXPECT_EQ(kStatusSuccess, q.query.findStraightPath(at, at, &ref, 1, points, flags, nullptr, &count, 4));
    ASSERT_EQ(1, count);
    EXPECT_EQ(kStraightPathEnd, flags[0]);
    EXPECT_FLOAT_EQ(3.0f, points[0]);
}

TEST(NavMeshQueryTest, DistanceToWallInACorridorIsToItsNearerSide)
{
    NavMeshTestMesh test;
    ASSERT_EQ(kStatusSuccess, test.Add(NavMeshFixtures::CorridorTile(10.0f, kCorridorLength, kCorridorWidth)));
    NavQueryFixture q(test);
    struct Case
    {
        float z;
        float distance;
        float normalZ;
    };
    const Case cases[] = { { 1.0f, 1.0f, 0.0f }, { 0.8f, 0.8f, 1.0f }, { 1.3f, 0.7f, -1.0f } };
    for (const Case& c : cases)
    {
        const float center[3] = { 5, 0, c.z };
        float distance = 0, hit[3], normal[3];
        ASSERT_EQ(kStatusSuccess,
            q.query.findDistanceToWall(q.Nearest(5, 0, c.z), center, &q.filter, &distance, hit, normal, nullptr));
        EXPECT_FLOAT_EQ(c.distance, distance) << c.z;
        if (c.normalZ != 0)
        {
            EXPECT_NEAR(c.normalZ, normal[2], 1e-5f) << c.z;
            EXPECT_NEAR(0.0f, normal[0], 1e-5f) << c.z;
        }
    }
}

TEST(NavMeshQueryTest, RaysStopAtTheBoundaryWithItsNormalOrReachTheirEnd)
{
    NavMeshTestMesh test;
    ASSERT_EQ(kStatusSuccess, test.Add(NavMeshFixtures::CorridorTile(10.0f, kCorridorLength, kCorridorWidth)));
    NavQueryFixture q(test);
    const dtRef startRef = q.Nearest(5, 0, 1);
    const float start[3] = { 5, 0, 1 };
    dtRaycastResult hit;
    dtRef path[8];
    int count = 0;
    const float out[3] = { 5, 0, -3 };
    EXPECT_EQ(kStatusSuccess, q.query.raycast(startRef, start, out, &q.filter, &hit, path, &count, 8));
    EXPECT_FLOAT_EQ(0.25f, hit.t);
    EXPECT_FLOAT_EQ(0.0f, hit.normal[0]);
    EXPECT_FLOAT_EQ(1.0f, hit.normal[1]);
    EXPECT_EQ(startRef, hit.lastPoly);
    EXPECT_EQ(0u, hit.nextPoly);

    const float inside[3] = { 1, 0, 1.5f };
    EXPECT_EQ(kStatusSuccess, q.query.raycast(startRef, start, inside, &q.filter, &hit, path, &count, 8));
    EXPECT_FLOAT_EQ(1.0f, hit.t);
    EXPECT_EQ(2, count);
    EXPECT_EQ(q.Nearest(1, 0, 1.5f), hit.lastPoly);
    EXPECT_FLOAT_EQ(0.0f, hit.normal[0]);
    EXPECT_FLOAT_EQ(0.0f, hit.normal[1]);

    // Cutting across the inside of the bend leaves the mesh at the arm's far wall.
    const float across[3] = { 1, 0, 6 };
    EXPECT_EQ(kStatusSuccess, q.query.raycast(startRef, start, across, &q.filter, &hit, path, &count, 8));
    EXPECT_FLOAT_EQ(0.2f, hit.t);
    EXPECT_FLOAT_EQ(-1.0f, hit.normal[1]);
}

TEST(NavMeshQueryTest, FilteredPolygonsAreNeitherFoundNorCrossed)
{
    NavMeshTestMesh test;
    NavMeshFixtures::Tile tile = NavMeshFixtures::CorridorTile(10.0f, kCorridorLength, kCorridorWidth);
    tile.polygons[0].flags = 2; // the corner
    ASSERT_EQ(kStatusSuccess, test.Add(tile));
    NavQueryFixture q(test);
    q.filter.setIncludeFlags(1);
    EXPECT_EQ(0u, q.Nearest(1, 0, 1));
    const float start[3] = { 7, 0, 1 }, end[3] = { 1, 0, 7 };
    dtStatus status = 0;
    const std::vector<dtRef> path = q.Path(start, end, &status);
    EXPECT_EQ(kStatusSuccess | kStatusPartialResult, status);
    ASSERT_EQ(1u, path.size());
    EXPECT_EQ(q.Nearest(7, 0, 1), path[0]);
}
