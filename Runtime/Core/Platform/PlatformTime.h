#pragma once

#include <cstdint>

// Seconds since the first call, which answers exactly 0. Monotonic within the run.
double GetTimeSinceStartup();
// Nanoseconds of the same monotonic clock, for measuring spans; the origin has no meaning.
uint64_t GetTimestamp();
// The clock's ticks are nanoseconds already.
inline uint64_t TimeToNanoseconds(uint64_t ticks)
{
    return ticks;
}
// Bytes the memory manager has handed out and not yet taken back.
uint64_t GetUsedHeapSize();
// Whether the application runs inside a head-set shell; never on this platform.
inline bool IsRunningInHeadsetShell()
{
    return false;
}
