#include "Modules/VeltoAnalytics/AnalyticsEndpoints.h"

namespace
{
std::string& EventsEndpoint()
{
    static std::string s_EventsEndpoint;
    return s_EventsEndpoint;
}

std::string& ConfigEndpoint()
{
    static std::string s_ConfigEndpoint;
    return s_ConfigEndpoint;
}
} // namespace

const std::string& GetAnalyticsEventsEndpoint()
{
    return EventsEndpoint();
}

void SetAnalyticsEventsEndpoint(const std::string& url)
{
    EventsEndpoint() = url;
}

const std::string& GetAnalyticsConfigEndpoint()
{
    return ConfigEndpoint();
}

void SetAnalyticsConfigEndpoint(const std::string& url)
{
    ConfigEndpoint() = url;
}
