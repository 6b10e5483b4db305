#pragma once

#include <string>

// The analytics service's default addresses: settings of the player, empty until the host or a
// test sets them, so no build posts anywhere it was not told to.
const std::string& GetAnalyticsEventsEndpoint();
void SetAnalyticsEventsEndpoint(const std::string& url);
const std::string& GetAnalyticsConfigEndpoint();
void SetAnalyticsConfigEndpoint(const std::string& url);
