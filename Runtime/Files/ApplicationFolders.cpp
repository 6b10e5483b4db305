#include "Runtime/Files/ApplicationFolders.h"

#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Files/FileUtilities.h"

#include <cerrno>
#include <cstring>

namespace
{
std::string s_NoFolder()
{
    return std::string();
}
PlatformFolderProvider s_PersistentDataFolder = s_NoFolder;
PlatformFolderProvider s_TemporaryCacheFolder = s_NoFolder;

std::string EnsureFolder(const std::string& folder, std::string* whyNone)
{
    if (folder.empty())
    {
        if (whyNone != nullptr)
            *whyNone = "the platform names no folder";
        return folder;
    }
    errno = 0;
    if (!CreateDirectoryRecursive(folder)) // true at once for an existing folder
    {
        // Without a system error the walk met a file where a folder belongs.
        if (whyNone != nullptr)
            *whyNone
                = Format("'%s' cannot be made: %s", folder.c_str(), strerror(errno != 0 ? errno : ENOTDIR)).c_str();
        return std::string();
    }
    return folder;
}
} // namespace

std::string GetAppDataPath()
{
    return AppendPathName(GetApplicationPath(), "resources/Data");
}

std::string GetStreamingAssetsPath()
{
    return AppendPathName(GetAppDataPath(), "Raw");
}

std::string GetPersistentDataPathApplicationSpecific(std::string* whyNone)
{
    return EnsureFolder(s_PersistentDataFolder(), whyNone);
}

std::string GetTemporaryCachePathApplicationSpecific(std::string* whyNone)
{
    return EnsureFolder(s_TemporaryCacheFolder(), whyNone);
}

std::string GetDefaultApplicationIdentifierForCache()
{
    return "Shared";
}

void SetPlatformDataFolderProviders(PlatformFolderProvider persistentData, PlatformFolderProvider temporaryCache)
{
    s_PersistentDataFolder = persistentData != nullptr ? persistentData : s_NoFolder;
    s_TemporaryCacheFolder = temporaryCache != nullptr ? temporaryCache : s_NoFolder;
}
