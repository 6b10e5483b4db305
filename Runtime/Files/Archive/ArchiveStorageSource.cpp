#include "Runtime/Files/Archive/ArchiveStorageSource.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Files/Archive/ArchiveFileStream.h"
#include "Runtime/Files/Archive/ArchiveMemoryStream.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystemHandler.h"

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
        // A file the local handler opened is also read through a descriptor of its own: one
        // positioned system call per read, where the handler's buffered stream seeks, reads and
        // refills its buffer. The handler's file stays open for everything else.
        FileSystem* fileSystem = GetFileSystem();
        if (fileSystem != nullptr && m_File.Entry().accessorHandler == &fileSystem->LocalFileSystem())
            m_Direct.Open(m_File.Entry().path, ArchiveFileStream::kOpenRead);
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
        const bool ok = m_Direct.IsOpen() ? m_Direct.Seek(static_cast<int64_t>(m_Position), kArchiveSeekBegin)
                && m_Direct.Read(size, buffer, bytesRead)
                                          : m_File.Read(m_Position, size, buffer, bytesRead);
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
        return ArchiveSeekTarget(m_Position, m_Size, offset, origin, &m_Position);
    }
    uint64_t Position() override { return m_Position; }
    uint64_t Size() override { return m_Size; }

private:
    FileAccessor m_File;
    ArchiveFileStream m_Direct;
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
