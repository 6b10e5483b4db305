#include "Runtime/Core/Allocator/DynamicHeapAllocatorImpl.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Core/Allocator/FillPattern.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr size_t KiB = 1024;
constexpr size_t MiB = 1024 * 1024;

// System memory with a script: records every request, refuses what the test says, and checks that
// every block comes back once with the size it was asked for.
struct ScriptedLowLevelAllocator
{
    static std::mutex s_Mutex;
    static std::function<bool(size_t)> s_Refuse;
    static std::vector<size_t> s_Requests;
    static std::map<void*, size_t> s_Live;

    static void Reset()
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        s_Refuse = nullptr;
        s_Requests.clear();
        s_Live.clear();
    }

    static void* Malloc(size_t size)
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        s_Requests.push_back(size);
        if (s_Refuse && s_Refuse(size))
            return nullptr;
        void* memory = nullptr;
        if (posix_memalign(&memory, 16, size) != 0)
            return nullptr;
        s_Live[memory] = size;
        return memory;
    }

    static void* Realloc(void*, size_t, size_t)
    {
        ADD_FAILURE() << "the heap never reallocates system memory";
        return nullptr;
    }

    static void Free(void* pointer, size_t size)
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        auto found = s_Live.find(pointer);
        if (found == s_Live.end())
        {
            ADD_FAILURE() << "freed memory that was never handed out";
            return;
        }
        EXPECT_EQ(found->second, size);
        s_Live.erase(found);
        free(pointer);
    }

    static size_t LiveBlocks()
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        return s_Live.size();
    }

    // The system block of exactly `size` bytes that holds the pointer, or null.
    static const char* BlockHolding(const void* pointer, size_t size)
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        for (const auto& entry : s_Live)
        {
            const char* start = static_cast<const char*>(entry.first);
            if (entry.second == size && pointer >= start && pointer < start + size)
                return start;
        }
        return nullptr;
    }
};

std::mutex ScriptedLowLevelAllocator::s_Mutex;
std::function<bool(size_t)> ScriptedLowLevelAllocator::s_Refuse;
std::vector<size_t> ScriptedLowLevelAllocator::s_Requests;
std::map<void*, size_t> ScriptedLowLevelAllocator::s_Live;

typedef DynamicHeapAllocator<ScriptedLowLevelAllocator> Heap;
typedef ScriptedLowLevelAllocator System;

bool IsAligned(const void* pointer, size_t alignment)
{
    return reinterpret_cast<uintptr_t>(pointer) % alignment == 0;
}

class DynamicHeapAllocatorTest : public testing::Test
{
protected:
    void SetUp() override { System::Reset(); }
    void TearDown() override
    {
        EXPECT_EQ(System::LiveBlocks(), 0u) << "system memory left behind";
        System::Reset();
    }
};

// A request is rounded to its alignment, then, above 32 bytes, to the step of its size class (a
// thirty-second of its highest power of two). Power-of-two alignments and steps round with a mask,
// the others with a division: both must give the same multiples.
TEST(DynamicHeapRoundRequestSize, RoundsToTheAlignmentThenToTheSizeClassStep)
{
    struct Case
    {
        size_t size, alignment, rounded;
    };
    const Case cases[] = {
        { 1, 16, 16 },
        { 32, 1, 32 },
        { 33, 1, 33 },
        { 100, 16, 112 },
        { 1000, 1, 1008 },
        { 1024, 8, 1024 },
        { 1025, 8, 1056 },
        { 40, 24, 48 },
        { 70, 48, 96 },
        { 1000, 24, 1008 },
        { 65537, 4096, 69632 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.rounded, DynamicHeap::RoundRequestSize(c.size, c.alignment)) << c.size << " " << c.alignment;
        // What rounds past the size limit gives 0: 4 GiB in a 64-bit address space, its end in a 32-bit one.
#if SIZE_MAX > UINT32_MAX
    EXPECT_EQ(0u, DynamicHeap::RoundRequestSize(size_t(1) << 32, 16));
    EXPECT_EQ(0u, DynamicHeap::RoundRequestSize((size_t(1) << 32) - 1, 16));
#else
    EXPECT_EQ(0u, DynamicHeap::RoundRequestSize(SIZE_MAX, 16));
#endif
}

TEST_F(DynamicHeapAllocatorTest, RequestsOfAQuarterPoolOrMoreGetABlockOfTheirOwn)
{
    struct Case
    {
        size_t size;
        bool fromPool;
    };
    const Case cases[] = { { 16, true }, { 200 * KiB, true }, { 256 * KiB - 1, true }, { 256 * KiB, false },
        { 300 * KiB, false }, { 3 * MiB, false } };
    for (const Case& c : cases)
    {
        Heap heap(MiB, 0, true, nullptr, "TestHeap");
        void* block = heap.Allocate(c.size, 16);
        ASSERT_NE(block, nullptr) << c.size;
        EXPECT_TRUE(IsAligned(block, 16));
        EXPECT_EQ(heap.GetReservedMemorySize(), c.fromPool ? MiB : c.size) << c.size;
        EXPECT_EQ(System::BlockHolding(block, MiB) != nullptr, c.fromPool) << c.size;
        EXPECT_TRUE(heap.Contains(block));
        EXPECT_GE(heap.GetPtrSize(block), c.size);
        if (!c.fromPool)
        {
            EXPECT_EQ(heap.GetPtrSize(block), c.size);
        }
        EXPECT_EQ(heap.GetAllocatedMemorySize(), heap.GetPtrSize(block));
        EXPECT_EQ(heap.GetNumberOfAllocations(), 1u);
        Fill(block, c.size, 1);
        EXPECT_TRUE(Holds(block, c.size, 1));

        heap.Deallocate(block);
        EXPECT_EQ(heap.GetReservedMemorySize(), 0u);
        EXPECT_EQ(heap.GetAllocatedMemorySize(), 0u);
        EXPECT_EQ(heap.GetBookKeepingMemorySize(), 0u);
        EXPECT_EQ(heap.GetNumberOfAllocations(), 0u);
        EXPECT_FALSE(heap.Contains(block));
    }
}

TEST_F(DynamicHeapAllocatorTest, MediumRequestsUseTheActivePoolWhenItHasRoom)
{
    Heap heap(MiB, 0, true, nullptr, "TestHeap");
    void* small = heap.Allocate(KiB, 16);
    void* medium = heap.Allocate(300 * KiB, 16);
    EXPECT_EQ(heap.GetReservedMemorySize(), MiB);
    EXPECT_NE(System::BlockHolding(medium, MiB), nullptr);

    // Does not fit in what is left of the pool: a block of its own, no second pool.
    void* tooBig = heap.Allocate(900 * KiB, 16);
    EXPECT_EQ(heap.GetReservedMemorySize(), MiB + 900 * KiB);
    EXPECT_EQ(System::BlockHolding(tooBig, MiB), nullptr);

    for (void* block : { small, medium, tooBig })
        heap.Deallocate(block);
    EXPECT_EQ(heap.GetReservedMemorySize(), 0u);
}

TEST_F(DynamicHeapAllocatorTest, PoolCandidatesHalveWhileMoreThanTwiceTheRequest)
{
    struct Case
    {
        size_t request;
        size_t largestGranted;
        std::vector<size_t> poolAttempts;
        size_t reserved;
    };
    const Case cases[] = {
        { 100 * KiB, 256 * KiB, { MiB, 512 * KiB, 256 * KiB }, 256 * KiB },
        // 128 KiB is not more than twice the request: no pool at all, the request gets its own block.
        { 100 * KiB, 128 * KiB, { MiB, 512 * KiB, 256 * KiB }, 100 * KiB },
        { 10 * KiB, 64 * KiB, { MiB, 512 * KiB, 256 * KiB, 128 * KiB, 64 * KiB }, 64 * KiB },
    };
    for (const Case& c : cases)
    {
        System::Reset();
        System::s_Refuse = [&c](size_t size) { return size > c.largestGranted; };
        {
            Heap heap(MiB, 0, true, nullptr, "TestHeap");
            void* block = heap.Allocate(c.request, 16);
            ASSERT_NE(block, nullptr);
            ASSERT_GE(System::s_Requests.size(), c.poolAttempts.size());
            const std::vector<size_t> attempts(
                System::s_Requests.begin(), System::s_Requests.begin() + c.poolAttempts.size());
            EXPECT_EQ(attempts, c.poolAttempts) << c.request << " " << c.largestGranted;
            EXPECT_EQ(heap.GetReservedMemorySize(), c.reserved);
            EXPECT_EQ(heap.CheckHeap(), 0);
            heap.Deallocate(block);
        }
        EXPECT_EQ(System::LiveBlocks(), 0u);
    }
}

TEST_F(DynamicHeapAllocatorTest, RefusedLargeBlockIsProbedFourTimesThenReportedOutOfMemory)
{
    System::s_Refuse = [](size_t) { return true; };
    Heap heap(MiB, 0, true, nullptr, "TestHeap");

    ConsoleCapture console;
    const auto start = std::chrono::steady_clock::now();
    void* block = heap.Allocate(300 * KiB, 16);
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::string output = console.Take();

    EXPECT_EQ(block, nullptr);
    std::string expected;
    for (int probe = 1; probe <= 4; ++probe)
        expected += "DynamicHeapAllocator allocation probe " + std::to_string(probe)
            + " failed - Could not get memory for large allocation 307200.\n";
    expected += "DynamicHeapAllocator out of memory - Could not get memory for large allocation 307200!\n";
    EXPECT_EQ(output, expected);
    EXPECT_EQ(System::s_Requests.size(), 5u);
    // Sleeps of 0.05 + 0.1 + 0.15 + 0.2 s between the attempts.
    EXPECT_GE(waited, 0.5);
    EXPECT_EQ(heap.GetReservedMemorySize(), 0u);
    EXPECT_EQ(heap.GetNumberOfAllocations(), 0u);
}

// Sizes past 4 GiB exist in a 64-bit address space only.
#if SIZE_MAX > UINT32_MAX
TEST_F(DynamicHeapAllocatorTest, SizesThatRoundPastFourGiBAreRefusedWithAnError)
{
    Heap heap(MiB, 0, true, nullptr, "TestHeap");
    // 2^32 - 1 rounds up to 2^32 at any alignment of 2 or more.
    for (size_t size : { (size_t(1) << 32) - 1, size_t(1) << 32, size_t(1) << 40, ~size_t(0) })
    {
        ConsoleCapture console;
        EXPECT_EQ(heap.Allocate(size, 16), nullptr);
        EXPECT_NE(console.Take().find("Size overflow in allocator."), std::string::npos) << size;
    }
    EXPECT_TRUE(System::s_Requests.empty());
}
#endif

TEST_F(DynamicHeapAllocatorTest, PoolIsReleasedWhenItsLastBlockIsFreed)
{
    Heap heap(MiB, 0, true, nullptr, "TestHeap");
    void* first = heap.Allocate(100, 16);
    void* second = heap.Allocate(200, 16);
    EXPECT_EQ(heap.GetReservedMemorySize(), MiB);

    heap.Deallocate(first);
    EXPECT_EQ(heap.GetReservedMemorySize(), MiB);
    EXPECT_TRUE(heap.Contains(first)) << "the pool is still there";

    heap.Deallocate(second);
    EXPECT_EQ(heap.GetReservedMemorySize(), 0u);
    EXPECT_EQ(System::LiveBlocks(), 0u);
    EXPECT_FALSE(heap.Contains(second));
}

// A second free of a pool block is reported and changes nothing: the block is not counted again, so
// the pool keeps its other live blocks instead of going back to the system under them. The freed
// block may have merged with a free neighbour in between; its header still says it is free.
TEST_F(DynamicHeapAllocatorTest, DoubleFreeIsReportedAndLeavesThePoolAndItsLiveBlocksAlone)
{
    constexpr size_t kBlocks = 4;
    constexpr size_t kBlockSize = 256;
    struct Case
    {
        const char* name;
        std::vector<size_t> freedFirst; // blocks freed once, in this order
        size_t freedTwice;
    };
    const Case cases[] = {
        { "alone", { 1 }, 1 },
        { "merged into the free block before it", { 0, 1 }, 1 },
        { "merged with the free block after it", { 2, 1 }, 1 },
        { "the only block but one", { 0, 1, 2 }, 2 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Heap heap(MiB, 0, true, nullptr, "TestHeap");
        void* blocks[kBlocks];
        bool live[kBlocks];
        for (size_t i = 0; i < kBlocks; ++i)
        {
            blocks[i] = heap.Allocate(kBlockSize, 16);
            ASSERT_NE(blocks[i], nullptr);
            Fill(blocks[i], kBlockSize, uint8_t(i));
            live[i] = true;
        }
        for (size_t index : c.freedFirst)
        {
            heap.Deallocate(blocks[index]);
            live[index] = false;
        }
        const size_t allocations = heap.GetNumberOfAllocations();
        const size_t allocatedBytes = heap.GetAllocatedMemorySize();

        ConsoleCapture log;
        EXPECT_TRUE(heap.TryDeallocate(blocks[c.freedTwice])) << "the block is still this heap's to refuse";
        const std::string output = log.Take();
        EXPECT_NE(output.find("was already freed"), std::string::npos) << output;

        EXPECT_EQ(heap.GetReservedMemorySize(), MiB) << "the pool went back to the system";
        EXPECT_EQ(heap.GetNumberOfAllocations(), allocations);
        EXPECT_EQ(heap.GetAllocatedMemorySize(), allocatedBytes);
        EXPECT_EQ(heap.CheckHeap(), 0);
        for (size_t i = 0; i < kBlocks; ++i)
        {
            if (!live[i])
                continue;
            EXPECT_TRUE(heap.Contains(blocks[i])) << i;
            EXPECT_TRUE(Holds(blocks[i], kBlockSize, uint8_t(i))) << i;
            heap.Deallocate(blocks[i]);
        }
        EXPECT_EQ(heap.GetReservedMemorySize(), 0u) << "the last live block releases the pool";
    }
}

TEST_F(DynamicHeapAllocatorTest, FullPoolsAddNewOnesAndAPoolThatServesMovesToTheFront)
{
    // The word alignment every block has needs no slack, so a freed block serves the next request
    // of its size.
    const int alignment = static_cast<int>(tlsf_align_size());
    const size_t poolSize = 64 * KiB;
    Heap heap(poolSize, 0, true, nullptr, "TestHeap");
    std::vector<void*> first, second;
    const char* firstPool = nullptr;

    // Fill one pool, then a second.
    for (;;)
    {
        void* block = heap.Allocate(4 * KiB, alignment);
        ASSERT_NE(block, nullptr);
        if (firstPool == nullptr)
            firstPool = System::BlockHolding(block, poolSize);
        (System::BlockHolding(block, poolSize) == firstPool ? first : second).push_back(block);
        if (second.size() == first.size())
            break;
    }
    EXPECT_EQ(heap.GetReservedMemorySize(), 2 * poolSize);

    // The second pool is active and full; the first serves and becomes active.
    heap.Deallocate(first[0]);
    heap.Deallocate(first[1]);
    void* x = heap.Allocate(4 * KiB, alignment);
    EXPECT_EQ(System::BlockHolding(x, poolSize), firstPool);
    heap.Deallocate(second.back());
    second.pop_back();
    void* y = heap.Allocate(4 * KiB, alignment);
    EXPECT_EQ(System::BlockHolding(y, poolSize), firstPool) << "the first pool is tried first now";
    first[0] = x;
    first[1] = y;
    EXPECT_EQ(heap.GetReservedMemorySize(), 2 * poolSize);
    EXPECT_EQ(heap.CheckHeap(), 0);

    for (void* block : second)
        heap.Deallocate(block);
    EXPECT_EQ(heap.GetReservedMemorySize(), poolSize);
    for (void* block : first)
        heap.Deallocate(block);
    EXPECT_EQ(heap.GetReservedMemorySize(), 0u);
}

TEST_F(DynamicHeapAllocatorTest, SplitSizeKeepsSmallRequestsInPoolsOfTheirOwn)
{
    Heap heap(MiB, 1024, true, nullptr, "TestHeap");
    void* small = heap.Allocate(100, 16);
    void* large = heap.Allocate(2000, 16);
    EXPECT_EQ(heap.GetReservedMemorySize(), 2 * MiB);
    EXPECT_NE(System::BlockHolding(small, MiB), System::BlockHolding(large, MiB));
    void* anotherSmall = heap.Allocate(500, 16);
    EXPECT_EQ(System::BlockHolding(anotherSmall, MiB), System::BlockHolding(small, MiB));
    EXPECT_EQ(heap.CheckHeap(), 0);
    for (void* block : { small, large, anotherSmall })
        heap.Deallocate(block);
    EXPECT_EQ(heap.GetReservedMemorySize(), 0u);
}

TEST_F(DynamicHeapAllocatorTest, ContainsAnyAddressInAPoolAndOnlyTheUserPointerOfALargeBlock)
{
    Heap heap(MiB, 0, true, nullptr, "TestHeap");
    char* pooled = static_cast<char*>(heap.Allocate(64, 16));
    // At least the pool size: never from a pool, even one with room.
    char* large = static_cast<char*>(heap.Allocate(2 * MiB, 16));
    const char* pool = System::BlockHolding(pooled, MiB);
    ASSERT_NE(pool, nullptr);
    int local = 0;

    struct Case
    {
        const void* pointer;
        bool contained;
    };
    const Case cases[]
        = { { pooled, true }, { pooled + 10, true }, { pool, true }, { pool + MiB - 1, true }, { pool + MiB, false },
              { large, true }, { large + 1, false }, { large - 8, false }, { &local, false }, { nullptr, false } };
    for (const Case& c : cases)
        EXPECT_EQ(heap.Contains(c.pointer), c.contained) << c.pointer;

    EXPECT_EQ(heap.GetPtrSize(large), 2 * MiB);
    EXPECT_EQ(heap.GetPtrSize(&local), 0u);
    EXPECT_FALSE(heap.TryDeallocate(&local));
    EXPECT_TRUE(heap.TryDeallocate(nullptr));
    EXPECT_TRUE(heap.TryDeallocate(pooled));
    EXPECT_TRUE(heap.TryDeallocate(large));
    EXPECT_EQ(heap.GetNumberOfAllocations(), 0u);
}

TEST_F(DynamicHeapAllocatorTest, BlocksHaveTheRequestedAlignment)
{
    Heap heap(MiB, 0, true, nullptr, "TestHeap");
    std::vector<void*> blocks;
    for (int alignment : { 1, 4, 8, 16, 32, 64, 256, 4096 })
    {
        for (size_t size : { size_t(1), size_t(40), size_t(5000), 300 * KiB })
        {
            void* block = heap.Allocate(size, alignment);
            ASSERT_NE(block, nullptr);
            EXPECT_TRUE(IsAligned(block, size_t(alignment))) << alignment << " " << size;
            EXPECT_GE(heap.GetPtrSize(block), size);
            Fill(block, size, uint8_t(alignment));
            blocks.push_back(block);
        }
    }
    EXPECT_EQ(heap.CheckHeap(), 0);
    for (void* block : blocks)
        heap.Deallocate(block);
    EXPECT_EQ(heap.GetReservedMemorySize(), 0u);
}

// The heap carves and frees pool blocks with TLSF's paths inlined into its own, its request already
// worked out: its pool must come out block for block as TLSF's interface leaves a pool of the same
// size and address alignment given the same rounded requests, and its counts must be those blocks'.
TEST_F(DynamicHeapAllocatorTest, PoolBlocksLieWhereTheTlsfInterfacePutsThem)
{
    Heap heap(MiB, 0, true, nullptr, "TestHeap");
    // Keeps the pool alive throughout: a pool whose last block is freed goes back at once.
    void* anchor = heap.Allocate(64, 16);
    const char* pool = System::BlockHolding(anchor, MiB);
    ASSERT_NE(pool, nullptr);

    // The reference pool starts at the same address modulo the largest alignment asked for.
    const size_t kLargestAlignment = 4096;
    std::vector<char> referenceMemory(MiB + kLargestAlignment);
    char* reference = referenceMemory.data()
        + ((reinterpret_cast<uintptr_t>(pool) - reinterpret_cast<uintptr_t>(referenceMemory.data()))
            & (kLargestAlignment - 1));
    tlsf_t tlsf = tlsf_create(reference, MiB);
    ASSERT_NE(tlsf, nullptr);
    void* referenceAnchor = tlsf_memalign(tlsf, 16, DynamicHeap::RoundRequestSize(64, 16));
    ASSERT_EQ(static_cast<char*>(anchor) - pool, static_cast<char*>(referenceAnchor) - reference);

    struct Slot
    {
        void* block = nullptr;
        void* referenceBlock = nullptr;
    };
    Slot slots[64];
    size_t expectedBytes = tlsf_block_size(referenceAnchor);
    std::mt19937 random(7);
    const int alignments[] = { 0, 1, 4, 8, 16, 16, 16, 32, 64, 256, 4096 };
    for (int step = 0; step < 20000; ++step)
    {
        Slot& slot = slots[random() % 64];
        if (slot.block != nullptr)
        {
            expectedBytes -= tlsf_block_size(slot.referenceBlock);
            heap.Deallocate(slot.block);
            tlsf_free(tlsf, slot.referenceBlock);
            slot = Slot();
        }
        else
        {
            const size_t size = 1 + random() % (random() % 4 == 0 ? 4 * KiB : 256);
            const int alignment = alignments[random() % (sizeof(alignments) / sizeof(alignments[0]))];
            const size_t align = alignment > 0 ? size_t(alignment) : 1;
            slot.block = heap.Allocate(size, alignment);
            slot.referenceBlock = tlsf_memalign(tlsf, align, DynamicHeap::RoundRequestSize(size, align));
            ASSERT_NE(slot.referenceBlock, nullptr);
            ASSERT_EQ(static_cast<char*>(slot.block) - pool, static_cast<char*>(slot.referenceBlock) - reference)
                << "step " << step << ": " << size << " bytes aligned to " << alignment;
            ASSERT_EQ(heap.GetPtrSize(slot.block), tlsf_block_size(slot.referenceBlock));
            expectedBytes += tlsf_block_size(slot.referenceBlock);
        }
        ASSERT_EQ(heap.GetAllocatedMemorySize(), expectedBytes) << "step " << step;
    }
    EXPECT_EQ(heap.GetReservedMemorySize(), MiB);
    EXPECT_EQ(heap.CheckHeap(), 0);
    EXPECT_EQ(tlsf_check_heap(tlsf), 0);

    for (Slot& slot : slots)
    {
        if (slot.block != nullptr)
            heap.Deallocate(slot.block);
    }
    heap.Deallocate(anchor);
    EXPECT_EQ(heap.GetReservedMemorySize(), 0u);
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 0u);
}

TEST_F(DynamicHeapAllocatorTest, LargeBlockCarriesPaddingAndHeaderInFrontOfTheUserPointer)
{
    Heap heap(MiB, 0, true, nullptr, "TestHeap");
    const size_t size = 2 * MiB + 3;
    for (size_t alignment : { 8, 16, 64, 4096 })
    {
        char* user = static_cast<char*>(heap.Allocate(size, int(alignment)));
        ASSERT_NE(user, nullptr);
        // Raw block: room for the largest padding and the header word.
        const char* raw = System::BlockHolding(user, size + alignment + sizeof(size_t) - 1);
        ASSERT_NE(raw, nullptr) << alignment;
        const size_t padding = size_t(user - raw) - sizeof(size_t);
        EXPECT_LT(padding, alignment);

        size_t header;
        memcpy(&header, user - sizeof(size_t), sizeof(header));
        EXPECT_EQ(header, size << 1 | (padding > 0 ? 1 : 0)) << alignment;
        if (padding > 0)
        {
            uint32_t storedPadding;
            memcpy(&storedPadding, user - sizeof(size_t) - sizeof(uint32_t), sizeof(storedPadding));
            EXPECT_EQ(storedPadding, padding) << alignment;
            for (size_t i = 0; i + sizeof(uint32_t) < padding; ++i)
                EXPECT_EQ(uint8_t(raw[i]), 0xAA) << alignment << " " << i;
        }
        EXPECT_EQ(heap.GetBookKeepingMemorySize(), alignment + sizeof(size_t) - 1);
        heap.Deallocate(user);
        EXPECT_EQ(heap.GetBookKeepingMemorySize(), 0u);
    }
}

TEST_F(DynamicHeapAllocatorTest, ReallocateKeepsContentsWhereverTheBlockGoes)
{
    struct Case
    {
        const char* name;
        size_t from;
        size_t to;
        int alignment;
        size_t reservedAfter;
    };
    const Case cases[] = {
        { "grow in pool", 100, 5000, 16, MiB },
        { "shrink in pool", 5000, 100, 16, MiB },
        { "stricter alignment in pool", 100, 100, 4096, MiB },
        { "grow in pool past a quarter of the pool", 100, 400 * KiB, 16, MiB },
        { "pool to large block, empty pool released", 100, 2 * MiB, 16, 2 * MiB },
        { "large block to pool", 2 * MiB, 100, 16, MiB },
        { "large block grows", 2 * MiB, 3 * MiB, 16, 3 * MiB },
        { "large block to stricter alignment", 2 * MiB, 2 * MiB, 4096, 2 * MiB },
    };
    for (const Case& c : cases)
    {
        Heap heap(MiB, 0, true, nullptr, "TestHeap");
        void* block = heap.Allocate(c.from, 16);
        Fill(block, c.from, 7);

        void* moved = heap.Reallocate(block, c.to, c.alignment);
        ASSERT_NE(moved, nullptr) << c.name;
        EXPECT_TRUE(IsAligned(moved, size_t(c.alignment))) << c.name;
        EXPECT_TRUE(Holds(moved, std::min(c.from, c.to), 7)) << c.name;
        EXPECT_GE(heap.GetPtrSize(moved), c.to) << c.name;
        EXPECT_EQ(heap.GetReservedMemorySize(), c.reservedAfter) << c.name;
        EXPECT_EQ(heap.GetAllocatedMemorySize(), heap.GetPtrSize(moved)) << c.name;
        EXPECT_EQ(heap.GetNumberOfAllocations(), 1u) << c.name;
        EXPECT_EQ(heap.CheckHeap(), 0) << c.name;
        heap.Deallocate(moved);
        EXPECT_EQ(heap.GetAllocatedMemorySize(), 0u) << c.name;
    }
}

TEST_F(DynamicHeapAllocatorTest, ReallocateToAStricterAlignmentMovesEvenWhenItCouldGrowInPlace)
{
    Heap heap(MiB, 0, true, nullptr, "TestHeap");
    std::vector<void*> spacers;
    void* block = heap.Allocate(64, 16);
    while (IsAligned(block, 256))
    {
        spacers.push_back(block);
        block = heap.Allocate(64, 16);
    }
    Fill(block, 64, 3);
    // Everything behind the last block is free, so growing in place would be possible.
    void* moved = heap.Reallocate(block, 128, 256);
    EXPECT_NE(moved, block);
    EXPECT_TRUE(IsAligned(moved, 256));
    EXPECT_TRUE(Holds(moved, 64, 3));

    void* grown = heap.Reallocate(moved, 512, 256);
    EXPECT_EQ(grown, moved) << "aligned already and room behind it";
    for (void* spacer : spacers)
        heap.Deallocate(spacer);
    heap.Deallocate(grown);
}

TEST_F(DynamicHeapAllocatorTest, ReallocateEdgeCases)
{
    Heap heap(MiB, 0, true, nullptr, "TestHeap");
    void* block = heap.Reallocate(nullptr, 100, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(heap.GetNumberOfAllocations(), 1u);
    EXPECT_EQ(heap.Reallocate(block, 0, 16), nullptr);
    EXPECT_EQ(heap.GetNumberOfAllocations(), 0u);
    EXPECT_EQ(heap.GetReservedMemorySize(), 0u);

    // A pointer that is not ours is left alone.
    char foreign[64] = {};
    EXPECT_EQ(heap.Reallocate(foreign, 100, 16), nullptr);
    EXPECT_EQ(heap.GetNumberOfAllocations(), 0u);
}

TEST_F(DynamicHeapAllocatorTest, FailedReallocateKeepsTheOldBlock)
{
    Heap heap(MiB, 0, true, nullptr, "TestHeap");
    void* pooled = heap.Allocate(100, 16);
    void* large = heap.Allocate(2 * MiB, 16);
    Fill(pooled, 100, 5);
    Fill(large, 2 * MiB, 6);
    const size_t allocated = heap.GetAllocatedMemorySize();
    System::s_Refuse = [](size_t size) { return size > 3 * MiB; };

    ConsoleCapture console;
    EXPECT_EQ(heap.Reallocate(pooled, 4 * MiB, 16), nullptr);
    EXPECT_EQ(heap.Reallocate(large, 4 * MiB, 16), nullptr);
    EXPECT_NE(console.Take().find("DynamicHeapAllocator out of memory"), std::string::npos);

    EXPECT_TRUE(Holds(pooled, 100, 5));
    EXPECT_TRUE(Holds(large, 2 * MiB, 6));
    EXPECT_EQ(heap.GetAllocatedMemorySize(), allocated);
    EXPECT_EQ(heap.GetNumberOfAllocations(), 2u);
    heap.Deallocate(pooled);
    heap.Deallocate(large);
}

TEST_F(DynamicHeapAllocatorTest, CheckHeapCountsAnOverrunIntoTheNextBlock)
{
    Heap heap(MiB, 0, true, nullptr, "TestHeap");
    char* block = static_cast<char*>(heap.Allocate(64, 16));
    ASSERT_EQ(heap.CheckHeap(), 0);
    EXPECT_TRUE(heap.CheckIntegrity());

    // The word just past the block is the header of the free space behind it.
    const size_t size = heap.GetPtrSize(block);
    block[size] ^= 1;
    EXPECT_GT(heap.CheckHeap(), 0);
    EXPECT_FALSE(heap.CheckIntegrity());
    block[size] ^= 1;
    EXPECT_EQ(heap.CheckHeap(), 0);
    heap.Deallocate(block);
}

TEST_F(DynamicHeapAllocatorTest, DestructorReturnsAllSystemMemory)
{
    {
        Heap heap(64 * KiB, 1024, true, nullptr, "TestHeap");
        for (size_t size : { size_t(10), size_t(2000), size_t(12000), size_t(12000), 100 * KiB })
            ASSERT_NE(heap.Allocate(size, 16), nullptr);
        EXPECT_GT(System::LiveBlocks(), 4u);
    }
    EXPECT_EQ(System::LiveBlocks(), 0u);
}

// --- Random batches ---------------------------------------------------------------------------

struct LiveBlock
{
    void* pointer;
    size_t size;
    uint8_t seed;
};

// One batch of allocations, frees and reallocations against `live`; contents checked on the way.
void RunBatch(Heap& heap, std::mt19937& random, std::vector<LiveBlock>& live, int steps)
{
    const int alignments[] = { 1, 8, 16, 32, 64, 128 };
    for (int step = 0; step < steps; ++step)
    {
        const unsigned action = random() % 8;
        // Mostly small, some medium, a few past a quarter of the pool.
        const unsigned bucket = random() % 16;
        const size_t size = 1 + random() % (bucket < 12 ? 256 : bucket < 15 ? 8 * KiB : 96 * KiB);
        const int alignment = alignments[random() % 6];

        if (action < 3 || live.empty())
        {
            void* pointer = heap.Allocate(size, alignment);
            ASSERT_NE(pointer, nullptr);
            ASSERT_TRUE(IsAligned(pointer, size_t(alignment)));
            ASSERT_GE(heap.GetPtrSize(pointer), size);
            const uint8_t seed = uint8_t(random());
            Fill(pointer, size, seed);
            live.push_back({ pointer, size, seed });
        }
        else if (action < 6)
        {
            const size_t index = random() % live.size();
            ASSERT_TRUE(Holds(live[index].pointer, live[index].size, live[index].seed));
            ASSERT_TRUE(heap.TryDeallocate(live[index].pointer));
            live[index] = live.back();
            live.pop_back();
        }
        else
        {
            LiveBlock& block = live[random() % live.size()];
            void* pointer = heap.Reallocate(block.pointer, size, alignment);
            ASSERT_NE(pointer, nullptr);
            ASSERT_TRUE(IsAligned(pointer, size_t(alignment)));
            ASSERT_TRUE(Holds(pointer, std::min(size, block.size), block.seed));
            block.pointer = pointer;
            block.size = size;
            Fill(pointer, size, block.seed);
        }
    }
}

void FreeAll(Heap& heap, std::vector<LiveBlock>& live)
{
    for (const LiveBlock& block : live)
    {
        EXPECT_TRUE(Holds(block.pointer, block.size, block.seed));
        heap.Deallocate(block.pointer);
    }
    live.clear();
}

class DynamicHeapAllocatorRandomTest : public DynamicHeapAllocatorTest, public testing::WithParamInterface<bool>
{
};

TEST_P(DynamicHeapAllocatorRandomTest, BatchesKeepTheHeapSoundAndTheCountsExact)
{
    Heap heap(256 * KiB, 0, GetParam(), nullptr, "TestHeap");
    std::mt19937 random(20240611);
    std::vector<LiveBlock> live;
    for (int batch = 0; batch < 100; ++batch)
    {
        RunBatch(heap, random, live, 60);
        if (HasFatalFailure())
            return;
        ASSERT_EQ(heap.CheckHeap(), 0) << "batch " << batch;
        size_t sizes = 0;
        for (const LiveBlock& block : live)
            sizes += heap.GetPtrSize(block.pointer);
        ASSERT_EQ(heap.GetAllocatedMemorySize(), sizes) << "batch " << batch;
        ASSERT_EQ(heap.GetNumberOfAllocations(), live.size()) << "batch " << batch;
        if (batch % 25 == 24)
            FreeAll(heap, live);
    }
    FreeAll(heap, live);
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(heap.GetReservedMemorySize(), 0u);
    EXPECT_EQ(heap.GetBookKeepingMemorySize(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Locking, DynamicHeapAllocatorRandomTest, testing::Bool());

TEST_F(DynamicHeapAllocatorTest, LockedHeapSurvivesBatchesFromSeveralThreads)
{
    Heap heap(256 * KiB, 0, true, nullptr, "TestHeap");
    // Blocks handed between threads so that some are freed by a thread that did not allocate them.
    std::mutex handOffMutex;
    std::vector<LiveBlock> handOff;
    std::vector<int> failures(4, 0);

    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                std::mt19937 random(1000 + t);
                std::vector<LiveBlock> live;
                for (int batch = 0; batch < 40; ++batch)
                {
                    RunBatch(heap, random, live, 50);
                    if (!live.empty())
                    {
                        std::lock_guard<std::mutex> lock(handOffMutex);
                        handOff.push_back(live.back());
                        live.pop_back();
                        if (handOff.size() > 2)
                        {
                            live.push_back(handOff.front());
                            handOff.erase(handOff.begin());
                        }
                    }
                    failures[t] += heap.CheckHeap();
                }
                FreeAll(heap, live);
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    FreeAll(heap, handOff);

    EXPECT_EQ(failures, std::vector<int>(4, 0));
    EXPECT_EQ(heap.CheckHeap(), 0);
    EXPECT_EQ(heap.GetNumberOfAllocations(), 0u);
    EXPECT_EQ(heap.GetReservedMemorySize(), 0u);
}

// Each thread of a locked heap carves from pools of its own shard (one more thread than shards, so two
// share one): its blocks, pool and large, must be found, moved and freed by another thread, counted
// once, and every pool must go back to the system with the last of its blocks.
TEST_F(DynamicHeapAllocatorTest, LockedHeapFindsAndCountsEveryThreadsBlocksFromAnotherThread)
{
    Heap heap(256 * KiB, 0, true, nullptr, "TestHeap");
    const int kThreads = kAllocatorShardCount + 1;
    const size_t kLargeSize = 100 * KiB;
    std::vector<char*> small(kThreads), large(kThreads);
    std::atomic<int> arrived(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&heap, &small, &large, kLargeSize, &arrived, kThreads, t]
            {
                small[t] = static_cast<char*>(heap.Allocate(1000, 16));
                large[t] = static_cast<char*>(heap.Allocate(kLargeSize, 16));
                Fill(small[t], 1000, static_cast<uint8_t>(t));
                // Alive until all have allocated: a thread that ended would give its shard back.
                arrived.fetch_add(1);
                while (arrived.load() < kThreads)
                    std::this_thread::yield();
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(heap.GetNumberOfAllocations(), 2u * kThreads);
    size_t sizes = 0;
    for (int t = 0; t < kThreads; ++t)
    {
        ASSERT_NE(small[t], nullptr);
        ASSERT_NE(large[t], nullptr);
        EXPECT_TRUE(heap.Contains(small[t]));
        EXPECT_TRUE(heap.Contains(large[t]));
        EXPECT_EQ(heap.GetPtrSize(large[t]), kLargeSize);
        sizes += heap.GetPtrSize(small[t]) + heap.GetPtrSize(large[t]);
    }
    EXPECT_EQ(heap.GetAllocatedMemorySize(), sizes);
    EXPECT_EQ(heap.GetPeakAllocatedMemorySize(), sizes) << "no shard is counted twice";

    // Resized from this thread: in place in its own shard's pool, or moved into this thread's.
    for (int t = 0; t < kThreads; ++t)
    {
        small[t] = static_cast<char*>(heap.Reallocate(small[t], 30 * KiB, 16));
        ASSERT_NE(small[t], nullptr);
        EXPECT_TRUE(Holds(small[t], 1000, static_cast<uint8_t>(t)));
    }
    EXPECT_EQ(heap.CheckHeap(), 0);
    EXPECT_EQ(heap.GetNumberOfAllocations(), 2u * kThreads);

    for (int t = 0; t < kThreads; ++t)
    {
        EXPECT_TRUE(heap.TryDeallocate(small[t]));
        EXPECT_TRUE(heap.TryDeallocate(large[t]));
    }
    EXPECT_EQ(heap.GetNumberOfAllocations(), 0u);
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(heap.GetReservedMemorySize(), 0u);
    EXPECT_EQ(heap.GetBookKeepingMemorySize(), 0u);
    EXPECT_EQ(System::LiveBlocks(), 0u) << "every pool and large block back with the system";
    EXPECT_FALSE(heap.TryDeallocate(large[0])) << "a large block freed twice is no longer the heap's";
}

TEST_F(DynamicHeapAllocatorTest, UnlockedHeapAnswersContainsFromAnotherThreadWhilePoolsComeAndGo)
{
    Heap heap(64 * KiB, 0, false, nullptr, "TestHeap");
    void* large = heap.Allocate(100 * KiB, 16);
    int local = 0;
    std::atomic<bool> done(false);
    std::atomic<int> wrong(0);

    std::thread reader(
        [&]
        {
            while (!done.load())
            {
                if (!heap.Contains(large) || heap.Contains(&local))
                    wrong++;
            }
        });
    // Each iteration creates a pool and releases it again.
    for (int i = 0; i < 3000; ++i)
    {
        void* block = heap.Allocate(1000, 16);
        heap.Deallocate(block);
    }
    done = true;
    reader.join();

    EXPECT_EQ(wrong.load(), 0);
    heap.Deallocate(large);
}

} // namespace
