#include "Runtime/Player/FrameRateLimiter.h"

#include "Runtime/Core/Platform/PlatformTime.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Player/TimeManager.h"

#include <algorithm>

const double kStoppableWaitStep = 0.01;

namespace
{
const double kSleepStep = 0.001;

void PlatformSleep(double seconds)
{
    Thread::Sleep(seconds);
}

const TimeManagerClock kPlatformClock = { &GetTimeSinceStartup, &PlatformSleep };

const TimeManagerClock& ClockOrPlatform(const TimeManagerClock* clock)
{
    return clock != nullptr ? *clock : kPlatformClock;
}
} // namespace

void WaitForTargetFrameRate(int fps, double passStart, const TimeManagerClock* clock)
{
    if (fps <= 0)
        return;
    const TimeManagerClock& use = ClockOrPlatform(clock);
    const double frameTime = 1.0 / static_cast<double>(fps);
    if (frameTime <= kSleepStep)
        return;
    // A pass start ahead of the clock counts from now, and a step back while waiting moves the start
    // back with it (the sleep across it counting whole): otherwise the pass would wait out the
    // difference as well.
    double last = use.now();
    double start = std::min(passStart, last);
    while (last - start < frameTime)
    {
        use.sleep(kSleepStep);
        const double now = use.now();
        if (now < last)
            start -= (last - now) + kSleepStep;
        last = now;
    }
}

void WaitUntilClockReaches(double time, const TimeManagerClock* clock)
{
    const TimeManagerClock& use = ClockOrPlatform(clock);
    for (double now = use.now(); now < time; now = use.now())
        use.sleep(time - now);
}

bool WaitUntilClockReachesOrStop(double time, const TimeManagerClock* clock, bool (*stop)())
{
    const TimeManagerClock& use = ClockOrPlatform(clock);
    for (double now = use.now(); now < time; now = use.now())
    {
        if (stop())
            return false;
        use.sleep(std::min(time - now, kStoppableWaitStep));
    }
    return true;
}
