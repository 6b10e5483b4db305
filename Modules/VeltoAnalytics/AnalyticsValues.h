#pragma once

#include <cstdint>
#include <string>

namespace VeltoEngine
{
namespace Analytics
{
// The client's persistent counters and identity, kept as JSON text between runs.
class AnalyticsValues
{
public:
    AnalyticsValues() { ResetValues(); }
    void ResetValues();
    // All fourteen members, in a fixed order.
    void ToJsonString(std::string& text) const;
    // False for empty text or text that does not parse; otherwise each member present with the
    // right kind of value replaces its field.
    bool Restore(const std::string& text);

    std::string m_ConfigETag;
    uint64_t m_SessionId;
    uint64_t m_SessionPauseTime;
    uint64_t m_Duration;
    uint64_t m_Clicks;
    uint64_t m_KeyPresses;
    std::string m_UserId;
    uint64_t m_CustomEventTime;
    uint32_t m_CustomEventCount;
    std::string m_SdkVersion;
    std::string m_OsVersion;
    bool m_RootedJailbroken;
    bool m_DebugBuild;
    std::string m_AppVersion;
};

// The identity header of the client's uploads.
class AnalyticsInfo
{
public:
    // "appid", "userid", "sessionid", "platform", "sdk_ver", and "debug_device" true when set.
    void ToJsonString(std::string& text) const;

    std::string m_AppId;
    std::string m_UserId;
    uint64_t m_SessionId = 0;
    std::string m_SdkVersion;
    bool m_DebugDevice = false;
    std::string m_Platform;
};
} // namespace Analytics
} // namespace VeltoEngine
