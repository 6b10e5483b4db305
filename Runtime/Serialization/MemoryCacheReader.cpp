#include "Runtime/Serialization/MemoryCacheReader.h"

#include "Runtime/Core/Logging/LogAssert.h"

#include <cstring>

MemoryCacheReader::MemoryCacheReader(const dynamic_array<uint8_t>& bytes)
    : MemoryCacheReader(bytes.data(), bytes.size())
{
}

MemoryCacheReader::MemoryCacheReader(const void* data, size_t size)
    : m_Data(static_cast<const uint8_t*>(data))
    , m_Size(size)
    , m_LockCount(0)
{
}

MemoryCacheReader::~MemoryCacheReader()
{
    Assert(m_LockCount == 0);
}

bool MemoryCacheReader::DirectRead(void* destination, size_t position, size_t size)
{
    if (position > m_Size || m_Size - position < size)
        return false;
    if (size != 0)
        memcpy(destination, m_Data + position, size);
    return true;
}

bool MemoryCacheReader::LockCacheBlock(int block, uint8_t** begin, uint8_t** end)
{
    const size_t start = static_cast<size_t>(block) * kCacheSize;
    if (block < 0 || start >= m_Size)
    {
        *begin = *end = nullptr;
        return false;
    }
    *begin = const_cast<uint8_t*>(m_Data) + start;
    *end = *begin + (m_Size - start < kCacheSize ? m_Size - start : static_cast<size_t>(kCacheSize));
    ++m_LockCount;
    return true;
}

void MemoryCacheReader::UnlockCacheBlock(int)
{
    --m_LockCount;
}
