#include "Runtime/Core/Threads/MultiWriterSingleReaderAtomicCircularBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

TEST(MultiWriterSingleReaderAtomicCircularBuffer, RefusesReservationsThatReachTheReaderUntilItReads)
{
    MultiWriterSingleReaderAtomicCircularBuffer ring(1024);
    std::vector<char> payload(500, 'x');
    void* first = ring.ReserveSpaceForData(500);
    ASSERT_NE(nullptr, first);
    ring.CopyDataAndMakeAvailableForRead(first, payload.data(), 0, payload.size());
    void* second = ring.ReserveSpaceForData(500);
    ASSERT_NE(nullptr, second);
    ring.CopyDataAndMakeAvailableForRead(second, payload.data(), 0, payload.size());

    // 1,008 bytes are taken; 16 more would wrap onto the reader's position.
    EXPECT_EQ(nullptr, ring.ReserveSpaceForData(12));
    EXPECT_NE(nullptr, ring.ReserveSpaceForData(0)) << "4 bytes still fit before the reader";

    EXPECT_EQ(500u, ring.GetNextPayloadSize());
    std::vector<char> read(500);
    EXPECT_TRUE(ring.ReadNextPayload(read.data()));
    EXPECT_EQ(payload, read);
    EXPECT_NE(nullptr, ring.ReserveSpaceForData(12)) << "the refused size fits once the reader moved on";
    EXPECT_EQ(nullptr, ring.ReserveSpaceForData(1020)) << "never the whole ring";
}

TEST(MultiWriterSingleReaderAtomicCircularBuffer, PayloadsWrapAroundTheEndIntact)
{
    MultiWriterSingleReaderAtomicCircularBuffer ring(64);
    char out[32];
    for (int round = 0; round < 20; ++round)
    {
        char in[22];
        for (int i = 0; i < 22; ++i)
            in[i] = static_cast<char>(round * 31 + i);
        void* handle = ring.ReserveSpaceForData(sizeof(in));
        ASSERT_NE(nullptr, handle) << round;
        ring.CopyDataToBuffer(handle, in, 0, 10);
        ring.CopyDataAndMakeAvailableForRead(handle, in + 10, 10, 12);
        ASSERT_EQ(22u, ring.GetNextPayloadSize());
        memset(out, 0x55, sizeof(out));
        ASSERT_TRUE(ring.ReadNextPayload(out));
        EXPECT_EQ(0, memcmp(in, out, sizeof(in))) << round;
        EXPECT_EQ(0x55, out[22]) << "only the payload itself is copied out";
    }
    EXPECT_FALSE(ring.ReadNextPayload(out));
}

TEST(MultiWriterSingleReaderAtomicCircularBuffer, ALaterWriterBecomesReadableOnlyAfterTheEarlierCommits)
{
    MultiWriterSingleReaderAtomicCircularBuffer ring(256);
    const int a = 1, b = 2;
    void* handleA = ring.ReserveSpaceForData(sizeof(a));
    void* handleB = ring.ReserveSpaceForData(sizeof(b));
    ASSERT_NE(nullptr, handleA);
    ASSERT_NE(nullptr, handleB);

    std::thread writerB([&] { ring.CopyDataAndMakeAvailableForRead(handleB, &b, 0, sizeof(b)); });
    // B's writer is stuck behind A: nothing can be readable yet, however long it has run.
    std::this_thread::yield();
    EXPECT_EQ(0u, ring.GetNextPayloadSize());
    ring.CopyDataAndMakeAvailableForRead(handleA, &a, 0, sizeof(a));
    writerB.join();

    int value = 0;
    ASSERT_TRUE(ring.ReadNextPayload(&value));
    EXPECT_EQ(a, value);
    ASSERT_TRUE(ring.ReadNextPayload(&value));
    EXPECT_EQ(b, value);
}

TEST(MultiWriterSingleReaderAtomicCircularBuffer, SeveralWritersAndOneReaderLoseNothing)
{
    const int kWriters = 4, kPerWriter = 1500;
    MultiWriterSingleReaderAtomicCircularBuffer ring(4096);
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back(
            [&ring, w]
            {
                for (int i = 0; i < kPerWriter; ++i)
                {
                    int record[8] = { w, i };
                    const size_t size = sizeof(int) * (2 + i % 7);
                    for (size_t k = 2; k < size / sizeof(int); ++k)
                        record[k] = w * 1000 + i;
                    void* handle;
                    while ((handle = ring.ReserveSpaceForData(size)) == nullptr)
                        std::this_thread::yield();
                    ring.CopyDataAndMakeAvailableForRead(handle, record, 0, size);
                }
            });

    std::vector<int> next(kWriters, 0);
    int received = 0, wrong = 0;
    while (received < kWriters * kPerWriter)
    {
        const uint32_t size = ring.GetNextPayloadSize();
        if (size == 0)
        {
            std::this_thread::yield();
            continue;
        }
        int record[8] = {};
        ASSERT_LE(size, sizeof(record));
        ASSERT_TRUE(ring.ReadNextPayload(record));
        const int w = record[0], i = record[1];
        ASSERT_TRUE(w >= 0 && w < kWriters);
        wrong += i != next[w] ? 1 : 0;
        wrong += size != sizeof(int) * (2 + i % 7) ? 1 : 0;
        for (size_t k = 2; k < size / sizeof(int); ++k)
            wrong += record[k] != w * 1000 + i ? 1 : 0;
        next[w] = i + 1;
        ++received;
    }
    for (std::thread& writer : writers)
        writer.join();
    EXPECT_EQ(0, wrong);
}
