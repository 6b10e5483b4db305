#pragma once

#include "Runtime/Files/Archive/ArchiveStream.h"

#include <string>

class File;

// A stream over a file on disk, or in the memory file system ("mem:/", where bundles converted
// without a disk cache are kept). The stream keeps its own position and reads and writes there
// with positioned calls, so a seek costs no system call and a seek and read together cost one.
class ArchiveFileStream : public ArchiveStream
{
public:
    enum Mode
    {
        kOpenRead,
        kOpenWrite // create or truncate, readable too
    };

    ArchiveFileStream()
        : m_Descriptor(-1)
        , m_MemoryFile(nullptr)
        , m_Position(0)
    {
    }
    ~ArchiveFileStream() override { Close(); }

    bool Open(const std::string& path, Mode mode);
    bool Close();
    bool IsOpen() const { return m_Descriptor >= 0 || m_MemoryFile != nullptr; }
    bool SetLength(uint64_t length);

    bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Write(uint64_t size, const void* buffer, uint64_t* bytesWritten) override;
    bool Seek(int64_t offset, ArchiveSeekOrigin origin) override;
    uint64_t Position() override;
    uint64_t Size() override;

    ArchiveFileStream(const ArchiveFileStream&) = delete;
    ArchiveFileStream& operator=(const ArchiveFileStream&) = delete;

private:
    int m_Descriptor;
    File* m_MemoryFile;
    uint64_t m_Position;
};

// Where a seek by offset from origin lands for a stream at position whose end is at size, as the
// system's seek does it: false when the result would be negative or overflow.
bool ArchiveSeekTarget(uint64_t position, uint64_t size, int64_t offset, ArchiveSeekOrigin origin, uint64_t* target);

// File helpers for the archive tools.
bool ArchiveFileExists(const std::string& path);
bool ArchiveIsDirectory(const std::string& path);
bool ArchiveDeleteFile(const std::string& path);
