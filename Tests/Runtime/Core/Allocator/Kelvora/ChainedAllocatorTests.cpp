#include "Runtime/Core/Allocator/Kelvora/ChainedAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>

using kelvora::memory::ChainedAllocator;
using kelvora::memory::InPlaceAllocator;
using kelvora::memory::KelvoraArena;

TEST(ChainedAllocatorTest, CarvesAlignedRecordsFromChainedBlocksAndResetFreesThemAll)
{
    const size_t before = KelvoraArena::GetAllocatedBytes(kMemAnimation);
    {
        ChainedAllocator arena(4096);
        EXPECT_TRUE(arena.IsEmpty());
        char* a = static_cast<char*>(arena.Allocate(3, 1));
        char* b = static_cast<char*>(arena.Allocate(8, 8));
        ASSERT_NE(nullptr, a);
        ASSERT_NE(nullptr, b);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(b) % 8);
        EXPECT_LT(b - a, 16) << "records follow each other in one block";
        EXPECT_TRUE(KelvoraArena::Contains(a));
        // Larger than a block: a block of its own, inside the same 1 GiB range.
        char* big = static_cast<char*>(arena.Allocate(10000, 16));
        ASSERT_NE(nullptr, big);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(big) % 16);
        big[9999] = 1;
        EXPECT_GT(KelvoraArena::GetAllocatedBytes(kMemAnimation), before);
        arena.Reset();
        EXPECT_TRUE(arena.IsEmpty());
        EXPECT_EQ(before, KelvoraArena::GetAllocatedBytes(kMemAnimation));
        arena.Reserve(100000);
        char* reserved = static_cast<char*>(arena.Allocate(100000, 4));
        ASSERT_NE(nullptr, reserved);
        reserved[99999] = 2; // the whole reserved record lies in the reserved block
    }
    EXPECT_EQ(before, KelvoraArena::GetAllocatedBytes(kMemAnimation)) << "the destructor resets";
    EXPECT_EQ(0, KelvoraArena::CheckHeap());

    ChainedAllocator huge(4096);
    EXPECT_EQ(nullptr, huge.Allocate(size_t(2) << 30, 4)) << "more than the range can hold";
    huge.Reserve(size_t(2) << 30);
    EXPECT_FALSE(huge.IsEmpty()) << "the first block was made before the record failed";
}

TEST(ChainedAllocatorTest, InPlaceAllocatorStopsAtTheEndOfItsBlock)
{
    alignas(16) char block[64];
    InPlaceAllocator carve(block + 1, 40);
    char* a = static_cast<char*>(carve.Allocate(4, 4));
    EXPECT_EQ(block + 4, a);
    EXPECT_EQ(block + 16, carve.Allocate(16, 16));
    EXPECT_EQ(nullptr, carve.Allocate(16, 1)) << "9 bytes are left";
    EXPECT_EQ(block + 32, carve.Allocate(9, 1));
    EXPECT_EQ(nullptr, carve.Allocate(size_t(-1), 1));
}
