#pragma once

#include "Runtime/Files/Archive/ArchiveStream.h"

#include <string>

// A stream over a file on disk.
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
    {
    }
    ~ArchiveFileStream() override { Close(); }

    bool Open(const std::string& path, Mode mode);
    bool Close();
    bool IsOpen() const { return m_Descriptor >= 0; }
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
};

// File helpers for the archive tools.
bool ArchiveFileExists(const std::string& path);
bool ArchiveIsDirectory(const std::string& path);
bool ArchiveDeleteFile(const std::string& path);
