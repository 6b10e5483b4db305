#include "Platform/TV/Host/HostSDL.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/XmlOptions.h"

#include <gtest/gtest.h>

namespace
{
// A fresh TV screen manager over an empty preference store and a fresh host SDL.
class ScreenManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetPlayerPrefsOptions() = XmlOptions();
        HostSDLTest::Reset();
        InitScreenManager();
    }
    void TearDown() override
    {
        ReleaseScreenManager();
        HostSDLTest::Reset();
        GetPlayerPrefsOptions() = XmlOptions();
    }
    static ScreenManager& Screen() { return GetScreenManager(); }
};

// Records each immediate resolution change it is asked for.
class RecordingScreen : public ScreenManager
{
public:
    void SetResolutionImmediate(int width, int height, bool fullscreen, int refreshRate) override
    {
        calls.push_back({ width, height, fullscreen, refreshRate });
    }
    Resolution GetCurrentResolution() override { return Resolution { 640, 480, 50 }; }
    int GetWidth() const override { return 640; }
    int GetHeight() const override { return 480; }

    struct Call
    {
        int width;
        int height;
        bool fullscreen;
        int refreshRate;
    };
    std::vector<Call> calls;
};

TEST(ScreenManagerResolutions, TheClosestResolutionIsTheSmallestSumOfDistancesAndTheFirstOfEquals)
{
    typedef ScreenManager::Resolution R;
    struct Case
    {
        std::vector<R> resolutions;
        int width;
        int height;
        int expected;
    };
    const Case cases[] = {
        { { R { 1280, 720, 60 }, R { 1920, 1080, 60 } }, 1600, 900, 0 },
        { { R { 1280, 720, 60 }, R { 1920, 1080, 60 } }, 1601, 900, 1 },
        { { R { 800, 600, 60 }, R { 1024, 768, 60 }, R { 1280, 720, 60 } }, 1280, 720, 2 },
        { {}, 1280, 720, -1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ScreenManager::FindClosestResolution(c.resolutions, c.width, c.height))
            << c.width << "x" << c.height;
}

TEST(ScreenManagerRequests, APendingRequestFillsWhatIsMissingFromTheCurrentScreenAndIsClearedOnce)
{
    RecordingScreen screen;
    EXPECT_FALSE(screen.SetRequestedResolution());

    // A width-only request: the fields not asked for come from the screen as it is.
    screen.RequestResolution(1024, -1, false, -1);
    EXPECT_TRUE(screen.SetRequestedResolution());
    ASSERT_EQ(1u, screen.calls.size());
    EXPECT_EQ(1024, screen.calls[0].width);
    EXPECT_EQ(480, screen.calls[0].height);
    EXPECT_FALSE(screen.calls[0].fullscreen);
    EXPECT_EQ(50, screen.calls[0].refreshRate);
    EXPECT_FALSE(screen.SetRequestedResolution());

    screen.RequestSetFullscreen(true);
    EXPECT_TRUE(screen.HasFullscreenRequested());
    EXPECT_TRUE(screen.SetRequestedResolution());
    ASSERT_EQ(2u, screen.calls.size());
    EXPECT_EQ(640, screen.calls[1].width);
    EXPECT_TRUE(screen.calls[1].fullscreen);
    EXPECT_FALSE(screen.HasFullscreenRequested());
}

TEST_F(ScreenManagerTest, ANewSizeIsSavedInThePreferencesAndTheSameSizeWritesNothing)
{
    EXPECT_EQ(0, Screen().GetWidth());
    Screen().SetResolutionImmediate(1280, 720, true, 0);
    EXPECT_EQ(1280, Screen().GetWidth());
    EXPECT_EQ(720, Screen().GetHeight());
    EXPECT_EQ(1280, PlayerPrefs::GetInt(kScreenWidthPreference, -1));
    EXPECT_EQ(720, PlayerPrefs::GetInt(kScreenHeightPreference, -1));
    EXPECT_EQ(0, PlayerPrefs::GetInt(kScreenFullscreenPreference, -1));
    const ScreenManager::Resolution current = Screen().GetCurrentResolution();
    EXPECT_EQ(60, current.refreshRate);

    PlayerPrefs::DeleteAll();
    Screen().SetResolutionImmediate(1280, 720, false, 30);
    EXPECT_FALSE(PlayerPrefs::HasKey(kScreenWidthPreference));
}

TEST_F(ScreenManagerTest, LockingTheCursorTwiceStopsMotionAndPushesOneRecentreRequest)
{
    Screen().SetLockCursor(1);
    Screen().SetLockCursor(1);
    EXPECT_EQ(1, Screen().GetLockCursor());
    EXPECT_EQ(HostSDL::kEventStateIgnore, HostSDL::EventState(HostSDL::kEventMouseMotion, HostSDL::kEventStateQuery));
    ASSERT_EQ(1, HostSDLTest::GetPendingEventCount());
    HostSDL::Event event;
    ASSERT_EQ(1, HostSDL::PollEvent(&event));
    EXPECT_EQ(HostSDL::kEventCursorRecentre, event.Type());
    for (size_t index = 1; index < sizeof(event.bytes); ++index)
        EXPECT_EQ(0, event.bytes[index]) << index;

    // Losing the permission to lock unlocks, and motion is let through again.
    Screen().SetAllowCursorLock(false);
    EXPECT_EQ(0, Screen().GetLockCursor());
    EXPECT_EQ(HostSDL::kEventStateEnable, HostSDL::EventState(HostSDL::kEventMouseMotion, HostSDL::kEventStateQuery));
}

TEST_F(ScreenManagerTest, TheCursorLeavingTheWindowOrLosingPermissionToHideShowsItUnlessLocked)
{
    Screen().SetShowCursor(false);
    Screen().SetAllowCursorHide(false);
    EXPECT_TRUE(Screen().GetShowCursor());

    Screen().SetLockCursor(1);
    Screen().SetCursorInsideWindow(true);
    EXPECT_TRUE(Screen().GetCursorInsideWindow());
    EXPECT_FALSE(Screen().GetShowCursor());
}

TEST_F(ScreenManagerTest, TheTVScreenKeepsItsOrientationAndHasNoTimeout)
{
    Screen().SetScreenOrientation(3);
    Screen().RequestOrientation(4);
    EXPECT_EQ(1, Screen().GetScreenOrientation());
    EXPECT_EQ(0, Screen().GetRequestedOrientation());
    EXPECT_EQ(0, Screen().GetScreenTimeout());
    Screen().SetIsOrientationEnabled(1 | 8, true);
    Screen().SetIsOrientationEnabled(1, false);
    EXPECT_EQ(8u, Screen().GetEnabledOrientations());
}

TEST_F(ScreenManagerTest, TheScreenManagerExistsOnlyBetweenInitAndRelease)
{
    EXPECT_NE(nullptr, GetScreenManagerPtr());
    ReleaseScreenManager();
    EXPECT_EQ(nullptr, GetScreenManagerPtr());
    InitScreenManager();
    EXPECT_NE(nullptr, GetScreenManagerPtr());
}
} // namespace
