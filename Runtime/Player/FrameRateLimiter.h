#pragma once

struct TimeManagerClock;

// The host loop's frame limiter: with a target of fps frames a second, sleeps in 1 ms steps until
// the pass that began at passStart (seconds, on the clock) has lasted 1/fps s. Rates of 1000 and
// more, and fps <= 0, never sleep. A null clock is the platform's.
void WaitForTargetFrameRate(int fps, double passStart, const TimeManagerClock* clock);
// Sleeps until the clock reads at least `time` (seconds), without spinning: each sleep is the
// time still to go. A null clock is the platform's.
void WaitUntilClockReaches(double time, const TimeManagerClock* clock);
