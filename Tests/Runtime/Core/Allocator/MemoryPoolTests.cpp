#include "Runtime/Core/Allocator/MemoryPool.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <cstdint>
#include <string>
#include <vector>

TEST(MemoryPool, SizesAreRoundedToWhatTheBlocksAndBubblesNeed)
{
    struct Case
    {
        int blockSize, bubbleSize;
        int expectedBlock, expectedBubble, expectedBlocksPerBubble;
    };
    const int kPointer = static_cast<int>(sizeof(void*));
    const Case cases[] = {
        { 12, 4096, 12, 4096, 341 },
        { 2, 4096, kPointer, 4096, 4096 / kPointer }, // a block must hold the free-list link
        { 48, 5000, 48, 8192, 170 },
        { 64, 1, 64, 4096, 64 },
    };
    for (const Case& c : cases)
    {
        MemoryPool pool(false, "test", c.blockSize, c.bubbleSize);
        EXPECT_EQ(c.expectedBlock, pool.GetBlockSize()) << c.blockSize;
        EXPECT_EQ(c.expectedBubble, pool.GetBubbleSize()) << c.bubbleSize;
        EXPECT_EQ(c.expectedBlocksPerBubble, pool.GetBlocksPerBubble()) << c.blockSize;
        EXPECT_TRUE(pool.IsGrowthAllowed());
    }
}

TEST(MemoryPool, HandsOutAscendingBlocksOfABubbleBeforeAddingTheNext)
{
    MemoryPool pool(false, "test", 12, 4096);
    std::vector<char*> blocks;
    for (int i = 0; i < 341; ++i)
        blocks.push_back(static_cast<char*>(pool.Allocate()));
    EXPECT_EQ(1u, pool.GetBubbleCount());
    for (int i = 1; i < 341; ++i)
        ASSERT_EQ(blocks[i - 1] + 12, blocks[i]) << i;
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(blocks[0]) % 16);

    char* next = static_cast<char*>(pool.Allocate());
    ASSERT_NE(nullptr, next);
    EXPECT_EQ(2u, pool.GetBubbleCount());

    // A freed block comes back first; the blocks' memory is usable in full.
    memset(blocks[5], 0x7f, 12);
    pool.Deallocate(blocks[5]);
    pool.Deallocate(nullptr);
    EXPECT_EQ(blocks[5], pool.Allocate());
    EXPECT_EQ(next + 12, pool.Allocate());
}

TEST(MemoryPool, RequestLargerThanABlockIsLoggedAndRefused)
{
    MemoryPool pool(false, "test", 48, 4096);
    ConsoleCapture console;
    EXPECT_EQ(nullptr, pool.Allocate(64));
    const std::string log = console.Take();
    EXPECT_NE(std::string::npos, log.find("requested larger amount than block size! requested: 64, blocksize: 48"));
    EXPECT_EQ(0u, pool.GetBubbleCount());
    EXPECT_NE(nullptr, pool.Allocate(48));
}

TEST(MemoryPool, WithoutGrowthAnEmptyPoolAnswersNullAndPreallocationStillWorks)
{
    MemoryPool pool(false, "test", 1024, 4096);
    pool.SetGrowthAllowed(false);
    EXPECT_EQ(nullptr, pool.Allocate());

    pool.PreallocateMemory(4096); // one bubble's worth, plus one
    EXPECT_EQ(2u, pool.GetBubbleCount());
    EXPECT_FALSE(pool.IsGrowthAllowed());
    for (int i = 0; i < 8; ++i)
        EXPECT_NE(nullptr, pool.Allocate()) << i;
    EXPECT_EQ(nullptr, pool.Allocate());

    pool.DeallocateAll();
    EXPECT_EQ(0u, pool.GetBubbleCount());
    EXPECT_EQ(nullptr, pool.Allocate());
    pool.SetGrowthAllowed(true);
    EXPECT_NE(nullptr, pool.Allocate());
}

TEST(MemoryPool, ResetForgetsFreeBlocksWithoutFreeingTheBubbles)
{
    MemoryPool pool(false, "test", 1024, 4096);
    void* first = pool.Allocate();
    pool.Reset();
    void* afterReset = pool.Allocate();
    EXPECT_EQ(2u, pool.GetBubbleCount());
    EXPECT_NE(first, afterReset);
}

// Shuts the static pools down twice; the second time finds nothing left to destroy.
[[noreturn]] static void DestroyTheStaticPoolsTwice()
{
    MemoryPool::StaticInitialize();
    MemoryPool* pool = VELTO_NEW(MemoryPool, kMemPoolAlloc)(false, "static", 32, 4096);
    if (pool->Allocate() == nullptr)
        std::_Exit(1);
    MemoryPool::RegisterStaticMemoryPool(pool);
    MemoryPool::StaticDestroy();
    MemoryPool::StaticDestroy();
    std::_Exit(0);
}

TEST(MemoryPool, StaticPoolsAreDestroyedAtShutDown)
{
    // Shut-down destroys every static pool of the process, those of other tests' engine services
    // too: it runs in a fresh child.
    EXPECT_EXIT(DestroyTheStaticPoolsTwice(), testing::ExitedWithCode(0), "");
}
