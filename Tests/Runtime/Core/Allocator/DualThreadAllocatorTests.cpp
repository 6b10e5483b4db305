#include "Runtime/Core/Allocator/DualThreadAllocator.h"

#include "Runtime/Core/Allocator/LowLevelAllocator.h"
#include "Runtime/Core/Allocator/VeltoDefaultAllocator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

typedef VeltoDefaultAllocator<LowLevelAllocator> Heap;

class DualThreadAllocatorTest : public testing::Test
{
protected:
    Heap m_Main { "main heap" };
    Heap m_Thread { "thread heap" };
    DualThreadAllocator<Heap> m_Allocator { "dual", &m_Main, &m_Thread };

    void* AllocateOnOtherThread(size_t size)
    {
        void* result = nullptr;
        std::thread([&] { result = m_Allocator.Allocate(size, 16); }).join();
        return result;
    }
};

TEST_F(DualThreadAllocatorTest, EachThreadAllocatesFromItsOwnHeap)
{
    void* mainBlock = m_Allocator.Allocate(64, 16);
    void* threadBlock = AllocateOnOtherThread(64);
    EXPECT_TRUE(m_Main.Contains(mainBlock));
    EXPECT_TRUE(m_Thread.Contains(threadBlock));
    EXPECT_TRUE(m_Allocator.Contains(mainBlock));
    EXPECT_TRUE(m_Allocator.Contains(threadBlock));
    EXPECT_EQ(128u, m_Allocator.GetAllocatedMemorySize());
    EXPECT_EQ(2u, m_Allocator.GetNumberOfAllocations());

    m_Allocator.Deallocate(threadBlock); // the main thread frees into the thread heap directly
    EXPECT_FALSE(m_Thread.Contains(threadBlock));
    m_Allocator.Deallocate(mainBlock);
    EXPECT_EQ(0u, m_Allocator.GetNumberOfAllocations());
}

TEST_F(DualThreadAllocatorTest, FreesOfMainBlocksFromOtherThreadsWaitForTheMainThread)
{
    for (bool byFrameMaintenance : { false, true })
    {
        void* mainBlock = m_Allocator.Allocate(64, 16);
        bool accepted = false;
        std::thread([&] { accepted = m_Allocator.TryDeallocate(mainBlock); }).join();
        EXPECT_TRUE(accepted);
        EXPECT_TRUE(m_Main.Contains(mainBlock)) << "still waiting";
        EXPECT_EQ(1u, m_Allocator.GetPendingDeallocationCount());

        void* next = nullptr;
        if (byFrameMaintenance)
            m_Allocator.FrameMaintenance(false);
        else
            next = m_Allocator.Allocate(32, 16);
        EXPECT_FALSE(m_Main.Contains(mainBlock));
        EXPECT_EQ(0u, m_Allocator.GetPendingDeallocationCount());
        m_Allocator.Deallocate(next);
    }
}

TEST_F(DualThreadAllocatorTest, ReallocateMovesABlockOfTheOtherHeapIntoTheCurrentOne)
{
    char* threadBlock = static_cast<char*>(AllocateOnOtherThread(100));
    memset(threadBlock, 0x42, 100);
    char* moved = static_cast<char*>(m_Allocator.Reallocate(threadBlock, 300, 16));
    ASSERT_NE(nullptr, moved);
    EXPECT_TRUE(m_Main.Contains(moved));
    EXPECT_FALSE(m_Thread.Contains(threadBlock));
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(0x42, moved[i]);
    m_Allocator.Deallocate(moved);
}

TEST_F(DualThreadAllocatorTest, FreeOfABlockNoHeapOwnsIsRefused)
{
    Heap stranger("stranger");
    void* foreign = stranger.Allocate(16, 16);
    EXPECT_FALSE(m_Allocator.TryDeallocate(foreign));
    bool acceptedElsewhere = true;
    std::thread([&] { acceptedElsewhere = m_Allocator.TryDeallocate(foreign); }).join();
    EXPECT_FALSE(acceptedElsewhere);
    EXPECT_EQ(0u, m_Allocator.GetPendingDeallocationCount());
    stranger.Deallocate(foreign);
}

// Other threads free main-thread blocks while the main thread keeps allocating: the first of them
// builds the delayed-deletion manager, and the main thread must see it whole before it runs the
// pending frees. The manager is destroyed after every round so that each round builds it anew.
TEST_F(DualThreadAllocatorTest, MainThreadRunsFreesQueuedByOtherThreadsWhileItAllocates)
{
    constexpr int kRounds = 50;
    constexpr int kThreads = 3;
    constexpr int kBlocksPerThread = 64;
    for (int round = 0; round < kRounds; ++round)
    {
        std::vector<void*> blocks;
        for (int i = 0; i < kThreads * kBlocksPerThread; ++i)
            blocks.push_back(m_Allocator.Allocate(32, 16));

        std::atomic<int> running(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
        {
            threads.emplace_back(
                [&, t]
                {
                    for (int i = 0; i < kBlocksPerThread; ++i)
                        EXPECT_TRUE(m_Allocator.TryDeallocate(blocks[t * kBlocksPerThread + i]));
                    running.fetch_sub(1);
                });
        }
        while (running.load() > 0)
            m_Allocator.Deallocate(m_Allocator.Allocate(16, 16));
        for (std::thread& thread : threads)
            thread.join();

        m_Allocator.FrameMaintenance(false);
        EXPECT_EQ(0u, m_Allocator.GetPendingDeallocationCount());
        EXPECT_EQ(0u, m_Main.GetNumberOfAllocations()) << "round " << round;
        m_Allocator.ThreadCleanup();
    }
}
