#pragma once

#include <cstdint>

namespace VeltoEngine
{
namespace CloudWebService
{
// The clocks of the online services: the wall clock (Unix seconds) dates events and archive
// folders, the time since start-up (seconds) runs retry waits and container expiry. Tests put
// their own clocks in; null restores the system's.
typedef uint64_t (*WallClockSeconds)();
typedef double (*SecondsSinceStartup)();
void SetCloudServiceClocks(WallClockSeconds wallClock, SecondsSinceStartup sinceStartup);

uint64_t GetCloudWallClockSeconds();
double GetCloudSecondsSinceStartup();
} // namespace CloudWebService
} // namespace VeltoEngine
