#include "Runtime/Files/FileEntry.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Files/FileSystemHandler.h"

#include <cstdio>
#include <cstring>

namespace
{
bool EqualsIgnoringCase(const char* a, const char* b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
    {
        const char ca = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a - 'A' + 'a') : *a;
        const char cb = (*b >= 'A' && *b <= 'Z') ? static_cast<char>(*b - 'A' + 'a') : *b;
        if (ca != cb)
            return false;
    }
    return *a == *b;
}

bool EndsWithIgnoringCase(const char* text, const char* suffix)
{
    const size_t length = strlen(text);
    const size_t suffixLength = strlen(suffix);
    return length >= suffixLength && EqualsIgnoringCase(text + length - suffixLength, suffix);
}

void LogPathTooLong(const char* path, size_t length)
{
    char message[256];
    snprintf(message, sizeof(message), "Path is too long (%zu characters, at most %d) and was refused: %.120s...",
             length, kMaxPathLength - 1, path);
    ErrorString(message);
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
        if ((flags & kSkipTmpFiles) != 0 && EndsWithIgnoringCase(name, ".tmp"))
            return true;
    }
    if ((flags & kSkipDotCvsAndTildeNames) != 0)
    {
        const size_t length = strlen(name);
        if (name[0] == '.' || EqualsIgnoringCase(name, "cvs") || (length > 0 && name[length - 1] == '~'))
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
