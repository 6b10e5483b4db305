#pragma once

#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"

#include <atomic>
#include <cstdint>

// Temporary memory that any thread may allocate and any thread may free, typically within a frame.
// Fixed-size blocks are carved front to back with atomic operations; a block is recycled once every
// allocation in it is freed, and requests that do not fit go to label 3 (TempOverflow).
//
// Threads carve in lanes: each thread belongs to one of a few lanes (one no other living thread
// holds while there is one), and each lane has a current block of its own, so threads allocating
// at once do not all claim bytes on one word. Any thread still frees into any block, and a block
// returns to the pool the moment its last allocation goes, whichever lane carved it. A lane takes
// back the blocks it emptied itself without the lock; the lock is taken only to take another lane's
// block or make a new one. A lane that a living thread holds keeps its last emptied block while
// memory may still grow.
//
// Every block lies in one range reserved up front, block i at i block sizes from its start: a free
// knows from the pointer's distance to the start that the header before it is this allocator's to
// read, and the header names the block.
//
// Each allocation is [slack][size][location][check][user data], 12 bytes of header directly before
// the user pointer. Location: bits 0-7 block index, bit 8 overflow, bits 9-31 distance from the raw
// start to the user pointer. Check: frame index in bits 28-31, a live or freed tag in bits 0-27.
class ThreadsafeLinearAllocator final : public BaseAllocator
{
    // Processors fetch cache lines in neighbouring pairs, so words that different threads write stay
    // two lines apart: one line apart, a thread's writes still take its neighbour's line away.
    enum
    {
        kSharingSpan = 128
    };

public:
    ThreadsafeLinearAllocator(int blockSize, int maxBlocks, const char* name);
    ~ThreadsafeLinearAllocator() override;

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* pointer, size_t size, int alignment) override;
    // A pointer that is not one of this allocator's live blocks is logged and left alone.
    void Deallocate(void* pointer) override;
    bool TryDeallocate(void* pointer) override;
    bool Contains(const void* pointer) const override;
    size_t GetPtrSize(const void* pointer) const override;

    size_t GetAllocatedMemorySize() const override;
    size_t GetReservedMemorySize() const override;
    uint32_t GetNumberOfAllocations() const override;
    void FrameMaintenance(bool cleanup) override;

    int GetBlockCount() const { return m_BlockCount.load(std::memory_order_acquire); }
    // The block the calling thread's lane carves; -1 when none could be had (requests overflow until
    // a block empties), and also before the lane's first allocation.
    int GetCurrentBlockIndex() const;
    int GetOverflowCount() const { return m_OverflowCount.load(); }
    int GetFrameIndex() const { return m_FrameIndex.load(); }
    int GetFrameAllocationCount(int frameIndex) const;

    static size_t CalculateNeededAllocationSize(size_t size, int alignment) { return size + alignment + 11; }

private:
    // Live count and used bytes share one atomic word, so a block can be reset to empty only in the
    // instant nobody holds or is claiming space in it: that word alone keeps allocations apart, even
    // were two lanes to carve one block. Lane: the lane that carves or last carved the block, read
    // by the block's last free beside the word that free just wrote. Each block has a sharing span of
    // its own: threads carving the current block must not slow those freeing into the blocks beside
    // it.
    struct Block
    {
        std::atomic<uint64_t> state;
        std::atomic<int> lane;
        char padding[kSharingSpan - sizeof(std::atomic<uint64_t>) - sizeof(std::atomic<int>)];
    };
    // Every allocation and free counts itself against its frame tag. A thread holding a lane alone
    // counts in that lane's stripe, which nobody else writes, with a plain add; threads sharing lanes
    // count in one last stripe with atomic adds. A count is the sum over the stripes of each stripe's
    // count less the base the last clearing of that tag left in it (m_FrameBases): clearing writes
    // only the bases, so it never races with an owner's add. The padding keeps two stripes' counts
    // from ever sharing a span, however the object is aligned.
    struct FrameCounterStripe
    {
        std::atomic<int> counts[4];
        char padding[kSharingSpan - 4 * sizeof(std::atomic<int>)];
    };
    // A lane's current block: an index, kNoBlock when none could be had, kUnassigned before the
    // lane's first allocation. Emptied: bit i, block i, last carved by this lane, lost its last
    // allocation since it was last taken (allocators of at most 64 blocks; larger ones search every
    // block under the lock). The lane's threads take these blocks back without the lock, the lane's
    // own first: their bytes are still in its core's cache, where another core's would be fetched
    // line by line. Its fields share a span no other lane's do, as its lane's threads are the ones
    // that write them: aligned to 16 bytes, as the allocator itself is, they never cross a line.
    struct alignas(16) Lane
    {
        std::atomic<int> current;
        std::atomic<uint64_t> emptied;
        char padding[kSharingSpan - 2 * sizeof(std::atomic<uint64_t>)];
    };
    enum
    {
        kLanes = 8,
        kSharedStripe = kLanes,
        kFrameCounterStripes = kLanes + 1,
        kNoBlock = -1,
        kUnassigned = -2,
        kEmptiedBlockBits = 64
    };

    static int ThreadLane();
    // The lane of a thread that holds it alone, else (also before its first allocation) kSharedStripe.
    static int ThreadStripe();
    void CountFrame(int frameIndex, int delta);
    void CountFrameInStripe(int stripe, int frameIndex, int delta);

    // Space for needed bytes in the block at raw; false when the block is full.
    bool Claim(int index, size_t needed, char*& raw);
    void* PlaceInBlock(char* raw, int blockIndex, size_t size, size_t align, int stripe);
    // Out of line, as every path the fast ones leave: those then keep to scratch registers.
    __attribute__((noinline)) void* AllocateSlow(size_t size, int alignment, int fullBlock);
    __attribute__((noinline)) void* AllocateOverflow(size_t size, size_t align);
    void MarkFreed(void* pointer, uint32_t check);
    __attribute__((noinline)) void DeallocateOutsideBlocks(void* pointer);
    __attribute__((noinline)) void BlockEmptied(int index);

    char* BlockMemory(int index) const { return m_Region + static_cast<size_t>(index) * m_BlockSize; }
    bool UsesEmptiedBits() const { return m_MaxBlocks <= kEmptiedBlockBits; }
    bool IsCurrentInAnyLane(int index) const;
    bool TryResetBlock(int index);
    int TakeEmptiedBlock(int owner, bool skipCurrent, int keep);
    int TakeEmptiedBlockOfAnyLane(int lane, bool spareOnly);
    int SelectFreeBlock(int lane);
    bool Install(int lane, int expected, int index);
    bool ReplaceBlock(int lane, int expected);
    void InstallEmptiedBlock(int index);
    size_t RegionOffset(const void* pointer) const;
    // The bytes of the blocks made so far, from the start of the range.
    size_t CarvedBytes() const;
    bool IsOverflowAllocation(const void* pointer) const;
    __attribute__((noinline)) void ReportInvalidPointer() const;

    Block* m_Blocks;
    // Every block's memory, in one range reserved at construction: block i starts i block sizes in.
    // A block's pages are first touched when it is made, and a pointer's block is found by its
    // distance from the start.
    char* m_Region;
    // Every request reads the fields above; the lanes' threads write theirs on every block change.
    char m_LaneGap[kSharingSpan];
    Lane m_Lanes[kLanes];
    std::atomic<int> m_BlockCount;
    std::atomic<int> m_OverflowCount;
    // Lanes whose current is kNoBlock; every block's last free asks it.
    std::atomic<int> m_LanesWithoutBlock;
    int m_BlockSize;
    int m_MaxBlocks;
    // The lock, taken to make a block or to take one another lane emptied, sits apart from the
    // fields every request reads.
    char m_LockGapBefore[kSharingSpan];
    Mutex m_Mutex;
    char m_LockGapAfter[kSharingSpan];
    std::atomic<int> m_FrameIndex;
    char m_FrameCounterGap[kSharingSpan];
    FrameCounterStripe m_FrameCounters[kFrameCounterStripes];
    std::atomic<int> m_FrameBases[kFrameCounterStripes][4];
};
