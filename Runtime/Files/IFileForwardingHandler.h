#pragma once

#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Files/IFile.h"

// The accessor calls of a handler whose open entries keep an IFile as handler data, passed on to
// that file; without an open file they fail (false, position 0). Opening, closing and the size
// stay with each handler, since those also look after what the handler tracks beside the file.
template<typename HandlerBase>
class IFileForwardingHandler : public HandlerBase
{
public:
    bool Read(FileEntryData& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override
    {
        IFile* file = OpenFileOf(entry);
        return file != nullptr && file->Read(position, size, buffer, bytesRead);
    }
    bool Read(FileEntryData& entry, uint64_t size, void* buffer, uint64_t* bytesRead) override
    {
        IFile* file = OpenFileOf(entry);
        return file != nullptr && file->Read(size, buffer, bytesRead);
    }
    bool Write(
        FileEntryData& entry, uint64_t position, uint64_t size, const void* buffer, uint64_t* bytesWritten) override
    {
        IFile* file = OpenFileOf(entry);
        return file != nullptr && file->Write(position, size, buffer, bytesWritten);
    }
    bool Write(FileEntryData& entry, uint64_t size, const void* buffer, uint64_t* bytesWritten) override
    {
        IFile* file = OpenFileOf(entry);
        return file != nullptr && file->Write(size, buffer, bytesWritten);
    }
    bool Seek(FileEntryData& entry, int64_t offset, FileOrigin origin) override
    {
        IFile* file = OpenFileOf(entry);
        return file != nullptr && file->Seek(offset, origin);
    }
    uint64_t Position(const FileEntryData& entry) override
    {
        IFile* file = OpenFileOf(entry);
        return file != nullptr ? file->Position() : 0;
    }
    bool SetLength(FileEntryData& entry, uint64_t length) override
    {
        IFile* file = OpenFileOf(entry);
        return file != nullptr && file->SetLength(length);
    }

protected:
    // Handlers store the file as an IFile pointer, so that this cast gives it back exactly.
    static IFile* OpenFileOf(const FileEntryData& entry) { return static_cast<IFile*>(entry.handlerData); }
};
