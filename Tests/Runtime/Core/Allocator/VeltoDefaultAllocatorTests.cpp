#include "Runtime/Core/Allocator/VeltoDefaultAllocatorImpl.h"
#include "Tests/Runtime/Core/Allocator/FillPattern.h"

#include "Runtime/Core/Allocator/LowLevelAllocator.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

typedef VeltoDefaultAllocator<LowLevelAllocator> DefaultAllocator;

TEST(VeltoDefaultAllocator, BlocksHaveTheRequestedAlignmentAndTheirFullSize)
{
    DefaultAllocator allocator("test");
    // Alignments that are not powers of two (48, 80) take the general remainder.
    const int alignments[] = { 16, 32, 48, 64, 80, 256, 4096 };
    const size_t sizes[] = { 1, 15, 16, 17, 1000, 70000 };
    std::vector<void*> blocks;
    for (int alignment : alignments)
    {
        for (size_t size : sizes)
        {
            void* block = allocator.Allocate(size, alignment);
            ASSERT_NE(nullptr, block);
            EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % alignment) << alignment << " " << size;
            EXPECT_EQ(size, allocator.GetPtrSize(block));
            Fill(block, size, static_cast<unsigned char>(size));
            blocks.push_back(block);
        }
    }
    for (void* block : blocks)
        allocator.Deallocate(block);
    EXPECT_EQ(0u, allocator.GetNumberOfAllocations());
}

// The block layout the header file gives: the size and a padding flag in the word before the user's
// bytes, and when the flag is set the padding length in the word before that, above fill bytes.
// The least alignment, which nearly every request takes, writes its padding apart from the others.
TEST(VeltoDefaultAllocator, EveryBlockCarriesTheDocumentedHeaderAndPadding)
{
    DefaultAllocator allocator("test");
    const int alignments[] = { 0, 8, 16, 32, 64, 256 };
    const size_t sizes[] = { 1, 100, 70000 };
    for (int alignment : alignments)
    {
        for (size_t size : sizes)
        {
            unsigned char* user = static_cast<unsigned char*>(allocator.Allocate(size, alignment));
            ASSERT_NE(nullptr, user);
            uint32_t header;
            memcpy(&header, user - 4, sizeof(header));
            EXPECT_EQ(size, header >> 1) << alignment << " " << size;
            uint32_t padding = 0;
            if (header & 1u)
                memcpy(&padding, user - 8, sizeof(padding));
            const size_t least = alignment < 16 ? 16 : static_cast<size_t>(alignment);
            EXPECT_LT(padding, least) << alignment << " " << size;
            const unsigned char* raw = user - 4 - padding;
            for (uint32_t at = 0; padding >= 4 && at < padding - 4; ++at)
                EXPECT_EQ(0xAA, raw[at]) << alignment << " " << size << " byte " << at;
            allocator.Deallocate(user);
        }
    }
    EXPECT_EQ(0u, allocator.GetNumberOfAllocations());
}

TEST(VeltoDefaultAllocator, ContainsOnlyLiveUserPointers)
{
    DefaultAllocator allocator("test");
    DefaultAllocator other("other");
    char* block = static_cast<char*>(allocator.Allocate(100, 16));
    char* foreign = static_cast<char*>(other.Allocate(100, 16));
    alignas(16) char local[32];

    EXPECT_TRUE(allocator.Contains(block));
    EXPECT_FALSE(allocator.Contains(block + 1));
    EXPECT_FALSE(allocator.Contains(block + 16));
    EXPECT_FALSE(allocator.Contains(foreign));
    EXPECT_FALSE(allocator.Contains(local));
    EXPECT_FALSE(allocator.Contains(nullptr));

    allocator.Deallocate(block);
    EXPECT_FALSE(allocator.Contains(block));
    other.Deallocate(foreign);
}

TEST(VeltoDefaultAllocator, CountsEveryBlockAndReturnsToZeroWhenAllAreFreed)
{
    DefaultAllocator allocator("test");
    void* a = allocator.Allocate(100, 16);
    void* b = allocator.Allocate(300, 64);
    EXPECT_EQ(2u, allocator.GetNumberOfAllocations());
    EXPECT_EQ(400u, allocator.GetAllocatedMemorySize());
    EXPECT_EQ(400u + 2 * DefaultAllocator::GetOverheadSize(), allocator.GetReservedMemorySize());
    EXPECT_GT(allocator.GetBookKeepingMemorySize(), 2 * DefaultAllocator::GetOverheadSize()) << "bitmap tables";

    allocator.Deallocate(a);
    allocator.Deallocate(b);
    EXPECT_EQ(0u, allocator.GetAllocatedMemorySize());
    EXPECT_EQ(0u, allocator.GetReservedMemorySize());
    EXPECT_EQ(0u, allocator.GetBookKeepingMemorySize()) << "every table released";
    EXPECT_EQ(400u, allocator.GetPeakAllocatedMemorySize());
}

// Every thread registers its blocks in a shard of its own (one more thread than shards, so two share
// one): a block freed or moved by another thread must still be found, counted once, and refused when
// it is freed a second time.
TEST(VeltoDefaultAllocator, BlocksOfOtherThreadsAreFoundCountedOnceAndNotFreedTwice)
{
    DefaultAllocator allocator("test");
    const int kThreads = kAllocatorShardCount + 1;
    std::vector<char*> kept(kThreads), moved(kThreads);
    std::atomic<int> arrived(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&allocator, &kept, &moved, &arrived, kThreads, t]
            {
                kept[t] = static_cast<char*>(allocator.Allocate(100, 16));
                moved[t] = static_cast<char*>(allocator.Allocate(200, 16));
                Fill(moved[t], 200, static_cast<unsigned char>(t));
                // Alive until all have allocated: a thread that ended would give its shard back.
                arrived.fetch_add(1);
                while (arrived.load() < kThreads)
                    std::this_thread::yield();
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(2u * kThreads, allocator.GetNumberOfAllocations());
    EXPECT_EQ(300u * kThreads, allocator.GetAllocatedMemorySize());
    EXPECT_EQ(300u * kThreads, allocator.GetPeakAllocatedMemorySize()) << "no shard is counted twice";

    for (int t = 0; t < kThreads; ++t)
    {
        ASSERT_NE(nullptr, kept[t]);
        EXPECT_TRUE(allocator.Contains(kept[t]));
        moved[t] = static_cast<char*>(allocator.Reallocate(moved[t], 400, 16));
        ASSERT_NE(nullptr, moved[t]);
        EXPECT_TRUE(Holds(moved[t], 200, static_cast<unsigned char>(t)));
    }
    EXPECT_EQ(2u * kThreads, allocator.GetNumberOfAllocations());
    EXPECT_EQ(500u * kThreads, allocator.GetAllocatedMemorySize());

    for (int t = 0; t < kThreads; ++t)
    {
        EXPECT_TRUE(allocator.TryDeallocate(kept[t]));
        EXPECT_TRUE(allocator.TryDeallocate(moved[t]));
    }
    EXPECT_EQ(0u, allocator.GetNumberOfAllocations());
    EXPECT_EQ(0u, allocator.GetAllocatedMemorySize());
    EXPECT_EQ(0u, allocator.GetReservedMemorySize());
    EXPECT_EQ(0u, allocator.GetBookKeepingMemorySize()) << "every shard's tables released";
    for (int t = 0; t < kThreads; ++t)
    {
        EXPECT_FALSE(allocator.TryDeallocate(kept[t])) << "a second free";
        EXPECT_FALSE(allocator.Contains(moved[t]));
    }
}

TEST(VeltoDefaultAllocator, ReallocateKeepsTheSmallerOfOldAndNewSizeAcrossAlignmentChanges)
{
    struct Case
    {
        size_t oldSize;
        int oldAlignment;
        size_t newSize;
        int newAlignment;
    };
    const Case cases[] = {
        { 100, 16, 5000, 16 },
        { 5000, 16, 100, 16 },
        { 100, 64, 3000, 16 },
        { 3000, 16, 50, 256 },
        { 200, 256, 20, 16 },
        { 64, 16, 64, 4096 },
    };
    DefaultAllocator allocator("test");
    for (const Case& c : cases)
    {
        void* block = allocator.Allocate(c.oldSize, c.oldAlignment);
        Fill(block, c.oldSize, 3);
        void* moved = allocator.Reallocate(block, c.newSize, c.newAlignment);
        ASSERT_NE(nullptr, moved);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(moved) % c.newAlignment);
        EXPECT_TRUE(Holds(moved, c.oldSize < c.newSize ? c.oldSize : c.newSize, 3)) << c.oldSize << " -> " << c.newSize;
        EXPECT_EQ(c.newSize, allocator.GetPtrSize(moved));
        EXPECT_TRUE(allocator.Contains(moved));
        EXPECT_EQ(c.newSize, allocator.GetAllocatedMemorySize());
        allocator.Deallocate(moved);
    }
    EXPECT_EQ(0u, allocator.GetBookKeepingMemorySize());
}

namespace
{
// A system heap like the TV's, whose blocks are aligned to 8 bytes rather than 16: each block begins
// s_Offset bytes (0 or 8) past a 16-byte boundary, so a case chooses where the next one lands.
struct EightByteAlignedHeap
{
    static size_t s_Offset;

    static void* Malloc(size_t size)
    {
        void* base = nullptr;
        if (posix_memalign(&base, 16, size + 16) != 0)
            return nullptr;
        return static_cast<char*>(base) + s_Offset;
    }
    static void Free(void* pointer, size_t)
    {
        if (pointer != nullptr)
            free(reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(pointer) & ~uintptr_t(15)));
    }
    // A system realloc that moves every block, as a growing one mostly does.
    static void* Realloc(void* pointer, size_t size, size_t oldSize)
    {
        void* moved = Malloc(size);
        if (moved == nullptr)
            return nullptr;
        memcpy(moved, pointer, std::min(size, oldSize));
        Free(pointer, oldSize);
        return moved;
    }
};
size_t EightByteAlignedHeap::s_Offset = 0;
} // namespace

template class VeltoDefaultAllocator<EightByteAlignedHeap>;

// Over a heap that gives 8 bytes, half the blocks need 4 bytes of padding for the least alignment,
// and a reallocated block must keep every byte of its data, whichever paddings it moves between.
TEST(VeltoDefaultAllocator, ReallocateOverAnEightByteAlignedHeapKeepsEveryByte)
{
    struct Case
    {
        size_t oldSize;
        int oldAlignment;
        size_t oldOffset;
        size_t newSize;
        int newAlignment;
        size_t newOffset;
    };
    const Case cases[] = {
        { 8, 16, 8, 16, 16, 8 },
        { 100, 16, 8, 5000, 16, 8 },
        { 100, 16, 0, 5000, 16, 8 },
        { 100, 16, 8, 5000, 16, 0 },
        { 5000, 16, 8, 100, 16, 8 },
        { 100, 64, 8, 3000, 16, 8 },
        { 3000, 16, 8, 50, 256, 8 },
        { 200, 256, 0, 20, 16, 8 },
    };
    VeltoDefaultAllocator<EightByteAlignedHeap> allocator("test");
    for (const Case& c : cases)
    {
        EightByteAlignedHeap::s_Offset = c.oldOffset;
        void* block = allocator.Allocate(c.oldSize, c.oldAlignment);
        ASSERT_NE(nullptr, block);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % c.oldAlignment);
        EXPECT_EQ(c.oldSize, allocator.GetPtrSize(block));
        Fill(block, c.oldSize, 5);
        EightByteAlignedHeap::s_Offset = c.newOffset;
        void* moved = allocator.Reallocate(block, c.newSize, c.newAlignment);
        ASSERT_NE(nullptr, moved);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(moved) % c.newAlignment);
        EXPECT_TRUE(Holds(moved, std::min(c.oldSize, c.newSize), 5))
            << c.oldSize << " -> " << c.newSize << ", offsets " << c.oldOffset << " -> " << c.newOffset;
        EXPECT_EQ(c.newSize, allocator.GetPtrSize(moved));
        EXPECT_TRUE(allocator.Contains(moved));
        allocator.Deallocate(moved);
    }
    EXPECT_EQ(0u, allocator.GetNumberOfAllocations());
    EXPECT_EQ(0u, allocator.GetBookKeepingMemorySize());
}

TEST(VeltoDefaultAllocator, FreeingAForeignPointerIsLoggedAndChangesNothing)
{
    DefaultAllocator allocator("test");
    void* block = allocator.Allocate(48, 16);
    alignas(16) char local[64] = {};

    ConsoleCapture log;
    EXPECT_FALSE(allocator.TryDeallocate(local));
    allocator.Deallocate(local + 16);
    allocator.Deallocate(static_cast<char*>(block) + 1);
    const std::string output = log.Take();
    EXPECT_NE(std::string::npos, output.find("Invalid memory pointer")) << output;
    EXPECT_EQ(1u, allocator.GetNumberOfAllocations());
    EXPECT_TRUE(allocator.Contains(block));
    allocator.Deallocate(block);
}

TEST(VeltoDefaultAllocator, RefusesRequestsTheHeaderCannotDescribe)
{
    DefaultAllocator allocator("test");
    EXPECT_EQ(nullptr, allocator.Allocate(size_t(1) << 31, 16));
    EXPECT_EQ(0u, allocator.GetNumberOfAllocations());
}

TEST(VeltoDefaultAllocator, IdentifiersOfAllocatorsBuiltOneAfterAnotherAreConsecutive)
{
    DefaultAllocator first("first");
    DefaultAllocator second("second");
    DefaultAllocator third("third");
    EXPECT_EQ(first.GetAllocatorIdentifier() + 1, second.GetAllocatorIdentifier());
    EXPECT_EQ(second.GetAllocatorIdentifier() + 1, third.GetAllocatorIdentifier());
}
