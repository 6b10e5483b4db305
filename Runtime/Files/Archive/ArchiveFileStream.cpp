#include "Runtime/Files/Archive/ArchiveFileStream.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileSystem.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
bool IsMemoryFilePath(const std::string& path)
{
    return path.compare(0, std::strlen(kMemoryFileSystemMountPoint), kMemoryFileSystemMountPoint) == 0;
}
} // namespace

bool ArchiveFileStream::Open(const std::string& path, Mode mode)
{
    Close();
    m_Position = 0;
    if (IsMemoryFilePath(path))
    {
        m_MemoryFile = VELTO_NEW(File, kMemFile)();
        const bool opened = m_MemoryFile->Open(path, mode == kOpenRead ? kReadPermission : kReadWritePermission)
            && (mode == kOpenRead || m_MemoryFile->SetFileLength(0));
        if (!opened)
            Close();
        return opened;
    }
    const int flags = mode == kOpenRead ? O_RDONLY : (O_RDWR | O_CREAT | O_TRUNC);
    m_Descriptor = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    m_Position = 0;
    return m_Descriptor >= 0;
}

bool ArchiveFileStream::Close()
{
    if (m_MemoryFile != nullptr)
    {
        const bool closed = m_MemoryFile->Close();
        VELTO_DELETE(m_MemoryFile, kMemFile);
        return closed;
    }
    if (m_Descriptor < 0)
        return true;
    const bool closed = ::close(m_Descriptor) == 0;
    m_Descriptor = -1;
    return closed;
}

bool ArchiveFileStream::SetLength(uint64_t length)
{
    if (m_MemoryFile != nullptr)
        return m_MemoryFile->SetFileLength(length);
    return m_Descriptor >= 0 && ::ftruncate(m_Descriptor, static_cast<off_t>(length)) == 0;
}

bool ArchiveFileStream::Read(uint64_t size, void* buffer, uint64_t* bytesRead)
{
    *bytesRead = 0;
    if (m_MemoryFile != nullptr)
    {
        *bytesRead = m_MemoryFile->Read(m_Position, buffer, size);
        m_Position += *bytesRead;
        return true;
    }
    if (m_Descriptor < 0)
        return false;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    while (*bytesRead < size)
    {
        const ssize_t got
            = ::pread(m_Descriptor, out + *bytesRead, size - *bytesRead, static_cast<off_t>(m_Position + *bytesRead));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        *bytesRead += static_cast<uint64_t>(got);
    }
    m_Position += *bytesRead;
    return true;
}

bool ArchiveFileStream::Write(uint64_t size, const void* buffer, uint64_t* bytesWritten)
{
    *bytesWritten = 0;
    if (m_MemoryFile != nullptr)
    {
        if (!m_MemoryFile->Write(m_Position, buffer, size))
            return false;
        *bytesWritten = size;
        m_Position += size;
        return true;
    }
    if (m_Descriptor < 0)
        return false;
    const uint8_t* in = static_cast<const uint8_t*>(buffer);
    while (*bytesWritten < size)
    {
        const ssize_t put = ::pwrite(
            m_Descriptor, in + *bytesWritten, size - *bytesWritten, static_cast<off_t>(m_Position + *bytesWritten));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            break;
        *bytesWritten += static_cast<uint64_t>(put);
    }
    m_Position += *bytesWritten;
    return *bytesWritten == size;
}

bool ArchiveFileStream::Seek(int64_t offset, ArchiveSeekOrigin origin)
{
    return IsOpen()
        && ArchiveSeekTarget(m_Position, origin == kArchiveSeekEnd ? Size() : 0, offset, origin, &m_Position);
}

bool ArchiveSeekTarget(uint64_t position, uint64_t size, int64_t offset, ArchiveSeekOrigin origin, uint64_t* target)
{
    int64_t base = 0;
    if (origin == kArchiveSeekCurrent)
        base = static_cast<int64_t>(position);
    else if (origin == kArchiveSeekEnd)
        base = static_cast<int64_t>(size);
    // Overflow-free: the sum must stay a valid non-negative position.
    if ((offset < 0 && base < -offset) || (offset > 0 && base > INT64_MAX - offset))
        return false;
    *target = static_cast<uint64_t>(base + offset);
    return true;
}

uint64_t ArchiveFileStream::Position()
{
    return IsOpen() ? m_Position : 0;
}

uint64_t ArchiveFileStream::Size()
{
    if (m_MemoryFile != nullptr)
        return m_MemoryFile->GetFileLength();
    struct stat info;
    if (m_Descriptor < 0 || ::fstat(m_Descriptor, &info) != 0)
        return 0;
    return static_cast<uint64_t>(info.st_size);
}

bool ArchiveFileExists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

bool ArchiveIsDirectory(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool ArchiveDeleteFile(const std::string& path)
{
    return ::unlink(path.c_str()) == 0;
}
