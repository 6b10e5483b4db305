#include "Runtime/Core/Allocator/Kelvora/ChainedAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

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

namespace
{
// Both entries into an allocator, the inline one and the virtual call.
void* AllocateThrough(kelvora::memory::Allocator& allocator, bool inlineEntry, size_t size, size_t alignment)
{
    return inlineEntry ? allocator.AllocateInline(size, alignment) : allocator.Allocate(size, alignment);
}
} // namespace

TEST(ChainedAllocatorTest, InPlaceAllocatorStopsAtTheEndOfItsBlock)
{
    for (bool inlineEntry : { false, true })
    {
        SCOPED_TRACE(inlineEntry ? "inline" : "virtual");
        alignas(16) char block[64];
        InPlaceAllocator carve(block + 1, 40);
        char* a = static_cast<char*>(AllocateThrough(carve, inlineEntry, 4, 4));
        EXPECT_EQ(block + 4, a);
        EXPECT_EQ(block + 16, AllocateThrough(carve, inlineEntry, 16, 16));
        EXPECT_EQ(nullptr, AllocateThrough(carve, inlineEntry, 16, 1)) << "9 bytes are left";
        EXPECT_EQ(block + 32, AllocateThrough(carve, inlineEntry, 9, 1));
        EXPECT_EQ(nullptr, AllocateThrough(carve, inlineEntry, size_t(-1), 1));
        EXPECT_EQ(block + 41, AllocateThrough(carve, inlineEntry, 0, 1)) << "nothing left, nothing asked";
    }
}

// The inline entry carves from the rest of the current block and calls the arena only at a block
// change: the same requests give the same placement either way, block changes included.
TEST(ChainedAllocatorTest, InlineEntryPlacesRecordsAsTheVirtualCallDoes)
{
    struct Request
    {
        size_t size;
        size_t alignment;
    };
    // 256-byte blocks: an alignment of 0 is read as 1; the 220-byte record starts a new block, the
    // 1000-byte one a block of its own size, which the 3-byte record fills to its last byte; the
    // 240-byte record fills a block after 16 bytes, the next byte needs a new one.
    const Request requests[] = { { 3, 1 }, { 8, 8 }, { 4, 0 }, { 16, 16 }, { 220, 4 }, { 0, 4 }, { 1000, 16 },
        { 12, 4 }, { 3, 1 }, { 16, 16 }, { 240, 4 }, { 1, 1 } };
    struct Placement
    {
        bool followsPrevious; // in the same block, right after the previous record's end
        ptrdiff_t gap;
    };
    std::vector<Placement> placements[2];
    for (bool inlineEntry : { false, true })
    {
        SCOPED_TRACE(inlineEntry ? "inline" : "virtual");
        ChainedAllocator arena(256);
        char* previousEnd = nullptr;
        for (const Request& request : requests)
        {
            char* record = static_cast<char*>(AllocateThrough(arena, inlineEntry, request.size, request.alignment));
            ASSERT_NE(nullptr, record);
            EXPECT_TRUE(KelvoraArena::Contains(record));
            EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(record) % (request.alignment != 0 ? request.alignment : 1));
            if (request.size != 0)
                memset(record, 0x5A, request.size); // the sanitizer sees any write past the block
            const ptrdiff_t gap = previousEnd != nullptr ? record - previousEnd : -1;
            const size_t alignment = request.alignment != 0 ? request.alignment : 1;
            placements[inlineEntry].push_back(Placement { gap >= 0 && size_t(gap) < alignment, gap });
            previousEnd = record + request.size;
        }
    }
    ASSERT_EQ(placements[0].size(), placements[1].size());
    for (size_t i = 0; i < placements[0].size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(placements[0][i].followsPrevious, placements[1][i].followsPrevious);
        if (placements[0][i].followsPrevious && placements[1][i].followsPrevious)
        {
            EXPECT_EQ(placements[0][i].gap, placements[1][i].gap);
        }
    }
    const bool follows[] = { false, true, true, true, false, true, false, true, true, false, true, false };
    for (size_t i = 0; i < placements[1].size(); ++i)
        EXPECT_EQ(follows[i], placements[1][i].followsPrevious) << "request " << i;
    EXPECT_EQ(5, placements[1][1].gap);
    EXPECT_EQ(12, placements[1][3].gap);
}

// Reset and Swap move the free window with the blocks: nothing is carved from a freed block or
// from the other arena's.
TEST(ChainedAllocatorTest, InlineEntryFollowsResetAndSwap)
{
    ChainedAllocator a(4096);
    ChainedAllocator b(4096);
    char* inA = static_cast<char*>(a.AllocateInline(8, 4));
    char* inB = static_cast<char*>(b.AllocateInline(8, 4));
    ASSERT_NE(nullptr, inA);
    ASSERT_NE(nullptr, inB);
    a.Swap(b);
    EXPECT_EQ(inB + 8, a.AllocateInline(4, 4)) << "a carves on from b's block";
    EXPECT_EQ(inA + 8, b.AllocateInline(4, 4));

    const size_t before = KelvoraArena::GetAllocatedBytes(kMemAnimation);
    a.Reset();
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_LT(KelvoraArena::GetAllocatedBytes(kMemAnimation), before);
    char* fresh = static_cast<char*>(a.AllocateInline(4, 4));
    ASSERT_NE(nullptr, fresh);
    EXPECT_FALSE(a.IsEmpty()) << "a new block, not the rest of the freed one";
    EXPECT_EQ(before, KelvoraArena::GetAllocatedBytes(kMemAnimation));
}
