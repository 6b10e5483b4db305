#include "Runtime/Files/MemoryFileData.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace
{
TEST(MultiBlocksMemoryFileData, UnwrittenBlocksReadAsZeros)
{
    MultiBlocksMemoryFileData data(kMemFile, 8192);
    EXPECT_EQ(data.Write(20000, 10, "0123456789"), 10u);
    EXPECT_EQ(data.Size(), 20010u);
    EXPECT_EQ(data.BlockCount(), 3u);
    EXPECT_FALSE(data.IsBlockAllocated(0));
    EXPECT_FALSE(data.IsBlockAllocated(1));
    std::vector<char> all(20010, 'x');
    EXPECT_EQ(data.Read(0, all.size(), all.data()), 20010u);
    EXPECT_EQ(std::string(all.begin(), all.begin() + 20000), std::string(20000, '\0'));
    EXPECT_EQ(std::string(all.begin() + 20000, all.end()), "0123456789");
}

TEST(MultiBlocksMemoryFileData, ShrinkThenGrowReadsZerosNotOldBytes)
{
    MultiBlocksMemoryFileData data(kMemFile, 8192);
    const std::string ones(20000, '1');
    data.Write(0, ones.size(), ones.data());
    data.SetLength(100);
    EXPECT_EQ(data.Size(), 100u);
    EXPECT_EQ(data.BlockCount(), 1u);
    data.SetLength(20000);
    std::vector<char> back(20000, 'x');
    ASSERT_EQ(data.Read(0, back.size(), back.data()), 20000u);
    EXPECT_EQ(std::string(back.begin(), back.begin() + 100), std::string(100, '1'));
    EXPECT_EQ(std::string(back.begin() + 100, back.end()), std::string(19900, '\0'));
}

TEST(MultiBlocksMemoryFileData, LockGivesTheWholeContentContiguously)
{
    MultiBlocksMemoryFileData data(kMemFile, 16);
    const std::string text = "a text longer than one block";
    data.Write(0, text.size(), text.data());
    void* block = nullptr;
    ASSERT_TRUE(data.Lock(&block));
    EXPECT_EQ(std::string(static_cast<char*>(block), text.size()), text);
    data.Unlock(block);
}

TEST(SingleBlockMemoryFileData, CallersBufferIsClippedAndNeverFreed)
{
    char buffer[64] = {};
    {
        SingleBlockMemoryFileData data(kMemFile, buffer, sizeof(buffer), false);
        EXPECT_EQ(data.Write(60, 10, "abcdefghij"), 4u);
        EXPECT_EQ(data.Write(64, 1, "z"), 0u);
        EXPECT_EQ(data.Size(), 64u);
    }
    EXPECT_EQ(std::string(buffer + 60, 4), "abcd");
}

TEST(SingleBlockMemoryFileData, GrowingTheLengthOrWritingPastTheEndReadsZeros)
{
    SingleBlockMemoryFileData data(kMemFile, nullptr, 8, false);
    data.Write(0, 4, "abcd");
    data.SetLength(2);
    data.SetLength(6);
    data.Write(10, 2, "yz");
    char back[12];
    ASSERT_EQ(data.Read(0, sizeof(back), back), 12u);
    EXPECT_EQ(std::string(back, 12), std::string("ab\0\0\0\0\0\0\0\0yz", 12));
}

TEST(RingBufferMemoryFileData, BlockingWriterWaitsUntilTheReaderConsumes)
{
    const uint32_t blockSize = 8192;
    RingBufferMemoryFileData data(kMemFile, blockSize);
    data.SetBlocking(true);
    std::vector<char> chunk(blockSize * 7 + 1, 'r');
    EXPECT_EQ(data.Write(0, chunk.size(), chunk.data()), chunk.size()); // 57,345 bytes held

    std::atomic<bool> written { false };
    std::thread writer(
        [&]
        {
            data.Write(chunk.size(), 1, "w");
            written = true;
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(written.load());
    data.ConsumeReadBytes(blockSize + 1);
    writer.join();
    EXPECT_TRUE(written.load());
    EXPECT_EQ(data.Size(), chunk.size() + 1);

    char first;
    EXPECT_EQ(data.Read(0, 1, &first), 0u); // consumed
    char last;
    EXPECT_EQ(data.Read(chunk.size(), 1, &last), 1u);
    EXPECT_EQ(last, 'w');
}

TEST(RingBufferMemoryFileData, NonBlockingWriterNeverWaitsAndConsumingInsideTheFirstBlockRecyclesNothing)
{
    RingBufferMemoryFileData data(kMemFile, 1024);
    std::vector<char> bytes(1024 * 20, 'n');
    EXPECT_EQ(data.Write(0, bytes.size(), bytes.data()), bytes.size());
    data.ConsumeReadBytes(100);
    EXPECT_EQ(data.HeldBytes(), bytes.size());
    char back[2];
    EXPECT_EQ(data.Read(0, 2, back), 2u);
}
} // namespace
