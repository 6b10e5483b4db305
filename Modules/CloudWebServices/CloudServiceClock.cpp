#include "Modules/CloudWebServices/CloudServiceClock.h"

#include <chrono>

namespace VeltoEngine
{
namespace CloudWebService
{
namespace
{
WallClockSeconds s_CloudWallClock = nullptr;
SecondsSinceStartup s_CloudSinceStartup = nullptr;

const std::chrono::steady_clock::time_point& CloudClockStart()
{
    static const std::chrono::steady_clock::time_point s_Start = std::chrono::steady_clock::now();
    return s_Start;
}
} // namespace

void SetCloudServiceClocks(WallClockSeconds wallClock, SecondsSinceStartup sinceStartup)
{
    s_CloudWallClock = wallClock;
    s_CloudSinceStartup = sinceStartup;
}

uint64_t GetCloudWallClockSeconds()
{
    if (s_CloudWallClock != nullptr)
        return s_CloudWallClock();
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count();
    return seconds > 0 ? static_cast<uint64_t>(seconds) : 0;
}

double GetCloudSecondsSinceStartup()
{
    if (s_CloudSinceStartup != nullptr)
        return s_CloudSinceStartup();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - CloudClockStart()).count();
}
} // namespace CloudWebService
} // namespace VeltoEngine
