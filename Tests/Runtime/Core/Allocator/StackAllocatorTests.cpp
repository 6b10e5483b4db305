#include "Runtime/Core/Allocator/StackAllocator.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Allocator/TLSAllocator.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace
{
const size_t kKiB = 1024;
const size_t kMiB = 1024 * 1024;

StackAllocator* MainThreadStack()
{
    BaseAllocator* temp = GetMemoryManager().GetAllocator(kMemTempAlloc);
    return static_cast<TLSAllocator<StackAllocator>*>(temp)->GetCurrentAllocator();
}
} // namespace

TEST(StackAllocator, BlocksFreedInEitherOrderLeaveTheStackEmpty)
{
    for (bool reverse : { true, false })
    {
        StackAllocator stack(4 * kKiB, kMemTempOverflow, "test");
        void* first = stack.Allocate(100, 16);
        void* second = stack.Allocate(200, 16);
        EXPECT_TRUE(stack.Contains(first));
        EXPECT_TRUE(stack.Contains(second));
        EXPECT_EQ(300u, stack.GetAllocatedMemorySize());
        EXPECT_EQ(2u, stack.GetNumberOfAllocations());

        EXPECT_TRUE(stack.TryDeallocate(reverse ? second : first));
        EXPECT_FALSE(stack.IsEmpty());
        EXPECT_TRUE(stack.TryDeallocate(reverse ? first : second));
        EXPECT_TRUE(stack.IsEmpty()) << (reverse ? "reverse order" : "allocation order");
        EXPECT_EQ(0u, stack.GetAllocatedMemorySize());
        EXPECT_EQ(0u, stack.GetBookKeepingMemorySize());
        EXPECT_EQ(first, stack.Allocate(100, 16)) << "the space is reused";
    }
}

TEST(StackAllocator, BlocksAreAlignedAndDoNotOverlap)
{
    StackAllocator stack(16 * kKiB, kMemTempOverflow, "test");
    char* previousEnd = nullptr;
    for (int alignment : { 16, 32, 64, 16, 128, 16 })
    {
        char* block = static_cast<char*>(stack.Allocate(40, alignment));
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % alignment);
        EXPECT_GE(block, previousEnd);
        memset(block, 0x11, 40);
        previousEnd = block + 40;
        EXPECT_EQ(40u, stack.GetPtrSize(block));
    }
}

TEST(StackAllocator, WhatDoesNotFitGoesToTheOverflowLabelAndIsFreedThroughTheStack)
{
    BaseAllocator* overflow = GetMemoryManager().GetAllocator(kMemTempOverflow);
    StackAllocator stack(4 * kKiB, kMemTempOverflow, "test");
    void* inside = stack.Allocate(3 * kKiB, 16);
    void* outside = stack.Allocate(2 * kKiB, 16);
    ASSERT_NE(nullptr, outside);
    EXPECT_TRUE(overflow->Contains(outside));
    EXPECT_TRUE(stack.Contains(outside));
    EXPECT_EQ(int64_t(2 * kKiB), stack.GetShortFall());

    EXPECT_TRUE(stack.TryDeallocate(outside));
    EXPECT_FALSE(overflow->Contains(outside));
    EXPECT_EQ(0, stack.GetShortFall());
    EXPECT_EQ(int64_t(2 * kKiB), stack.GetPeakShortFall());
    stack.Deallocate(inside);
}

TEST(StackAllocator, PointersThatAreNeitherItsBlocksNorItsOverflowAreNotTaken)
{
    StackAllocator stack(4 * kKiB, kMemTempOverflow, "test");
    void* other = VELTO_MALLOC(kMemBaseObject, 64);
    EXPECT_FALSE(stack.Contains(other));
    EXPECT_FALSE(stack.TryDeallocate(other));
    EXPECT_TRUE(GetMemoryManager().GetAllocator(kMemBaseObject)->Contains(other));
    VELTO_FREE(kMemBaseObject, other);
}

TEST(StackAllocator, ReallocateGrowsTheLastBlockInPlaceWhileRoomRemains)
{
    StackAllocator stack(4 * kKiB, kMemTempOverflow, "test");
    void* lower = stack.Allocate(64, 16);
    char* last = static_cast<char*>(stack.Allocate(64, 16));
    memset(last, 7, 64);
    EXPECT_EQ(last, stack.Reallocate(last, 1000, 16));
    EXPECT_EQ(1000u, stack.GetPtrSize(last));
    EXPECT_EQ(1064u, stack.GetAllocatedMemorySize());

    // A lower block may only shrink in place; growing moves it and keeps its bytes.
    memset(lower, 9, 64);
    EXPECT_EQ(lower, stack.Reallocate(lower, 32, 16));
    char* moved = static_cast<char*>(stack.Reallocate(lower, 200, 16));
    EXPECT_NE(lower, moved);
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(9, moved[i]);

    // Past the block end the last block moves to the overflow allocator.
    char* big = static_cast<char*>(stack.Reallocate(moved, 8 * kKiB, 16));
    ASSERT_NE(nullptr, big);
    EXPECT_TRUE(GetMemoryManager().GetAllocator(kMemTempOverflow)->Contains(big));
    EXPECT_EQ(9, big[0]);
    EXPECT_EQ(int64_t(8 * kKiB), stack.GetShortFall());
    stack.Deallocate(big);
    stack.Deallocate(last);
    EXPECT_TRUE(stack.IsEmpty());
}

TEST(StackAllocator, AnEmptyStackThatOverflowedGrowsAtFrameMaintenance)
{
    struct Case
    {
        size_t blockSize;
        size_t overflow;
        size_t expected;
    };
    const Case cases[] = {
        { 128 * kKiB, 100 * kKiB, 256 * kKiB },
        { 128 * kKiB, 2 * kMiB, 3 * kMiB },
        { 64 * kKiB, 40 * kKiB, 128 * kKiB },
        { 128 * kKiB, 5 * kMiB, 6 * kMiB },
    };
    for (const Case& c : cases)
    {
        StackAllocator stack(c.blockSize, kMemTempJobAlloc, "test");
        void* inside = stack.Allocate(c.blockSize / 2, 16);
        void* outside = stack.Allocate(c.overflow, 16);
        ASSERT_NE(nullptr, outside);
        EXPECT_EQ(int64_t(c.overflow), stack.GetShortFall());

        stack.FrameMaintenance(false);
        EXPECT_EQ(c.blockSize, stack.GetBlockSize()) << "not while blocks are live";
        stack.Deallocate(outside);
        stack.FrameMaintenance(false);
        EXPECT_EQ(c.blockSize, stack.GetBlockSize()) << "not while the stack holds blocks";
        stack.Deallocate(inside);
        stack.FrameMaintenance(false);
        EXPECT_EQ(c.expected, stack.GetBlockSize()) << c.overflow;
        EXPECT_EQ(c.expected, stack.GetReservedMemorySize());
        EXPECT_EQ(0, stack.GetPeakShortFall());

        stack.FrameMaintenance(false);
        EXPECT_EQ(c.expected, stack.GetBlockSize()) << "settled";
        void* fits = stack.Allocate(c.blockSize / 2 + c.overflow - 64, 16);
        EXPECT_EQ(0, stack.GetShortFall()) << "the grown stack holds the frame";
        stack.Deallocate(fits);
    }
}

TEST(StackAllocator, SetBlockSizeResizesAnEmptyStack)
{
    StackAllocator stack(64 * kKiB, kMemTempOverflow, "test");
    stack.SetBlockSize(256 * kKiB);
    EXPECT_EQ(256 * kKiB, stack.GetBlockSize());
    void* block = stack.Allocate(200 * kKiB, 16);
    EXPECT_EQ(0, stack.GetShortFall());
    stack.SetBlockSize(16 * kKiB);
    EXPECT_EQ(256 * kKiB, stack.GetBlockSize()) << "refused while in use";
    stack.Deallocate(block);
}

TEST(TempAlloc, MainThreadBlocksComeFromItsStackAndLargeOnesFromTheJobAllocator)
{
    StackAllocator* stack = MainThreadStack();
    ASSERT_NE(nullptr, stack);
    EXPECT_EQ(kMemTempJobAlloc, stack->GetOverflowLabel());
    BaseAllocator* tempJob = GetMemoryManager().GetAllocator(kMemTempJobAlloc);

    void* small = VELTO_MALLOC(kMemTempAlloc, 256);
    void* large = VELTO_MALLOC(kMemTempAlloc, stack->GetBlockSize() + 1);
    EXPECT_FALSE(stack->IsEmpty());
    EXPECT_TRUE(tempJob->Contains(large));
    EXPECT_GT(stack->GetShortFall(), 0);
    VELTO_FREE(kMemTempAlloc, large);
    EXPECT_EQ(0, stack->GetShortFall());
    VELTO_FREE(kMemTempAlloc, small);
    EXPECT_TRUE(stack->IsEmpty());
}

TEST(TempAlloc, MainThreadStackGrowsAfterTheFrameInWhichItOverflowed)
{
    GetMemoryManager().FrameMaintenance(false); // settle what earlier frames left
    StackAllocator* stack = MainThreadStack();
    const size_t before = stack->GetBlockSize();
    // Stacks of other threads that earlier tests left running are reserved beside the main one.
    BaseAllocator* temp = GetMemoryManager().GetAllocator(kMemTempAlloc);
    const size_t reservedBesideMain = temp->GetReservedMemorySize() - before;
    void* inside = VELTO_MALLOC(kMemTempAlloc, before - 28 * kKiB);
    void* outside = VELTO_MALLOC(kMemTempAlloc, 100 * kKiB); // 128 KiB at start-up: 256 KiB after
    VELTO_FREE(kMemTempAlloc, outside);
    VELTO_FREE(kMemTempAlloc, inside);
    GetMemoryManager().FrameMaintenance(false);
    EXPECT_EQ(StackAllocator::GrownBlockSize(before + 100 * kKiB), MainThreadStack()->GetBlockSize());
    EXPECT_EQ(MainThreadStack()->GetBlockSize() + reservedBesideMain, temp->GetReservedMemorySize());
}

TEST(TempAlloc, AThreadWithoutAStackIsServedUnderTempOverflow)
{
    bool servedByDefault = false;
    bool freed = false;
    std::thread(
        [&]
        {
            void* block = VELTO_MALLOC(kMemTempAlloc, 128);
            BaseAllocator* overflow = GetMemoryManager().GetAllocator(kMemTempOverflow);
            servedByDefault = overflow->Contains(block);
            VELTO_FREE(kMemTempAlloc, block);
            freed = !overflow->Contains(block);
        })
        .join();
    EXPECT_TRUE(servedByDefault);
    EXPECT_TRUE(freed);
}

TEST(TempAlloc, AThreadThatInitialisesGetsItsOwnSixtyFourKilobyteStackUntilCleanup)
{
    // Threads that earlier tests left running may reserve stacks of their own at any time, so the
    // reservations are read right around this thread's own start and clean-up.
    BaseAllocator* temp = GetMemoryManager().GetAllocator(kMemTempAlloc);
    size_t reservedBefore = 0;
    size_t reservedWhileRunning = 0;
    size_t reservedAfter = 0;
    size_t blockSize = 0;
    MemLabelIdentifier overflowLabel = kMemDefault;
    bool blockInStack = false;
    bool mainStackUnaware = true;
    void* threadBlock = nullptr;
    std::thread(
        [&]
        {
            reservedBefore = temp->GetReservedMemorySize();
            GetMemoryManager().ThreadInitialize();
            reservedWhileRunning = temp->GetReservedMemorySize();
            StackAllocator* stack = MainThreadStack();
            blockSize = stack->GetBlockSize();
            overflowLabel = stack->GetOverflowLabel();
            threadBlock = VELTO_MALLOC(kMemTempAlloc, 1000);
            blockInStack = stack->Contains(threadBlock) && !stack->IsEmpty();
            VELTO_FREE(kMemTempAlloc, threadBlock);
            const size_t reservedBeforeCleanup = temp->GetReservedMemorySize();
            GetMemoryManager().ThreadCleanup();
            reservedAfter = reservedBeforeCleanup - temp->GetReservedMemorySize();
            mainStackUnaware = MainThreadStack() == nullptr;
        })
        .join();
    EXPECT_EQ(64 * kKiB, blockSize);
    EXPECT_EQ(kMemTempOverflow, overflowLabel);
    EXPECT_TRUE(blockInStack);
    EXPECT_EQ(reservedBefore + 64 * kKiB, reservedWhileRunning);
    EXPECT_EQ(64 * kKiB, reservedAfter) << "the clean-up gives the stack back";
    EXPECT_TRUE(mainStackUnaware);
    EXPECT_TRUE(GetMemoryManager().IsActive()) << "only the main thread's clean-up shuts down";
}

TEST(TempAlloc, OnlyOneTLSAllocatorMayExist)
{
    ConsoleCapture log;
    {
        TLSAllocator<StackAllocator> second("second");
    }
    EXPECT_NE(std::string::npos,
        log.Take().find("Only one instance of the TLS allocator is allowed because of TLS implementation"));
}
