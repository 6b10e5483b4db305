#include "Runtime/Files/Archive/ArchiveStorageSource.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Files/Archive/ArchiveFileStream.h"
#include "Runtime/Files/Archive/ArchiveMemoryStream.h"

#include <cstdint>

namespace
{
// A read-only stream over a file opened through the virtual file system. Reads are positioned,
// so the stream does not depend on how a handler reports a read at its current position.
class ArchiveAccessorStream : public ArchiveStream
{
public:
    ArchiveAccessorStream()
        : m_Position(0)
        , m_Size(0)
    {
    }
    ~ArchiveAccessorStream() override { m_File.Close(); }

    // The file is complete, so its size is taken once: the format reader asks for it often.
    bool Open(const FileSystemEntry& entry)
    {
        if (!m_File.Open(entry, kReadPermission, kFileAutoBehaviorNone))
            return false;
        m_Size = m_File.Size();
        return true;
    }

    bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) override
    {
        *bytesRead = 0;
        const uint64_t available = Remaining();
        if (size > available)
            size = available;
        if (size == 0)
            return true;
        const bool ok = m_File.Read(m_Position, size, buffer, bytesRead);
        m_Position += *bytesRead;
        return ok;
    }
    bool Write(uint64_t, const void*, uint64_t* bytesWritten) override
    {
        *bytesWritten = 0;
        return false;
    }
    bool Seek(int64_t offset, ArchiveSeekOrigin origin) override
    {
        int64_t base = 0;
        if (origin == kArchiveSeekCurrent)
            base = static_cast<int64_t>(m_Position);
        else if (origin == kArchiveSeekEnd)
            base = static_cast<int64_t>(Size());
        // Overflow-free: the sum must stay a valid non-negative position.
        if ((offset < 0 && base < -offset) || (offset > 0 && base > INT64_MAX - offset))
            return false;
        m_Position = static_cast<uint64_t>(base + offset);
        return true;
    }
    uint64_t Position() override { return m_Position; }
    uint64_t Size() override { return m_Size; }

private:
    FileAccessor m_File;
    uint64_t m_Position;
    uint64_t m_Size;
};
} // namespace

ArchiveStream* ArchiveEntrySource::Open()
{
    ArchiveAccessorStream* stream = VELTO_NEW(ArchiveAccessorStream, kMemFile)();
    if (!stream->Open(m_Entry))
    {
        velto_delete(stream, kMemFile);
        return nullptr;
    }
    return stream;
}

void ArchiveEntrySource::Close(ArchiveStream* stream)
{
    velto_delete(static_cast<ArchiveAccessorStream*>(stream), kMemFile);
}

ArchiveStream* ArchiveFileSource::Open()
{
    ArchiveFileStream* stream = VELTO_NEW(ArchiveFileStream, kMemFile)();
    if (!stream->Open(m_Path, ArchiveFileStream::kOpenRead))
    {
        velto_delete(stream, kMemFile);
        return nullptr;
    }
    return stream;
}

void ArchiveFileSource::Close(ArchiveStream* stream)
{
    velto_delete(static_cast<ArchiveFileStream*>(stream), kMemFile);
}

ArchiveStream* ArchiveMemorySource::Open()
{
    return VELTO_NEW(ArchiveMemoryStream, kMemFile)(m_Data, m_Size);
}

void ArchiveMemorySource::Close(ArchiveStream* stream)
{
    velto_delete(static_cast<ArchiveMemoryStream*>(stream), kMemFile);
}
