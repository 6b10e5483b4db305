#pragma once

#include "Runtime/Files/Archive/ArchiveStream.h"

#include <vector>

// A stream over bytes in memory: read-only over borrowed bytes, or writable into an owned,
// growing buffer.
class ArchiveMemoryStream : public ArchiveStream
{
public:
    // Writable, initially empty.
    ArchiveMemoryStream()
        : m_Borrowed(nullptr)
        , m_BorrowedSize(0)
        , m_Position(0)
    {
    }
    // Read-only over bytes the caller keeps alive.
    ArchiveMemoryStream(const void* data, uint64_t size)
        : m_Borrowed(static_cast<const uint8_t*>(data))
        , m_BorrowedSize(size)
        , m_Position(0)
    {
    }

    bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Write(uint64_t size, const void* buffer, uint64_t* bytesWritten) override;
    bool Seek(int64_t offset, ArchiveSeekOrigin origin) override;
    uint64_t Position() override { return m_Position; }
    uint64_t Size() override { return m_Borrowed != nullptr ? m_BorrowedSize : m_Owned.size(); }

    const std::vector<uint8_t>& Bytes() const { return m_Owned; }

private:
    const uint8_t* m_Borrowed;
    uint64_t m_BorrowedSize;
    std::vector<uint8_t> m_Owned;
    uint64_t m_Position;
};
