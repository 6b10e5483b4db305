#include "Runtime/Files/ApplicationFolders.h"

#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Files/FileUtilities.h"

namespace
{
std::string s_NoFolder()
{
    return std::string();
}
PlatformFolderProvider s_PersistentDataFolder = s_NoFolder;
PlatformFolderProvider s_TemporaryCacheFolder = s_NoFolder;

std::string EnsureFolder(const std::string& folder)
{
    if (folder.empty())
        return folder;
    if (!CreateDirectoryRecursive(folder)) // true at once for an existing folder
        return std::string();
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

std::string GetPersistentDataPathApplicationSpecific()
{
    return EnsureFolder(s_PersistentDataFolder());
}

std::string GetTemporaryCachePathApplicationSpecific()
{
    return EnsureFolder(s_TemporaryCacheFolder());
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
