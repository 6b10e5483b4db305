#include "Platform/TV/Host/DrevtalFramework.h"
#include "Platform/TV/Host/HostSDL.h"
#include "Platform/TV/Player/GameMain.h"
#include "Platform/TV/Player/PlayerStartup.h"
#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Player/PlayerQuit.h"
#include "Runtime/Player/ScreenshotQueue.h"
#include "Runtime/Player/SystemInfo.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Helpers/HangLimit.h"
#include "Tests/Helpers/TemporaryFolderTest.h"
#include "Tests/Helpers/WorkingFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <sys/stat.h>
#include <thread>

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
        DropQueuedScreenshot();
        SetPlayerClosing(false);
    }
    void TearDown() override
    {
        // Every run ends by marking the player closed.
        SetPlayerClosing(false);
        DropQueuedScreenshot();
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

// The host may name both folders relative to its working folder, while the engine's current folder
// becomes the data folder: they are made absolute before anything looks through them.
TEST_F(GameMainStartupTest, RelativeFoldersAreTakenFromTheHostsWorkingFolder)
{
    ScopedWorkingFolder working(Folder());
    ASSERT_TRUE(working.IsEntered());
    const std::string here = working.Path();
    struct Case
    {
        const char* application;
        const char* storage;
        std::string dataFolder;
        std::string storageFolder;
    };
    const Case cases[] = {
        { "app", "storage", here + "/app/resources/Data", here + "/storage" },
        { "./app/", "./storage/.", here + "/app/resources/Data", here + "/storage" },
        { "games/../app", "a/b", here + "/games/../app/resources/Data", here + "/a/b" },
        { "/opt/app", "/opt/storage", "/opt/app/resources/Data", "/opt/storage" },
        // No application folder is the working folder; no storage folder stays none, so the
        // player has no persistent folder rather than one beside wherever it was started.
        { "", "", here + "/resources/Data", "" },
    };
    for (const Case& c : cases)
    {
        ResetDataFolderForTests();
        ConsoleCapture capture;
        EXPECT_EQ(1, RunPlayer(c.application, c.storage)) << c.application;
        EXPECT_EQ(c.dataFolder, SelectDataFolder()) << c.application;
        EXPECT_EQ(c.storageFolder, ZRKSystemInfo::GetAppStoragePath()) << c.storage;
    }
}

// A host that asks for a screenshot while the player fails to start is not left waiting for a
// frame that never comes.
TEST_F(GameMainStartupTest, AScreenshotAskedForDuringAFailedStartupIsAnsweredOnceThePlayerEnds)
{
    DrevtalFrameworkTest::SetPlatformVersion(1000);
    char buffer[256];
    std::future<void> host = std::async(std::launch::async, [&] { GetScreenshotFilePath(buffer, sizeof(buffer)); });
    while (!IsScreenshotQueued() && host.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        std::this_thread::yield();
    std::string console;
    EXPECT_EQ(1, Run(console));
    EXPECT_EQ(std::future_status::ready, host.wait_for(kHangLimit));
    EXPECT_FALSE(IsScreenshotQueued());
    // Released by hand when the wait did not end by itself.
    SetPlayerClosing(true);
    host.wait();
}
} // namespace
