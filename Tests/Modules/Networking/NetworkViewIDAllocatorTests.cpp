#include "Modules/Networking/NetworkViewIDAllocator.h"

#include <gtest/gtest.h>

namespace
{
NetworkViewID Allocated(uint32_t id)
{
    NetworkViewID view;
    view.SetAllocatedID(id);
    return view;
}
} // namespace

TEST(NetworkViewIDAllocatorTest, AServerStartsFromBatchZeroAndTopsUpToItsMinimum)
{
    NetworkViewIDAllocator allocator;
    allocator.Clear(50, 100, 0, -1);
    allocator.FeedAvailableBatchOnServer(allocator.AllocateBatch(0));
    // 49 ids: batch 0 never hands out id 0.
    ASSERT_EQ(allocator.ShouldRequestMoreBatches(), 2);
    for (int batch = 0; batch < 2; ++batch)
        allocator.FeedAvailableBatchOnServer(allocator.AllocateBatch(0));
    EXPECT_EQ(allocator.GetAvailableBatches().size(), 3u);
    EXPECT_EQ(allocator.GetAvailableBatches()[1].first, 50u);
    EXPECT_EQ(allocator.GetAvailableBatches()[2].first, 100u);
    EXPECT_EQ(allocator.AllocateViewID(), Allocated(1));
    for (uint32_t id = 2; id <= 49; ++id)
        ASSERT_EQ(allocator.AllocateViewID(), Allocated(id));
    EXPECT_EQ(allocator.AllocateViewID(), Allocated(50));
    EXPECT_EQ(allocator.GetAvailableBatches().size(), 2u);
}

TEST(NetworkViewIDAllocatorTest, RequestsCountTheBatchesAlreadyAskedFor)
{
    struct Case
    {
        int available;
        int requested;
        int size;
        int minimum;
        int expected;
    };
    const Case cases[] = {
        { 30, 1, 50, 100, 1 },
        { 100, 0, 50, 100, 0 },
        { 99, 0, 50, 100, 1 },
        { 0, 0, 50, 100, 2 },
        { 0, 0, 50, 101, 3 },
        { 0, 2, 50, 100, 0 },
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(testing::Message() << row.available << " available, " << row.requested << " requested");
        NetworkViewIDAllocator allocator;
        allocator.Clear(row.size, row.minimum, 0, 1);
        const int batches = (row.available + row.size - 1) / row.size;
        for (int batch = 0; batch < batches; ++batch)
            allocator.FeedAvailableBatchOnClient(static_cast<uint32_t>(batch + 1));
        for (int taken = batches * row.size; taken > row.available; --taken)
            allocator.AllocateViewID();
        allocator.AddRequestedBatches(row.requested);
        EXPECT_EQ(allocator.ShouldRequestMoreBatches(), row.expected);
    }
}

TEST(NetworkViewIDAllocatorTest, OwnersFollowTheBatchesOnServerAndClient)
{
    NetworkViewIDAllocator server;
    server.Clear(50, 100, 0, -1);
    server.AllocateBatch(0);
    server.AllocateBatch(1);
    server.AllocateBatch(1);
    NetworkViewID scene;
    scene.SetSceneID(4);
    EXPECT_EQ(server.FindOwner(Allocated(120)), 1);
    EXPECT_EQ(server.FindOwner(Allocated(10)), 0);
    EXPECT_EQ(server.FindOwner(Allocated(300)), -1);
    EXPECT_EQ(server.FindOwner(scene), 0);

    NetworkViewIDAllocator client;
    client.Clear(50, 100, 0, 3);
    client.FeedAvailableBatchOnClient(4);
    client.FeedAvailableBatchOnClient(5);
    EXPECT_EQ(client.FindOwner(Allocated(210)), 3);
    EXPECT_EQ(client.FindOwner(Allocated(299)), 3);
    EXPECT_EQ(client.FindOwner(Allocated(300)), 0);
    EXPECT_EQ(client.FindOwner(scene), 0);
    EXPECT_EQ(client.AllocateViewID(), Allocated(200));
}

TEST(NetworkViewIDAllocatorTest, AnEmptyPoolGivesNoIdAndAClientAsksOnlyWhenLow)
{
    NetworkViewIDAllocator allocator;
    EXPECT_TRUE(allocator.AllocateViewID().IsUnassigned());

    allocator.Clear(50, 100, 0, 1);
    allocator.FeedAvailableBatchOnClient(1);
    allocator.FeedAvailableBatchOnClient(2);
    EXPECT_EQ(allocator.ShouldRequestMoreBatches(), 0);
    allocator.AllocateViewID();
    EXPECT_EQ(allocator.ShouldRequestMoreBatches(), 1);
}
