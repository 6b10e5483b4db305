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
// returns to the pool the moment its last allocation goes, whichever lane carved it.
//
// Each allocation is [slack][size][location][check][user data], 12 bytes of header directly before
// the user pointer. Location: bits 0-7 block index, bit 8 overflow, bits 9-31 distance from the raw
// start to the user pointer. Check: frame index in bits 28-31, a live or freed tag in bits 0-27.
class ThreadsafeLinearAllocator final : public BaseAllocator
{
    enum
    {
        kCacheLineSize = 64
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
    // instant nobody holds or is claiming space in it. Each word has a cache line of its own: threads
    // carving the current block must not slow those freeing into the blocks beside it. The blocks'
    // memory addresses sit apart in a dense table (m_BlockMemory) that nothing writes once a block
    // exists, and every free finds its block through a small hash table of the address chunks the
    // blocks span (m_ChunkTable, below) instead of asking every block.
    struct Block
    {
        std::atomic<uint64_t> state;
        char padding[kCacheLineSize - sizeof(std::atomic<uint64_t>)];
    };
    // Every allocation and free counts itself against its frame tag. A thread holding a lane alone
    // counts in that lane's stripe, which nobody else writes, with a plain add; threads sharing lanes
    // count in one last stripe with atomic adds. A count is the sum over the stripes of each stripe's
    // count less the base the last clearing of that tag left in it (m_FrameBases): clearing writes
    // only the bases, so it never races with an owner's add. The padding keeps two stripes' counts
    // from ever sharing a line, however the object is aligned.
    struct FrameCounterStripe
    {
        std::atomic<int> counts[4];
        char padding[2 * kCacheLineSize - 4 * sizeof(std::atomic<int>)];
    };
    // A lane's current block: an index, kNoBlock when none could be had, kUnassigned before the
    // lane's first allocation. On a line of its own, as only its lane's threads write it.
    struct Lane
    {
        std::atomic<int> current;
        char padding[kCacheLineSize - sizeof(std::atomic<int>)];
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
    // The lane of a thread that holds it alone, else kSharedStripe.
    static int ThreadStripe();
    void CountFrame(int frameIndex, int delta);

    bool IsCurrentInAnyLane(int index) const;
    size_t ChunkSlot(uint64_t chunk) const;
    void AddBlockChunks(int index);
    bool SelectFreeBlock(int lane);
    void InstallEmptiedBlock(int index);
    bool TryResetBlock(int index);
    int FindBlockHolding(const void* pointer) const;
    bool IsOverflowAllocation(const void* pointer) const;
    void ReportInvalidPointer() const;

    // A block spans at most two chunks of the block size rounded up to a power of two; the hash
    // table has room for twice that, so its probes stay short.
    static int ChunkTableBits(int maxBlocks)
    {
        int bits = 3;
        while ((1 << bits) < 4 * maxBlocks)
            ++bits;
        return bits;
    }
    static size_t TableBytes(int maxBlocks)
    {
        return (sizeof(Block) + sizeof(char*)) * maxBlocks
            + sizeof(std::atomic<uint64_t>) * (size_t(1) << ChunkTableBits(maxBlocks));
    }

    Block* m_Blocks;
    char** m_BlockMemory;
    // Entries are chunk << 9 | (block index + 1), 0 when free; written under the lock before the
    // block is counted, never removed, read without the lock.
    std::atomic<uint64_t>* m_ChunkTable;
    int m_ChunkTableBits;
    int m_ChunkShift;
    Lane m_Lanes[kLanes];
    std::atomic<int> m_BlockCount;
    std::atomic<int> m_OverflowCount;
    int m_BlockSize;
    int m_MaxBlocks;
    // The lock and the emptied-block bits, written at every block change, sit apart from the fields
    // every request reads.
    char m_LockGapBefore[kCacheLineSize];
    Mutex m_Mutex;
    // Bit i: block i's last allocation went since the block was last taken (allocators of at most
    // 64 blocks; larger ones search every block).
    std::atomic<uint64_t> m_EmptiedBlocks;
    char m_LockGapAfter[kCacheLineSize];
    std::atomic<int> m_FrameIndex;
    char m_FrameCounterGap[kCacheLineSize];
    FrameCounterStripe m_FrameCounters[kFrameCounterStripes];
    std::atomic<int> m_FrameBases[kFrameCounterStripes][4];
};
