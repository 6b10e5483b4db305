#pragma once

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/Archive/ArchiveStorageHeader.h"
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Files/IFile.h"

#include <map>
#include <string>
#include <vector>

class ArchiveStorageReader;
class MemoryFileSystem;

// One node of a mounted archive, opened for reading. Holds a reference and a use on its reader.
class ArchiveReadFile : public IFile
{
public:
    ArchiveReadFile(ArchiveStorageReader* reader, const ArchiveStorageHeader::Node* node);
    ~ArchiveReadFile() override { Close(); }

    bool IsOpen() const override { return m_Reader != nullptr; }
    bool Close() override;
    bool Read(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Write(uint64_t, uint64_t, const void*, uint64_t*) override { return false; }
    bool Write(uint64_t, const void*, uint64_t*) override { return false; }
    bool Seek(int64_t offset, FileOrigin origin) override;
    uint64_t Position() const override { return m_Position; }
    bool SetLength(uint64_t) override { return false; }
    uint64_t Size() const override { return m_Node->size; }
    bool Flush() override { return true; }

private:
    ArchiveStorageReader* m_Reader;
    const ArchiveStorageHeader::Node* m_Node;
    uint64_t m_Position;
};

// A read-only handler that shows the nodes of any number of mounted archives as files below one
// root. Mounting and lookups take the handler's lock; reads of open files do not.
class ArchiveFileSystem : public FileSystemHandler
{
public:
    explicit ArchiveFileSystem(const char* root);
    ~ArchiveFileSystem() override;

    // Opens the archive at `path` and lists its nodes under `prefix` (may be null).
    bool MountArchive(const char* path, const char* prefix);
    // The caller keeps the reader and unmounts it before releasing it.
    bool MountArchive(ArchiveStorageReader* reader);
    // Mounts an archive held in memory, as the private memory file "memarchive<N>". With
    // `takeOwnership` the bytes are freed (label File) with that file, also when the mount fails.
    // One address mounts once.
    bool MountArchiveFromMemory(const void* data, uint32_t size, bool takeOwnership);
    bool UnmountArchive(const char* path);
    bool UnmountArchive(ArchiveStorageReader* reader);
    bool UnmountArchiveFromMemory(const void* data);
    bool HasMountedArchives() const;
    std::string GetLocalPath(const char* path) const;

    bool Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior behavior) override;
    bool Read(FileEntryData& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(FileEntryData& entry, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Write(
        FileEntryData& entry, uint64_t position, uint64_t size, const void* buffer, uint64_t* bytesWritten) override;
    bool Write(FileEntryData& entry, uint64_t size, const void* buffer, uint64_t* bytesWritten) override;
    bool Close(FileEntryData& entry) override;
    bool Seek(FileEntryData& entry, int64_t offset, FileOrigin origin) override;
    uint64_t Position(const FileEntryData& entry) override;
    bool SetLength(FileEntryData&, uint64_t) override { return false; }
    uint64_t Size(const FileEntryData& entry) override;

    bool CanHandle(const char* path) const override;
    std::string ToAbsolute(const char* path) override;
    bool IsAbsoluteFilePath(const char* path) override;
    void InitializeFileEntry(FileEntryData& entry) override;
    void DestroyFileEntry(FileEntryData&) override { }
    const char* Name() const override { return "Archive"; }
    bool Parent(const FileEntryData& entry, std::string& parentPath) override;
    const char* Filename(const FileEntryData& entry) const override { return entry.path; }
    bool IsDir(const FileEntryData& entry) const override;
    bool IsHidden(const FileEntryData&) const override { return false; }
    bool IsSymLink(const FileEntryData&) const override { return false; }
    DateTime LastModified(const FileEntryData&) const override { return DateTime(); }
    bool IsLocked(const FileEntryData&) override { return false; }
    bool CreateAsDir(FileEntryData&) override { return false; }
    bool Delete(FileEntryData&, bool) override { return false; }
    bool MoveToTrash(FileEntryData&) override { return false; }
    bool Target(const FileEntryData&, FileSystemEntry&) const override { return false; }
    bool Lock(FileEntryData&, FileLockMode) override { return false; }
    bool Copy(FileEntryData&, FileEntryData&) override { return false; }
    bool MakeLocal(FileEntryData&, bool) override { return false; }
    bool Touch(FileEntryData&) override { return false; }
    bool Enumerate(const char* path, FileEntryInfoList* out, bool recursive, void** context,
        FileEnumerationFlag flags) const override;
    bool Exists(const FileEntryData& entry) const override;

    ArchiveFileSystem(const ArchiveFileSystem&) = delete;
    ArchiveFileSystem& operator=(const ArchiveFileSystem&) = delete;

private:
    struct ArchiveItem
    {
        ArchiveStorageReader* reader;
        const ArchiveStorageHeader::Node* node;
    };
    typedef std::map<std::string, ArchiveItem, std::less<std::string>,
        stl_allocator<std::pair<const std::string, ArchiveItem>, kMemFile>>
        ItemMap;

    // Callers hold the mutex.
    void AddStorage(ArchiveStorageReader* reader);
    void RemoveStorage(ArchiveStorageReader* reader);
    const ArchiveItem* FindItemByPath(const char* path) const;
    static IFile* FileOf(const FileEntryData& entry) { return static_cast<IFile*>(entry.handlerData); }
    void DeleteMemoryArchiveFile(uint32_t number);

    struct MemoryArchive
    {
        uint32_t number;
        ArchiveStorageReader* reader;
    };

    std::string m_Root;
    std::vector<ArchiveStorageReader*> m_Storages;
    std::map<std::string, ArchiveStorageReader*> m_MountedByPath;
    mutable Mutex m_Mutex;
    ItemMap m_Items;
    std::map<const void*, MemoryArchive> m_MemoryArchives;
    MemoryFileSystem* m_MemoryFileSystem; // created by the first memory mount; never mounted globally
    uint32_t m_MemoryArchiveCounter;
};
