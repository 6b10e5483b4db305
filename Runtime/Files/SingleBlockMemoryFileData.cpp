#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Files/MemoryFileData.h"

#include <cstring>

SingleBlockMemoryFileData::SingleBlockMemoryFileData(
    MemLabelIdentifier label, void* data, uint64_t size, bool takeOwnership)
    : MemoryFileData(label)
    , m_Data(nullptr)
    , m_Length(0)
    , m_Capacity(0)
    , m_Owned(true)
{
    if (data != nullptr && size != 0)
    {
        m_Data = static_cast<uint8_t*>(data);
        m_Length = size;
        m_Capacity = size;
        m_Owned = takeOwnership;
    }
    else if (data == nullptr && size != 0)
        Reserve(size);
}

SingleBlockMemoryFileData::~SingleBlockMemoryFileData()
{
    if (m_Owned && m_Data != nullptr)
        VELTO_FREE(m_Label, m_Data);
}

bool SingleBlockMemoryFileData::Reserve(uint64_t capacity)
{
    if (capacity <= m_Capacity)
        return true;
    if (!m_Owned)
        return false; // the caller's memory is never grown here
    void* grown = VELTO_REALLOC(m_Label, m_Data, static_cast<size_t>(capacity));
    if (grown == nullptr)
        return false;
    m_Data = static_cast<uint8_t*>(grown);
    m_Capacity = capacity;
    return true;
}

uint64_t SingleBlockMemoryFileData::Read(uint64_t position, uint64_t size, void* buffer) const
{
    Mutex::AutoLock lock(m_Mutex);
    if (position >= m_Length)
        return 0;
    const uint64_t count = size < m_Length - position ? size : m_Length - position;
    memcpy(buffer, m_Data + position, static_cast<size_t>(count));
    return count;
}

uint64_t SingleBlockMemoryFileData::Write(uint64_t position, uint64_t size, const void* buffer)
{
    Mutex::AutoLock lock(m_Mutex);
    if (!m_Owned)
    {
        if (position >= m_Capacity)
            return 0;
        if (size > m_Capacity - position)
            size = m_Capacity - position;
    }
    if (size == 0)
        return 0;
    const uint64_t end = position + size;
    if (end > m_Capacity && !Reserve(end > m_Capacity * 2 ? end : m_Capacity * 2))
        return 0;
    if (position > m_Length)
        memset(m_Data + m_Length, 0, static_cast<size_t>(position - m_Length)); // a gap reads as zeros
    memcpy(m_Data + position, buffer, static_cast<size_t>(size));
    if (end > m_Length)
        m_Length = end;
    return size;
}

void SingleBlockMemoryFileData::SetLength(uint64_t length)
{
    Mutex::AutoLock lock(m_Mutex);
    if (length > m_Capacity && !Reserve(length))
        length = m_Capacity;
    if (length > m_Length)
        memset(m_Data + m_Length, 0, static_cast<size_t>(length - m_Length)); // new bytes read as zeros
    m_Length = length;
}

uint64_t SingleBlockMemoryFileData::Size() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Length;
}

bool SingleBlockMemoryFileData::Lock(void** data)
{
    m_Mutex.Lock();
    *data = m_Length != 0 ? m_Data : nullptr;
    return true;
}

void SingleBlockMemoryFileData::Unlock(void*)
{
    m_Mutex.Unlock();
}
