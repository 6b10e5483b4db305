#include "Runtime/Files/FileUtilities.h"

#include "Runtime/Core/Identifiers/VeltoGUID.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Strings/StringUtilities.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemEntry.h"

namespace
{
std::string RandomGUIDText()
{
    VeltoGUID guid;
    guid.Init();
    char text[kGUIDStringLength];
    GUIDToString(guid, text);
    return std::string(text, kGUIDStringLength);
}

void LogWarning(const char* format, const std::string& path)
{
    WarningString(Format(format, path.c_str()).c_str());
}

std::string ForwardToFileSystem(std::string (FileSystem::*query)() const)
{
    FileSystem* fileSystem = GetFileSystem();
    return fileSystem != nullptr ? (fileSystem->*query)() : std::string();
}
} // namespace

bool CreateAsDirectoryIfNotExists(const char* path)
{
    FileSystemEntry entry(path);
    if (entry.Exists())
        return entry.IsDir();
    return entry.CreateAsDir();
}

bool CreateAsFileIfNotExists(const char* path)
{
    FileSystemEntry entry(path);
    if (entry.Exists())
        return !entry.IsDir();
    return entry.CreateAsFile();
}

bool DeleteFileOrDirectoryIfExists(const char* path, bool recursive)
{
    FileSystemEntry entry(path);
    if (!entry.Exists())
        return false;
    return entry.Delete(recursive);
}

bool IsParentDirectoryCreated(const std::string& path)
{
    const std::string parent = DeleteLastPathNameComponent(path);
    if (parent.empty())
        return true;
    return FileSystemEntry(parent.c_str()).FolderExists();
}

bool CreateDirectoryRecursive(const std::string& path)
{
    if (path.empty())
        return true;
    FileSystemEntry entry(path.c_str());
    if (entry.FolderExists())
        return true;
    // A path without a parent (the first folder of a relative path) is made right here; a missing
    // parent is made first. Each step makes one component, so the walk ends.
    const std::string parent = DeleteLastPathNameComponent(path);
    const bool hasParent = !parent.empty() && parent != path;
    if (hasParent && !FileSystemEntry(parent.c_str()).FolderExists() && !CreateDirectoryRecursive(parent))
        return false;
    if (entry.Exists())
        return false; // a file is in the way
    return entry.CreateAsDir();
}

bool MoveFileOrDirectoryRetriableOperation::Execute()
{
    FileSystemEntry from(m_From.c_str());
    FileSystemEntry to(m_To.c_str());
    return from.Move(to, kCopyMoveBackup);
}

bool MoveFileOrDirectory(const std::string& from, const std::string& to)
{
    if (!IsParentDirectoryCreated(to))
        return false;
    // A rename that only changes the letter case is allowed onto "itself".
    if (StrICmp(from.c_str(), to.c_str()) != 0 && FileSystemEntry(to.c_str()).FolderExists())
        return false;
    MoveFileOrDirectoryRetriableOperation operation(from, to);
    return operation.Execute();
}

std::string GetUniqueTempPath(const std::string& prefix)
{
    for (int attempt = 0; attempt < kMaxUniqueTempPathAttempts; ++attempt)
    {
        const std::string candidate = prefix + RandomGUIDText();
        // Exclusive creation: a name is only ours when this open made the file.
        FileAccessor file;
        if (file.Open(candidate.c_str(), kCreateNewPermission, kFileAutoBehaviorNone) && file.Close())
            return candidate;
    }
    LogWarning("Could not create a unique temporary file with the prefix '%s'", prefix);
    return std::string();
}

std::string GetUniqueTempPathInProject()
{
    return GetUniqueTempPath("Temp/VeltoTempFile-");
}

bool IsDirectoryWritable(const std::string& directory)
{
    const std::string path = GetUniqueTempPath(AppendPathName(directory, "VeltoTempFile-"));
    if (path.empty())
        return false;
    FileSystemEntry(path.c_str()).Delete(false);
    return true;
}

std::string CreateUniqueTempDirectory(const std::string& basePath, unsigned attempts)
{
    for (unsigned attempt = 0; attempt < attempts; ++attempt)
    {
        const std::string candidate = basePath + RandomGUIDText();
        FileSystemEntry entry(candidate.c_str());
        if (entry.Exists())
        {
            LogWarning("Temporary cache directory '%s' exists", candidate);
            continue;
        }
        if (entry.CreateAsDir())
            return candidate;
        LogWarning("Failed to create temporary cache directory '%s'", candidate);
    }
    return std::string();
}

std::string GetProjectRelativePath(const std::string& path)
{
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr)
        return std::string();
    const std::string prefix = fileSystem->CurrentDirectory() + "/";
    if (!BeginsWithCaseInsensitive(path, prefix))
        return std::string();
    return StandardizePathName(path.substr(prefix.size()));
}

std::string ResolveSymlinks(const std::string& path)
{
    if (path.empty())
        return path;
    FileSystemEntry entry(path.c_str());
    FileSystemEntry target;
    if (entry.IsSymLink() && entry.Target(target))
        return target.Path();
    return path;
}

bool IsSymlink(const std::string& path)
{
    return FileSystemEntry(path.c_str()).IsSymLink();
}

DateTime GetContentModificationDate(const std::string& path)
{
    return FileSystemEntry(path.c_str()).LastModified();
}

bool SetContentModificationDateToCurrentTime(const std::string& path)
{
    FileSystemEntry entry(path.c_str());
    return entry.Touch();
}

std::string GetApplicationPath()
{
    return ForwardToFileSystem(&FileSystem::GetApplicationPath);
}

void SetApplicationPath(const std::string& path)
{
    if (FileSystem* fileSystem = GetFileSystem())
        fileSystem->SetApplicationPath(path.c_str());
}

std::string GetApplicationFolder()
{
    return ForwardToFileSystem(&FileSystem::GetApplicationFolder);
}

std::string GetApplicationContentsPath()
{
    return ForwardToFileSystem(&FileSystem::GetApplicationContentsPath);
}

std::string GetApplicationManagedPath()
{
    return ForwardToFileSystem(&FileSystem::GetApplicationManagedPath);
}

std::string GetUserAppDataFolder()
{
    return ForwardToFileSystem(&FileSystem::GetUserAppDataFolder);
}

std::string GetUserAppCacheFolder()
{
    return ForwardToFileSystem(&FileSystem::GetUserAppCacheFolder);
}

std::string GetUserConfigFolder()
{
    return ForwardToFileSystem(&FileSystem::GetUserConfigFolder);
}
