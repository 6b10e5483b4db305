#pragma once

#include "Runtime/Files/FileEntry.h"

#include <cstdint>
#include <string>

class FileAccessor;

// A path of the virtual file system with the handler that serves it. Every query forwards to the
// handler; an entry without one (unresolved, or refused for an over-long path) answers false, 0
// or an empty time.
class FileSystemEntry : public FileEntryData
{
public:
    FileSystemEntry() { }
    FileSystemEntry(const FileEntryData& data)
        : FileEntryData(data)
    {
    }
    explicit FileSystemEntry(const char* entryPath) { Set(entryPath); }
    FileSystemEntry(const char* entryPath, FileSystemHandler& entryHandler) { Set(entryPath, entryHandler); }

    // Resets the record and resolves the path through the mount table. False when the path was
    // refused (too long); the entry then has no handler.
    bool Set(const char* path);
    bool Set(const char* path, FileSystemHandler& handler);

    const char* Path() const { return path; }
    const char* Filename() const;

    bool IsDir() const;
    bool IsHidden() const;
    bool IsSymLink() const;
    DateTime LastModified() const;
    bool Touch();
    bool Target(FileSystemEntry& target) const;
    bool CreateAsFile();
    bool CreateAsDir();
    bool Delete(bool recursive);
    bool MoveToTrash();
    bool Exists() const;
    bool IsLocked();
    bool SetFlags(uint32_t flags, uint32_t mask);
    bool MakeLocal(bool flag);
    uint64_t Size() const;
    bool FolderExists() const;
    bool IsLocal() const;

    bool AtomicMove(FileSystemEntry& to);
    bool Lock(FileLockMode mode, FileAccessor* accessor);
    bool Parent(FileSystemEntry* out) const;

    // Copying, moving and the copy fallback of a move.
    bool CopyTo(FileSystemEntry& to, FileSystemCopyMoveFlags flags);
    bool MoveByCopying(FileSystemEntry& to, FileSystemCopyMoveFlags flags);
    bool Move(FileSystemEntry& to, FileSystemCopyMoveFlags flags);

private:
    void Reset();
};

// An open file over an entry. The accessor keeps its own copy of the entry.
class FileAccessor
{
public:
    FileAccessor()
        : m_IsOpen(false)
    {
    }
    virtual ~FileAccessor();

    bool Open(const FileSystemEntry& entry, FilePermission permission, FileAutoBehavior behavior);
    bool Open(const char* path, FilePermission permission, FileAutoBehavior behavior);
    bool Read(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead);
    bool Read(uint64_t size, void* buffer, uint64_t* bytesRead);
    bool Write(uint64_t position, uint64_t size, const void* buffer, uint64_t* bytesWritten);
    bool Write(uint64_t size, const void* buffer, uint64_t* bytesWritten);
    bool Seek(int64_t offset, FileOrigin origin);
    uint64_t Position();
    bool SetLength(uint64_t length);
    uint64_t Size();
    bool Close();

    FileEntryData& Entry() { return m_Entry; }
    const FileEntryData& Entry() const { return m_Entry; }

private:
    friend class FileSystemEntry;
    FileEntryData m_Entry;
    bool m_IsOpen;
};

// Copies a file's bytes between two entries through accessors, in chunks of at most 64 KB. The
// source is opened first, so a source that can not be read never truncates the destination. True
// only when every byte was copied and the destination closed cleanly. Once the destination is
// closed, its last error is stored in `destinationError` when that is given.
bool CopyFileBytes(const FileSystemEntry& from, const FileSystemEntry& to, int* destinationError = nullptr);
