#pragma once

#include "Runtime/Files/IFileForwardingHandler.h"

class FileSystemEntry;

// Presents one open IFile as the accessor handler of a path-less entry. Such an entry is opened
// once: opening hands the file to the accessor, and closing frees both the file and the adapter.
class IFileAdapter : public IFileForwardingHandler<FileAccessorHandler>
{
public:
    // The entry has no path and no file-system handler, only this adapter as accessor handler.
    static FileSystemEntry CreateFileSystemEntry(MemLabelIdentifier label, IFile* file, bool ownsFile);

    bool Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior behavior) override;
    bool Close(FileEntryData& entry) override;
    uint64_t Size(const FileEntryData& entry) override;

    IFileAdapter(MemLabelIdentifier label, IFile* file, bool ownsFile);
    ~IFileAdapter() override;

private:
    MemLabelIdentifier m_Label;
    IFile* m_File;
    bool m_OwnsFile;
};
