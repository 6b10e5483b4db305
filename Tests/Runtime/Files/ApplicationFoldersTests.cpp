#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"

#include <gtest/gtest.h>

namespace
{
TEST(ApplicationFolders, HangBelowTheApplicationPath)
{
    if (!FileSystemIsMounted())
        FileSystem::Start();
    const std::string previous = GetApplicationPath();
    SetApplicationPath("/app");
    EXPECT_EQ(GetAppDataPath(), "/app/resources/Data");
    EXPECT_EQ(GetStreamingAssetsPath(), "/app/resources/Data/Raw");
    EXPECT_EQ(GetDefaultApplicationIdentifierForCache(), "Shared");
    EXPECT_EQ(GetPersistentDataPathApplicationSpecific(), ""); // no platform folder installed
    SetApplicationPath(previous);
}
} // namespace
