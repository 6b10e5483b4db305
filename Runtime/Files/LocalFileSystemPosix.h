#pragma once

// The platform handler implements the file system's handler interface, which the files layer owns.
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/LocalFileSystemHandler.h"

#include <string>

// The handler behind every path on the device's own disk. Its handler data is the C FILE* of an
// open file.
class LocalFileSystemPosix : public LocalFileSystemHandler
{
public:
    ~LocalFileSystemPosix() override;

    bool Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior behavior) override;
    bool Read(FileEntryData& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(FileEntryData& entry, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Write(
        FileEntryData& entry, uint64_t position, uint64_t size, const void* buffer, uint64_t* bytesWritten) override;
    bool Write(FileEntryData& entry, uint64_t size, const void* buffer, uint64_t* bytesWritten) override;
    bool Close(FileEntryData& entry) override;
    bool Seek(FileEntryData& entry, int64_t offset, FileOrigin origin) override;
    uint64_t Position(const FileEntryData& entry) override;
    bool SetLength(FileEntryData& entry, uint64_t length) override;
    uint64_t Size(const FileEntryData& entry) override;

    std::string ToAbsolute(const char* path) override;
    bool Parent(const FileEntryData& entry, std::string& parentPath) override;
    const char* Filename(const FileEntryData& entry) const override;
    bool IsDir(const FileEntryData& entry) const override;
    bool IsHidden(const FileEntryData& entry) const override { return false; }
    bool IsSymLink(const FileEntryData& entry) const override;
    DateTime LastModified(const FileEntryData& entry) const override;
    bool IsLocked(const FileEntryData& entry) override;
    bool SetFlags(FileEntryData& entry, uint32_t flags, uint32_t mask) override { return true; }
    bool CreateAsFile(FileEntryData& entry) override;
    bool CreateAsDir(FileEntryData& entry) override;
    bool Delete(FileEntryData& entry, bool recursive) override;
    bool Target(const FileEntryData& entry, FileSystemEntry& target) const override;
    bool Lock(FileEntryData& entry, FileLockMode mode) override;
    bool Copy(FileEntryData& from, FileEntryData& to) override;
    bool AtomicMove(FileEntryData& from, FileEntryData& to) override;
    bool Enumerate(const char* path, FileEntryInfoList* out, bool recursive, void** context,
        FileEnumerationFlag flags) const override;
    bool Exists(const FileEntryData& entry) const override;

    std::string GetApplicationPath() const override;
    std::string GetApplicationFolder() const override;
    std::string GetApplicationManagedPath() const override;
    std::string GetApplicationContentsPath() const override;
    std::string GetUserAppCacheFolder() const override;
    std::string GetUserAppDataFolder() const override;
    std::string GetUserConfigFolder() const override;
    bool GetAvailableDiskSpace(const char* path, uint64_t& bytes) const override;

    std::string GetHomeDirectoryPath() const;

private:
    mutable Mutex m_HomeMutex;
    mutable std::string m_HomeDirectory;
};

// The file system's error code for a system error number.
int ConvertErrnoToFileSystemError(int error);
