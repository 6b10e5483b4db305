#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/ObjectModel/ObjectTransferUtility.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"
#include "Tests/Runtime/Player/ScriptedClock.h"
#include "Tests/Runtime/Player/UnsteadyClock.h"

#include <gtest/gtest.h>

namespace
{
class TimeManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareManagerContextForTests();
        g_ScriptedNow = 100.0;
        SetTimeManagerClock(&kScriptedClock);
        m_Time
            = static_cast<TimeManager*>(Object::Produce(kClassIDTimeManager, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(nullptr, m_Time);
        m_Time->ResetTime(true);
    }
    void TearDown() override
    {
        DestroySingleObject(m_Time);
        SetTimeManagerClock(nullptr);
    }

    // One frame that took seconds of wall time.
    void Frame(double seconds)
    {
        g_ScriptedNow += seconds;
        m_Time->Update();
    }
    // The frame after a reset stands still and the one after it is a fixed 0.02 step: past both.
    void PastTheStartFrames()
    {
        Frame(0.01);
        Frame(0.01);
    }
    int RunFixedSteps()
    {
        int steps = 0;
        while (m_Time->StepFixedTime() && steps < 1000)
            ++steps;
        return steps;
    }

    TimeManager* m_Time = nullptr;
};

TEST_F(TimeManagerTest, TheFramesAfterAResetFirstStandStillThenStepByTwentyMilliseconds)
{
    m_Time->SetTimeScale(0.5f);
    Frame(0.5);
    EXPECT_EQ(0.0, m_Time->GetCurTime());
    EXPECT_EQ(1, m_Time->GetFrameCount());
    Frame(0.5);
    EXPECT_FLOAT_EQ(0.01f, m_Time->GetDeltaTime());

    // A finished scene load starts over the same way.
    m_Time->DidFinishLoadingScene();
    const double before = m_Time->GetCurTime();
    Frame(0.25);
    EXPECT_EQ(before, m_Time->GetCurTime());
    EXPECT_EQ(0.0, m_Time->GetTimeSinceSceneLoad());
}

TEST_F(TimeManagerTest, CaptureFrameRateStepsExactlyWhateverTheWallClock)
{
    m_Time->SetCaptureFramerate(25);
    m_Time->SetTimeScale(2.0f);
    const double walls[] = { 0.001, 0.5, 0.0, 3.0, 0.016 };
    for (double wall : walls)
    {
        const double before = m_Time->GetCurTime();
        Frame(wall);
        EXPECT_NEAR(0.08, m_Time->GetCurTime() - before, 1e-7);
        EXPECT_FLOAT_EQ(0.08f, m_Time->GetDeltaTime());
    }
}

TEST_F(TimeManagerTest, AStallIsClampedToTheMaximumStepAndMovesTheOrigin)
{
    PastTheStartFrames();
    Frame(0.01);
    EXPECT_NEAR(0.01, m_Time->GetDeltaTime(), 1e-6);

    const double before = m_Time->GetCurTime();
    Frame(2.0);
    EXPECT_NEAR(1.0 / 3.0, m_Time->GetCurTime() - before, 1e-6);
    EXPECT_NEAR(g_ScriptedNow - m_Time->GetCurTime(), m_Time->GetZeroTime(), 1e-9);

    // The next normal frame advances by its own wall time again.
    Frame(0.016);
    EXPECT_NEAR(0.016, m_Time->GetDeltaTime(), 1e-6);
    EXPECT_NEAR(2.016 + 0.03, m_Time->GetRealtime(), 1e-9);
}

TEST_F(TimeManagerTest, FixedStepsFollowTheFrameTimeAndStopAtTimeScaleZero)
{
    // The first fixed step after a reset runs without advancing.
    EXPECT_TRUE(m_Time->StepFixedTime());
    EXPECT_EQ(0.0, m_Time->GetFixedTime());
    EXPECT_TRUE(m_Time->IsInsideFixedStep());
    EXPECT_FALSE(m_Time->StepFixedTime());
    EXPECT_FALSE(m_Time->IsInsideFixedStep());

    PastTheStartFrames();
    Frame(0.05);
    // The frame stands at 0.07 s: three 0.02 s steps fit.
    EXPECT_EQ(3, RunFixedSteps());
    EXPECT_NEAR(0.06, m_Time->GetFixedTime(), 1e-6);
    EXPECT_EQ(m_Time->GetFrameTime(), m_Time->GetActiveTime());

    m_Time->SetTimeScale(0.0f);
    const double frozen = m_Time->GetCurTime();
    for (int frame = 0; frame < 10; ++frame)
    {
        Frame(frame % 2 == 0 ? 0.0 : 1.0);
        EXPECT_EQ(0, RunFixedSteps());
    }
    EXPECT_EQ(frozen, m_Time->GetCurTime());
}

TEST_F(TimeManagerTest, OutOfRangeValuesAreRefusedOrClamped)
{
    {
        ConsoleCapture console;
        m_Time->SetTimeScale(3.0f);
        m_Time->SetTimeScale(101.0f);
        m_Time->SetTimeScale(-1.0f);
        EXPECT_EQ(3.0f, m_Time->GetTimeScale());
        EXPECT_EQ(2, console.Count("Time.timeScale is out of range. Needs to be between 0 and 100."));
    }
    m_Time->SetFixedDeltaTime(0.0f);
    EXPECT_EQ(0.0001f, m_Time->GetFixedDeltaTime());
    EXPECT_FLOAT_EQ(1.0f / 3.0f, m_Time->GetMaximumDeltaTime());
    m_Time->SetFixedDeltaTime(20.0f);
    EXPECT_EQ(10.0f, m_Time->GetFixedDeltaTime());
    EXPECT_EQ(10.0f, m_Time->GetMaximumDeltaTime());
    // The maximum step never falls below the fixed step.
    m_Time->SetMaximumDeltaTime(1.0f);
    EXPECT_EQ(10.0f, m_Time->GetMaximumDeltaTime());
}

TEST_F(TimeManagerTest, SyncKeepsTheCadenceAndReBasesALateFrame)
{
    const double frame = 1.0 / 30.0 - 0.0001;
    m_Time->Sync(30.0f, false);
    // The first sync is late against a last sync at 0: it only records the time.
    EXPECT_EQ(g_ScriptedNow, m_Time->GetLastSyncTime());
    double point = g_ScriptedNow;
    for (int i = 0; i < 3; ++i)
    {
        g_ScriptedNow += 0.010;
        m_Time->Sync(30.0f, false);
        point += frame;
        EXPECT_NEAR(point, m_Time->GetLastSyncTime(), 1e-9);
        EXPECT_NEAR(point, g_ScriptedNow, 1e-9);
    }
    g_ScriptedNow += 0.050;
    m_Time->Sync(30.0f, false);
    EXPECT_EQ(g_ScriptedNow, m_Time->GetLastSyncTime());
    // Without a frame rate nothing waits.
    g_ScriptedNow += 0.001;
    m_Time->Sync(0.0f, false);
    EXPECT_EQ(g_ScriptedNow, m_Time->GetLastSyncTime());
}

// The player loop's limiter waits at most one frame whatever the clock does: a clock that steps
// back (or a last sync point left in the future) must not make it wait out the difference.
TEST_F(TimeManagerTest, SyncWaitsAtMostOneFrameWhenTheClockStepsBackOrJumpsForward)
{
    const double frame = 1.0 / 30.0 - 0.0001;
    struct Case
    {
        const char* name;
        double step;
        int stepAt;
        double sleepShortfall;
        double waited;
    };
    // Each sync follows a 10 ms frame; its events are a read, the sleep, then reads while it spins
    // (which a sleep that falls short by 5 ms makes it do).
    const Case cases[] = {
        { "steady", 0.0, -1, 0.0, frame - 0.010 },
        { "steady, spinning", 0.0, -1, 0.005, frame - 0.010 },
        { "stepped back before the sync", -10.0, 0, 0.0, frame },
        { "stepped back during the sleep", -10.0, 1, 0.0, frame - 0.010 },
        { "stepped back while spinning", -10.0, 100, 0.005, frame - 0.010 },
        { "jumped forward before the sync", 10.0, 0, 0.0, 0.0 },
        { "jumped forward while spinning", 10.0, 100, 0.005, frame - 0.015 },
    };
    SetTimeManagerClock(&kUnsteadyClock);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_UnsteadyClock = UnsteadyClockScript();
        g_UnsteadyClock.now = 100.0;
        g_UnsteadyClock.readTick = 1e-6;
        // A first sync sets where the cadence starts.
        m_Time->Sync(30.0f, false);
        g_UnsteadyClock.now += 0.010;
        g_UnsteadyClock.events = 0;
        g_UnsteadyClock.waited = 0.0;
        g_UnsteadyClock.step = c.step;
        g_UnsteadyClock.stepAt = c.stepAt;
        g_UnsteadyClock.sleepShortfall = c.sleepShortfall;
        m_Time->Sync(30.0f, false);
        // A microsecond a read, for up to 200 reads.
        EXPECT_NEAR(c.waited, g_UnsteadyClock.waited, 2e-4);
        EXPECT_LE(m_Time->GetLastSyncTime(), g_UnsteadyClock.now);

        // The frame after keeps to the cadence on the clock as it now reads.
        g_UnsteadyClock.now += 0.010;
        g_UnsteadyClock.waited = 0.0;
        m_Time->Sync(30.0f, false);
        EXPECT_LE(g_UnsteadyClock.waited, frame + 2e-4);
    }
}

TEST_F(TimeManagerTest, StoredFieldsRoundTripAndAreCheckedOnLoad)
{
    m_Time->SetFixedDeltaTime(0.05f);
    m_Time->SetMaximumDeltaTime(0.5f);
    m_Time->SetTimeScale(1.5f);
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(*m_Time, &bytes));

    TimeManager* copy
        = static_cast<TimeManager*>(Object::Produce(kClassIDTimeManager, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_EQ(0.02f, copy->GetFixedDeltaTime());
    ASSERT_TRUE(ReadObjectFromVector(copy, bytes));
    CompletedReadObjectFromVector(*copy);
    EXPECT_EQ(0.05f, copy->GetFixedDeltaTime());
    EXPECT_EQ(0.5f, copy->GetMaximumDeltaTime());
    EXPECT_EQ(1.5f, copy->GetTimeScale());
    // The loaded manager becomes the object layer's clock.
    EXPECT_EQ(static_cast<const TimeSource*>(copy), &GetTimeSource());
    // A destroyed manager leaves the stopped clock behind.
    DestroySingleObject(copy);
    EXPECT_EQ(0, GetTimeSource().GetFrameCount());

    copy = static_cast<TimeManager*>(Object::Produce(kClassIDTimeManager, 0, kMemBaseObject, kCreateObjectDefault));
    copy->SetFixedDeltaTime(0.02f);
    copy->CheckConsistency();
    EXPECT_FLOAT_EQ(1.0f / 3.0f, copy->GetMaximumDeltaTime());
    copy->Reset();
    EXPECT_EQ(1.0f, copy->GetTimeScale());
    DestroySingleObject(copy);
}
} // namespace
