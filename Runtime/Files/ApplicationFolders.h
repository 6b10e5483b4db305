#pragma once

#include <string>

// The application's own folders: its data and streaming folders under the application path, and
// the platform's persistent-data and cache folders (created on first ask). A platform folder is
// empty when the platform names none or it cannot be created; whyNone then receives the reason.
std::string GetAppDataPath();
std::string GetStreamingAssetsPath();
std::string GetPersistentDataPathApplicationSpecific(std::string* whyNone = nullptr);
std::string GetTemporaryCachePathApplicationSpecific(std::string* whyNone = nullptr);
std::string GetDefaultApplicationIdentifierForCache();

// Where the platform keeps persistent data and its temporary cache. The player's platform layer
// installs these at start-up; until then both folders are unknown (empty).
typedef std::string (*PlatformFolderProvider)();
void SetPlatformDataFolderProviders(PlatformFolderProvider persistentData, PlatformFolderProvider temporaryCache);
