#pragma once

#include "Runtime/Files/FileSystemHandler.h"

#include <vector>

// Stacks handlers so that one path is looked up in several sources: the link pushed last is asked
// first. Links are not owned.
class HandlerChain : public FileSystemHandler
{
public:
    typedef std::vector<FileSystemHandler*, stl_allocator<FileSystemHandler*, kMemFile>> LinkList;

    void PushHandler(FileSystemHandler* handler) { m_Links.push_back(handler); }
    HandlerChain& Then(FileSystemHandler* handler);
    HandlerChain& First(FileSystemHandler* handler);
    void PopHandler(FileSystemHandler* handler);
    void ClearHandlers() { m_Links.clear(); }
    const LinkList& Links() const { return m_Links; }

    bool Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior behavior) override;
    bool Read(FileEntryData&, uint64_t, uint64_t, void*, uint64_t*) override { return false; }
    bool Read(FileEntryData&, uint64_t, void*, uint64_t*) override { return false; }
    bool Write(FileEntryData&, uint64_t, uint64_t, const void*, uint64_t*) override { return false; }
    bool Write(FileEntryData&, uint64_t, const void*, uint64_t*) override { return false; }
    bool Close(FileEntryData&) override { return true; }
    bool Seek(FileEntryData&, int64_t, FileOrigin) override { return false; }
    uint64_t Position(const FileEntryData&) override { return 0; }
    bool SetLength(FileEntryData&, uint64_t) override { return false; }
    uint64_t Size(const FileEntryData& entry) override;

    bool CanHandle(const char* path) const override;
    std::string ToAbsolute(const char* path) override;
    bool IsAbsoluteFilePath(const char* path) override;
    void InitializeFileEntry(FileEntryData& entry) override;
    void DestroyFileEntry(FileEntryData&) override { }
    const char* Name() const override { return "Chain"; }
    bool Parent(const FileEntryData& entry, std::string& parentPath) override;
    const char* Filename(const FileEntryData& entry) const override;
    bool IsDir(const FileEntryData& entry) const override;
    bool IsHidden(const FileEntryData& entry) const override;
    bool IsSymLink(const FileEntryData& entry) const override;
    DateTime LastModified(const FileEntryData& entry) const override;
    bool IsLocked(const FileEntryData& entry) override;
    bool SetFlags(FileEntryData& entry, uint32_t flags, uint32_t mask) override;
    bool CreateAsFile(FileEntryData& entry) override;
    bool CreateAsDir(FileEntryData& entry) override;
    bool Delete(FileEntryData& entry, bool recursive) override;
    bool MoveToTrash(FileEntryData& entry) override { return Delete(entry, true); }
    bool Target(const FileEntryData& entry, FileSystemEntry& target) const override;
    bool Lock(FileEntryData& entry, FileLockMode mode) override;
    bool Copy(FileEntryData& from, FileEntryData& to) override;
    bool AtomicMove(FileEntryData& from, FileEntryData& to) override;
    bool MakeLocal(FileEntryData& entry, bool flag) override;
    bool Enumerate(const char* path, FileEntryInfoList* out, bool recursive, void** context,
        FileEnumerationFlag flags) const override;
    bool Touch(FileEntryData&) override { return false; }
    bool Exists(const FileEntryData& entry) const override;

private:
    FileSystemHandler* FirstLinkHolding(const FileEntryData& entry) const;
    LinkList m_Links;
};
