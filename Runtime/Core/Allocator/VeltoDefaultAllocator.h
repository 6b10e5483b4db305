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
//
// The object is aligned to a cache line, and so is each shard: a shard's lock, counters and last
// window share the one line its thread writes on every request, and no other thread's.
template<class LLAlloc>
class alignas(64) VeltoDefaultAllocator final : public ShardedAllocator
{
public:
    explicit VeltoDefaultAllocator(const char* name);
    ~VeltoDefaultAllocator() override;

    void* Allocate(size_t size, int alignment) override;
    // The common paths (VeltoDefaultAllocatorInline.h): a request of a size up to GetMaxRequestSize at
    // the least alignment, and the free of a block of the calling thread's shard, which answers false,
    // the block untouched, for TryDeallocateSlowly to settle every other case.
    inline void* AllocateLeastAligned(size_t size);
    inline bool TryDeallocateCommonCase(void* pointer);
    __attribute__((noinline)) bool TryDeallocateSlowly(void* pointer);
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
    // The lock, the counters and the bitmap's last window lead, on the shard's first line; the bitmap's
    // other members, read only as tables are made or released, follow on the second. The shard is
    // two lines long, so finding one is a shift.
    struct alignas(64) Shard
    {
        mutable ShardLock mutex;
        AllocatorShardStatistics statistics;
        AllocationBitmap bitmap;
    };

    Shard& ThisThreadShard();
    __attribute__((noinline)) void* AllocateAligned(size_t size, size_t alignment);
    // Writes the padding a raw block needs for the alignment, then registers it.
    __attribute__((noinline)) void* RegisterPaddedBlock(char* raw, size_t size, size_t alignment);
    bool RegisterAllocation(const void* pointer, size_t size);
    // A request's registration is the bitmap's inline work under the shard's lock taken at the first
    // try, and calls nothing: every other case (a lock held by another thread, a window or region the
    // bitmap looks up or makes, a block of another shard) goes out of line and finishes the request,
    // so that the request keeps no register across a call of its own.
    inline void* RegisterBlock(char* user, size_t size);
    __attribute__((noinline)) void* RegisterBlockSlowly(char* user, size_t size);
    // Clears the block's bit in whichever shard holds it, its own thread's first. Once it answers
    // true the block is the caller's, and its header may be read without a lock.
    bool UnregisterBlock(const char* user);
    __attribute__((noinline)) bool UnregisterBlockInOtherShards(const Shard& own, const char* user);
    static bool UnregisterBlockLocked(Shard& shard, const char* user);

    // The shards begin on a line of their own (they are aligned to it): the object's table pointer
    // and name, which every request of every thread reads, stay off the lines the threads write.
    Shard m_Shards[kAllocatorShardCount];
};

struct LowLevelAllocator;
extern template class VeltoDefaultAllocator<LowLevelAllocator>;
