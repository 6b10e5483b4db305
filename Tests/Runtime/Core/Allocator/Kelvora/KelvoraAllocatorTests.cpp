#include "Runtime/Core/Allocator/Kelvora/KelvoraAllocator.h"
#include "Runtime/Core/Allocator/Kelvora/KelvoraArena.h"
#include "Runtime/Serialization/OffsetPtr.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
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
