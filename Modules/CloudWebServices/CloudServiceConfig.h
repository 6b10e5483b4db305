#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace VeltoEngine
{
namespace CloudWebService
{
// How a service's dispatcher sends its events. The URL is the events endpoint, a setting the
// script side gives; no address is built in.
struct CloudServiceConfig
{
    // 0: no limit.
    int32_t maxNumberOfEventInGroup = 1;
    // Seconds; older archive folders are dropped unsent. 0: never.
    int32_t archivedSessionExpiryTimeInSec = 2592000;
    // 0: no limit.
    int32_t maxContinuousRequest = 20;
    // Seconds to wait once more than the maximum were sent in a row; 0: no pause.
    int32_t maxContinuousRequestTimeoutInSec = 60;
    std::string sessionHeaderName = "header";
    // Empty: each event is sent alone to the URL, "/" and its container's group header.
    std::string eventsHeaderName = "events";
    std::string eventsEndPoint;
    // Seconds before each resend; the last repeats. Empty: 60 seconds each time.
    std::vector<int32_t> networkFailureTimeoutInSec;
};
} // namespace CloudWebService
} // namespace VeltoEngine
