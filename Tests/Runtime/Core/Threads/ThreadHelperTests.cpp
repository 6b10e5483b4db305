#include "Runtime/Core/Threads/ThreadHelper.h"

#include <gtest/gtest.h>

TEST(ThreadHelper, SleepIntervalSplitsWholeSecondsAndMicroseconds)
{
    struct Case
    {
        double seconds;
        bool sleeps;
        long wantSeconds;
        long wantNanoseconds;
    };
    const Case cases[] = {
        { 0.0015, true, 0, 1500000 },
        { 2.25, true, 2, 250000000 },
        { 1.0, true, 1, 0 },
        { 0.0000004, false, 0, 0 },
        { 0.0, false, 0, 0 },
        { -3.0, false, 0, 0 },
        { 0.9999999, true, 1, 0 },
    };
    for (const Case& c : cases)
    {
        timespec interval = { 0, 0 };
        EXPECT_EQ(c.sleeps, ThreadHelper::SleepInterval(c.seconds, interval)) << c.seconds;
        if (c.sleeps)
        {
            EXPECT_EQ(c.wantSeconds, static_cast<long>(interval.tv_sec)) << c.seconds;
            EXPECT_EQ(c.wantNanoseconds, interval.tv_nsec) << c.seconds;
        }
    }
}
