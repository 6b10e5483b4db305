#pragma once

#include "Runtime/Files/IFile.h"

class MemoryFileData;
class FileSystemEntry;

// An open file over memory file data; holds one reference on the data until closed.
class MemoryFile : public IFile
{
public:
    // With null data the file makes its own growable data object.
    MemoryFile(MemLabelIdentifier label, MemoryFileData* data, FilePermission permission);
    ~MemoryFile() override;

    bool IsOpen() const override { return m_Data != nullptr; }
    bool Close() override;
    bool Read(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Write(uint64_t position, uint64_t size, const void* buffer, uint64_t* bytesWritten) override;
    bool Write(uint64_t size, const void* buffer, uint64_t* bytesWritten) override;
    bool Seek(int64_t offset, FileOrigin origin) override;
    uint64_t Position() const override { return m_Position; }
    bool SetLength(uint64_t length) override;
    uint64_t Size() const override;
    bool Flush() override { return true; }

    // Presents a buffer as a path-less entry to be opened once with a FileAccessor.
    static FileSystemEntry CreateFileSystemEntry(
        MemLabelIdentifier label, FilePermission permission, void* buffer, uint64_t size, bool takeOwnership);

private:
    bool CanRead() const { return m_Permission == kReadPermission || m_Permission == kReadWritePermission; }

    MemoryFileData* m_Data;
    FilePermission m_Permission;
    MemLabelIdentifier m_Label;
    uint64_t m_Position;
};
