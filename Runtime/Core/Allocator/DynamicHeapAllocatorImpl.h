#pragma once

// Member definitions of DynamicHeapAllocator. Included where the template is instantiated: the
// engine's instantiation over LowLevelAllocator, and tests that drive it with their own policy.

#include "Runtime/Core/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Core/Allocator/TLSF/tlsf.h"
#include "Runtime/Core/Allocator/TLSF/tlsfCore.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/Thread.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>

template<class LLAlloc>
struct DynamicHeapAllocator<LLAlloc>::PoolElement : public ListElement
{
    tlsf_t m_Tlsf;
    void* m_Memory;
    size_t m_Size;
    size_t m_BlockCount;

    bool Contains(const void* pointer) const
    {
        const char* p = static_cast<const char*>(pointer);
        const char* memory = static_cast<const char*>(m_Memory);
        return p >= memory && p < memory + m_Size;
    }
};

// A block that lives outside every pool. Its memory is
// [padding of 0xAA][padding size as 32 bits, when there is padding][header word][user data]
// with header = requested size << 1 | padding present.
template<class LLAlloc>
struct DynamicHeapAllocator<LLAlloc>::LargeAllocation
{
    LargeAllocation* m_Next;
    // The shard that counts the block.
    Shard* m_Shard;
    void* m_RawBlock;
    void* m_UserPointer;
    size_t m_RawSize;
    size_t m_RequestedSize;
};

namespace DynamicHeap
{
typedef size_t LargeBlockHeader;
constexpr size_t kLargeBlockHeaderSize = sizeof(LargeBlockHeader);
constexpr uint8_t kPaddingByte = 0xAA;
// The padding always has room for its own size, given raw blocks aligned to the header size.
constexpr size_t kLargeBlockMinAlignment = kLargeBlockHeaderSize;
// Sizes must stay below 4 GiB, the limit of the memory manager's size checks; a 32-bit address space
// ends before that, at the largest size_t.
constexpr size_t kSizeLimit
    = uint64_t(SIZE_MAX) < (uint64_t(1) << 32) ? SIZE_MAX : static_cast<size_t>(uint64_t(1) << 32);
constexpr int kLargeBlockAttempts = 5;

static_assert(kLargeBlockHeaderSize >= sizeof(uint32_t), "the padding size fits in front of the header");

// Steps are nearly always powers of two (alignments, size-class steps): those round with a mask, as a
// division on every request would cost more than the rest of the rounding.
inline size_t RoundUpTo(size_t value, size_t step)
{
    if ((step & (step - 1)) == 0)
        return (value + step - 1) & ~(step - 1);
    return (value + step - 1) / step * step;
}

inline int HighestBit(size_t value)
{
    return int(sizeof(size_t) * 8 - 1) - __builtin_clzl(value);
}

// The size rounded to the alignment, then to the step of its TLSF size class; 0 when that reaches
// the size limit.
inline size_t RoundRequestSize(size_t size, size_t alignment)
{
    if (size >= kSizeLimit || alignment >= kSizeLimit)
        return 0;
    size_t rounded = RoundUpTo(size, alignment);
    if (rounded > 32)
    {
        // A class step is a power of two: its rounding is a mask, with no test for a general step.
        const size_t classStep = size_t(1) << HighestBit(rounded >> 5);
        rounded = (rounded + classStep - 1) & ~(classStep - 1);
    }
    return rounded >= kSizeLimit ? 0 : rounded;
}

// Serialises a whole operation when the allocator locks; list changes lock on their own regardless.
class OperationLock
{
public:
    OperationLock(ShardLock& mutex, bool enabled)
        : m_Mutex(enabled ? &mutex : nullptr)
    {
        if (m_Mutex)
            m_Mutex->Lock();
    }
    ~OperationLock() { Release(); }
    // Ends the hold early; the destructor then leaves the lock alone.
    void Release()
    {
        if (m_Mutex)
            m_Mutex->Unlock();
        m_Mutex = nullptr;
    }
    OperationLock(const OperationLock&) = delete;
    OperationLock& operator=(const OperationLock&) = delete;

private:
    ShardLock* m_Mutex;
};

} // namespace DynamicHeap

template<class LLAlloc>
DynamicHeapAllocator<LLAlloc>::DynamicHeapAllocator(
    size_t poolSize, size_t splitSize, bool useLocking, BaseAllocator* bucketAllocator, const char* name)
    : ShardedAllocator(name)
    , m_BucketAllocator(bucketAllocator)
    , m_SplitSize(splitSize)
    , m_UseLocking(useLocking)
    , m_PoolSize(poolSize)
    , m_SeparatorBeforeShards()
    , m_LargeAllocations(nullptr)
{
}

template<class LLAlloc>
DynamicHeapAllocator<LLAlloc>::~DynamicHeapAllocator()
{
    Mutex::AutoLock lock(m_Lock);
    for (Shard& shard : m_Shards)
    {
        for (PoolList* list : { &shard.smallPools, &shard.largePools })
        {
            while (!list->empty())
            {
                PoolElement* pool = &list->front();
                pool->RemoveFromList();
                tlsf_destroy(pool->m_Tlsf);
                LLAlloc::Free(pool->m_Memory, pool->m_Size);
                LLAlloc::Free(pool, sizeof(PoolElement));
            }
        }
    }
    // Large blocks still alive would otherwise be lost for good, as the pools' blocks are.
    while (LargeAllocation* allocation = m_LargeAllocations)
    {
        m_LargeAllocations = allocation->m_Next;
        LLAlloc::Free(allocation->m_RawBlock, allocation->m_RawSize);
        LLAlloc::Free(allocation, sizeof(LargeAllocation));
    }
}

// --- Lists -----------------------------------------------------------------------------------

// Takes the pool out of the list it is in, if any, and makes it the list's front.
template<class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::PushFront(Shard& shard, PoolList& list, PoolElement* pool)
{
    DynamicHeap::OperationLock lock(shard.lock, !m_UseLocking);
    list.push_front(*pool);
}

template<class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::Unlink(Shard& shard, PoolElement* pool)
{
    DynamicHeap::OperationLock lock(shard.lock, !m_UseLocking);
    pool->RemoveFromList();
}

// An unlocked heap is used by its owner thread alone: one shard holds all its pools. The caller
// reads m_UseLocking once for the whole operation: its thread-local read is a call as far as the
// compiler knows, and the flag would be read again after it.
template<class LLAlloc>
typename DynamicHeapAllocator<LLAlloc>::Shard& DynamicHeapAllocator<LLAlloc>::ThisThreadShard(bool useLocking)
{
    return m_Shards[useLocking ? ThisThreadShardIndex() : 0];
}

template<class LLAlloc>
typename DynamicHeapAllocator<LLAlloc>::PoolList& DynamicHeapAllocator<LLAlloc>::GetPoolList(Shard& shard, size_t size)
{
    return size < m_SplitSize ? shard.smallPools : shard.largePools;
}

template<class LLAlloc>
typename DynamicHeapAllocator<LLAlloc>::PoolElement* DynamicHeapAllocator<LLAlloc>::GetActivePool(
    Shard& shard, size_t size)
{
    PoolList& list = GetPoolList(shard, size);
    return list.empty() ? nullptr : &list.front();
}

namespace DynamicHeap
{
template<class Pool, class List>
Pool* FindPoolInList(const List& list, const void* pointer)
{
    for (const Pool& pool : list)
        if (pool.Contains(pointer))
            return const_cast<Pool*>(&pool);
    return nullptr;
}
} // namespace DynamicHeap

// The two lists are searched one after the other, with no list of lists kept on the stack: every
// free does this search.
template<class LLAlloc>
typename DynamicHeapAllocator<LLAlloc>::PoolElement* DynamicHeapAllocator<LLAlloc>::FindPoolFromPtr(
    const Shard& shard, const void* pointer)
{
    if (PoolElement* pool = DynamicHeap::FindPoolInList<PoolElement>(shard.largePools, pointer))
        return pool;
    return DynamicHeap::FindPoolInList<PoolElement>(shard.smallPools, pointer);
}

template<class LLAlloc>
typename DynamicHeapAllocator<LLAlloc>::LargeAllocation* DynamicHeapAllocator<LLAlloc>::FindLargeAllocation(
    const void* pointer) const
{
    for (LargeAllocation* allocation = m_LargeAllocations; allocation; allocation = allocation->m_Next)
    {
        if (allocation->m_UserPointer == pointer)
            return allocation;
    }
    return nullptr;
}

// --- Allocate --------------------------------------------------------------------------------

template<class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::Allocate(size_t size, int alignment)
{
    // The thread's shard is found first: in position-independent code its thread-local read is a
    // call as far as the compiler knows, and values live across it would go to the stack and back.
    const bool useLocking = m_UseLocking;
    Shard& shard = ThisThreadShard(useLocking);
    const size_t align = alignment > 0 ? size_t(alignment) : 1;
    const size_t roundedSize = DynamicHeap::RoundRequestSize(size, align);
    if (roundedSize == 0 && size != 0)
        return ReportSizeOverflow();

    // Only the heap itself needs the lock: the rounding above is the caller's own, and so is what
    // the active pool's TLSF makes of the request (no pool serves a request of the pool size or more).
    const TlsfCore::AlignedRequest request
        = size < m_PoolSize ? TlsfCore::PrepareAlignedRequest(align, roundedSize) : TlsfCore::AlignedRequest();
    PoolList& list = GetPoolList(shard, roundedSize);
    DynamicHeap::OperationLock lock(shard.lock, useLocking);
    if (request.searchSize != 0 && !list.empty())
    {
        PoolElement& active = list.front();
        void* block = TlsfCore::MemalignPrepared(static_cast<TlsfCore::Control*>(active.m_Tlsf), align, request);
        if (block != nullptr)
        {
            CountPoolBlock(shard, &active, block);
            return block;
        }
    }
    return AllocateBeyondActivePool(shard, lock, size, roundedSize, align);
}

// Out of line, so that the active pool's path keeps no value for these calls. The other pools are
// tried under the hold the active pool was tried in; the lock is let go before a large block is made,
// as its probes report and wait.
template<class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::AllocateBeyondActivePool(
    Shard& shard, DynamicHeap::OperationLock& lock, size_t size, size_t roundedSize, size_t alignment)
{
    void* block = AllocateFromOtherPools(shard, size, roundedSize, alignment);
    lock.Release();
    if (block == nullptr)
        block = AllocateLargeBlock(shard, size, alignment);
    return block;
}

template<class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::ReportSizeOverflow() const
{
    DebugStringToFile("Size overflow in allocator.", 0, __FILE__, __LINE__, kLogModeScriptingError);
    return nullptr;
}

// The active pool is tried inline, as nearly every request ends there.
template<class LLAlloc>
inline void DynamicHeapAllocator<LLAlloc>::CountPoolBlock(Shard& shard, PoolElement* pool, void* block)
{
    pool->m_BlockCount++;
    shard.statistics.CountAllocation(tlsf_block_size(block));
}

// The active pool could not serve the request: for requests below a quarter of the pool size every
// other pool, then a new pool. Counts the block against the pool that gave it.
template<class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::AllocateFromOtherPools(
    Shard& shard, size_t size, size_t roundedSize, size_t alignment)
{
    if (size >= m_PoolSize / 4)
        return nullptr;
    PoolList& list = GetPoolList(shard, roundedSize);
    PoolElement* active = GetActivePool(shard, roundedSize);
    void* block = nullptr;
    PoolElement* source = nullptr;
    for (typename PoolList::iterator it = list.begin(); it != list.end() && block == nullptr; ++it)
    {
        if (&*it == active)
            continue;
        block = tlsf_memalign(it->m_Tlsf, alignment, roundedSize);
        source = &*it;
    }
    if (block == nullptr)
        return AllocateFromNewPool(shard, list, size, roundedSize, alignment);
    if (source != &list.front())
        PushFront(shard, list, source);
    CountPoolBlock(shard, source, block);
    return block;
}

template<class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::AllocateFromNewPool(
    Shard& shard, PoolList& list, size_t size, size_t roundedSize, size_t alignment)
{
    // A candidate too small for the control structure and this block cannot serve the request.
    const size_t alignmentSlack = alignment > tlsf_align_size() ? alignment + tlsf_block_size_min() : 0;
    const size_t smallestUsable = tlsf_overhead() + tlsf_pool_overhead() + tlsf_alloc_overhead() + roundedSize
        + alignmentSlack + tlsf_block_size_min();

    void* memory = nullptr;
    size_t poolSize = m_PoolSize;
    for (; poolSize > 2 * size && poolSize >= smallestUsable; poolSize /= 2)
    {
        memory = LLAlloc::Malloc(poolSize);
        if (memory != nullptr)
            break;
    }
    if (memory == nullptr)
        return nullptr;

    void* poolMemory = LLAlloc::Malloc(sizeof(PoolElement));
    PoolElement* pool = poolMemory != nullptr ? new (poolMemory) PoolElement() : nullptr;
    tlsf_t tlsf = pool != nullptr ? tlsf_create(memory, poolSize) : nullptr;
    if (tlsf == nullptr)
    {
        if (pool != nullptr)
            LLAlloc::Free(pool, sizeof(PoolElement));
        LLAlloc::Free(memory, poolSize);
        return nullptr;
    }
    shard.statistics.reservedBytes += poolSize;
    pool->m_Tlsf = tlsf;
    pool->m_Memory = memory;
    pool->m_Size = poolSize;
    pool->m_BlockCount = 0;
    PushFront(shard, list, pool);

    void* block = tlsf_memalign(tlsf, alignment, roundedSize);
    if (block == nullptr)
    {
        ReleasePool(shard, pool);
        return nullptr;
    }
    CountPoolBlock(shard, pool, block);
    return block;
}

template<class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::AllocateLargeBlock(Shard& shard, size_t size, size_t alignment)
{
    using namespace DynamicHeap;
    if (alignment < kLargeBlockMinAlignment)
        alignment = kLargeBlockMinAlignment;
    const size_t rawSize = size + alignment + kLargeBlockHeaderSize - 1;

    void* raw = nullptr;
    for (int attempt = 1; attempt <= kLargeBlockAttempts; ++attempt)
    {
        raw = LLAlloc::Malloc(rawSize);
        if (raw != nullptr)
            break;
        if (attempt == kLargeBlockAttempts)
        {
            printf_console("DynamicHeapAllocator out of memory - Could not get memory for large allocation %llu!\n",
                static_cast<unsigned long long>(size));
            return nullptr;
        }
        printf_console("DynamicHeapAllocator allocation probe %d failed - Could not get memory for large "
                       "allocation %llu.\n",
            attempt, static_cast<unsigned long long>(size));
        Thread::Sleep(attempt * 0.05);
    }

    LargeAllocation* allocation = static_cast<LargeAllocation*>(LLAlloc::Malloc(sizeof(LargeAllocation)));
    if (allocation == nullptr)
    {
        LLAlloc::Free(raw, rawSize);
        return nullptr;
    }

    char* rawBytes = static_cast<char*>(raw);
    const uintptr_t headerEnd = reinterpret_cast<uintptr_t>(rawBytes) + kLargeBlockHeaderSize - 1;
    const size_t padding = alignment - 1 - size_t(headerEnd % alignment);
    if (padding > 0)
    {
        memset(rawBytes, kPaddingByte, padding);
        const uint32_t paddingSize = uint32_t(padding);
        memcpy(rawBytes + padding - sizeof(uint32_t), &paddingSize, sizeof(uint32_t));
    }
    const LargeBlockHeader header = LargeBlockHeader(size) << 1 | (padding > 0 ? 1 : 0);
    memcpy(rawBytes + padding, &header, sizeof(header));
    char* user = rawBytes + padding + kLargeBlockHeaderSize;

    allocation->m_RawBlock = raw;
    allocation->m_UserPointer = user;
    allocation->m_RawSize = rawSize;
    allocation->m_RequestedSize = size;
    allocation->m_Shard = &shard;
    // Counted before the block can be found: a free from another thread counts it down.
    {
        DynamicHeap::OperationLock shardLock(shard.lock, m_UseLocking);
        shard.statistics.reservedBytes += size;
        shard.statistics.RegisterAllocation(size, rawSize - size);
    }
    {
        Mutex::AutoLock listLock(m_Lock);
        allocation->m_Next = m_LargeAllocations;
        m_LargeAllocations = allocation;
    }
    return user;
}

// --- Free ------------------------------------------------------------------------------------

template<class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::Deallocate(void* pointer)
{
    DynamicHeapAllocator::TryDeallocate(pointer);
}

template<class LLAlloc>
bool DynamicHeapAllocator<LLAlloc>::TryDeallocate(void* pointer)
{
    if (pointer == nullptr)
        return true;
    // A block is nearly always freed by the thread that allocated it: its own shard is looked in
    // inline, the others and the large blocks out of line.
    const bool useLocking = m_UseLocking;
    Shard& own = ThisThreadShard(useLocking);
    if (TryDeallocateInShard(own, pointer, useLocking))
        return true;
    return TryDeallocateElsewhere(own, pointer);
}

template<class LLAlloc>
bool DynamicHeapAllocator<LLAlloc>::TryDeallocateElsewhere(Shard& own, void* pointer)
{
    if (m_UseLocking)
    {
        for (Shard& shard : m_Shards)
        {
            if (&shard != &own && TryDeallocateInShard(shard, pointer, true))
                return true;
        }
    }

    LargeAllocation* allocation = nullptr;
    {
        Mutex::AutoLock listLock(m_Lock);
        LargeAllocation** link = &m_LargeAllocations;
        while (*link != nullptr && (*link)->m_UserPointer != pointer)
            link = &(*link)->m_Next;
        allocation = *link;
        if (allocation != nullptr)
            *link = allocation->m_Next;
    }
    if (allocation == nullptr)
        return false;
    ReleaseLargeAllocation(allocation);
    return true;
}

template<class LLAlloc>
inline bool DynamicHeapAllocator<LLAlloc>::TryDeallocateInShard(Shard& shard, void* pointer, bool useLocking)
{
    {
        DynamicHeap::OperationLock lock(shard.lock, useLocking);
        PoolElement* pool = FindPoolFromPtr(shard, pointer);
        if (pool == nullptr)
            return false;
        // A block freed twice must not be counted twice: the pool's count would reach 0 and the
        // pool, live blocks and all, would go back to the system.
        const size_t header = TlsfBlockWord::Read(pointer);
        if ((header & TlsfBlockWord::kFreeBit) == 0)
        {
            shard.statistics.CountDeallocation(header & ~TlsfBlockWord::kFlagBits);
            const size_t blocksLeft = --pool->m_BlockCount;
            TlsfCore::FreeUsed(static_cast<TlsfCore::Control*>(pool->m_Tlsf), pointer);
            if (blocksLeft == 0)
                ReleasePool(shard, pool);
            return true;
        }
    }
    ReportSecondFree(pointer);
    return true;
}

// Reported outside the lock: the report may allocate, and this heap may be the one that serves it.
template<class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::ReportSecondFree(const void* pointer) const
{
    ErrorStringMsg("DynamicHeapAllocator '%s': the block at %p was already freed; the second free is ignored.",
        GetName(), pointer);
}

template<class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::ReleasePool(Shard& shard, PoolElement* pool)
{
    Unlink(shard, pool);
    tlsf_destroy(pool->m_Tlsf);
    LLAlloc::Free(pool->m_Memory, pool->m_Size);
    shard.statistics.reservedBytes -= pool->m_Size;
    LLAlloc::Free(pool, sizeof(PoolElement));
}

// The block is already out of the list: it is counted down in the shard that counted it.
template<class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::ReleaseLargeAllocation(LargeAllocation* allocation)
{
    {
        Shard& shard = *allocation->m_Shard;
        DynamicHeap::OperationLock shardLock(shard.lock, m_UseLocking);
        shard.statistics.RegisterDeallocation(
            allocation->m_RequestedSize, allocation->m_RawSize - allocation->m_RequestedSize);
        shard.statistics.reservedBytes -= allocation->m_RequestedSize;
    }
    LLAlloc::Free(allocation->m_RawBlock, allocation->m_RawSize);
    LLAlloc::Free(allocation, sizeof(LargeAllocation));
}

// --- Reallocate ------------------------------------------------------------------------------

template<class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::Reallocate(void* pointer, size_t size, int alignment)
{
    if (pointer == nullptr)
        return Allocate(size, alignment);
    if (size == 0)
    {
        Deallocate(pointer);
        return nullptr;
    }
    const size_t align = alignment > 0 ? size_t(alignment) : 1;

    // A pool block grows or shrinks in place where its pool has room.
    size_t oldSize = 0;
    void* resized = nullptr;
    const bool inPool = VisitShardsOwnFirst(m_Shards, ThisThreadShard(m_UseLocking), m_UseLocking,
        [&](Shard& shard)
        {
            DynamicHeap::OperationLock lock(shard.lock, m_UseLocking);
            PoolElement* pool = FindPoolFromPtr(shard, pointer);
            if (pool == nullptr)
                return false;
            oldSize = tlsf_block_size(pointer);
            const size_t alignedSize = DynamicHeap::RoundUpTo(size, align);
            resized = size < DynamicHeap::kSizeLimit ? tlsf_realloc_align(pool->m_Tlsf, pointer, align, alignedSize)
                                                     : nullptr;
            if (resized != nullptr)
            {
                shard.statistics.CountAllocation(tlsf_block_size(resized));
                shard.statistics.CountDeallocation(oldSize);
            }
            return true;
        });
    if (resized != nullptr)
        return resized;
    if (!inPool)
    {
        Mutex::AutoLock listLock(m_Lock);
        LargeAllocation* allocation = FindLargeAllocation(pointer);
        // Not one of ours: there is no size to copy, and the block must not be freed here.
        if (allocation == nullptr)
            return nullptr;
        oldSize = allocation->m_RequestedSize;
    }

    void* block = Allocate(size, alignment);
    if (block == nullptr)
        return nullptr;
    memcpy(block, pointer, oldSize < size ? oldSize : size);
    Deallocate(pointer);
    return block;
}

// --- Queries ---------------------------------------------------------------------------------

template<class LLAlloc>
bool DynamicHeapAllocator<LLAlloc>::Contains(const void* pointer) const
{
    // Always under the locks: without them another thread's pool release could be walked mid-change.
    for (const Shard& shard : m_Shards)
    {
        ShardLock::AutoLock lock(shard.lock);
        if (FindPoolFromPtr(shard, pointer) != nullptr)
            return true;
    }
    Mutex::AutoLock lock(m_Lock);
    return FindLargeAllocation(pointer) != nullptr;
}

template<class LLAlloc>
size_t DynamicHeapAllocator<LLAlloc>::GetPtrSize(const void* pointer) const
{
    for (const Shard& shard : m_Shards)
    {
        ShardLock::AutoLock lock(shard.lock);
        if (FindPoolFromPtr(shard, pointer) != nullptr)
            return tlsf_block_size(const_cast<void*>(pointer));
    }
    Mutex::AutoLock lock(m_Lock);
    if (FindLargeAllocation(pointer) != nullptr)
    {
        DynamicHeap::LargeBlockHeader header;
        memcpy(&header, static_cast<const char*>(pointer) - DynamicHeap::kLargeBlockHeaderSize, sizeof(header));
        return size_t(header >> 1);
    }
    return 0;
}

template<class LLAlloc>
int DynamicHeapAllocator<LLAlloc>::CheckHeap()
{
    struct UsedBlockCounter
    {
        static void Count(void*, size_t, int used, void* user)
        {
            if (used)
                ++*static_cast<size_t*>(user);
        }
    };

    int failures = 0;
    for (Shard& shard : m_Shards)
    {
        ShardLock::AutoLock lock(shard.lock);
        for (PoolList* list : { &shard.smallPools, &shard.largePools })
        {
            for (PoolElement& pool : *list)
            {
                failures += tlsf_check_heap(pool.m_Tlsf);
                failures += tlsf_check_pool(tlsf_get_pool(pool.m_Tlsf));
                size_t usedBlocks = 0;
                tlsf_walk_heap(pool.m_Tlsf, &UsedBlockCounter::Count, &usedBlocks);
                if (usedBlocks != pool.m_BlockCount || pool.m_BlockCount == 0)
                    failures++;
            }
        }
    }
    return failures;
}

template<class LLAlloc>
bool DynamicHeapAllocator<LLAlloc>::CheckIntegrity()
{
    return CheckHeap() == 0;
}
