#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace VeltoEngine
{
namespace Analytics
{
class JsonBaseObject;

// The remote configuration of the analytics client, with built-in defaults. A server's text
// replaces only the values it holds with the right kind of value.
class AnalyticsConfig
{
public:
    static const size_t kMaxNumberOfDispatchTimeout = 20;

    AnalyticsConfig() { ResetValues(); }
    void ResetValues();
    // False for empty text, text that does not parse and text without an "analytics" member.
    bool Restore(const std::string& text);

    bool m_Enabled;
    std::string m_EventsEndPoint;
    std::string m_ConfigEndPoint;
    uint32_t m_MinWaitNumInGroup;
    uint32_t m_MaxNumInGroup;
    uint32_t m_MaxTimeoutInSec;
    uint32_t m_MaxNumInQueue;
    int32_t m_ResumeTimeoutInMs;
    // Seconds between sending attempts: the first after one failure, and so on; the last repeats.
    std::vector<int32_t> m_DispatchTimeouts;
    uint32_t m_MaxAppIdSize;
    uint32_t m_MaxUserIdSize;
    uint32_t m_MaxCurrencySize;
    uint32_t m_MaxProductIdSize;
    uint32_t m_MaxCustomEventNameSize;
    uint32_t m_CustomEventMaxPerHour;
    uint32_t m_CustomEventMaxItems;
    uint32_t m_CustomEventMaxTotalItemsSize;

private:
    void RestoreAnalyticsConfig(JsonBaseObject& analytics);
};

// 1, 2, 2, 300, 600, 900 seconds.
const std::vector<int32_t>& DefaultNetworkTimeouts();
} // namespace Analytics
} // namespace VeltoEngine
