#include "Runtime/Files/FileEntry.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Strings/StringUtilities.h"
#include "Runtime/Files/FileSystemHandler.h"

#include <cstring>

namespace
{
void LogPathTooLong(const char* path, size_t length)
{
    ErrorString(Format(
        "Path is too long (%zu characters, at most %d) and was refused: %.120s...", length, kMaxPathLength - 1, path)
                    .c_str());
}
} // namespace

FileEntryData::FileEntryData()
    : handler(nullptr)
    , accessorHandler(nullptr)
    , handlerData(nullptr)
    , lastError(kFileSystemErrorNone)
{
    path[0] = '\0';
}

FileEntryData::FileEntryData(const FileEntryData& other)
    : FileEntryData()
{
    *this = other;
}

FileEntryData& FileEntryData::operator=(const FileEntryData& other)
{
    if (this == &other)
        return *this;
    memcpy(path, other.path, strlen(other.path) + 1);
    handler = other.handler;
    accessorHandler = other.accessorHandler;
    handlerData = nullptr;
    lastError = kFileSystemErrorNone;
    if (handler != nullptr)
        handler->InitializeFileEntry(*this);
    return *this;
}

FileEntryData::~FileEntryData()
{
    if (handler != nullptr)
        handler->DestroyFileEntry(*this);
}

bool FileEntryData::StorePath(const char* newPath)
{
    if (newPath == nullptr)
        newPath = "";
    const size_t length = strlen(newPath);
    if (length >= kMaxPathLength)
    {
        LogPathTooLong(newPath, length);
        path[0] = '\0';
        lastError = kFileSystemErrorPathTooLong;
        return false;
    }
    memcpy(path, newPath, length + 1);
    for (char* c = path; *c != '\0'; ++c)
    {
        if (*c == '\\')
            *c = '/';
    }
    return true;
}

bool FlaggedAsSkipped(const char* name, bool isDirectory, bool isHidden, FileEnumerationFlag flags)
{
    if (flags == kEnumerateAll)
        return false;
    if (isDirectory)
    {
        if ((flags & kSkipFolders) != 0 && !isHidden)
            return true;
        if ((flags & kSkipHiddenFolders) != 0 && isHidden)
            return true;
    }
    else
    {
        if ((flags & kSkipFiles) != 0 && !isHidden)
            return true;
        if ((flags & kSkipHiddenFiles) != 0 && isHidden)
            return true;
        if ((flags & kSkipTmpFiles) != 0 && EndsWithCaseInsensitive(name, ".tmp"))
            return true;
    }
    if ((flags & kSkipDotCvsAndTildeNames) != 0)
    {
        const size_t length = strlen(name);
        if (name[0] == '.' || StrICmp(name, "cvs") == 0 || (length > 0 && name[length - 1] == '~'))
            return true;
    }
    return false;
}

bool StoreEntryInfoPath(FileEntryInfo& info, const char* path)
{
    const size_t length = strlen(path);
    if (length >= kMaxPathLength)
    {
        LogPathTooLong(path, length);
        info.path[0] = '\0';
        return false;
    }
    memcpy(info.path, path, length + 1);
    return true;
}

const char* FileNameInPath(const char* path)
{
    if (const char* slash = strrchr(path, '/'))
        return slash + 1;
    if (const char* backslash = strrchr(path, '\\'))
        return backslash + 1;
    return path;
}
