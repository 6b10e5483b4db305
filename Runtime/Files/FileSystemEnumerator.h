#pragma once

#include "Runtime/Files/FileEntry.h"

#include <string>
#include <vector>

// Walks folder trees breadth-first per folder: every item of a folder is reported before any of
// its subfolders is entered, and the callback chooses which folders to enter.
class FileSystemEnumerator
{
public:
    // Returns whether a folder item is to be entered.
    typedef bool (*Callback)(FileEntryInfo& item, void* user);

    void Mount(const std::string& path, FileSystemHandler* handler = nullptr);
    void Mount(const char* path, FileSystemHandler* handler = nullptr) { Mount(std::string(path), handler); }
    void Clear() { m_MountPoints.clear(); }
    bool Enumerate(Callback callback, void* user, FileEnumerationFlag flags);
    void EnumerateDirectory(const char* path, Callback callback, void* user, FileEnumerationFlag flags);

private:
    struct MountPoint
    {
        std::string path;
        FileSystemHandler* handler;
    };
    std::vector<MountPoint> m_MountPoints;
};
