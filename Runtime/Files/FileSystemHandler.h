#pragma once

#include "Runtime/Files/FileEntry.h"

#include <cstdint>
#include <string>

class FileSystemEntry;

// The input/output half of every handler. Sizes and positions are 64-bit.
class FileAccessorHandler
{
public:
    virtual ~FileAccessorHandler() { }

    virtual bool Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior behavior) = 0;
    virtual bool Read(FileEntryData& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) = 0;
    virtual bool Read(FileEntryData& entry, uint64_t size, void* buffer, uint64_t* bytesRead) = 0;
    virtual bool Write(
        FileEntryData& entry, uint64_t position, uint64_t size, const void* buffer, uint64_t* bytesWritten)
        = 0;
    virtual bool Write(FileEntryData& entry, uint64_t size, const void* buffer, uint64_t* bytesWritten) = 0;
    virtual bool Close(FileEntryData& entry) = 0;
    virtual bool Seek(FileEntryData& entry, int64_t offset, FileOrigin origin) = 0;
    virtual uint64_t Position(const FileEntryData& entry) = 0;
    virtual bool SetLength(FileEntryData& entry, uint64_t length) = 0;
    virtual uint64_t Size(const FileEntryData& entry) = 0;
};

// The interface of every file source. Defaults that answer "not supported" set the entry's last
// error to kFileSystemErrorNotSupported and return false.
class FileSystemHandler : public FileAccessorHandler
{
public:
    virtual bool CanHandle(const char* path) const = 0;
    virtual std::string ToAbsolute(const char* path) = 0;
    virtual bool IsAbsoluteFilePath(const char* path) = 0;
    virtual void InitializeFileEntry(FileEntryData& entry) = 0;
    virtual void DestroyFileEntry(FileEntryData& entry) = 0;
    virtual const char* Name() const { return ""; }
    virtual bool Parent(const FileEntryData& entry, std::string& parentPath) { return false; }
    virtual const char* Filename(const FileEntryData& entry) const { return nullptr; }
    virtual bool IsDir(const FileEntryData& entry) const = 0;
    virtual bool IsHidden(const FileEntryData& entry) const { return NotSupported(entry); }
    virtual bool IsSymLink(const FileEntryData& entry) const { return NotSupported(entry); }
    virtual DateTime LastModified(const FileEntryData& entry) const
    {
        NotSupported(entry);
        return DateTime();
    }
    virtual bool IsLocked(const FileEntryData& entry) { return NotSupported(entry); }
    virtual bool SetFlags(FileEntryData& entry, uint32_t flags, uint32_t mask) { return false; }
    virtual bool CreateAsFile(FileEntryData& entry) { return false; }
    virtual bool CreateAsDir(FileEntryData& entry) = 0;
    virtual bool Delete(FileEntryData& entry, bool recursive) = 0;
    virtual bool MoveToTrash(FileEntryData& entry)
    {
        Delete(entry, true);
        return true;
    }
    virtual bool Target(const FileEntryData& entry, FileSystemEntry& target) const { return NotSupported(entry); }
    virtual bool Lock(FileEntryData& entry, FileLockMode mode) { return NotSupported(entry); }
    virtual bool Copy(FileEntryData& from, FileEntryData& to) { return NotSupported(from); }
    virtual bool AtomicMove(FileEntryData& from, FileEntryData& to) { return NotSupported(from); }
    virtual bool MakeLocal(FileEntryData& entry, bool flag) { return NotSupported(entry); }
    virtual bool Enumerate(
        const char* path, FileEntryInfoList* out, bool recursive, void** context, FileEnumerationFlag flags) const = 0;
    virtual bool Touch(FileEntryData& entry) { return NotSupported(entry); }
    virtual bool Exists(const FileEntryData& entry) const = 0;

protected:
    static bool NotSupported(const FileEntryData& entry)
    {
        // The last error is the record's status, not its content; const queries still report it.
        const_cast<FileEntryData&>(entry).lastError = kFileSystemErrorNotSupported;
        return false;
    }
};
