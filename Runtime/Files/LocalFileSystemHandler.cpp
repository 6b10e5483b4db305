#include "Runtime/Files/LocalFileSystemHandler.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"

#include <string>

namespace
{
// Written at start-up (and cleared at clean-up), read from any thread afterwards.
std::string s_ApplicationPath;
std::string s_CurrentDirectory;

bool FitsPathRecord(const std::string& path, const char* what)
{
    if (path.size() < kMaxPathLength)
        return true;
    std::string message = std::string(what) + " is too long (" + std::to_string(path.size()) + " characters, at most "
        + std::to_string(kMaxPathLength - 1) + "); it was not changed";
    ErrorString(message.c_str());
    return false;
}
} // namespace

void LocalFileSystemHandler::InitializeFileEntry(FileEntryData& entry)
{
    entry.handler = this;
    entry.accessorHandler = this;
}

bool LocalFileSystemHandler::IsAbsoluteFilePath(const char* path)
{
    return path != nullptr && path[0] == '/';
}

std::string LocalFileSystemHandler::ToAbsolute(const char* path)
{
    if (IsAbsoluteFilePath(path))
        return path;
    return AppendPathName(CurrentDirectory(), path != nullptr ? path : "");
}

bool LocalFileSystemHandler::MakeLocal(FileEntryData& entry, bool flag)
{
    if (flag)
        return false;
    return Exists(entry);
}

bool LocalFileSystemHandler::SetApplicationPath(const char* path)
{
    const std::string text = path != nullptr ? path : "";
    if (!FitsPathRecord(text, "The application path"))
        return false;
    s_ApplicationPath = text;
    return true;
}

std::string LocalFileSystemHandler::ApplicationPath()
{
    return s_ApplicationPath;
}

std::string LocalFileSystemHandler::CurrentDirectory()
{
    return s_CurrentDirectory;
}

std::string LocalFileSystemHandler::SetCurrentDirectory(const std::string& directory)
{
    std::string previous = s_CurrentDirectory;
    if (FitsPathRecord(directory, "The current directory"))
        s_CurrentDirectory = directory;
    return previous;
}
