#include "Runtime/Serialization/GrowableBuffer.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"

#include <cstring>

namespace
{
const size_t kGrowableBufferAlignment = 64;

uint64_t RoundUp(uint64_t value, uint32_t alignment)
{
    return (value + alignment - 1) & ~static_cast<uint64_t>(alignment - 1);
}
} // namespace

GrowableBuffer::GrowableBuffer(uint32_t initialCapacity, uint32_t growIncrement)
    : m_Data(nullptr)
    , m_Capacity(0)
    , m_Size(0)
    , m_GrowIncrement(growIncrement)
{
    if (initialCapacity != 0)
    {
        m_Data = static_cast<uint8_t*>(VELTO_MALLOC_ALIGNED(kMemUtility, initialCapacity, kGrowableBufferAlignment));
        if (m_Data != nullptr)
            m_Capacity = initialCapacity;
    }
}

GrowableBuffer::GrowableBuffer(const GrowableBuffer& other)
    : m_Data(nullptr)
    , m_Capacity(0)
    , m_Size(0)
    , m_GrowIncrement(other.m_GrowIncrement)
{
    if (other.m_Capacity == 0)
        return;
    m_Data = static_cast<uint8_t*>(VELTO_MALLOC_ALIGNED(kMemUtility, other.m_Capacity, kGrowableBufferAlignment));
    if (m_Data == nullptr)
        return;
    memcpy(m_Data, other.m_Data, other.m_Size);
    m_Capacity = other.m_Capacity;
    m_Size = other.m_Size;
}

GrowableBuffer::~GrowableBuffer()
{
    if (m_Data != nullptr)
        VELTO_FREE(kMemUtility, m_Data);
}

void* GrowableBuffer::GetWriteDataPointer(uint32_t size, uint32_t alignment)
{
    const uint64_t start = RoundUp(m_Size, alignment);
    const uint64_t end = RoundUp(start + size, alignment);
    // Sizes are 32-bit; a request that would not fit in them is refused rather than wrapped.
    if (end > UINT32_MAX)
        return nullptr;
    if (end > m_Capacity && !EnlargeBuffer(static_cast<uint32_t>(start), static_cast<uint32_t>(end)))
        return nullptr;
    m_Size = static_cast<uint32_t>(end);
    return m_Data + start;
}

bool GrowableBuffer::EnlargeBuffer(uint32_t start, uint32_t end)
{
    const uint32_t step = end - start > m_GrowIncrement ? end - start : m_GrowIncrement;
    uint64_t capacity = static_cast<uint64_t>(m_Capacity) + step;
    if (capacity < end)
        capacity = end;
    if (capacity > UINT32_MAX)
        capacity = UINT32_MAX;
    uint8_t* data = static_cast<uint8_t*>(
        VELTO_REALLOC_ALIGNED(kMemUtility, m_Data, static_cast<size_t>(capacity), kGrowableBufferAlignment));
    if (data == nullptr)
        return false;
    m_Data = data;
    m_Capacity = static_cast<uint32_t>(capacity);
    return true;
}
