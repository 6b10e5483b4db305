#pragma once

#include "Runtime/Files/FileSystemHandler.h"

class IFile;
class FileSystemEntry;

// Presents one open IFile as the accessor handler of a path-less entry. Such an entry is opened
// once: opening hands the file to the accessor, and closing frees both the file and the adapter.
class IFileAdapter : public FileAccessorHandler
{
public:
    // The entry has no path and no file-system handler, only this adapter as accessor handler.
    static FileSystemEntry CreateFileSystemEntry(MemLabelIdentifier label, IFile* file, bool ownsFile);

    bool Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior behavior) override;
    bool Read(FileEntryData& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(FileEntryData& entry, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Write(FileEntryData& entry, uint64_t position, uint64_t size, const void* buffer,
               uint64_t* bytesWritten) override;
    bool Write(FileEntryData& entry, uint64_t size, const void* buffer, uint64_t* bytesWritten) override;
    bool Close(FileEntryData& entry) override;
    bool Seek(FileEntryData& entry, int64_t offset, FileOrigin origin) override;
    uint64_t Position(const FileEntryData& entry) override;
    bool SetLength(FileEntryData& entry, uint64_t length) override;
    uint64_t Size(const FileEntryData& entry) override;

    IFileAdapter(MemLabelIdentifier label, IFile* file, bool ownsFile);
    ~IFileAdapter() override;

private:
    static IFile* FileOf(const FileEntryData& entry) { return static_cast<IFile*>(entry.handlerData); }

    MemLabelIdentifier m_Label;
    IFile* m_File;
    bool m_OwnsFile;
};
