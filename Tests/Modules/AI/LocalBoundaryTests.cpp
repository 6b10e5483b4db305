#include "Modules/AI/NavMesh/LocalBoundary.h"
#include "Tests/Modules/AI/NavMeshTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<float> Distances(const dtLocalBoundary& boundary)
{
    std::vector<float> out;
    for (int i = 0; i < boundary.getSegmentCount(); ++i)
        out.push_back(boundary.getSegmentDistance(i));
    return out;
}
} // namespace

TEST(LocalBoundaryTest, KeepsTheEightNearestSegmentsInOrder)
{
    dtLocalBoundary boundary;
    float seg[6] = { 0, 0, 0, 1, 0, 0 };
    for (float d : { 5.0f, 3.0f, 8.0f, 1.0f, 7.0f, 2.0f, 6.0f, 4.0f })
        boundary.addSegment(d, seg);
    EXPECT_EQ((std::vector<float> { 1, 2, 3, 4, 5, 6, 7, 8 }), Distances(boundary));
    boundary.addSegment(9.0f, seg); // not nearer: dropped
    boundary.addSegment(0.5f, seg); // nearer: pushes 8 out
    EXPECT_EQ((std::vector<float> { 0.5f, 1, 2, 3, 4, 5, 6, 7 }), Distances(boundary));
    seg[0] = 42;
    boundary.addSegment(7.0f, seg); // equal to the last: after it, and the list is full
    EXPECT_EQ(0.0f, boundary.getSegment(7)[0]);
    boundary.reset();
    EXPECT_EQ(0, boundary.getSegmentCount());
}

TEST(LocalBoundaryTest, UpdateCollectsOnlyWallsWithinRange)
{
    NavMeshTestMesh test;
    ASSERT_TRUE(dtStatusSucceed(test.Add(NavMeshFixtures::GridTile(0, 0, 10.0f, 10))));
    dtNavMeshQuery query;
    query.initPools(&test.mesh, 256);
    dtQueryFilter filter;
    const float pos[3] = { 0.5f, 0, 4.5f };
    const float extents[3] = { 0.4f, 1, 0.4f };
    dtRef ref = 0;
    query.findNearestPoly(pos, extents, &filter, &ref, nullptr);
    ASSERT_NE(0u, ref);

    dtLocalBoundary boundary;
    boundary.update(ref, pos, 1.0f, &query, &filter);
    // Only the tile's west border lies within 1 m; the edges between quads are openings.
    ASSERT_GT(boundary.getSegmentCount(), 0);
    for (int i = 0; i < boundary.getSegmentCount(); ++i)
    {
        EXPECT_FLOAT_EQ(0.0f, boundary.getSegment(i)[0]);
        EXPECT_FLOAT_EQ(0.0f, boundary.getSegment(i)[3]);
        EXPECT_LE(boundary.getSegmentDistance(i), 1.0f);
    }
    EXPECT_FLOAT_EQ(0.25f, boundary.getSegmentDistance(0));
    EXPECT_EQ(0.5f, boundary.getCenter()[0]);

    boundary.update(0, pos, 1.0f, &query, &filter);
    EXPECT_EQ(0, boundary.getSegmentCount());
}
