#pragma once

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/FileSystemHandler.h"

#include <atomic>
#include <string>

class ArchiveFileSystem;
class ArchiveStorageReader;

// Every path of a file inside a loaded asset bundle begins with this root.
extern const char* const kAssetBundleRootPath; // "archive:/"

// Makes the files of loaded asset bundles reachable by path. It claims every path below the root
// and serves no bytes itself: each entry is handed either to a private archive file system in
// which every loaded bundle's archive is mounted, or, for a path registered as a redirect, to the
// handler of the redirect's target. It is in the global mount table only while it has something
// to serve.
//
// Paths are resolved on the loading threads while bundles are added and removed on the main
// thread: the redirect table and the archive file system pointer are guarded by a table lock that
// resolution holds only briefly, and changes are serialised among themselves by a second lock so
// that resolution never waits for an archive to be parsed.
class AssetBundleFileSystem : public FileSystemHandler
{
public:
    AssetBundleFileSystem();
    ~AssetBundleFileSystem() override;

    // Mounts an opened bundle archive (the caller keeps the reader and removes it before releasing
    // it), or an archive file by path.
    bool AddArchive(ArchiveStorageReader* archive);
    bool AddArchive(const std::string& path);
    // False before any archive was added, and for a path that is not mounted; a reader is removed
    // whether or not it was mounted. The handler leaves the global mount table with the last one.
    bool RemoveArchive(ArchiveStorageReader* archive);
    bool RemoveArchive(const std::string& path);

    // Redirects one path below the root (given with or without the root) to any other path.
    void AddPath(const std::string& path, const std::string& target);
    void RemovePath(const std::string& path);

    void MountToGlobalFileSystem();
    // Leaves the global mount table once no archive and no redirect remain. True when it left.
    bool TryUnmountFromGlobalFileSystem();
    bool IsMounted() const { return m_Mounted.load(); }

    // The path with the root (and any '/' after it) removed; a path outside the root loses its
    // leading '/' characters instead.
    const char* GetRelativeFileSystemPath(const char* path) const;

    const char* Name() const override { return "ArchiveRedirect"; }
    bool CanHandle(const char* path) const override;
    bool IsAbsoluteFilePath(const char* path) override;
    std::string ToAbsolute(const char* path) override;
    void InitializeFileEntry(FileEntryData& entry) override;
    void DestroyFileEntry(FileEntryData&) override { }

    // Initialisation hands every entry to another handler, so none of these is ever reached
    // through an entry; they answer as if the entry did not exist.
    bool Open(FileEntryData&, FilePermission, FileAutoBehavior) override { return false; }
    bool Read(FileEntryData&, uint64_t, uint64_t, void*, uint64_t*) override { return false; }
    bool Read(FileEntryData&, uint64_t, void*, uint64_t*) override { return false; }
    bool Write(FileEntryData&, uint64_t, uint64_t, const void*, uint64_t*) override { return false; }
    bool Write(FileEntryData&, uint64_t, const void*, uint64_t*) override { return false; }
    bool Close(FileEntryData&) override { return false; }
    bool Seek(FileEntryData&, int64_t, FileOrigin) override { return false; }
    uint64_t Position(const FileEntryData&) override { return 0; }
    bool SetLength(FileEntryData&, uint64_t) override { return false; }
    uint64_t Size(const FileEntryData&) override { return 0; }
    bool IsDir(const FileEntryData&) const override { return false; }
    bool CreateAsDir(FileEntryData&) override { return false; }
    bool Delete(FileEntryData&, bool) override { return false; }
    bool Enumerate(const char*, FileEntryInfoList*, bool, void**, FileEnumerationFlag) const override { return false; }
    bool Exists(const FileEntryData&) const override { return false; }

    AssetBundleFileSystem(const AssetBundleFileSystem&) = delete;
    AssetBundleFileSystem& operator=(const AssetBundleFileSystem&) = delete;

private:
    struct RedirectTable;

    // The archive file system, created on first use; it lives as long as this handler.
    ArchiveFileSystem& Archives();
    void InitializeEntry(FileEntryData& entry, bool followRedirects);
    bool FinishAdd(bool mounted);

    mutable Mutex m_ChangeMutex; // serialises mounting, unmounting and redirect changes
    mutable Mutex m_TableMutex; // guards m_Redirects and m_ArchiveFileSystem
    RedirectTable* m_Redirects;
    ArchiveFileSystem* m_ArchiveFileSystem;
    std::atomic<bool> m_Mounted;
};

// The one instance, created on first use and destroyed by the runtime clean-up.
AssetBundleFileSystem* GetAssetBundleFileSystem();
