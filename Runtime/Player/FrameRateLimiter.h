#pragma once

struct TimeManagerClock;

// The host loop's frame limiter: with a target of fps frames a second, sleeps in 1 ms steps until
// the pass that began at passStart (seconds, on the clock) has lasted 1/fps s. Rates of 1000 and
// more, and fps <= 0, never sleep. Whatever the clock does, the wait is at most one frame's: time
// the clock steps back is not waited for again. A null clock is the platform's.
void WaitForTargetFrameRate(int fps, double passStart, const TimeManagerClock* clock);
// Sleeps until the clock reads at least `time` (seconds), without spinning: each sleep is the
// time still to go. A null clock is the platform's.
void WaitUntilClockReaches(double time, const TimeManagerClock* clock);
// The same wait, ended early once stop() answers true: it sleeps at most kStoppableWaitStep at a
// time and asks before each sleep, so a request made during a long wait is seen within a step.
// Returns false when it was stopped before the time.
extern const double kStoppableWaitStep;
bool WaitUntilClockReachesOrStop(double time, const TimeManagerClock* clock, bool (*stop)());
