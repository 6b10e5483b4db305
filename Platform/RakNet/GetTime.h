#pragma once

#include <cstdint>

namespace RakNet
{
typedef uint32_t TimeMS;
typedef uint64_t Time;

// Milliseconds of a steady clock since the first call, the time every peer stamps its messages
// with; a tick that a test can move on installs its own source.
Time GetTime();
TimeMS GetTimeMS();
// Null restores the steady clock.
void SetTimeSource(Time (*source)());
} // namespace RakNet

// Yields the thread for at least the given milliseconds (0: just gives up the time slice).
void RakSleep(unsigned int milliseconds);
