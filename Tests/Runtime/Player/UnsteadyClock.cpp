#include "Tests/Runtime/Player/UnsteadyClock.h"

#include <algorithm>

UnsteadyClockScript g_UnsteadyClock;

namespace
{
void BeginEvent()
{
    if (g_UnsteadyClock.events++ == g_UnsteadyClock.stepAt)
        g_UnsteadyClock.now += g_UnsteadyClock.step;
}

void MoveOn(double seconds)
{
    g_UnsteadyClock.now += seconds;
    g_UnsteadyClock.waited += seconds;
}

double UnsteadyNow()
{
    BeginEvent();
    const double now = g_UnsteadyClock.now;
    MoveOn(g_UnsteadyClock.readTick);
    return now;
}

void UnsteadySleep(double seconds)
{
    BeginEvent();
    ++g_UnsteadyClock.sleeps;
    MoveOn(std::max(seconds - g_UnsteadyClock.sleepShortfall, 0.0));
}
} // namespace

const TimeManagerClock kUnsteadyClock = { &UnsteadyNow, &UnsteadySleep };
