#pragma once

#include "Runtime/Core/Time/DateTime.h"

#include <string>

// Convenience operations on files and folders by path, through the virtual file system.

bool CreateAsDirectoryIfNotExists(const char* path);
bool CreateAsFileIfNotExists(const char* path);
bool DeleteFileOrDirectoryIfExists(const char* path, bool recursive);
bool IsParentDirectoryCreated(const std::string& path);
bool CreateDirectoryRecursive(const std::string& path);
bool MoveFileOrDirectory(const std::string& from, const std::string& to);

// One move attempt with the replace-existing (backup) flag.
class MoveFileOrDirectoryRetriableOperation
{
public:
    MoveFileOrDirectoryRetriableOperation(const std::string& from, const std::string& to)
        : m_From(from)
        , m_To(to)
    {
    }
    bool Execute();

private:
    std::string m_From;
    std::string m_To;
};

enum
{
    kMaxUniqueTempPathAttempts = 64
};

// Creates a new empty file named prefix + a random GUID text, exclusively (an existing file is never
// taken over), and returns its path; the empty path when no name could be created within
// kMaxUniqueTempPathAttempts attempts.
std::string GetUniqueTempPath(const std::string& prefix);
std::string GetUniqueTempPathInProject();
bool IsDirectoryWritable(const std::string& directory);
std::string CreateUniqueTempDirectory(const std::string& basePath, unsigned attempts);
std::string GetProjectRelativePath(const std::string& path);
std::string ResolveSymlinks(const std::string& path);
bool IsSymlink(const std::string& path);
DateTime GetContentModificationDate(const std::string& path);
bool SetContentModificationDateToCurrentTime(const std::string& path);

std::string GetApplicationPath();
void SetApplicationPath(const std::string& path);
std::string GetApplicationFolder();
std::string GetApplicationContentsPath();
std::string GetApplicationManagedPath();
std::string GetUserAppDataFolder();
std::string GetUserAppCacheFolder();
std::string GetUserConfigFolder();
