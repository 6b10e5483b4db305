#pragma once

#include <cstddef>
#include <cstdint>

// The interface every allocator behind the memory manager shares, with the statistics they all keep.
class BaseAllocator
{
public:
    explicit BaseAllocator(const char* name);
    virtual ~BaseAllocator() { }

    virtual void* Allocate(size_t size, int alignment) = 0;
    virtual void* Reallocate(void* pointer, size_t size, int alignment) = 0;
    virtual void Deallocate(void* pointer) = 0;
    // Frees the block when it is this allocator's; answers whether it was.
    virtual bool TryDeallocate(void* pointer);
    virtual bool Contains(const void* pointer) const = 0;
    virtual size_t GetPtrSize(const void* pointer) const = 0;
    virtual bool IsAssigned() const { return true; }
    virtual bool CheckIntegrity() { return true; }

    virtual size_t GetAllocatedMemorySize() const { return m_TotalRequestedBytes; }
    virtual size_t GetReservedMemorySize() const { return m_TotalReservedBytes; }
    virtual size_t GetPeakAllocatedMemorySize() const { return m_PeakRequestedBytes; }
    virtual size_t GetBookKeepingMemorySize() const { return m_BookKeepingMemoryUsage; }
    virtual uint32_t GetNumberOfAllocations() const { return m_NumAllocations; }

    virtual void GetFreeBlockCount(int* counts, int length) { }
    virtual void GetUsedBlockCount(int* counts, int length) { }

    virtual void ThreadInitialize(BaseAllocator* allocator) { }
    virtual void ThreadCleanup() { }
    virtual void FrameMaintenance(bool cleanup) { }
    virtual bool IsDelayedRelease() const { return false; }

    const char* GetName() const { return m_Name; }
    uint32_t GetAllocatorIdentifier() const { return m_AllocatorIdentifier; }

protected:
    void RegisterAllocationData(size_t requestedSize, size_t overhead);
    void RegisterDeallocationData(size_t requestedSize, size_t overhead);

    const char* m_Name;
    uint32_t m_AllocatorIdentifier;
    uint32_t m_NumAllocations;
    size_t m_TotalRequestedBytes;
    size_t m_TotalReservedBytes;
    size_t m_PeakRequestedBytes;
    size_t m_BookKeepingMemoryUsage;
};
