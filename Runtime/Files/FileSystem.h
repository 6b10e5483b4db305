#pragma once

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/FileEntry.h"

#include <cstdint>
#include <string>
#include <vector>

class FileSystemHandler;
class LocalFileSystemHandler;
class MemoryFileSystem;
class HandlerChain;

extern const char* const kMemoryFileSystemMountPoint; // "mem:/"

// The virtual file system: owns the local handler and a memory file system, keeps the table of
// mounted handlers and resolves each path to the handler that serves it. Other threads resolve
// paths while the main thread mounts, so the table is guarded by the file system's lock.
class FileSystem
{
public:
    FileSystem();
    ~FileSystem();

    // Create and destroy the process-wide instance.
    static void Start();
    static void Shutdown();
    // Registered with the start-up registry; nothing to do.
    static void StaticInitialize() { }
    static void StaticDestroy() { }

    // The last mounted handler that claims the path, else the default handler.
    FileSystemHandler* GetHandlerForPath(const char* path) const;
    void MountHandler(FileSystemHandler* handler);
    void UnmountHandler(FileSystemHandler* handler);

    // Counted: the memory file system stays mounted until every mount was matched by an unmount.
    FileSystemHandler* MountMemoryFileSystem();
    void UnmountMemoryFileSystem();
    MemoryFileSystem& GetMemoryFileSystem() { return *m_MemoryFileSystem; }
    // How many mounts of the memory file system are held: it stays reachable until the last goes.
    int GetMemoryMountCount() const { return m_MemoryMountCount; }

    // Mounts the player data archive over the data folder when the archive exists; without one
    // the loose files of the data folder are served by the local handler.
    void MountDataFolderFileSystem(const std::string& dataFolder, const std::string& archivePath);

    std::string ToAbsolute(const char* path) const;
    bool IsAbsoluteFilePath(const char* path) const;
    bool Enumerate(const char* path, FileEntryInfoList* out, bool recursive, FileEnumerationFlag flags) const;
    bool Delete(const char* path, bool recursive);
    bool MoveToTrash(const char* path);
    // Creates every folder of the path; true even when a creation fails.
    bool CreatePath(const char* path) const;

    std::string CurrentDirectory() const;
    std::string SetCurrentDirectory(const std::string& directory);
    void SetApplicationPath(const char* path);
    std::string GetApplicationPath() const;
    std::string GetApplicationFolder() const;
    std::string GetApplicationManagedPath() const;
    std::string GetApplicationContentsPath() const;
    std::string GetUserAppDataFolder() const;
    std::string GetUserAppCacheFolder() const;
    std::string GetUserConfigFolder() const;
    int LastError() const;
    std::string LastErrorMessage() const;
    bool GetAvailableDiskSpace(const char* path, uint64_t& bytes) const;
    LocalFileSystemHandler& LocalFileSystem() { return *m_LocalHandler; }
    FileSystemHandler* DefaultHandler() const;

    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

private:
    FileSystemHandler* m_DefaultHandler;
    LocalFileSystemHandler* m_LocalHandler;
    FileSystemHandler* m_DataArchiveFileSystem;
    HandlerChain* m_DataFolderChain;
    MemoryFileSystem* m_MemoryFileSystem;
    std::vector<FileSystemHandler*, stl_allocator<FileSystemHandler*, kMemFile>> m_MountedHandlers;
    mutable Mutex m_Mutex;
    int m_MemoryMountCount;
};

FileSystem* GetFileSystem();
bool FileSystemIsMounted();
