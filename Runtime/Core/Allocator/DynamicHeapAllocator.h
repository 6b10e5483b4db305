#pragma once

#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Threads/Mutex.h"

#include <cstddef>

struct LowLevelAllocator;

// A pooled heap. Small and medium requests are carved out of large pools by a two-level segregated-fit
// allocator; a request of a quarter of the pool size or more gets a block of its own from LLAlloc.
// A pool whose last block is freed goes back to the system at once.
//
// LLAlloc supplies raw memory through static Malloc(size), Realloc(pointer, size, oldSize) and
// Free(pointer, size); memory it returns is at least 8-byte aligned.
template<class LLAlloc>
class DynamicHeapAllocator : public BaseAllocator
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

private:
    struct PoolElement;
    struct LargeAllocation;
    // The front pool of a list is its active pool.
    typedef List<PoolElement> PoolList;

    PoolElement* FindPoolFromPtr(const void* pointer) const;
    PoolList& GetPoolList(size_t size);
    PoolElement* GetActivePool(size_t size);
    LargeAllocation* FindLargeAllocation(const void* pointer) const;

    void* AllocateFromPools(size_t size, size_t roundedSize, size_t alignment);
    void* AllocateFromNewPool(PoolList& list, size_t size, size_t roundedSize, size_t alignment);
    void* AllocateLargeBlock(size_t size, size_t alignment);
    void ReleasePool(PoolElement* pool);
    void ReleaseLargeAllocation(LargeAllocation* allocation);

    void PushFront(PoolList& list, PoolElement* pool);
    void Unlink(PoolElement* pool);

    BaseAllocator* m_BucketAllocator;
    size_t m_SplitSize;
    PoolList m_SmallPools;
    PoolList m_LargePools;
    mutable Mutex m_Lock;
    bool m_UseLocking;
    size_t m_PoolSize;
    LargeAllocation* m_LargeAllocations;
};

extern template class DynamicHeapAllocator<LowLevelAllocator>;
