#pragma once

#include "Runtime/Files/FileEntry.h"

#include <cstdint>
#include <string>

class FileSystemEntry;
class FileAccessor;

// A file opened by path with a running position. Sizes and positions are 64-bit.
class File
{
public:
    typedef FilePermission Permission;
    typedef FileLockMode LockMode;
    enum AutoBehavior
    {
        kNoBehavior = 0,
        kWaitForFile = 2 // retry a failed open for about a second
    };

    File();
    ~File();

    bool Open(const std::string& path, Permission permission, int behavior = kNoBehavior);
    bool OpenFileSystemEntry(const FileSystemEntry& entry, Permission permission, int behavior = kNoBehavior);
    uint64_t Read(void* buffer, uint64_t size);
    uint64_t Read(uint64_t at, void* buffer, uint64_t size);
    bool Write(const void* buffer, uint64_t size);
    bool Write(uint64_t at, const void* buffer, uint64_t size);
    uint64_t GetFileLength() const;
    bool SetFileLength(uint64_t length);
    bool Lock(LockMode mode, bool wait);
    bool IsValid() const { return m_Entry != nullptr && m_Accessor != nullptr; }
    uint64_t GetPosition() const { return m_Position; }
    bool Close();

    static void SetCurrentDirectory(const std::string& directory);
    static std::string GetCurrentDirectory();
    static void CleanupClass();

    File(const File&) = delete;
    File& operator=(const File&) = delete;

private:
    void Release();

    FileSystemEntry* m_Entry;
    FileAccessor* m_Accessor;
    uint64_t m_Position;
};
