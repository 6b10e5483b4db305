#include "Modules/VeltoAnalytics/AnalyticsConfig.h"

#include "Modules/VeltoAnalytics/AnalyticsEndpoints.h"
#include "Modules/VeltoAnalytics/JsonObjects.h"

namespace VeltoEngine
{
namespace Analytics
{
const std::vector<int32_t>& DefaultNetworkTimeouts()
{
    static const std::vector<int32_t> s_Timeouts = { 1, 2, 2, 300, 600, 900 };
    return s_Timeouts;
}

void AnalyticsConfig::ResetValues()
{
    m_Enabled = true;
    m_EventsEndPoint = GetAnalyticsEventsEndpoint();
    m_ConfigEndPoint = GetAnalyticsConfigEndpoint();
    m_MinWaitNumInGroup = 1;
    m_MaxNumInGroup = 30;
    m_MaxTimeoutInSec = 300;
    m_MaxNumInQueue = 300;
    m_ResumeTimeoutInMs = 1800000;
    m_DispatchTimeouts = DefaultNetworkTimeouts();
    m_MaxAppIdSize = 100;
    m_MaxUserIdSize = 100;
    m_MaxCurrencySize = 20;
    m_MaxProductIdSize = 100;
    m_MaxCustomEventNameSize = 100;
    m_CustomEventMaxPerHour = 100;
    m_CustomEventMaxItems = 10;
    m_CustomEventMaxTotalItemsSize = 500;
}

bool AnalyticsConfig::Restore(const std::string& text)
{
    if (text.empty())
        return false;
    JsonDocument document;
    if (!document.Parse(text))
        return false;
    JsonObject analytics(document);
    if (!document.GetValue("analytics", analytics))
        return false;
    RestoreAnalyticsConfig(analytics);
    return true;
}

void AnalyticsConfig::RestoreAnalyticsConfig(JsonBaseObject& analytics)
{
    if (const JsonValue* enabled = analytics.FindMember("enabled"))
        if (enabled->IsBool())
            m_Enabled = enabled->GetBool();
    analytics.GetValue("events_end_point", m_EventsEndPoint);

    JsonObject limits(analytics);
    if (analytics.GetValue("limits", limits))
    {
        limits.GetValue("max_app_id_size", m_MaxAppIdSize);
        limits.GetValue("max_user_id_size", m_MaxUserIdSize);
        limits.GetValue("max_currency_size", m_MaxCurrencySize);
        limits.GetValue("max_product_id_size", m_MaxProductIdSize);
        limits.GetValue("max_custom_event_name_size", m_MaxCustomEventNameSize);
    }

    JsonObject session(analytics);
    if (analytics.GetValue("session", session))
    {
        if (const JsonValue* resume = session.FindMember("resume_timeout_in_sec"))
        {
            // Seconds on the wire, milliseconds inside; 0 keeps the current time-out.
            const int32_t seconds = resume->IsNumber() ? JsonNumberAsSigned32(*resume) : 0;
            if (seconds != 0)
                m_ResumeTimeoutInMs = seconds > INT32_MAX / 1000 ? INT32_MAX
                    : seconds < INT32_MIN / 1000                 ? INT32_MIN
                                                                 : seconds * 1000;
        }
        if (const JsonValue* retries = session.FindMember("dispatch_retry_in_sec"))
        {
            std::vector<int32_t> timeouts;
            if (retries->IsArray())
                for (rapidjson::SizeType index = 0; index < retries->Size() && index < kMaxNumberOfDispatchTimeout;
                     ++index)
                    if ((*retries)[index].IsNumber())
                        timeouts.push_back(JsonNumberAsSigned32((*retries)[index]));
            if (!timeouts.empty())
                m_DispatchTimeouts = timeouts;
        }
        JsonObject grouping(session);
        if (session.GetValue("grouping", grouping))
        {
            grouping.GetValue("min_wait_num_in_group", m_MinWaitNumInGroup);
            grouping.GetValue("max_num_in_group", m_MaxNumInGroup);
            grouping.GetValue("max_timeout_in_sec", m_MaxTimeoutInSec);
            grouping.GetValue("max_num_in_queue", m_MaxNumInQueue);
        }
    }

    JsonObject events(analytics);
    if (analytics.GetValue("events", events))
    {
        JsonObject customEvent(events);
        if (events.GetValue("custom_event", customEvent))
        {
            customEvent.GetValue("max_event_per_hour", m_CustomEventMaxPerHour);
            customEvent.GetValue("max_num_of_items", m_CustomEventMaxItems);
            customEvent.GetValue("max_total_items_size", m_CustomEventMaxTotalItemsSize);
        }
    }
}
} // namespace Analytics
} // namespace VeltoEngine
