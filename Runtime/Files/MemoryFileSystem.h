#pragma once

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/IFileForwardingHandler.h"

#include <functional>
#include <map>
#include <string>

class MemoryFileData;

// Files that exist only in memory: a flat table of case-insensitive paths below a mount point.
// There is no parent-child structure; a folder's contents are the keys below its key.
class MemoryFileSystem : public IFileForwardingHandler<FileSystemHandler>
{
public:
    enum NodeState
    {
        kNodeOpenForReading = 1,
        kNodeOpenForWriting = 2,
        kNodeClosed = 8
    };

    struct Node
    {
        MemoryFileData* data; // null marks a folder
        DateTime lastModified;
        NodeState state;
    };

    explicit MemoryFileSystem(const char* mountPoint);
    ~MemoryFileSystem() override;

    bool Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior behavior) override;
    bool Close(FileEntryData& entry) override;
    uint64_t Size(const FileEntryData& entry) override;

    bool CanHandle(const char* path) const override;
    std::string ToAbsolute(const char* path) override;
    bool IsAbsoluteFilePath(const char* path) override;
    void InitializeFileEntry(FileEntryData& entry) override;
    void DestroyFileEntry(FileEntryData&) override { }
    const char* Name() const override { return "Memory"; }
    bool Parent(const FileEntryData& entry, std::string& parentPath) override;
    const char* Filename(const FileEntryData& entry) const override;
    bool IsDir(const FileEntryData& entry) const override;
    bool IsHidden(const FileEntryData&) const override { return false; }
    bool IsSymLink(const FileEntryData&) const override { return false; }
    DateTime LastModified(const FileEntryData& entry) const override;
    bool IsLocked(const FileEntryData& entry) override;
    bool SetFlags(FileEntryData&, uint32_t, uint32_t) override { return false; }
    bool CreateAsFile(FileEntryData& entry) override;
    bool CreateAsDir(FileEntryData& entry) override;
    bool Delete(FileEntryData& entry, bool recursive) override;
    bool MoveToTrash(FileEntryData&) override { return false; }
    bool Target(const FileEntryData&, FileSystemEntry&) const override { return false; }
    bool Lock(FileEntryData& entry, FileLockMode mode) override;
    bool Copy(FileEntryData&, FileEntryData&) override { return false; }
    bool AtomicMove(FileEntryData& from, FileEntryData& to) override;
    bool MakeLocal(FileEntryData&, bool) override { return false; }
    bool Enumerate(const char* path, FileEntryInfoList* out, bool recursive, void** context,
        FileEnumerationFlag flags) const override;
    bool Touch(FileEntryData& entry) override;
    bool Exists(const FileEntryData& entry) const override;

    // Presents a buffer as the file at `path`, replacing what was there.
    bool CreateFileFromData(const char* path, void* buffer, uint64_t size, bool takeOwnership);
    bool LockFileData(const char* path, void** data, uint64_t* size);
    bool UnlockFileData(const char* path, void* data);
    int GetFileRefCount(const char* path) const;
    bool IsEmpty() const;

    // The lower-case key of a path relative to the mount point.
    std::string GetRelativeCaseInsensitivePath(const char* path) const;

private:
    typedef std::map<std::string, Node, std::less<std::string>,
        stl_allocator<std::pair<const std::string, Node>, kMemFile>>
        NodeMap;

    // Callers hold the mutex.
    Node* FindNode(const char* path);
    const Node* FindNode(const char* path) const;
    Node* FindNodeOrCreate(const char* path, bool folder);
    static bool IsNodeLocked(const Node& node) { return node.data != nullptr && node.state == kNodeOpenForWriting; }
    static void ReleaseNode(Node& node);

    NodeMap m_Nodes;
    mutable Mutex m_Mutex;
    std::string m_MountPoint;
};
