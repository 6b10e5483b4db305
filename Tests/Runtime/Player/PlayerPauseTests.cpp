#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Player/PlayerPause.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/XmlOptions.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<bool> s_PauseNotices;

void RecordPauseNotice(bool paused)
{
    s_PauseNotices.push_back(paused);
}

// A build settings manager (without one no pause is taken) and a screen whose cursor a pause frees.
class PlayerPauseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareManagerContextForTests();
        ResetPlayerPauseForTests();
        GetPlayerPrefsOptions() = XmlOptions();
        InitScreenManager();
        s_PauseNotices.clear();
        GlobalCallbacks::Get().playerPauseChanged.Register(&RecordPauseNotice);
    }
    void TearDown() override
    {
        GlobalCallbacks::Get().playerPauseChanged.Unregister(&RecordPauseNotice);
        SetManagerPtrInContext(kBuildSettings, nullptr);
        if (m_BuildSettings != nullptr)
            DestroySingleObject(m_BuildSettings);
        ReleaseScreenManager();
        GetPlayerPrefsOptions() = XmlOptions();
        ResetPlayerPauseForTests();
    }
    void MakeBuildSettings()
    {
        m_BuildSettings = Object::Produce(kClassIDBuildSettings, 0, kMemBaseObject, kCreateObjectDefault);
        SetManagerPtrInContext(kBuildSettings, m_BuildSettings);
    }

    Object* m_BuildSettings = nullptr;
};

TEST_F(PlayerPauseTest, NoPauseIsTakenBeforeTheBuildSettingsExist)
{
    SetPlayerPause(kPlayerPaused, true);
    EXPECT_EQ(kPlayerRunning, GetPlayerPause());
    EXPECT_TRUE(s_PauseNotices.empty());
}

TEST_F(PlayerPauseTest, EachChangeIsTakenOrIgnoredAndOnlyPauseAndResumeAreAnnounced)
{
    MakeBuildSettings();
    struct Step
    {
        PlayerPause request;
        bool sendMessages;
        PlayerPause state;
        std::vector<bool> notices;
    };
    const Step steps[] = {
        { kPlayerPausing, true, kPlayerPausing, {} },
        { kPlayerPaused, true, kPlayerPaused, { true } },
        // Asking to pause again, or for a pause while paused, changes nothing.
        { kPlayerPaused, true, kPlayerPaused, { true } },
        { kPlayerPausing, true, kPlayerPaused, { true } },
        { kPlayerRunning, true, kPlayerRunning, { true, false } },
        { kPlayerPaused, false, kPlayerPaused, { true, false } },
        { kPlayerRunning, false, kPlayerRunning, { true, false } },
    };
    int index = 0;
    for (const Step& step : steps)
    {
        SetPlayerPause(step.request, step.sendMessages);
        EXPECT_EQ(step.state, GetPlayerPause()) << index;
        EXPECT_EQ(step.notices, s_PauseNotices) << index;
        ++index;
    }
}

TEST_F(PlayerPauseTest, PausingFreesTheCursorAndTakesAwayTheLock)
{
    MakeBuildSettings();
    GetScreenManager().SetLockCursor(1);
    GetScreenManager().SetCursorInsideWindow(true);
    SetPlayerPause(kPlayerPaused, false);
    EXPECT_FALSE(GetScreenManager().GetCursorInsideWindow());
    EXPECT_FALSE(GetScreenManager().GetAllowCursorLock());
    EXPECT_EQ(0, GetScreenManager().GetLockCursor());
}
} // namespace
