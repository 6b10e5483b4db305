#include "Runtime/Core/Allocator/ThreadsafeLinearAllocator.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace
{
const int kBlockSize = 4096;
const char* const kInvalidPointer = "Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!";

bool InOverflowHeap(const void* pointer)
{
    // Overflow blocks are label-3 blocks one alignment unit (16 here) behind the user pointer.
    return GetMemoryManager().GetAllocator(kMemTempOverflow)->Contains(static_cast<const char*>(pointer) - 16);
}

void ExpectConcurrentAllocationsKeepApart(int threadCount, int maxBlocks)
{
    const int kIterations = 20000;
    ThreadsafeLinearAllocator allocator(1024, maxBlocks, "stress");
    std::atomic<int> corrupted(0);
    std::atomic<int> failed(0);

    auto work = [&](int threadIndex)
    {
        std::mt19937 random(1234 + threadIndex);
        struct Live
        {
            uint32_t* memory;
            size_t words;
            uint32_t tag;
        };
        std::vector<Live> live;
        for (int i = 0; i < kIterations; ++i)
        {
            if (live.size() < 8 && (live.empty() || random() % 3 != 0))
            {
                const size_t words = 1 + random() % 64;
                const int alignment = (random() % 4 == 0) ? 64 : 16;
                uint32_t* memory = static_cast<uint32_t*>(allocator.Allocate(words * 4, alignment));
                if (memory == nullptr)
                {
                    failed++;
                    continue;
                }
                const uint32_t tag = (uint32_t(threadIndex) << 24) ^ uint32_t(i);
                for (size_t w = 0; w < words; ++w)
                    memory[w] = tag + uint32_t(w);
                live.push_back({ memory, words, tag });
            }
            else
            {
                const size_t pick = random() % live.size();
                const Live entry = live[pick];
                live[pick] = live.back();
                live.pop_back();
                for (size_t w = 0; w < entry.words; ++w)
                    if (entry.memory[w] != entry.tag + uint32_t(w))
                    {
                        corrupted++;
                        break;
                    }
                allocator.Deallocate(entry.memory);
            }
        }
        for (const Live& entry : live)
            allocator.Deallocate(entry.memory);
    };

    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back(work, t);
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(0, corrupted.load());
    EXPECT_EQ(0, failed.load());
    EXPECT_EQ(0u, allocator.GetNumberOfAllocations());
    EXPECT_EQ(0, allocator.GetOverflowCount());
    EXPECT_LE(allocator.GetBlockCount(), maxBlocks);
}
// Steps two threads take in turn: one reaches a step, the other waits for it.
class Steps
{
public:
    void Reach(int value) { m_Step.store(value); }
    void WaitFor(int value) const
    {
        while (m_Step.load() < value)
            std::this_thread::yield();
    }

private:
    std::atomic<int> m_Step { 0 };
};
} // namespace

TEST(ThreadsafeLinearAllocator, CarvesTheCurrentBlockAndFreesBack)
{
    ThreadsafeLinearAllocator allocator(kBlockSize, 4, "test");
    EXPECT_EQ(1, allocator.GetBlockCount());
    EXPECT_EQ(0, allocator.GetCurrentBlockIndex());
    char* a = static_cast<char*>(allocator.Allocate(100, 16));
    char* b = static_cast<char*>(allocator.Allocate(100, 64));
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(a) % 16);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(b) % 64);
    EXPECT_GE(b, a + 100);
    EXPECT_TRUE(allocator.Contains(a));
    EXPECT_EQ(100u, allocator.GetPtrSize(b));
    EXPECT_EQ(2u, allocator.GetNumberOfAllocations());
    EXPECT_GT(allocator.GetAllocatedMemorySize(), 200u);
    EXPECT_EQ(size_t(kBlockSize), allocator.GetReservedMemorySize());

    allocator.Deallocate(a);
    allocator.Deallocate(b);
    EXPECT_EQ(0u, allocator.GetNumberOfAllocations());
    EXPECT_EQ(0u, allocator.GetAllocatedMemorySize());
}

TEST(ThreadsafeLinearAllocator, RequestsThatCannotEnterABlockGoToTempOverflow)
{
    ThreadsafeLinearAllocator allocator(kBlockSize, 4, "test");
    const size_t limit = kBlockSize - 16 - 11;
    void* inBlock = allocator.Allocate(limit - 1, 16);
    EXPECT_EQ(0, allocator.GetOverflowCount());
    allocator.Deallocate(inBlock);

    void* overflow = allocator.Allocate(limit, 16);
    ASSERT_NE(nullptr, overflow);
    EXPECT_EQ(1, allocator.GetOverflowCount());
    EXPECT_TRUE(InOverflowHeap(overflow));
    EXPECT_TRUE(allocator.Contains(overflow));
    memset(overflow, 1, limit);
    allocator.Deallocate(overflow);
    EXPECT_EQ(0, allocator.GetOverflowCount());
    EXPECT_FALSE(InOverflowHeap(overflow));
}

TEST(ThreadsafeLinearAllocator, WhenEveryBlockIsFullRequestsOverflowUntilABlockEmpties)
{
    const int maxBlocks = 3;
    ThreadsafeLinearAllocator allocator(kBlockSize, maxBlocks, "test");
    std::vector<void*> blocks[maxBlocks];
    const size_t size = 1000; // three per block
    for (int b = 0; b < maxBlocks; ++b)
        for (int i = 0; i < 3; ++i)
            blocks[b].push_back(allocator.Allocate(size, 16));
    EXPECT_EQ(maxBlocks, allocator.GetBlockCount());
    EXPECT_EQ(0, allocator.GetOverflowCount());

    void* spilled = allocator.Allocate(size, 16);
    EXPECT_EQ(1, allocator.GetOverflowCount());
    EXPECT_EQ(-1, allocator.GetCurrentBlockIndex());
    EXPECT_EQ(maxBlocks, allocator.GetBlockCount()) << "never more than the maximum";

    // Emptying block 1 while none is current makes it current again, reset to its start.
    for (void* block : blocks[1])
        allocator.Deallocate(block);
    EXPECT_EQ(1, allocator.GetCurrentBlockIndex());
    void* reused = allocator.Allocate(size, 16);
    EXPECT_EQ(blocks[1][0], reused);

    allocator.Deallocate(reused);
    allocator.Deallocate(spilled);
    for (int b : { 0, 2 })
        for (void* block : blocks[b])
            allocator.Deallocate(block);
    EXPECT_EQ(0u, allocator.GetNumberOfAllocations());
}

TEST(ThreadsafeLinearAllocator, ABlockEmptiedWhileAnotherIsCurrentIsResetAtTheNextSwitch)
{
    ThreadsafeLinearAllocator allocator(kBlockSize, 4, "test");
    void* first = allocator.Allocate(3000, 16); // block 0
    void* second = allocator.Allocate(3000, 16); // does not fit: block 1 becomes current
    EXPECT_EQ(1, allocator.GetCurrentBlockIndex());
    allocator.Deallocate(first);
    EXPECT_EQ(1, allocator.GetCurrentBlockIndex());
    void* third = allocator.Allocate(3000, 16); // block 1 full: block 0 is free again
    EXPECT_EQ(0, allocator.GetCurrentBlockIndex());
    EXPECT_EQ(first, third);
    EXPECT_EQ(2, allocator.GetBlockCount());
    allocator.Deallocate(second);
    allocator.Deallocate(third);
}

TEST(ThreadsafeLinearAllocator, ForeignAndFreedPointersAreLoggedAndChangeNothing)
{
    ThreadsafeLinearAllocator allocator(kBlockSize, 4, "test");
    void* live = allocator.Allocate(64, 16);
    void* freed = allocator.Allocate(64, 16);
    allocator.Deallocate(freed);
    void* foreign = VELTO_MALLOC(kMemDefault, 64);
    alignas(16) char local[64] = {};
    const size_t allocated = allocator.GetAllocatedMemorySize();

    struct Suspect
    {
        void* pointer;
        bool inBlock;
    };
    // The last lies where a block not yet made would be.
    const Suspect suspects[] = { { foreign, false }, { local + 16, false }, { freed, true },
        { static_cast<char*>(live) + 4, true }, { static_cast<char*>(live) + 2 * kBlockSize, false } };
    for (const Suspect& s : suspects)
    {
        void* suspect = s.pointer;
        EXPECT_EQ(s.inBlock, allocator.Contains(suspect));
        ConsoleCapture log;
        allocator.Deallocate(suspect);
        EXPECT_NE(std::string::npos, log.Take().find(kInvalidPointer));
        EXPECT_EQ(1u, allocator.GetNumberOfAllocations());
        EXPECT_EQ(allocated, allocator.GetAllocatedMemorySize());
    }
    EXPECT_TRUE(GetMemoryManager().GetAllocator(kMemDefault)->Contains(foreign));
    VELTO_FREE(kMemDefault, foreign);
    allocator.Deallocate(live);
}

TEST(ThreadsafeLinearAllocator, ReallocateKeepsThePointerWhenItCanAndTheBytesWhenItMoves)
{
    ThreadsafeLinearAllocator allocator(kBlockSize, 4, "test");
    char* block = static_cast<char*>(allocator.Allocate(200, 16));
    memset(block, 0x3C, 200);
    EXPECT_EQ(block, allocator.Reallocate(block, 50, 16));
    EXPECT_EQ(200u, allocator.GetPtrSize(block)) << "the stored size stays";
    char* grown = static_cast<char*>(allocator.Reallocate(block, 3000, 16));
    ASSERT_NE(block, grown);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(0x3C, grown[i]);
    EXPECT_EQ(1u, allocator.GetNumberOfAllocations());
    allocator.Deallocate(grown);
}

TEST(ThreadsafeLinearAllocator, FrameMaintenanceAdvancesTheFrameTagAndReportsLeaksAtCleanup)
{
    ThreadsafeLinearAllocator allocator(kBlockSize, 4, "test");
    void* frame0 = allocator.Allocate(32, 16);
    EXPECT_EQ(1, allocator.GetFrameAllocationCount(0));
    allocator.FrameMaintenance(false);
    EXPECT_EQ(1, allocator.GetFrameIndex());
    void* frame1 = allocator.Allocate(32, 16);
    EXPECT_EQ(1, allocator.GetFrameAllocationCount(1));
    allocator.Deallocate(frame0);
    EXPECT_EQ(0, allocator.GetFrameAllocationCount(0));

    ConsoleCapture log;
    allocator.FrameMaintenance(true);
    const std::string output = log.Take();
    EXPECT_NE(std::string::npos,
        output.find("There are remaining Allocations on the JobTempAlloc. This is a leak, and will impact "
                    "performance"));
    EXPECT_EQ(2, allocator.GetFrameIndex());
    allocator.Deallocate(frame1);
    ConsoleCapture quiet;
    allocator.FrameMaintenance(true);
    EXPECT_EQ("", quiet.Take());
}

// Two threads alive at once hold lanes of their own, so they never carve one block; what each carved
// is still freed by another thread.
TEST(ThreadsafeLinearAllocator, ThreadsCarveBlocksOfTheirOwnAndFreeIntoEachOthers)
{
    ThreadsafeLinearAllocator allocator(kBlockSize, 8, "lanes");
    void* carved[2] = {};
    int blocks[2] = { -1, -1 };
    std::atomic<int> carvedCount(0);
    std::vector<std::thread> carvers;
    for (int t = 0; t < 2; ++t)
        carvers.emplace_back(
            [&, t]
            {
                carved[t] = allocator.Allocate(100, 16);
                blocks[t] = allocator.GetCurrentBlockIndex();
                // Both hold their lanes until both have carved.
                carvedCount.fetch_add(1);
                while (carvedCount.load() < 2)
                    std::this_thread::yield();
            });
    for (std::thread& carver : carvers)
        carver.join();
    ASSERT_NE(nullptr, carved[0]);
    ASSERT_NE(nullptr, carved[1]);
    EXPECT_GE(blocks[0], 0);
    EXPECT_GE(blocks[1], 0);
    EXPECT_NE(blocks[0], blocks[1]);
    EXPECT_GE(allocator.GetBlockCount(), 2);

    for (void* block : carved)
        allocator.Deallocate(block);
    EXPECT_EQ(0u, allocator.GetNumberOfAllocations());
    EXPECT_EQ(0u, allocator.GetAllocatedMemorySize());
}

// A lane changing blocks takes back a block it emptied itself before one another lane emptied, even
// one of a lower index: its own bytes are still in its core's cache. Its own full block, emptied,
// is as good as any. Only a lane with none of its own takes another lane's (here one whose thread
// has ended), and still before a new block is made.
TEST(ThreadsafeLinearAllocator, ALaneTakesBackTheBlocksItEmptiedBeforeAnotherLanes)
{
    ThreadsafeLinearAllocator allocator(kBlockSize, 8, "affinity");
    const size_t size = 3000; // one per block
    Steps steps;
    void* mainFirst = allocator.Allocate(size, 16); // block 0, made for the building thread
    void* other[3] = {};
    int otherBlock = -1;
    std::thread helper(
        [&]
        {
            other[0] = allocator.Allocate(size, 16); // block 1
            other[1] = allocator.Allocate(size, 16); // block 2
            steps.Reach(1);
            steps.WaitFor(2);
            allocator.Deallocate(other[0]); // block 1 emptied, in the helper's lane
            steps.Reach(3);
            steps.WaitFor(4);
            other[2] = allocator.Allocate(size, 16);
            otherBlock = allocator.GetCurrentBlockIndex();
            allocator.Deallocate(other[1]); // block 2 emptied; the helper's lane carves block 1
        });
    steps.WaitFor(1);
    void* mainSecond = allocator.Allocate(size, 16); // no block is free: block 3
    EXPECT_EQ(3, allocator.GetCurrentBlockIndex());
    steps.Reach(2);
    steps.WaitFor(3);
    allocator.Deallocate(mainSecond); // block 3, current and now empty
    void* mainThird = allocator.Allocate(size, 16); // block 3 is full, but emptied: taken again, reset
    EXPECT_EQ(mainSecond, mainThird);
    EXPECT_EQ(3, allocator.GetCurrentBlockIndex());
    steps.Reach(4);
    helper.join();
    EXPECT_EQ(other[0], other[2]) << "the helper takes back its block 1";
    EXPECT_EQ(1, otherBlock);

    void* mainFourth = allocator.Allocate(size, 16); // none of its own: the helper's block 2
    EXPECT_EQ(other[1], mainFourth);
    EXPECT_EQ(4, allocator.GetBlockCount());

    for (void* block : { mainFirst, mainThird, mainFourth, other[2] })
        allocator.Deallocate(block);
    EXPECT_EQ(0u, allocator.GetNumberOfAllocations());
}

// Blocks that move between lanes are fetched line by line from the core that last wrote them, so a
// lane takes another's emptied block only when that lane has one to spare, or when no block can be
// made; a lane whose thread has ended spares all of them (the test above).
TEST(ThreadsafeLinearAllocator, AWorkingLaneKeepsItsLastEmptiedBlockWhileBlocksCanStillBeMade)
{
    ThreadsafeLinearAllocator allocator(kBlockSize, 6, "spare");
    const size_t size = 3000; // one per block
    Steps steps;
    void* mainBlocks[5] = {};
    mainBlocks[0] = allocator.Allocate(size, 16); // block 0
    void* helperBlocks[3] = {};
    std::thread helper(
        [&]
        {
            for (void*& block : helperBlocks)
                block = allocator.Allocate(size, 16); // blocks 1, 2 and 3
            allocator.Deallocate(helperBlocks[0]);
            allocator.Deallocate(helperBlocks[1]); // blocks 1 and 2 emptied in the helper's lane
            steps.Reach(1);
            steps.WaitFor(2);
            allocator.Deallocate(helperBlocks[2]);
        });
    steps.WaitFor(1);
    mainBlocks[1] = allocator.Allocate(size, 16);
    EXPECT_EQ(helperBlocks[0], mainBlocks[1]) << "the helper has two emptied blocks and spares one";
    mainBlocks[2] = allocator.Allocate(size, 16);
    EXPECT_EQ(4, allocator.GetCurrentBlockIndex()) << "its last one stays: a new block is made";
    mainBlocks[3] = allocator.Allocate(size, 16);
    EXPECT_EQ(5, allocator.GetCurrentBlockIndex());
    EXPECT_EQ(6, allocator.GetBlockCount());
    mainBlocks[4] = allocator.Allocate(size, 16);
    EXPECT_EQ(helperBlocks[1], mainBlocks[4]) << "no block can be made: the helper's last one is taken";
    EXPECT_EQ(0, allocator.GetOverflowCount());
    steps.Reach(2);
    helper.join();

    for (void* block : mainBlocks)
        allocator.Deallocate(block);
    EXPECT_EQ(0u, allocator.GetNumberOfAllocations());
}

// Each thread counts its frame tags apart from the others; the counts read are their sums, also for
// blocks another thread frees, and the clearing of a frame's count reaches every thread's share.
TEST(ThreadsafeLinearAllocator, FrameCountsSumEveryThreadsAllocationsAndFrees)
{
    const int kThreads = 12; // more threads than the allocator has counting stripes
    const int kPerThread = 5;
    ThreadsafeLinearAllocator allocator(64 * 1024, 4, "frames");
    std::vector<void*> blocks(kThreads * kPerThread);
    auto allocateOnThreads = [&](int first, int count)
    {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back(
                [&, t]
                {
                    for (int i = first; i < first + count; ++i)
                        blocks[t * kPerThread + i] = allocator.Allocate(24, 16);
                });
        for (std::thread& thread : threads)
            thread.join();
    };
    allocateOnThreads(0, 3);
    allocator.FrameMaintenance(false);
    allocateOnThreads(3, 2);
    EXPECT_EQ(kThreads * 3, allocator.GetFrameAllocationCount(0));
    EXPECT_EQ(kThreads * 2, allocator.GetFrameAllocationCount(1));

    // Every thread frees a block of frame 0 that another thread allocated.
    std::vector<std::thread> freers;
    for (int t = 0; t < kThreads; ++t)
        freers.emplace_back([&, t] { allocator.Deallocate(blocks[((t + 1) % kThreads) * kPerThread]); });
    for (std::thread& thread : freers)
        thread.join();
    EXPECT_EQ(kThreads * 2, allocator.GetFrameAllocationCount(0));
    EXPECT_EQ(kThreads * 2, allocator.GetFrameAllocationCount(1));

    // Leaving frame 1 clears the count of the frame before it, 0, in every thread's share.
    allocator.FrameMaintenance(false);
    EXPECT_EQ(0, allocator.GetFrameAllocationCount(0));
    EXPECT_EQ(kThreads * 2, allocator.GetFrameAllocationCount(1));
    for (int t = 0; t < kThreads; ++t)
        for (int i = 1; i < kPerThread; ++i)
            allocator.Deallocate(blocks[t * kPerThread + i]);
    EXPECT_EQ(0, allocator.GetFrameAllocationCount(1));
    EXPECT_EQ(0u, allocator.GetNumberOfAllocations());
}

// Several threads allocate and free at once in small blocks, so the current block changes all the
// time; every allocation is filled with a pattern of its own and checked before it is freed. Two
// allocations handed the same bytes would corrupt each other's pattern. With more threads than
// lanes, threads sharing a lane replace its block at once; past 64 blocks, blocks are searched
// under the lock instead of being taken back by their lanes.
TEST(ThreadsafeLinearAllocator, ConcurrentAllocationsNeverOverlapWhileBlocksAreSwitchedAndReset)
{
    struct Case
    {
        int threads;
        int maxBlocks;
    };
    const Case cases[] = { { 6, 6 }, { 12, 12 }, { 6, 80 } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.threads << " threads, " << c.maxBlocks << " blocks");
        ExpectConcurrentAllocationsKeepApart(c.threads, c.maxBlocks);
    }
}
