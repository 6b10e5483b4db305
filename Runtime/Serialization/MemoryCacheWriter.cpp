#include "Runtime/Serialization/MemoryCacheWriter.h"

#include "Runtime/Core/Logging/LogAssert.h"

MemoryCacheWriter::MemoryCacheWriter(dynamic_array<uint8_t>& bytes)
    : m_Bytes(bytes)
    , m_LockCount(0)
{
}

MemoryCacheWriter::~MemoryCacheWriter()
{
    Assert(m_LockCount == 0);
}

bool MemoryCacheWriter::CompleteWriting(size_t finalSize)
{
    if (finalSize > m_Bytes.size())
        return false;
    if (m_Bytes.owns_data())
    {
        dynamic_array<uint8_t> trimmed(m_Bytes.get_label());
        trimmed.assign(m_Bytes.begin(), m_Bytes.begin() + finalSize);
        m_Bytes.swap(trimmed);
    }
    else
    {
        m_Bytes.resize_uninitialized(static_cast<uint32_t>(finalSize));
    }
    return m_Bytes.size() == finalSize;
}

bool MemoryCacheWriter::LockCacheBlock(int block, uint8_t** begin, uint8_t** end)
{
    const size_t needed = (static_cast<size_t>(block) + 1) * kCacheSize;
    if (needed > UINT32_MAX / 2)
    {
        *begin = *end = nullptr;
        return false;
    }
    if (m_Bytes.size() < needed)
        m_Bytes.resize_uninitialized(static_cast<uint32_t>(needed), true);
    if (m_Bytes.size() < needed)
    {
        *begin = *end = nullptr;
        return false;
    }
    *begin = m_Bytes.data() + static_cast<size_t>(block) * kCacheSize;
    *end = *begin + kCacheSize;
    ++m_LockCount;
    return true;
}

void MemoryCacheWriter::UnlockCacheBlock(int)
{
    --m_LockCount;
}
