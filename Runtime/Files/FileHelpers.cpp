#include "Runtime/Files/FileHelpers.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemEntry.h"

#include <cstdio>
#include <limits>

namespace
{
std::string Absolute(const std::string& path)
{
    FileSystem* fileSystem = GetFileSystem();
    return fileSystem != nullptr ? fileSystem->ToAbsolute(path.c_str()) : path;
}

bool FitsInMemory(uint64_t size, uint64_t maximum)
{
    return size <= maximum && size <= static_cast<uint64_t>(std::numeric_limits<size_t>::max());
}
} // namespace

bool IsDirectoryCreated(const std::string& path)
{
    return FileSystemEntry(Absolute(path).c_str()).FolderExists();
}

bool IsFileCreated(const std::string& path)
{
    FileSystemEntry entry(Absolute(path).c_str());
    return entry.Exists() && !entry.IsDir();
}

bool IsPathCreated(const std::string& path)
{
    return FileSystemEntry(path.c_str()).Exists();
}

bool IsAbsoluteFilePath(const std::string& path)
{
    FileSystem* fileSystem = GetFileSystem();
    return fileSystem != nullptr && fileSystem->IsAbsoluteFilePath(path.c_str());
}

std::string PathToAbsolutePath(const std::string& path)
{
    return Absolute(path);
}

bool DeleteFile(const std::string& path)
{
    FileSystem* fileSystem = GetFileSystem();
    return fileSystem != nullptr && fileSystem->Delete(path.c_str(), false);
}

bool DeleteFileOrDirectory(const std::string& path)
{
    FileSystem* fileSystem = GetFileSystem();
    return fileSystem != nullptr && fileSystem->Delete(path.c_str(), true);
}

bool CreateDirectory(const std::string& path)
{
    const std::string absolute = Absolute(path);
    FileSystemEntry entry(absolute.c_str());
    if (entry.Exists())
        return entry.IsDir();
    if (entry.CreateAsDir())
        return true;
    FileSystem* fileSystem = GetFileSystem();
    printf_console("CreateDirectory '%s' failed: %s\n", absolute.c_str(),
        fileSystem != nullptr ? fileSystem->LastErrorMessage().c_str() : "");
    return false;
}

bool CreateFile(const std::string& path, int, int)
{
    if (!IsDirectoryCreated(DeleteLastPathNameComponent(path)))
        return false;
    FileSystemEntry entry(path.c_str());
    return entry.CreateAsFile();
}

uint64_t GetFileLength(const std::string& path)
{
    return FileSystemEntry(path.c_str()).Size();
}

bool SetFileFlags(const std::string& path, uint32_t flags, uint32_t mask)
{
    FileSystemEntry entry(path.c_str());
    return entry.SetFlags(flags, mask);
}

bool isHiddenFile(const std::string& path)
{
    return FileSystemEntry(path.c_str()).IsHidden();
}

bool IsFileOrDirectoryInUse(const std::string& path)
{
    FileSystemEntry entry(path.c_str());
    return entry.IsLocked();
}

bool MoveReplaceFileOperation::Execute()
{
    FileSystemEntry from(m_From.c_str());
    FileSystemEntry to(m_To.c_str());
    return from.Move(to, kCopyMoveBackup);
}

bool MoveReplaceFile(const std::string& from, const std::string& to)
{
    if (IsDirectoryCreated(from))
    {
        std::string message = "Path " + from + " is a directory";
        ErrorString(message.c_str());
        return false;
    }
    MoveReplaceFileOperation operation(from, to);
    return operation.Execute();
}

bool GetFolderContentsAtPath(const std::string& path, FileEnumerationFlag flags, std::set<std::string>& out)
{
    FileSystem* fileSystem = GetFileSystem();
    FileEntryInfoList items;
    if (fileSystem != nullptr)
        fileSystem->Enumerate(FileSystemEntry(path.c_str()).Path(), &items, false, flags);
    for (const FileEntryInfo& item : items)
        out.insert(item.path);
    return true;
}

bool GetDeepFolderContentsAtPath(const std::string& path, std::set<std::string>& out)
{
    FileSystem* fileSystem = GetFileSystem();
    FileEntryInfoList items;
    if (fileSystem != nullptr)
        fileSystem->Enumerate(path.c_str(), &items, true, kEnumerateAll);
    for (const FileEntryInfo& item : items)
        out.insert(item.path);
    return true;
}

bool ReadFromFile(const std::string& path, void* buffer, uint64_t position, uint64_t size)
{
    FileAccessor file;
    if (!file.Open(path.c_str(), kReadPermission, kFileAutoBehaviorNone))
        return false;
    uint64_t read = 0;
    const bool succeeded = file.Read(position, size, buffer, &read);
    file.Close();
    return succeeded;
}

bool WriteBytesToFile(const void* data, uint64_t size, const std::string& path)
{
    FileAccessor file;
    if (!file.Open(path.c_str(), kWritePermission, kFileAutoBehaviorNone))
        return false;
    uint64_t written = 0;
    const bool succeeded = file.Write(size, data, &written) && written == size;
    const bool closed = file.Close();
    return succeeded && closed;
}

bool ReadStringFromFile(std::string* out, const std::string& path)
{
    FileSystemEntry entry(path.c_str());
    const uint64_t size = entry.Size();
    if (!FitsInMemory(size, out->max_size()))
        return false;
    FileAccessor file;
    if (!file.Open(entry, kReadPermission, kFileAutoBehaviorNone))
        return false;
    out->assign(static_cast<size_t>(size), '\0');
    uint64_t read = 0;
    const bool succeeded = size == 0 || file.Read(size, &(*out)[0], &read);
    file.Close();
    if (!succeeded || (size != 0 && read != size))
    {
        out->clear();
        return false;
    }
    return true;
}

bool ReadBufferFromFile(dynamic_array<uint8_t>* out, const std::string& path)
{
    FileSystemEntry entry(path.c_str());
    const uint64_t size = entry.Size();
    // The array counts in 32 bits; a larger file can not be held and is refused, never cut.
    if (!FitsInMemory(size, std::numeric_limits<dynamic_array<uint8_t>::size_type>::max() >> 1))
        return false;
    FileAccessor file;
    if (!file.Open(entry, kReadPermission, kFileAutoBehaviorNone))
        return false;
    out->resize_uninitialized(static_cast<dynamic_array<uint8_t>::size_type>(size));
    uint64_t read = 0;
    const bool succeeded = size == 0 || file.Read(size, out->data(), &read);
    file.Close();
    if (!succeeded || (size != 0 && read != size))
    {
        dynamic_array<uint8_t> empty(out->get_label());
        out->swap(empty);
        return false;
    }
    return true;
}
