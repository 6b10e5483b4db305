#include "Runtime/Files/LocalFileSystemPosix.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Files/FileSystemEntry.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

static_assert(sizeof(off_t) == 8, "files and folders are read with 64-bit offsets on every target");

namespace
{
FILE* StreamOf(const FileEntryData& entry)
{
    return static_cast<FILE*>(entry.handlerData);
}

bool SetErrorFromErrno(FileEntryData& entry, bool failed)
{
    entry.lastError = failed ? ConvertErrnoToFileSystemError(errno) : kFileSystemErrorNone;
    return !failed;
}

bool SetStreamError(FileEntryData& entry, FILE* stream)
{
    const bool failed = ferror(stream) != 0;
    entry.lastError = failed ? ConvertErrnoToFileSystemError(errno) : kFileSystemErrorNone;
    return !failed;
}

bool StatPath(const char* path, struct stat& status)
{
    return stat(path, &status) == 0;
}

bool CreateFolderChain(const std::string& folder, mode_t mode)
{
    if (folder.empty())
        return false;
    struct stat status;
    if (stat(folder.c_str(), &status) == 0)
        return S_ISDIR(status.st_mode);
    const std::string parent = DeleteLastPathNameComponent(folder);
    if (!parent.empty() && parent != folder && !CreateFolderChain(parent, mode))
        return false;
    return mkdir(folder.c_str(), mode) == 0 || errno == EEXIST;
}
} // namespace

int ConvertErrnoToFileSystemError(int error)
{
    switch (error)
    {
    case 0:
        return kFileSystemErrorNone;
    case EPERM:
    case EACCES:
        return kFileSystemErrorAccessDenied;
    case ENOENT:
        return kFileSystemErrorNotFound;
    case EXDEV:
        return kFileSystemErrorDifferentDevices;
    default:
        return kFileSystemErrorOther;
    }
}

LocalFileSystemPosix::~LocalFileSystemPosix() { }

bool LocalFileSystemPosix::Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior)
{
    entry.handler = this;
    entry.accessorHandler = this;
    FILE* stream = nullptr;
    switch (permission)
    {
    case kReadPermission:
        stream = fopen(entry.path, "rb");
        break;
    case kWritePermission:
        stream = fopen(entry.path, "wb");
        break;
    case kReadWritePermission:
        stream = fopen(entry.path, "r+b");
        // Only a missing file is created; any other failure must not truncate an existing file.
        if (stream == nullptr && errno == ENOENT)
            stream = fopen(entry.path, "w+b");
        break;
    case kAppendPermission:
        stream = fopen(entry.path, "ab");
        if (stream != nullptr)
            fseeko(stream, 0, SEEK_END);
        break;
    case kCreateNewPermission:
        stream = fopen(entry.path, "wbx");
        break;
    default:
        errno = EINVAL;
        break;
    }
    entry.handlerData = stream;
    return SetErrorFromErrno(entry, stream == nullptr);
}

bool LocalFileSystemPosix::Read(
    FileEntryData& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return false;
    if (fseeko(stream, static_cast<off_t>(position), SEEK_SET) != 0)
    {
        *bytesRead = 0;
        return SetErrorFromErrno(entry, true);
    }
    *bytesRead = fread(buffer, 1, static_cast<size_t>(size), stream);
    return SetStreamError(entry, stream);
}

bool LocalFileSystemPosix::Read(FileEntryData& entry, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return false;
    *bytesRead = fread(buffer, 1, static_cast<size_t>(size), stream);
    return SetStreamError(entry, stream) && *bytesRead > 0;
}

bool LocalFileSystemPosix::Write(
    FileEntryData& entry, uint64_t position, uint64_t size, const void* buffer, uint64_t* bytesWritten)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return false;
    if (fseeko(stream, static_cast<off_t>(position), SEEK_SET) != 0)
    {
        if (bytesWritten != nullptr)
            *bytesWritten = 0;
        return SetErrorFromErrno(entry, true);
    }
    return Write(entry, size, buffer, bytesWritten);
}

bool LocalFileSystemPosix::Write(FileEntryData& entry, uint64_t size, const void* buffer, uint64_t* bytesWritten)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return false;
    const size_t written = fwrite(buffer, 1, static_cast<size_t>(size), stream);
    if (bytesWritten != nullptr)
        *bytesWritten = written;
    return SetStreamError(entry, stream);
}

bool LocalFileSystemPosix::Close(FileEntryData& entry)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return true;
    entry.handlerData = nullptr;
    entry.lastError = kFileSystemErrorNone;
    if (fclose(stream) != 0)
        entry.lastError = ConvertErrnoToFileSystemError(errno);
    return entry.lastError == kFileSystemErrorNone;
}

bool LocalFileSystemPosix::Seek(FileEntryData& entry, int64_t offset, FileOrigin origin)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return false;
    const int whence = origin == kFileOriginCurrent ? SEEK_CUR : (origin == kFileOriginEnd ? SEEK_END : SEEK_SET);
    return SetErrorFromErrno(entry, fseeko(stream, static_cast<off_t>(offset), whence) != 0);
}

uint64_t LocalFileSystemPosix::Position(const FileEntryData& entry)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return 0;
    const off_t position = ftello(stream);
    return position < 0 ? 0 : static_cast<uint64_t>(position);
}

bool LocalFileSystemPosix::SetLength(FileEntryData& entry, uint64_t length)
{
    if (FILE* stream = StreamOf(entry))
        fflush(stream); // buffered bytes must land before the length changes under them
    return SetErrorFromErrno(entry, truncate(entry.path, static_cast<off_t>(length)) != 0);
}

uint64_t LocalFileSystemPosix::Size(const FileEntryData& entry)
{
    if (FILE* stream = StreamOf(entry))
        fflush(stream); // the size on disk must include what this handle wrote
    struct stat status;
    if (!StatPath(entry.path, status))
        return 0;
    return static_cast<uint64_t>(status.st_size);
}

std::string LocalFileSystemPosix::ToAbsolute(const char* path)
{
    if (IsAbsoluteFilePath(path))
        return path;
    if (path != nullptr && path[0] == '~')
        return GetHomeDirectoryPath() + (path + 1);
    return AppendPathName(CurrentDirectory(), path != nullptr ? path : "");
}

bool LocalFileSystemPosix::Parent(const FileEntryData& entry, std::string& parentPath)
{
    std::string path = entry.path;
    ConvertSeparatorsToVelto(path);
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    const size_t separator = path.rfind('/');
    if (separator == std::string::npos)
        return false;
    parentPath = path.substr(0, separator);
    return true;
}

const char* LocalFileSystemPosix::Filename(const FileEntryData& entry) const
{
    return FileNameInPath(entry.path);
}

bool LocalFileSystemPosix::IsDir(const FileEntryData& entry) const
{
    struct stat status;
    return StatPath(entry.path, status) && S_ISDIR(status.st_mode);
}

bool LocalFileSystemPosix::IsSymLink(const FileEntryData& entry) const
{
    struct stat status;
    return lstat(entry.path, &status) == 0 && S_ISLNK(status.st_mode);
}

DateTime LocalFileSystemPosix::LastModified(const FileEntryData& entry) const
{
    struct stat status;
    DateTime time;
    if (StatPath(entry.path, status))
        UnixTimeToVeltoTime(static_cast<int64_t>(status.st_mtime), time);
    return time;
}

bool LocalFileSystemPosix::IsLocked(const FileEntryData& entry)
{
    if (access(entry.path, F_OK) != 0)
        return false;
    if (IsDir(entry))
    {
        FileEntryInfoList items;
        void* context = nullptr;
        Enumerate(entry.path, &items, false, &context, kEnumerateAll);
        for (const FileEntryInfo& item : items)
        {
            FileSystemEntry child(item.path, *this);
            if (child.IsLocked())
                return true;
        }
        return false;
    }
    FILE* stream = fopen(entry.path, "rb");
    if (stream == nullptr)
        return true;
    const int descriptor = fileno(stream);
    const bool locked = flock(descriptor, LOCK_EX | LOCK_NB) != 0;
    if (!locked)
        flock(descriptor, LOCK_UN);
    fclose(stream);
    return locked;
}

bool LocalFileSystemPosix::CreateAsFile(FileEntryData& entry)
{
    FILE* stream = fopen(entry.path, "w");
    if (!SetErrorFromErrno(entry, stream == nullptr))
        return false;
    return SetErrorFromErrno(entry, fclose(stream) != 0);
}

bool LocalFileSystemPosix::CreateAsDir(FileEntryData& entry)
{
    return SetErrorFromErrno(entry, mkdir(entry.path, 0755) != 0);
}

bool LocalFileSystemPosix::Delete(FileEntryData& entry, bool recursive)
{
    if (IsDir(entry) && !IsSymLink(entry))
    {
        if (recursive)
        {
            FileEntryInfoList items;
            void* context = nullptr;
            Enumerate(entry.path, &items, false, &context, kEnumerateAll);
            for (const FileEntryInfo& item : items)
            {
                FileSystemEntry child(item.path, *this);
                child.Delete(true);
            }
        }
        return SetErrorFromErrno(entry, rmdir(entry.path) != 0);
    }
    return SetErrorFromErrno(entry, unlink(entry.path) != 0);
}

bool LocalFileSystemPosix::Target(const FileEntryData& entry, FileSystemEntry& target) const
{
    if (!IsSymLink(entry))
        return target.Set(entry.path);
    char buffer[1024];
    const ssize_t length = readlink(entry.path, buffer, sizeof(buffer));
    if (length < 0 || static_cast<size_t>(length) >= sizeof(buffer))
        return false;
    buffer[length] = '\0';
    return target.Set(buffer);
}

bool LocalFileSystemPosix::Lock(FileEntryData& entry, FileLockMode mode)
{
    if (mode == kFileLockRelease)
    {
        FILE* stream = StreamOf(entry);
        if (stream == nullptr || flock(fileno(stream), LOCK_UN) != 0)
            return false;
        return Close(entry);
    }
    if (StreamOf(entry) == nullptr && !Open(entry, kReadWritePermission, kFileAutoBehaviorNone))
        return false;
    if (flock(fileno(StreamOf(entry)), static_cast<int>(mode) | LOCK_NB) == 0)
        return true;
    SetErrorFromErrno(entry, true);
    const int error = entry.lastError;
    Close(entry);
    entry.lastError = error;
    return false;
}

bool LocalFileSystemPosix::Copy(FileEntryData& from, FileEntryData& to)
{
    return CopyFileBytes(FileSystemEntry(from), FileSystemEntry(to), &to.lastError);
}

bool LocalFileSystemPosix::AtomicMove(FileEntryData& from, FileEntryData& to)
{
    const std::string source = ToAbsolute(from.path);
    const std::string destination = ToAbsolute(to.path);
    return SetErrorFromErrno(from, rename(source.c_str(), destination.c_str()) != 0);
}

bool LocalFileSystemPosix::Enumerate(
    const char* path, FileEntryInfoList* out, bool recursive, void** context, FileEnumerationFlag flags) const
{
    DIR* directory = opendir(path);
    if (directory == nullptr)
        return false;
    std::string prefix = path;
    if (prefix.empty() || prefix.back() != '/')
        prefix += '/';

    bool result = true;
    while (struct dirent* item = readdir(directory))
    {
        const char* name = item->d_name;
        if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
            continue;
        FileEntryInfo info;
        const std::string fullPath = prefix + name;
        // An item whose path does not fit the record is left out (and logged), never cut.
        if (!StoreEntryInfoPath(info, fullPath.c_str()))
            continue;
        struct stat status;
        const bool hasStatus = stat(info.path, &status) == 0;
        struct stat linkStatus;
        info.isDirectory = hasStatus && S_ISDIR(status.st_mode);
        info.isSymbolicLink = lstat(info.path, &linkStatus) == 0 && S_ISLNK(linkStatus.st_mode);
        info.isHidden = name[0] == '.';
        info.lastModified = DateTime();
        if (hasStatus)
            UnixTimeToVeltoTime(static_cast<int64_t>(status.st_mtime), info.lastModified);
        if (FlaggedAsSkipped(name, info.isDirectory, info.isHidden, flags))
            continue;
        out->push_back(info);
        if (info.isDirectory && recursive && !Enumerate(info.path, out, true, context, flags))
        {
            result = false;
            break;
        }
    }
    closedir(directory);
    return result;
}

bool LocalFileSystemPosix::Exists(const FileEntryData& entry) const
{
    return access(entry.path, F_OK) == 0;
}

std::string LocalFileSystemPosix::GetApplicationPath() const
{
    return ApplicationPath();
}

std::string LocalFileSystemPosix::GetApplicationFolder() const
{
    return DeleteLastPathNameComponent(GetApplicationPath());
}

std::string LocalFileSystemPosix::GetApplicationManagedPath() const
{
    return AppendPathName(GetApplicationContentsPath(), "Managed");
}

std::string LocalFileSystemPosix::GetApplicationContentsPath() const
{
    return AppendPathName(GetApplicationFolder(), "Data");
}

std::string LocalFileSystemPosix::GetUserAppCacheFolder() const
{
    const std::string dataFolder = GetUserAppDataFolder();
    if (dataFolder.empty())
        return std::string();
    const std::string cacheFolder = AppendPathName(dataFolder, "Caches");
    struct stat status;
    if (stat(cacheFolder.c_str(), &status) != 0)
        mkdir(cacheFolder.c_str(), 0755);
    return cacheFolder;
}

std::string LocalFileSystemPosix::GetUserAppDataFolder() const
{
    return GetUserConfigFolder();
}

std::string LocalFileSystemPosix::GetUserConfigFolder() const
{
    const char* home = getenv("HOME");
    if (home == nullptr || home[0] == '\0')
        return std::string();
    const std::string folder = AppendPathName(home, ".config/velto3d");
    struct stat status;
    if (stat(folder.c_str(), &status) != 0)
    {
        printf_console("Creating user config folder: %s\n", folder.c_str());
        CreateFolderChain(folder, 0700);
    }
    return folder;
}

bool LocalFileSystemPosix::GetAvailableDiskSpace(const char* path, uint64_t& bytes) const
{
    struct statvfs status;
    if (statvfs(path, &status) != 0)
    {
        printf_console("statvfs failed with errno=%d; path was %s\n", errno, path);
        return false;
    }
    bytes = static_cast<uint64_t>(status.f_frsize) * static_cast<uint64_t>(status.f_bavail);
    return true;
}

std::string LocalFileSystemPosix::GetHomeDirectoryPath() const
{
    Mutex::AutoLock lock(m_HomeMutex);
    if (!m_HomeDirectory.empty())
        return m_HomeDirectory;
    if (const char* home = getenv("HOME"))
        m_HomeDirectory = home;
    if (m_HomeDirectory.empty())
    {
        struct passwd record;
        struct passwd* found = nullptr;
        char buffer[4096];
        if (getpwuid_r(getuid(), &record, buffer, sizeof(buffer), &found) == 0 && found != nullptr
            && found->pw_dir != nullptr)
            m_HomeDirectory = found->pw_dir;
    }
    return m_HomeDirectory;
}
