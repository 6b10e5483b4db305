#pragma once

#include "Runtime/Core/Allocator/AllocatorShards.h"
#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Threads/Mutex.h"

#include <cstddef>

struct LowLevelAllocator;

namespace DynamicHeap
{
class OperationLock;
}

// A pooled heap. Small and medium requests are carved out of large pools by a two-level segregated-fit
// allocator; a request of a quarter of the pool size or more gets a block of its own from LLAlloc.
// A pool whose last block is freed goes back to the system at once.
//
// A locked heap keeps its pools in shards (AllocatorShards.h): each thread carves its blocks from the
// pools of its own shard under that shard's lock, so threads do not wait on one another, and a block
// freed by another thread is looked for in the other shards. An unlocked heap uses one shard.
//
// LLAlloc supplies raw memory through static Malloc(size), Realloc(pointer, size, oldSize) and
// Free(pointer, size); memory it returns is at least 8-byte aligned.
template<class LLAlloc>
class DynamicHeapAllocator : public ShardedAllocator
{
public:
    // poolSize: bytes of each new pool. Requests whose rounded size is below splitSize share the
    // small-pool list, all others the large-pool list (0: one list for everything). With useLocking
    // every operation is serialised; without it only list changes are, and the owner thread alone
    // allocates and frees. bucketAllocator is accepted and not used.
    DynamicHeapAllocator(
        size_t poolSize, size_t splitSize, bool useLocking, BaseAllocator* bucketAllocator, const char* name);
    ~DynamicHeapAllocator() override;

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* pointer, size_t size, int alignment) override;
    void Deallocate(void* pointer) override;
    bool TryDeallocate(void* pointer) override;
    // True for any address inside a pool (allocated or not) and for the user pointer of a large block.
    bool Contains(const void* pointer) const override;
    // The block size of a pool block, the requested size of a large block, 0 for a foreign pointer.
    size_t GetPtrSize(const void* pointer) const override;
    // True when CheckHeap finds nothing wrong.
    bool CheckIntegrity() override;

    // Checks every pool's control structure and block chain, and that each pool's count of blocks in
    // use matches what its chain holds. Returns the number of failures (0 for a sound heap).
    int CheckHeap();

    DynamicHeapAllocator(const DynamicHeapAllocator&) = delete;
    DynamicHeapAllocator& operator=(const DynamicHeapAllocator&) = delete;

protected:
    const AllocatorShardStatistics& GetShardStatistics(int shard) const override { return m_Shards[shard].statistics; }

private:
    struct PoolElement;
    struct LargeAllocation;
    // The front pool of a list is its active pool.
    typedef List<PoolElement> PoolList;

    // With useLocking an operation on the shard holds its lock, and nothing it calls takes it again
    // (so it need not be recursive); without, list changes alone do, for other threads' queries.
    struct Shard
    {
        PoolList smallPools;
        PoolList largePools;
        mutable ShardLock lock;
        AllocatorShardStatistics statistics;
        // Keeps the next shard's lock and counters off this one's cache line.
        char separator[64];
    };

    Shard& ThisThreadShard(bool useLocking);
    static PoolElement* FindPoolFromPtr(const Shard& shard, const void* pointer);
    PoolList& GetPoolList(Shard& shard, size_t size);
    PoolElement* GetActivePool(Shard& shard, size_t size);
    // The caller holds m_Lock.
    LargeAllocation* FindLargeAllocation(const void* pointer) const;

    void CountPoolBlock(Shard& shard, PoolElement* pool, void* block);
    __attribute__((noinline)) void* AllocateBeyondActivePool(
        Shard& shard, DynamicHeap::OperationLock& lock, size_t size, size_t roundedSize, size_t alignment);
    __attribute__((noinline, cold)) void* ReportSizeOverflow() const;
    void* AllocateFromOtherPools(Shard& shard, size_t size, size_t roundedSize, size_t alignment);
    void* AllocateFromNewPool(Shard& shard, PoolList& list, size_t size, size_t roundedSize, size_t alignment);
    void* AllocateLargeBlock(Shard& shard, size_t size, size_t alignment);
    __attribute__((always_inline)) bool TryDeallocateInShard(Shard& shard, void* pointer, bool useLocking);
    // The other shards' pools (with locking), then the large blocks.
    __attribute__((noinline)) bool TryDeallocateElsewhere(Shard& own, void* pointer);
    __attribute__((noinline, cold)) void ReportSecondFree(const void* pointer) const;
    void ReleasePool(Shard& shard, PoolElement* pool);
    void ReleaseLargeAllocation(LargeAllocation* allocation);

    void PushFront(Shard& shard, PoolList& list, PoolElement* pool);
    void Unlink(Shard& shard, PoolElement* pool);

    // Every request reads these; they are written only as the heap is made.
    BaseAllocator* m_BucketAllocator;
    size_t m_SplitSize;
    bool m_UseLocking;
    size_t m_PoolSize;
    // Keeps the first shard's pool lists, lock and counters, which its thread writes, off the line of
    // the fields above: sharing it, every other thread's request waited for that line.
    char m_SeparatorBeforeShards[64];
    Shard m_Shards[kAllocatorShardCount];
    // Guards the list of large blocks, which every shard shares.
    mutable Mutex m_Lock;
    LargeAllocation* m_LargeAllocations;
};

extern template class DynamicHeapAllocator<LowLevelAllocator>;
