#pragma once

#include "Runtime/Player/TimeManager.h"

// A scripted wall clock that can step back or jump forward once, for the waits that must stay
// within one frame whatever their clock does. Every read and every sleep is one event; at event
// number stepAt (0 is the first) the clock moves by step before the event. Each read then moves
// the clock on by readTick, and each sleep by what it was asked less sleepShortfall (never less
// than 0). waited sums every move forward but the step: the time the wait really took.
struct UnsteadyClockScript
{
    double now = 0.0;
    double step = 0.0;
    int stepAt = -1;
    double readTick = 0.0;
    double sleepShortfall = 0.0;

    int events = 0;
    int sleeps = 0;
    double waited = 0.0;
};

extern UnsteadyClockScript g_UnsteadyClock;
extern const TimeManagerClock kUnsteadyClock;
