#pragma once

#include "Runtime/Core/Allocator/AllocationBitmap.h"
#include "Runtime/Core/Allocator/AllocatorShards.h"

// The general-purpose allocator: every block comes straight from the system heap with a small header
// in front, and every block handed out is recorded in a bitmap of the address space, so Contains is
// exact (the memory manager asks it on every free whose label does not lead straight to the owner).
//
// The bitmap is split into shards (AllocatorShards.h): a thread registers its blocks in its own, and a
// block freed by another thread is looked for in the others.
//
// Block layout: [padding p bytes of 0xAA][p as 32-bit in the last 4 padding bytes][header: 32 bits,
// bit 0 = padding present, bits 1-31 = requested size][user data]. Requests of 2 GiB or more do not
// fit the header and are refused.
template<class LLAlloc>
class VeltoDefaultAllocator final : public ShardedAllocator
{
public:
    explicit VeltoDefaultAllocator(const char* name);
    ~VeltoDefaultAllocator() override;

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* pointer, size_t size, int alignment) override;
    void Deallocate(void* pointer) override;
    bool TryDeallocate(void* pointer) override;
    bool Contains(const void* pointer) const override;
    size_t GetPtrSize(const void* pointer) const override;

    // Every block reserves its request and its overhead, and the bitmap's tables are the rest of the
    // bookkeeping: both follow from the block count and requested bytes, so a request counts only those.
    size_t GetReservedMemorySize() const override;
    size_t GetBookKeepingMemorySize() const override;

    // Bookkeeping bytes counted for every block.
    static size_t GetOverheadSize() { return 19; }
    static size_t GetMaxRequestSize() { return 0x7FFFFFFF; }

protected:
    const AllocatorShardStatistics& GetShardStatistics(int shard) const override { return m_Shards[shard].statistics; }

private:
    struct Shard
    {
        mutable ShardLock mutex;
        AllocationBitmap bitmap;
        AllocatorShardStatistics statistics;
        // Keeps the next shard's lock and counters off this one's cache line.
        char separator[64];
    };

    Shard& ThisThreadShard();
    bool RegisterAllocation(const void* pointer, size_t size);
    // Clears the block's bit in whichever shard holds it, its own thread's first.
    bool UnregisterBlock(const char* user, size_t& size);
    __attribute__((noinline)) bool UnregisterBlockInOtherShards(const Shard& own, const char* user, size_t& size);
    static bool UnregisterBlockLocked(Shard& shard, const char* user, size_t& size);

    // Keeps the first shard's lock and counters, which its thread writes on every request, off the
    // line of the object's table pointer and name, which every request of every thread reads.
    char m_SeparatorBeforeShards[64];
    Shard m_Shards[kAllocatorShardCount];
};

struct LowLevelAllocator;
extern template class VeltoDefaultAllocator<LowLevelAllocator>;
