#include "Runtime/Core/Allocator/BaseAllocator.h"

#include "Runtime/Core/Allocator/AllocatorShards.h"

#include <atomic>

static std::atomic<uint32_t> s_NextAllocatorIdentifier(1);

BaseAllocator::BaseAllocator(const char* name)
    : m_Name(name)
    , m_AllocatorIdentifier(s_NextAllocatorIdentifier.fetch_add(1))
    , m_NumAllocations(0)
    , m_TotalRequestedBytes(0)
    , m_TotalReservedBytes(0)
    , m_PeakRequestedBytes(0)
    , m_BookKeepingMemoryUsage(0)
{
}

bool BaseAllocator::TryDeallocate(void* pointer)
{
    if (!Contains(pointer))
        return false;
    Deallocate(pointer);
    return true;
}

// The shards of the allocators that keep one per thread (AllocatorShards.h), kept beside the
// interface they all share.
namespace
{
// Trivially destroyed: threads that end during the process's own exit still count down safely.
std::atomic<int> s_LiveThreadsPerShard[kAllocatorShardCount];

// Gives the thread's shard back as the thread ends.
struct ShardRelease
{
    int shard = -1;
    ~ShardRelease()
    {
        if (shard >= 0)
            s_LiveThreadsPerShard[shard].fetch_sub(1, std::memory_order_relaxed);
    }
};
} // namespace

int TakeLeastUsedAllocatorShard()
{
    int least = 0;
    for (int shard = 1; shard < kAllocatorShardCount; ++shard)
    {
        if (s_LiveThreadsPerShard[shard].load(std::memory_order_relaxed)
            < s_LiveThreadsPerShard[least].load(std::memory_order_relaxed))
            least = shard;
    }
    s_LiveThreadsPerShard[least].fetch_add(1, std::memory_order_relaxed);
    thread_local ShardRelease t_Release;
    t_Release.shard = least;
    return least;
}
