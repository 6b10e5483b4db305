#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Files/File.h"
#include "Runtime/Player/PlayerQuit.h"
#include "Runtime/Player/ScreenshotQueue.h"
#include "Runtime/Player/SystemInfo.h"
#include "Tests/Helpers/TemporaryFolderTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace
{
const char* const kStorage = "/tmp/velto-storage";

// The file system is up (a relative path is resolved through it).
class ScreenshotQueueTest : public TemporaryFolderTest
{
protected:
    void SetUp() override
    {
        TemporaryFolderTest::SetUp();
        DropQueuedScreenshot();
        SetPlayerClosing(false);
        ZRKSystemInfo::SetPersistentDataPath(kStorage);
    }
    void TearDown() override
    {
        DropQueuedScreenshot();
        SetPlayerClosing(false);
        // Setting the storage path installs the system's folder providers; a fresh process has none.
        ZRKSystemInfo::SetPersistentDataPath("");
        SetPlatformDataFolderProviders(nullptr, nullptr);
        TemporaryFolderTest::TearDown();
    }

    // Plays the main loop: takes the request the host's thread queues, as a frame would.
    static std::string TakeOnceQueued(int& superSize)
    {
        std::string path;
        while (!TakeQueuedScreenshot(path, superSize))
            std::this_thread::yield();
        return path;
    }
};

TEST_F(ScreenshotQueueTest, TheSuperSizeIsClampedAndTheLastOfTwoRequestsIsTheOneTaken)
{
    struct Case
    {
        int requested;
        int queued;
    };
    const Case cases[] = { { -3, 0 }, { 0, 0 }, { 1, 1 }, { 2, 2 }, { 16, 16 }, { 17, 16 } };
    for (const Case& c : cases)
    {
        QueueScreenshot("/tmp/a.png", c.requested);
        std::string path;
        int superSize = -1;
        ASSERT_TRUE(TakeQueuedScreenshot(path, superSize));
        EXPECT_EQ(c.queued, superSize) << c.requested;
    }

    QueueScreenshot("/tmp/first.png", 0);
    QueueScreenshot("/tmp/second.png", 2);
    std::string path;
    int superSize = 0;
    ASSERT_TRUE(TakeQueuedScreenshot(path, superSize));
    EXPECT_EQ("/tmp/second.png", path);
    EXPECT_FALSE(IsScreenshotQueued());
    EXPECT_FALSE(TakeQueuedScreenshot(path, superSize));
}

TEST_F(ScreenshotQueueTest, ARelativePathIsResolvedAgainstTheCurrentDirectoryWhenQueued)
{
    File::SetCurrentDirectory("/tmp/velto-data");
    QueueScreenshot("shots/shot.png", 0);
    File::SetCurrentDirectory("/elsewhere");
    std::string path;
    int superSize = 0;
    ASSERT_TRUE(TakeQueuedScreenshot(path, superSize));
    File::SetCurrentDirectory(std::string());
    EXPECT_EQ("/tmp/velto-data/shots/shot.png", path);
}

TEST_F(ScreenshotQueueTest, TheHostsPathIsCutToItsBufferWhileTheWholePathIsQueued)
{
    const std::string full = std::string(kStorage) + "/screenshot.png";
    struct Case
    {
        int length;
        std::string copied;
    };
    const Case cases[] = {
        { 256, full },
        { static_cast<int>(full.size()) + 1, full },
        { 10, full.substr(0, 9) },
        { 1, "" },
    };
    for (const Case& c : cases)
    {
        char buffer[256];
        memset(buffer, 'x', sizeof(buffer));
        char* result = nullptr;
        std::thread host([&] { result = GetScreenshotFilePath(buffer, c.length); });
        int superSize = -1;
        const std::string queued = TakeOnceQueued(superSize);
        host.join();
        EXPECT_EQ(buffer, result);
        EXPECT_EQ(c.copied, std::string(buffer)) << c.length;
        EXPECT_EQ(full, queued) << c.length;
        EXPECT_EQ(0, superSize);
    }
}

// The host's thread runs from the moment the library is loaded, so its request can come before
// the player has read where its storage is.
TEST_F(ScreenshotQueueTest, AHostRequestMadeWhileThePlayerStartsGoesIntoTheStorageFolderItIsThenGiven)
{
    ZRKSystemInfo::SetPersistentDataPath("");
    char buffer[256];
    std::thread host([&] { GetScreenshotFilePath(buffer, sizeof(buffer)); });
    while (!IsScreenshotQueued())
        std::this_thread::yield();
    ZRKSystemInfo::SetPersistentDataPath(kStorage);
    int superSize = -1;
    const std::string queued = TakeOnceQueued(superSize);
    host.join();
    const std::string full = std::string(kStorage) + "/screenshot.png";
    EXPECT_EQ(full, queued);
    EXPECT_EQ(full, std::string(buffer));
}

TEST_F(ScreenshotQueueTest, TheHostStopsWaitingAndTheRequestIsDroppedOnceThePlayerIsClosing)
{
    std::atomic<bool> returned { false };
    char buffer[256];
    std::thread host(
        [&]
        {
            GetScreenshotFilePath(buffer, sizeof(buffer));
            returned = true;
        });
    while (!IsScreenshotQueued() && !returned)
        std::this_thread::yield();
    // No frame takes the request: the player closes instead.
    SetPlayerClosing(true);
    host.join();
    EXPECT_TRUE(returned);
    EXPECT_FALSE(IsScreenshotQueued());
}
} // namespace
