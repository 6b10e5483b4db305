#pragma once

#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Threads/HotThreadLocal.h"
#include "Runtime/Core/Threads/SpinLock.h"

// Allocators that many threads call at once split their state into shards, each under a lock of its
// own, and every thread works in the shard it was given as it first asked: threads that allocate at
// the same time do not wait on one lock, and a block freed by the thread that allocated it is found in
// the first shard looked at. A thread is given the shard the fewest live threads use, and gives it back
// as it ends, so threads that come and go do not pile into one shard; beyond the shard count they share.
const int kAllocatorShardCount = 8;

int TakeLeastUsedAllocatorShard();

// The calling thread's shard, -1 until it first asks for one: for a request that keeps its common
// path free of calls and takes the first one out of line.
inline int& ThisThreadShardSlot()
{
    thread_local int t_Shard VELTO_HOT_THREAD_LOCAL = -1;
    return t_Shard;
}

inline int ThisThreadShardIndex()
{
    int& shard = ThisThreadShardSlot();
    if (shard < 0)
        shard = TakeLeastUsedAllocatorShard();
    return shard;
}

// A shard's lock: nearly always its own thread takes it; another takes it to free one of the
// shard's blocks, or when two threads share the shard.
typedef SpinLock ShardLock;

// The statistics of one shard, written under its lock. The allocator's are the sums of its shards';
// its peak is the sum of their peaks: exact for one thread, and at least the true peak for many.
struct AllocatorShardStatistics
{
    AllocatorStatistic<uint32_t> allocations;
    AllocatorStatistic<size_t> requestedBytes;
    AllocatorStatistic<size_t> reservedBytes;
    AllocatorStatistic<size_t> peakRequestedBytes;
    AllocatorStatistic<size_t> bookKeepingBytes;

    void RegisterAllocation(size_t requested, size_t overhead)
    {
        CountAllocation(requested);
        bookKeepingBytes += overhead;
    }
    void RegisterDeallocation(size_t requested, size_t overhead)
    {
        CountDeallocation(requested);
        bookKeepingBytes -= overhead;
    }
    // The count, requested bytes and peak alone, for an allocator that derives the others from them.
    // Each counter is read once: a relaxed load is a load the compiler may not fold into another.
    void CountAllocation(size_t requested)
    {
        const size_t newRequested = requestedBytes + requested;
        requestedBytes = newRequested;
        if (newRequested > peakRequestedBytes)
            peakRequestedBytes = newRequested;
        ++allocations;
    }
    void CountDeallocation(size_t requested)
    {
        requestedBytes -= requested;
        --allocations;
    }
};

// Visits the calling thread's shard, then (when others may hold the block) the others, until visit
// answers true; answers whether one did.
template<class Shard, class Visit>
bool VisitShardsOwnFirst(Shard (&shards)[kAllocatorShardCount], Shard& own, bool othersToo, Visit visit)
{
    if (visit(own))
        return true;
    if (!othersToo)
        return false;
    for (Shard& shard : shards)
    {
        if (&shard != &own && visit(shard))
            return true;
    }
    return false;
}

// An allocator whose statistics are its shards' sums.
class ShardedAllocator : public BaseAllocator
{
public:
    explicit ShardedAllocator(const char* name)
        : BaseAllocator(name)
    {
    }

    size_t GetAllocatedMemorySize() const override { return Sum(&AllocatorShardStatistics::requestedBytes); }
    size_t GetReservedMemorySize() const override { return Sum(&AllocatorShardStatistics::reservedBytes); }
    size_t GetPeakAllocatedMemorySize() const override { return Sum(&AllocatorShardStatistics::peakRequestedBytes); }
    size_t GetBookKeepingMemorySize() const override { return Sum(&AllocatorShardStatistics::bookKeepingBytes); }
    uint32_t GetNumberOfAllocations() const override
    {
        return static_cast<uint32_t>(Sum(&AllocatorShardStatistics::allocations));
    }

protected:
    virtual const AllocatorShardStatistics& GetShardStatistics(int shard) const = 0;

private:
    template<class Statistic>
    size_t Sum(Statistic AllocatorShardStatistics::*statistic) const
    {
        size_t sum = 0;
        for (int shard = 0; shard < kAllocatorShardCount; ++shard)
            sum += GetShardStatistics(shard).*statistic;
        return sum;
    }
};
