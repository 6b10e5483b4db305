#pragma once

#include <time.h>

class Thread;

// Per-thread helpers. Names and processor affinity have no effect on this platform.
namespace ThreadHelper
{
// Sleeps for the whole seconds (rounded down) plus the fraction in whole microseconds; a
// negative or zero time returns at once.
void Sleep(double seconds);
// The interval Sleep waits for; false when it does not wait at all.
bool SleepInterval(double seconds, timespec& interval);

void SetThreadName(const Thread* thread);
void SetCurrentThreadName(const char* name);
void SetThreadProcessor(const Thread* thread, int processor);
} // namespace ThreadHelper
