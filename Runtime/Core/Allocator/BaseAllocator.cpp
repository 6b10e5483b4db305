#include "Runtime/Core/Allocator/BaseAllocator.h"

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
