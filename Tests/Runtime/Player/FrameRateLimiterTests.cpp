#include "Runtime/Player/FrameRateLimiter.h"
#include "Tests/Runtime/Player/ScriptedClock.h"

#include <gtest/gtest.h>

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

TEST(FrameRateLimiter, AClockBehindThePassStartCountsAsNoTimeElapsed)
{
    g_ScriptedNow = 1.0;
    g_ScriptedSleeps = 0;
    WaitForTargetFrameRate(100, 1.5, &kScriptedClock);
    // Until the clock passes the start the elapsed time is 0, so the whole frame is still ahead.
    EXPECT_GE(g_ScriptedNow - 1.5, 0.01 - 1e-9);
}
} // namespace
