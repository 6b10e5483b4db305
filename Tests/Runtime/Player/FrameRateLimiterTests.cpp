#include "Runtime/Core/Platform/PlatformTime.h"
#include "Runtime/Player/FrameRateLimiter.h"
#include "Tests/Runtime/Player/ScriptedClock.h"
#include "Tests/Runtime/Player/UnsteadyClock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace
{
TEST(FrameRateLimiter, APassLastsAtLeastTheFrameTimeAndHighOrNoTargetsNeverSleep)
{
    struct Case
    {
        int fps;
        double passTook;
        int sleeps;
    };
    const Case cases[] = {
        // 1/30 s in 1 ms steps: 34 sleeps reach 34 ms from a standing start.
        { 30, 0.0, 34 },
        // A pass that took 20 ms sleeps only for the rest.
        { 30, 0.020, 14 },
        // A pass already longer than the frame does not sleep.
        { 30, 0.050, 0 },
        { 1000, 0.0, 0 },
        { 2000, 0.0, 0 },
        { 0, 0.0, 0 },
        { -1, 0.0, 0 },
    };
    for (const Case& c : cases)
    {
        g_ScriptedNow = 5.0;
        g_ScriptedSleeps = 0;
        const double start = g_ScriptedNow;
        g_ScriptedNow += c.passTook;
        WaitForTargetFrameRate(c.fps, start, &kScriptedClock);
        EXPECT_EQ(c.sleeps, g_ScriptedSleeps) << c.fps << " " << c.passTook;
        if (c.fps > 0 && c.fps < 1000)
        {
            EXPECT_GE(g_ScriptedNow - start, 1.0 / c.fps - 1e-12) << c.fps;
        }
    }
}

// Whatever the clock does, a pass waits at most one frame (in whole steps of the sleep): a step
// back is not waited for again.
TEST(FrameRateLimiter, AClockThatStepsBackOrJumpsForwardNeverMakesAPassWaitLongerThanAFrame)
{
    struct Case
    {
        const char* name;
        double passStart;
        double step;
        int stepAt;
        int sleeps;
    };
    // At 30 frames a second: 34 sleeps of 1 ms from a standing start. Events are the first read,
    // then a sleep and a read in turn.
    const Case cases[] = {
        { "steady", 10.0, 0.0, -1, 34 },
        { "pass start ahead of the clock", 10.5, 0.0, -1, 34 },
        { "stepped back during the third sleep", 10.0, -5.0, 5, 34 },
        { "stepped back at a read", 10.0, -5.0, 4, 34 },
        { "jumped forward during the third sleep", 10.0, 5.0, 5, 3 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_UnsteadyClock = UnsteadyClockScript();
        g_UnsteadyClock.now = 10.0;
        g_UnsteadyClock.step = c.step;
        g_UnsteadyClock.stepAt = c.stepAt;
        WaitForTargetFrameRate(30, c.passStart, &kUnsteadyClock);
        EXPECT_EQ(c.sleeps, g_UnsteadyClock.sleeps);
        EXPECT_LE(g_UnsteadyClock.waited, 1.0 / 30.0 + 0.001);
    }
}

// The start-up splash is held for seconds this way: the wait must sleep, not spin a core.
TEST(FrameRateLimiter, AWaitForATimeSleepsWhatIsLeftInsteadOfSpinning)
{
    struct Case
    {
        double now;
        double until;
        int sleeps;
    };
    const Case cases[] = { { 1.0, 4.5, 1 }, { 4.5, 4.5, 0 }, { 6.0, 4.5, 0 } };
    for (const Case& c : cases)
    {
        g_ScriptedNow = c.now;
        g_ScriptedSleeps = 0;
        WaitUntilClockReaches(c.until, &kScriptedClock);
        EXPECT_EQ(c.sleeps, g_ScriptedSleeps) << c.now;
        EXPECT_GE(g_ScriptedNow, c.until) << c.now;
    }

    // On the platform's clock the thread uses next to no processor time while the wall clock runs.
    timespec before;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &before);
    WaitUntilClockReaches(GetTimeSinceStartup() + 0.25, nullptr);
    timespec after;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &after);
    const double used = static_cast<double>(after.tv_sec - before.tv_sec) + (after.tv_nsec - before.tv_nsec) * 1e-9;
    EXPECT_LT(used, 0.1);
}

// Asked to stop after this many questions; counts the questions.
int s_FrameRateLimiterStopAfter = 0;
int s_FrameRateLimiterStopQuestions = 0;

bool StopAfterSomeQuestions()
{
    return ++s_FrameRateLimiterStopQuestions > s_FrameRateLimiterStopAfter;
}

// A quit during the splash hold must end the hold: the stoppable wait asks before every sleep and
// never sleeps longer than its step, so the request is seen within one step.
TEST(FrameRateLimiter, AStoppableWaitEndsWithinAStepOfTheRequestAndOtherwiseReachesItsTime)
{
    struct Case
    {
        const char* name;
        double now;
        double until;
        int stopAfter;
        bool reached;
        int sleeps;
    };
    const Case cases[] = {
        // Never stopped: 3.5 s in steps of 10 ms.
        { "held whole", 1.0, 4.5, 1000000, true, 350 },
        // Asked at once: no sleep at all.
        { "quit before the hold", 1.0, 4.5, 0, false, 0 },
        // Asked after 100 steps (1 s into the hold): it ends there.
        { "quit during the hold", 1.0, 4.5, 100, false, 100 },
        // The last step is only what is left.
        { "a part step", 1.0, 1.025, 1000000, true, 3 },
        { "time already reached", 6.0, 4.5, 0, true, 0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_ScriptedNow = c.now;
        g_ScriptedSleeps = 0;
        s_FrameRateLimiterStopAfter = c.stopAfter;
        s_FrameRateLimiterStopQuestions = 0;
        EXPECT_EQ(c.reached, WaitUntilClockReachesOrStop(c.until, &kScriptedClock, &StopAfterSomeQuestions));
        // Steps of 1/100 s add up with rounding: the last one may be split in two.
        EXPECT_NEAR(c.sleeps, g_ScriptedSleeps, 1);
        if (c.reached)
            EXPECT_GE(g_ScriptedNow, c.until - 1e-9);
        else
            EXPECT_NEAR(c.now + c.stopAfter * kStoppableWaitStep, g_ScriptedNow, 1e-9);
    }
}
} // namespace
