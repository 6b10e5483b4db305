#include "Runtime/GfxDevice/WrappingRingbuffer.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"

uint32_t NextPowerOfTwo(uint32_t value)
{
    uint32_t power = 1;
    while (power < value && power < 0x80000000u)
        power <<= 1;
    return power;
}

WrappingRingbuffer::WrappingRingbuffer(uint32_t requestedSize, MemLabelIdentifier label)
    : m_Memory(nullptr)
    , m_OwnsMemory(true)
    , m_Label(label)
    , m_Capacity(NextPowerOfTwo(requestedSize))
    , m_Read(0)
    , m_Write(0)
    , m_WrapCount(0)
    , m_EndMark(0)
{
    m_Memory = static_cast<uint8_t*>(VELTO_MALLOC_ALIGNED(label, m_Capacity, 16));
}

WrappingRingbuffer::~WrappingRingbuffer()
{
    if (m_OwnsMemory)
        VELTO_FREE(m_Label, m_Memory);
}

void* WrappingRingbuffer::AcquireWritePtr(uint32_t n)
{
    const uint32_t read = m_Read.load();
    const uint32_t write = m_Write.load();
    uint32_t position = write;
    uint32_t freeSpace = 0;
    if (m_WrapCount.load() == 1)
    {
        freeSpace = write < read ? read - 1 - write : 0;
    }
    else if (write >= read)
    {
        const uint32_t tail = m_Capacity - write;
        const uint32_t head = write > read ? read : m_Capacity;
        if (tail < n && head >= n)
        {
            position = 0;
            freeSpace = head;
        }
        else
        {
            freeSpace = tail;
        }
    }
    if (freeSpace < n)
        return nullptr;
    if (position == 0 && write != 0)
    {
        m_EndMark.store(write);
        m_Write.store(0);
        m_WrapCount.fetch_add(1);
    }
    m_Write.fetch_add(n);
    return m_Memory + position;
}

void WrappingRingbuffer::ReleaseReadBytes(uint32_t m)
{
    uint32_t available = 0;
    if (m_WrapCount.load() == 1)
    {
        const uint32_t read = m_Read.load();
        const uint32_t endMark = m_EndMark.load();
        const uint32_t write = m_Write.load();
        if (read >= endMark && write != 0)
        {
            m_Read.store(0);
            m_WrapCount.fetch_sub(1);
            available = write;
        }
        else
        {
            available = endMark > read ? endMark - read : 0;
        }
    }
    else
    {
        const uint32_t read = m_Read.load();
        const uint32_t write = m_Write.load();
        available = write > read ? write - read : 0;
    }
    m_Read.fetch_add(available < m ? available : m);
}
