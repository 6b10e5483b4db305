#include "Runtime/Files/Archive/ArchiveMemoryStream.h"

#include <algorithm>
#include <cstring>

bool ArchiveMemoryStream::Read(uint64_t size, void* buffer, uint64_t* bytesRead)
{
    const uint64_t available = Size() > m_Position ? Size() - m_Position : 0;
    const uint64_t count = std::min(size, available);
    if (count > 0)
    {
        const uint8_t* source = m_Borrowed != nullptr ? m_Borrowed : m_Owned.data();
        std::memcpy(buffer, source + m_Position, count);
    }
    m_Position += count;
    *bytesRead = count;
    return true;
}

bool ArchiveMemoryStream::Write(uint64_t size, const void* buffer, uint64_t* bytesWritten)
{
    *bytesWritten = 0;
    if (m_Borrowed != nullptr)
        return false;
    if (m_Position + size > m_Owned.size())
        m_Owned.resize(m_Position + size);
    if (size > 0)
        std::memcpy(m_Owned.data() + m_Position, buffer, size);
    m_Position += size;
    *bytesWritten = size;
    return true;
}

bool ArchiveMemoryStream::Seek(int64_t offset, ArchiveSeekOrigin origin)
{
    int64_t base = 0;
    if (origin == kArchiveSeekCurrent)
        base = static_cast<int64_t>(m_Position);
    else if (origin == kArchiveSeekEnd)
        base = static_cast<int64_t>(Size());
    const int64_t target = base + offset;
    if (target < 0)
        return false;
    m_Position = static_cast<uint64_t>(target);
    return true;
}
