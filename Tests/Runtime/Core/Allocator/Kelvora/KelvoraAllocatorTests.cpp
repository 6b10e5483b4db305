#include "Runtime/Core/Allocator/Kelvora/KelvoraAllocator.h"
#include "Runtime/Core/Allocator/Kelvora/KelvoraArena.h"
#include "Runtime/Serialization/OffsetPtr.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

using kelvora::memory::Allocator;
using kelvora::memory::KelvoraAllocator;
using kelvora::memory::KelvoraArena;

namespace
{
struct KelvoraTestRecord
{
    int32_t value = 7;
    OffsetPtr<int32_t> items;
};

// Records what the helpers ask of the allocator, and can run out of memory.
class KelvoraCountingAllocator : public Allocator
{
public:
    void* Allocate(size_t size, size_t alignment) override
    {
        lastSize = size;
        lastAlignment = alignment;
        ++allocations;
        return fail ? nullptr : m_Inner.Allocate(size, alignment);
    }
    void Deallocate(void* pointer) override
    {
        if (pointer != nullptr)
            ++frees;
        m_Inner.Deallocate(pointer);
    }
    using Allocator::Deallocate;

    bool fail = false;
    size_t lastSize = 0;
    size_t lastAlignment = 0;
    int allocations = 0;
    int frees = 0;

private:
    KelvoraAllocator m_Inner { kMemAnimation };
};
} // namespace

TEST(KelvoraAllocatorTest, BlocksAreAlignedLieInTheArenaAndCountUnderTheirLabel)
{
    KelvoraAllocator allocator(kMemAnimation);
    const size_t before = KelvoraArena::GetAllocatedBytes(kMemAnimation);
    std::vector<void*> blocks;
    for (size_t alignment : { size_t(4), size_t(8), size_t(16), size_t(64), size_t(4096) })
    {
        void* block = allocator.Allocate(100, alignment);
        ASSERT_NE(nullptr, block);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % alignment) << alignment;
        EXPECT_TRUE(KelvoraArena::Contains(block));
        blocks.push_back(block);
    }
    EXPECT_GE(KelvoraArena::GetAllocatedBytes(kMemAnimation), before + 5 * 100);
    for (void* block : blocks)
        allocator.Deallocate(block);
    allocator.Deallocate(nullptr);
    EXPECT_EQ(before, KelvoraArena::GetAllocatedBytes(kMemAnimation));
    EXPECT_EQ(0, KelvoraArena::CheckHeap());
}

TEST(KelvoraAllocatorTest, EveryTwoBlocksAreWithinReachOfAFourByteOffset)
{
    KelvoraAllocator allocator(kMemAnimation);
    void* small = allocator.Allocate(16, 4);
    // A block of 256 MiB is only reserved address space until it is touched.
    void* large = allocator.Allocate(size_t(256) << 20, 16);
    void* after = allocator.Allocate(16, 4);
    ASSERT_NE(nullptr, small);
    ASSERT_NE(nullptr, large);
    ASSERT_NE(nullptr, after);
    KelvoraTestRecord* record = new (small) KelvoraTestRecord();
    record->items.Set(static_cast<int32_t*>(after));
    EXPECT_EQ(after, record->items.Get());
    allocator.Deallocate(after);
    allocator.Deallocate(large);
    allocator.Deallocate(small);
}

// A 32-bit address space has no address beyond a four-byte offset.
#if SIZE_MAX > UINT32_MAX
TEST(KelvoraAllocatorTest, ATargetBeyondAFourByteOffsetIsRefusedAndLeavesThePointerNull)
{
    KelvoraAllocator allocator(kMemAnimation);
    KelvoraTestRecord* record = allocator.Construct<KelvoraTestRecord>();
    ASSERT_NE(nullptr, record);
    int32_t* nearby = allocator.Construct<int32_t>();
    record->items.Set(nearby);
    ASSERT_EQ(nearby, record->items.Get());
    // Only the distance is taken, so an address 8 GiB away stands for a block of another heap.
    int32_t* far = reinterpret_cast<int32_t*>(reinterpret_cast<intptr_t>(record) + (intptr_t(1) << 33));
    ConsoleCapture console;
    record->items.Set(far);
    EXPECT_TRUE(record->items.IsNull());
    EXPECT_TRUE(console.Contains("beyond a 32-bit offset")) << console.Get();
    allocator.Deallocate(nearby);
    allocator.Deallocate(record);
}
#endif

TEST(KelvoraAllocatorTest, ARequestBeyondTheRangeReturnsNull)
{
    KelvoraAllocator allocator(kMemAnimation);
    ConsoleCapture console; // the heap says why it refuses
    EXPECT_EQ(nullptr, allocator.Allocate(KelvoraArena::kReservedBytes, 16));
    EXPECT_EQ(0, KelvoraArena::CheckHeap());
}

TEST(KelvoraAllocatorTest, FreeingABlockFromElsewhereIsRefusedWithALogLine)
{
    int32_t onTheStack = 0;
    ConsoleCapture console;
    KelvoraArena::Deallocate(&onTheStack, kMemAnimation);
    EXPECT_TRUE(console.Contains("outside its range"));
}

TEST(KelvoraAllocatorTest, ConstructBuildsOneDefaultRecordWithItsAlignment)
{
    KelvoraCountingAllocator allocator;
    KelvoraTestRecord* record = allocator.Construct<KelvoraTestRecord>(8);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(7, record->value);
    EXPECT_TRUE(record->items.IsNull());
    EXPECT_EQ(sizeof(KelvoraTestRecord), allocator.lastSize);
    EXPECT_EQ(8u, allocator.lastAlignment);
    allocator.Deallocate(record);
    allocator.fail = true;
    EXPECT_EQ(nullptr, allocator.Construct<KelvoraTestRecord>(4));
}

TEST(KelvoraAllocatorTest, ConstructArrayFillsEveryElementAndIsNullForNone)
{
    KelvoraCountingAllocator allocator;
    int32_t* values = allocator.ConstructArray<int32_t>(5, -3, 4);
    ASSERT_NE(nullptr, values);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(-3, values[i]);
    EXPECT_EQ(5 * sizeof(int32_t), allocator.lastSize);
    allocator.Deallocate(values);

    const int allocationsBefore = allocator.allocations;
    EXPECT_EQ(nullptr, allocator.ConstructArray<int32_t>(0, 1, 4));
    EXPECT_EQ(allocationsBefore, allocator.allocations);
    allocator.fail = true;
    EXPECT_EQ(nullptr, allocator.ConstructArray<int32_t>(3, 1, 4));
}

TEST(KelvoraAllocatorTest, DeallocatingAnOffsetPointerFreesOnlyARealTarget)
{
    KelvoraCountingAllocator allocator;
    KelvoraTestRecord* record = allocator.Construct<KelvoraTestRecord>(4);
    ASSERT_NE(nullptr, record);
    allocator.Deallocate(record->items);
    EXPECT_EQ(0, allocator.frees);
    record->items.Set(allocator.ConstructArray<int32_t>(2, 0, 4));
    allocator.Deallocate(record->items);
    EXPECT_EQ(1, allocator.frees);
    allocator.Deallocate(record);
    EXPECT_EQ(2, allocator.frees);
}

// The figures count whole blocks, which a free finds again without a header of ours.
TEST(KelvoraArenaFiguresTest, ABlockCountsItsWholeSizeUntilItIsFreed)
{
    const size_t before = KelvoraArena::GetAllocatedBytes(kMemAnimation);
    void* block = KelvoraArena::Allocate(200, 8, kMemAnimation);
    ASSERT_NE(nullptr, block);
    const size_t held = KelvoraArena::GetAllocatedBytes(kMemAnimation) - before;
    EXPECT_GE(held, 200u);
    EXPECT_EQ(held, kelvora::memory::arena_detail::LockedBlockBytes(block));
    KelvoraArena::Deallocate(block, kMemAnimation);
    EXPECT_EQ(before, KelvoraArena::GetAllocatedBytes(kMemAnimation));
    EXPECT_EQ(0, KelvoraArena::CheckHeap());
}

TEST(KelvoraArenaFiguresTest, AnAlignmentThatIsNoPowerOfTwoIsRefused)
{
    const size_t before = KelvoraArena::GetAllocatedBytes(kMemAnimation);
    EXPECT_EQ(nullptr, KelvoraArena::Allocate(64, 24, kMemAnimation));
    EXPECT_EQ(before, KelvoraArena::GetAllocatedBytes(kMemAnimation));
}

TEST(KelvoraArenaFreeTest, ASecondFreeIsRefusedAndTheBlockIsHandedOutOnce)
{
    // One block alone, and one of many whose neighbours are freed too and merge with it.
    for (const int count : { 1, 100 })
    {
        std::vector<void*> blocks;
        for (int i = 0; i < count; ++i)
            blocks.push_back(KelvoraArena::Allocate(count == 1 ? 40 : 1000, 8, kMemAnimation));
        for (void* block : blocks)
            KelvoraArena::Deallocate(block, kMemAnimation);
        const size_t afterFree = KelvoraArena::GetAllocatedBytes(kMemAnimation);
        {
            ConsoleCapture console;
            KelvoraArena::Deallocate(blocks.back(), kMemAnimation);
            EXPECT_TRUE(console.Contains("freed twice")) << count;
        }
        EXPECT_EQ(afterFree, KelvoraArena::GetAllocatedBytes(kMemAnimation)) << "counted off once";
        std::vector<void*> again;
        for (int i = 0; i < count + 1; ++i)
            again.push_back(KelvoraArena::Allocate(count == 1 ? 40 : 1000, 8, kMemAnimation));
        std::sort(again.begin(), again.end());
        EXPECT_EQ(again.end(), std::adjacent_find(again.begin(), again.end())) << "a block was handed out twice";
        for (void* block : again)
            KelvoraArena::Deallocate(block, kMemAnimation);
        EXPECT_EQ(0, KelvoraArena::CheckHeap());
    }
}

TEST(KelvoraArenaShardTest, BlocksFreedOnAnotherThreadReturnToTheirHeaps)
{
    const size_t before = KelvoraArena::GetAllocatedBytes(kMemAnimation);
    // Sizes from the smallest to past the largest a shard makes, made on one thread (in its shard,
    // and the central heap for the largest) and freed on another.
    std::vector<void*> blocks;
    std::thread making(
        [&blocks]
        {
            for (size_t size = 1; size <= 100000; size = size * 5 / 4 + 1)
                for (int copy = 0; copy < 8; ++copy)
                    blocks.push_back(KelvoraArena::Allocate(size, 8, kMemAnimation));
        });
    making.join();
    for (void* block : blocks)
        ASSERT_NE(nullptr, block);
    EXPECT_GT(KelvoraArena::GetAllocatedBytes(kMemAnimation), before);
    EXPECT_EQ(0, KelvoraArena::CheckHeap());
    std::thread freeing(
        [&blocks]
        {
            for (void* block : blocks)
                KelvoraArena::Deallocate(block, kMemAnimation);
        });
    freeing.join();
    EXPECT_EQ(before, KelvoraArena::GetAllocatedBytes(kMemAnimation));
    for (void* block : blocks)
        EXPECT_TRUE(tlsf_block_is_free(block)) << block;
    EXPECT_EQ(0, KelvoraArena::CheckHeap());
}

TEST(KelvoraArenaShardTest, ThreadsMakingAndFreeingAtOnceKeepEveryBlockAndTheFigures)
{
    const size_t before = KelvoraArena::GetAllocatedBytes(kMemAnimation);
    const int kThreads = 6;
    std::vector<std::thread> threads;
    std::atomic<int> faults { 0 };
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [t, &faults]
            {
                // Each block is filled with its thread's mark and checked before it is freed: a
                // block handed to two owners at once would show the other's mark.
                std::vector<std::pair<unsigned char*, size_t>> live;
                uint32_t random = 12345u + uint32_t(t);
                for (int step = 0; step < 4000; ++step)
                {
                    random = random * 1664525u + 1013904223u;
                    if (live.size() < 64 && (random >> 28) < 10)
                    {
                        const size_t size = 16 + (random >> 8) % (t % 2 == 0 ? 2000 : 90000);
                        unsigned char* block
                            = static_cast<unsigned char*>(KelvoraArena::Allocate(size, 16, kMemAnimation));
                        if (block == nullptr)
                        {
                            ++faults;
                            continue;
                        }
                        memset(block, 0x40 + t, size);
                        live.emplace_back(block, size);
                    }
                    else if (!live.empty())
                    {
                        const size_t pick = (random >> 4) % live.size();
                        const std::pair<unsigned char*, size_t> entry = live[pick];
                        for (size_t i = 0; i < entry.second; i += 97)
                            if (entry.first[i] != 0x40 + t)
                                ++faults;
                        KelvoraArena::Deallocate(entry.first, kMemAnimation);
                        live[pick] = live.back();
                        live.pop_back();
                    }
                }
                for (const std::pair<unsigned char*, size_t>& entry : live)
                    KelvoraArena::Deallocate(entry.first, kMemAnimation);
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, faults.load());
    EXPECT_EQ(before, KelvoraArena::GetAllocatedBytes(kMemAnimation));
    EXPECT_EQ(0, KelvoraArena::CheckHeap());
}
