#include "Runtime/Files/FileSystemEnumerator.h"

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystemHandler.h"

void FileSystemEnumerator::Mount(const std::string& path, FileSystemHandler* handler)
{
    if (handler == nullptr && GetFileSystem() != nullptr)
        handler = &GetFileSystem()->LocalFileSystem();
    m_MountPoints.push_back(MountPoint { path, handler });
}

bool FileSystemEnumerator::Enumerate(Callback callback, void* user, FileEnumerationFlag flags)
{
    for (const MountPoint& mountPoint : m_MountPoints)
        EnumerateDirectory(mountPoint.path.c_str(), callback, user, flags);
    return true;
}

void FileSystemEnumerator::EnumerateDirectory(
    const char* path, Callback callback, void* user, FileEnumerationFlag flags)
{
    FileSystem* fileSystem = GetFileSystem();
    FileEntryInfoList items;
    if (fileSystem == nullptr || !fileSystem->Enumerate(path, &items, false, flags))
        return;
    std::vector<bool> enter(items.size(), false);
    for (size_t i = 0; i < items.size(); ++i)
        enter[i] = callback(items[i], user) && items[i].isDirectory;
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (enter[i])
            EnumerateDirectory(items[i].path, callback, user, flags);
    }
}
