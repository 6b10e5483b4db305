#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// A statistic of an allocator. One writer at a time changes it (under the allocator's lock, or on
// the thread that owns the allocator) while any thread may read it without that lock, for the
// memory totals and reports. Relaxed loads and stores make those reads well defined and cost what
// plain accesses cost; a reading is a snapshot that orders nothing else.
template<typename T>
class AllocatorStatistic
{
public:
    AllocatorStatistic(T value = 0)
        : m_Value(value)
    {
    }
    AllocatorStatistic(const AllocatorStatistic& other)
        : m_Value(T(other))
    {
    }
    AllocatorStatistic& operator=(const AllocatorStatistic& other) { return *this = T(other); }
    AllocatorStatistic& operator=(T value)
    {
        m_Value.store(value, std::memory_order_relaxed);
        return *this;
    }
    operator T() const { return m_Value.load(std::memory_order_relaxed); }

    AllocatorStatistic& operator+=(T delta) { return *this = T(*this) + delta; }
    AllocatorStatistic& operator-=(T delta) { return *this = T(*this) - delta; }
    AllocatorStatistic& operator++() { return *this += 1; }
    AllocatorStatistic& operator--() { return *this -= 1; }

private:
    std::atomic<T> m_Value;
};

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
    AllocatorStatistic<uint32_t> m_NumAllocations;
    AllocatorStatistic<size_t> m_TotalRequestedBytes;
    AllocatorStatistic<size_t> m_TotalReservedBytes;
    AllocatorStatistic<size_t> m_PeakRequestedBytes;
    AllocatorStatistic<size_t> m_BookKeepingMemoryUsage;
};

// Inline: every allocation and free of every allocator counts itself here.
inline void BaseAllocator::RegisterAllocationData(size_t requestedSize, size_t overhead)
{
    m_TotalRequestedBytes += requestedSize;
    m_BookKeepingMemoryUsage += overhead;
    if (m_TotalRequestedBytes > m_PeakRequestedBytes)
        m_PeakRequestedBytes = m_TotalRequestedBytes;
    ++m_NumAllocations;
}

inline void BaseAllocator::RegisterDeallocationData(size_t requestedSize, size_t overhead)
{
    m_TotalRequestedBytes -= requestedSize;
    m_BookKeepingMemoryUsage -= overhead;
    --m_NumAllocations;
}

// The alignment a request gets: what it asked for, raised to the allocator's least.
inline size_t AlignmentAtLeast(int alignment, size_t minimum)
{
    return alignment < static_cast<int>(minimum) ? minimum : static_cast<size_t>(alignment);
}
