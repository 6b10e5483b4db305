#pragma once

#include <cstdint>

// Seek origins, numbered like the file system's.
enum ArchiveSeekOrigin
{
    kArchiveSeekBegin = 1,
    kArchiveSeekCurrent = 2,
    kArchiveSeekEnd = 3
};

// A sequential byte stream the archive format is read from and written to: an open file, a
// memory buffer, or the growing front of a download. Size() is the number of bytes available now;
// readers use it to refuse counts that could not fit before allocating anything for them.
class ArchiveStream
{
public:
    virtual ~ArchiveStream() { }
    virtual bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) = 0;
    virtual bool Write(uint64_t size, const void* buffer, uint64_t* bytesWritten) = 0;
    virtual bool Seek(int64_t offset, ArchiveSeekOrigin origin) = 0;
    virtual uint64_t Position() = 0;
    virtual uint64_t Size() = 0;

    // Bytes between the position and the end of what is available.
    uint64_t Remaining()
    {
        const uint64_t size = Size();
        const uint64_t position = Position();
        return position < size ? size - position : 0;
    }
};
