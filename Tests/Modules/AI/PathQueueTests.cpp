#include "Modules/AI/NavMesh/PathQueue.h"
#include "Tests/Modules/AI/NavMeshTestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct QueueFixture
{
    QueueFixture()
    {
        test.Add(NavMeshFixtures::GridTile(0, 0, 10.0f, 10));
        queue.init(32, 512, &test.mesh);
    }
    dtRef Nearest(const float* p) const
    {
        const float extents[3] = { 0.4f, 1.0f, 0.4f };
        dtRef ref = 0;
        queue.getNavQuery()->findNearestPoly(p, extents, &filter, &ref, nullptr);
        return ref;
    }
    dtPathQueue::dtPathQueueRef Request(const float* a, const float* b)
    {
        return queue.request(Nearest(a), Nearest(b), a, b, &filter, false);
    }
    NavMeshTestMesh test;
    dtPathQueue queue;
    dtQueryFilter filter;
};
const float kStart[3] = { 0.5f, 0, 0.5f };
const float kEnd[3] = { 9.5f, 0, 9.5f };
} // namespace

TEST(PathQueueTest, OneRequestRunsAtATimeAndItsResultIsCollectedOnce)
{
    QueueFixture f;
    const dtPathQueue::dtPathQueueRef first = f.Request(kStart, kEnd);
    ASSERT_NE(dtPathQueue::kInvalidRef, first);
    EXPECT_EQ(dtPathQueue::kInvalidRef, f.Request(kEnd, kStart));
    EXPECT_EQ(0u, f.queue.getRequestStatus(first));

    // A few iterations per update: the search takes several updates.
    int used = 0, updates = 0;
    do
    {
        f.queue.update(4, &used);
        EXPECT_LE(used, 4);
        ++updates;
    } while (dtStatusInProgress(f.queue.getRequestStatus(first)) && updates < 200);
    EXPECT_GT(updates, 2);
    ASSERT_TRUE(dtStatusSucceed(f.queue.getRequestStatus(first)));
    const int size = f.queue.getRequestPathSize(first);
    EXPECT_GE(size, 10);

    dtRef path[64];
    int count = 0;
    float end[3];
    unsigned stamp = 99;
    EXPECT_TRUE(dtStatusSucceed(f.queue.getPathResult(first, path, &count, end, &stamp, 64)));
    EXPECT_EQ(size, count);
    EXPECT_EQ(f.Nearest(kEnd), path[count - 1]);
    EXPECT_EQ(unsigned(f.test.mesh.getTimeStamp()), stamp);
    EXPECT_TRUE(dtStatusFailed(f.queue.getPathResult(first, path, &count, end, &stamp, 64)));

    const dtPathQueue::dtPathQueueRef second = f.Request(kEnd, kStart);
    EXPECT_NE(dtPathQueue::kInvalidRef, second);
    EXPECT_NE(first, second);
}

TEST(PathQueueTest, AnUncollectedResultIsDroppedOnTheThirdUpdate)
{
    QueueFixture f;
    const float near[3] = { 1.5f, 0, 0.5f };
    const dtPathQueue::dtPathQueueRef ref = f.Request(kStart, near);
    f.queue.update(100, nullptr);
    ASSERT_TRUE(dtStatusSucceed(f.queue.getRequestStatus(ref)));
    f.queue.update(100, nullptr);
    f.queue.update(100, nullptr);
    EXPECT_TRUE(dtStatusSucceed(f.queue.getRequestStatus(ref)));
    f.queue.update(100, nullptr);
    EXPECT_TRUE(dtStatusFailed(f.queue.getRequestStatus(ref)));
    EXPECT_NE(dtPathQueue::kInvalidRef, f.Request(kStart, near));
}

TEST(PathQueueTest, ASearchMadeStaleWhileRunningReportsNoTimestamp)
{
    QueueFixture f;
    const dtPathQueue::dtPathQueueRef ref = f.Request(kStart, kEnd);
    f.queue.update(2, nullptr);
    ASSERT_TRUE(dtStatusInProgress(f.queue.getRequestStatus(ref)));
    f.queue.setStaleInProgress(ref);
    while (dtStatusInProgress(f.queue.getRequestStatus(ref)))
        f.queue.update(50, nullptr);
    dtRef path[64];
    int count = 0;
    unsigned stamp = 99;
    EXPECT_TRUE(dtStatusSucceed(f.queue.getPathResult(ref, path, &count, nullptr, &stamp, 64)));
    EXPECT_EQ(0u, stamp);
}
