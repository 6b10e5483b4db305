#include "Runtime/Core/Allocator/Kelvora/CountingKelvoraAllocator.h"
#include "Runtime/Core/Allocator/Kelvora/KelvoraArena.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <vector>

using kelvora::memory::CountingKelvoraAllocator;
using kelvora::memory::KelvoraArena;

// The counted bytes follow the arena's own figure for the label, block by block, through any mix
// of sizes and alignments and frees in any order.
TEST(CountingKelvoraAllocatorTest, TheLiveBytesMatchTheArenasFigureAndReturnToZero)
{
    CountingKelvoraAllocator allocator(kMemAnimation);
    const size_t before = KelvoraArena::GetAllocatedBytes(kMemAnimation);
    std::vector<void*> blocks;
    const size_t sizes[] = { 0, 1, 24, 100, 4096, 70000 };
    for (size_t size : sizes)
    {
        for (size_t alignment : { size_t(4), size_t(16), size_t(256) })
        {
            void* block = allocator.Allocate(size, alignment);
            ASSERT_NE(nullptr, block);
            blocks.push_back(block);
            EXPECT_GE(allocator.GetAllocatedBytes(), size);
            EXPECT_EQ(KelvoraArena::GetAllocatedBytes(kMemAnimation) - before, allocator.GetAllocatedBytes());
        }
    }
    for (size_t i = 0; i < blocks.size(); i += 2)
        allocator.Deallocate(blocks[i]);
    EXPECT_EQ(KelvoraArena::GetAllocatedBytes(kMemAnimation) - before, allocator.GetAllocatedBytes());
    for (size_t i = 1; i < blocks.size(); i += 2)
        allocator.Deallocate(blocks[i]);
    EXPECT_EQ(0u, allocator.GetAllocatedBytes());
    EXPECT_EQ(before, KelvoraArena::GetAllocatedBytes(kMemAnimation));
}

TEST(CountingKelvoraAllocatorTest, NullAndBlocksFromElsewhereCountNothing)
{
    CountingKelvoraAllocator allocator(kMemAnimation);
    allocator.Deallocate(nullptr);
    int outside = 0;
    ConsoleCapture console;
    allocator.Deallocate(&outside);
    EXPECT_TRUE(console.Contains("a block from outside its range was freed")) << console.Get();
    EXPECT_EQ(0u, allocator.GetAllocatedBytes());
}
