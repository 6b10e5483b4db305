#pragma once

#include "Runtime/Files/FileEntry.h"

#include <cstdint>

// An open file object that a handler can adapt.
class IFile
{
public:
    IFile() { }
    virtual ~IFile() { }

    virtual bool IsOpen() const = 0;
    virtual bool Close() = 0;
    virtual bool Read(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) = 0;
    virtual bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) = 0;
    virtual bool Write(uint64_t position, uint64_t size, const void* buffer, uint64_t* bytesWritten) = 0;
    virtual bool Write(uint64_t size, const void* buffer, uint64_t* bytesWritten) = 0;
    virtual bool Seek(int64_t offset, FileOrigin origin) = 0;
    virtual uint64_t Position() const = 0;
    virtual bool SetLength(uint64_t length) = 0;
    virtual uint64_t Size() const = 0;
    virtual bool Flush() = 0;

    IFile(const IFile&) = delete;
    IFile& operator=(const IFile&) = delete;
};
