#include "Platform/TV/Host/DrevtalFramework.h"
#include "Platform/TV/Host/HostSDL.h"
#include "Platform/TV/Player/GameMain.h"
#include "Platform/TV/Player/PlayerStartup.h"
#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Player/SystemInfo.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Helpers/TemporaryFolderTest.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
// A host entry that stops before the managed runtime starts: the runtime lives once per process,
// so the paths past it are played by the host stand-in in a process of their own.
class GameMainStartupTest : public TemporaryFolderTest
{
protected:
    void SetUp() override
    {
        TemporaryFolderTest::SetUp();
        m_SavedApplicationPath = GetApplicationPath();
        m_SavedStoragePath = ZRKSystemInfo::GetAppStoragePath();
        DrevtalFrameworkTest::Reset();
        HostSDLTest::Reset();
        ResetDataFolderForTests();
    }
    void TearDown() override
    {
        ResetDataFolderForTests();
        SetApplicationPath(m_SavedApplicationPath);
        ZRKSystemInfo::SetPersistentDataPath(m_SavedStoragePath.c_str());
        // Setting the storage path installs the system's folder providers; a fresh process has none.
        SetPlatformDataFolderProviders(nullptr, nullptr);
        DrevtalFrameworkTest::Reset();
        HostSDLTest::Reset();
        TemporaryFolderTest::TearDown();
    }

    int Run(std::string& console)
    {
        ConsoleCapture capture;
        const int exitCode = RunPlayer(Path("app").c_str(), Path("storage").c_str());
        console = capture.Get();
        return exitCode;
    }

    std::string m_SavedApplicationPath;
    std::string m_SavedStoragePath;
};

TEST_F(GameMainStartupTest, EachEarlyFailurePrintsItsLineAndEndsWithItsCode)
{
    struct Case
    {
        const char* name;
        int version;
        bool eventManager;
        bool sdlFails;
        int exitCode;
        const char* console;
    };
    const Case cases[] = {
        { "old host", 1000, true, false, 1, "[Game_Main:192] CAN'T USE MOUSE - VER : (1000) \n" },
        { "no event manager", 1001, false, false, 1,
            "[Game_Main:187] Drevtal PFM Ver : (1001) \n[Game_Main:201](ERROR) EVENT MANAGER NULL !! \n" },
        { "no SDL", 1001, true, true, -1, "[Game_Main:187] Drevtal PFM Ver : (1001) \n" },
        // Without a "Managed" folder the runtime has no engine assembly to start on.
        { "no managed folder", 1001, true, false, 1,
            "[Game_Main:187] Drevtal PFM Ver : (1001) \nFailed to load mono\n" },
    };
    for (const Case& c : cases)
    {
        DrevtalFrameworkTest::Reset();
        DrevtalFrameworkTest::SetPlatformVersion(c.version);
        DrevtalFrameworkTest::SetEventManagerPresent(c.eventManager);
        HostSDLTest::Reset();
        HostSDLTest::SetInitFails(c.sdlFails);
        ResetDataFolderForTests();
        std::string console;
        EXPECT_EQ(c.exitCode, Run(console)) << c.name;
        EXPECT_EQ(c.console, console) << c.name;
    }
}

TEST_F(GameMainStartupTest, AnAcceptedHostIsToldTheVersionAndSDLStartsForVideoAndAudio)
{
    std::string console;
    EXPECT_EQ(1, Run(console));
    EXPECT_EQ(1001, DrevtalFrameworkTest::GetAnnouncedVersion());
    EXPECT_EQ(HostSDL::kInitVideo | HostSDL::kInitAudio, HostSDLTest::GetInitFlags());
}

TEST_F(GameMainStartupTest, TheDataFolderIsJoinedBelowTheApplicationWhetherOrNotItExists)
{
    std::string console;
    Run(console);
    EXPECT_EQ(Path("app") + "/resources/Data", SelectDataFolder());
    EXPECT_EQ(Path("storage"), ZRKSystemInfo::GetAppStoragePath());
    // Computed once: a new application path does not move it.
    SetApplicationPath("/elsewhere");
    EXPECT_EQ(Path("app") + "/resources/Data", SelectDataFolder());
}
} // namespace
