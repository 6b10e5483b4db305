#include "Modules/VNET/VNETBuses.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using VNET::BufferBus;
using VNET::VnetMemoryBuffer;

// The limit counts what either side still holds: the consumer's returns make room again even
// after the producer had last looked while the bus was full.
TEST(VNETBusTest, TheLimitCountsWhatEitherSideStillHolds)
{
    BufferBus bus("TestBus", 3, 64);
    std::vector<VnetMemoryBuffer*> taken;
    for (int i = 0; i < 3; ++i)
        taken.push_back(bus.ProducerAcquire());
    for (VnetMemoryBuffer* buffer : taken)
        ASSERT_NE(nullptr, buffer);
    EXPECT_EQ(nullptr, bus.ProducerAcquire());
    EXPECT_FALSE(bus.HasRoomFor(1));
    EXPECT_EQ(3, bus.GetInFlight());

    bus.ConsumerRelease(taken[0]);
    EXPECT_EQ(2, bus.GetInFlight());
    EXPECT_TRUE(bus.HasRoomFor(1));
    EXPECT_FALSE(bus.HasRoomFor(2));
    bus.ProducerRelease(taken[1]);
    EXPECT_TRUE(bus.HasRoomFor(2));

    // Both come back for reuse, the producer's own first.
    EXPECT_EQ(taken[1], bus.ProducerAcquire());
    EXPECT_EQ(taken[0], bus.ProducerAcquire());
    EXPECT_EQ(nullptr, bus.ProducerAcquire());
    EXPECT_EQ(3, bus.GetInFlight());
    // A forced acquisition goes past the limit, and is counted.
    VnetMemoryBuffer* forced = bus.ProducerForceAcquire();
    EXPECT_EQ(4, bus.GetInFlight());
    for (VnetMemoryBuffer* buffer : { taken[0], taken[1], taken[2], forced })
        bus.ConsumerRelease(buffer);
    EXPECT_EQ(0, bus.GetInFlight());
}

// A buffer goes back to the pool with its last reference, from either side, and comes out again
// as new: one reference, no length, no address.
TEST(VNETBusTest, ABufferReturnsWithItsLastReferenceAndComesBackAsNew)
{
    const struct
    {
        const char* name;
        int references;
        bool producerReleasesFirst;
    } cases[] = {
        { "one holder", 1, false },
        { "shared, the consumer last", 2, true },
        { "shared, the producer last", 2, false },
        { "three holders", 3, true },
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        BufferBus bus("TestBus", 4, 64);
        VnetMemoryBuffer* buffer = bus.ProducerAcquire();
        ASSERT_NE(nullptr, buffer);
        buffer->length = 12;
        buffer->addressLength = 16;
        for (int i = 1; i < row.references; ++i)
            buffer->refCount.fetch_add(1);
        for (int i = 0; i < row.references; ++i)
        {
            EXPECT_EQ(1, bus.GetInFlight()) << "before release " << i;
            if ((i % 2 == 0) == row.producerReleasesFirst)
                bus.ProducerRelease(buffer);
            else
                bus.ConsumerRelease(buffer);
        }
        EXPECT_EQ(0, bus.GetInFlight());
        VnetMemoryBuffer* again = bus.ProducerAcquire();
        EXPECT_EQ(buffer, again);
        EXPECT_EQ(1, again->refCount.load());
        EXPECT_EQ(0, again->length);
        EXPECT_EQ(0u, again->addressLength);
        bus.ProducerRelease(again);
    }
}

TEST(VNETMessageQueueTest, ItemsLeaveInOrderAndTheSizeCountsWhatIsLeft)
{
    VNET::MessageQueue<int> queue;
    int items[5] = { 10, 11, 12, 13, 14 };
    EXPECT_TRUE(queue.IsEmpty());
    for (int& item : items)
        queue.Enqueue(&item);
    EXPECT_EQ(5u, queue.Size());
    EXPECT_EQ(&items[0], queue.Dequeue());
    EXPECT_EQ(&items[1], queue.Dequeue());
    EXPECT_EQ(3u, queue.Size());
    // Nodes the consumer passed are reused by the producer.
    queue.Enqueue(&items[0]);
    EXPECT_EQ(4u, queue.Size());
    for (int* expected : { &items[2], &items[3], &items[4], &items[0] })
        EXPECT_EQ(expected, queue.Dequeue());
    EXPECT_EQ(nullptr, queue.Dequeue());
    EXPECT_TRUE(queue.IsEmpty());
}
} // namespace
