#include "Modules/VeltoAnalytics/AnalyticsValues.h"

#include "Modules/VeltoAnalytics/JsonObjects.h"

namespace VeltoEngine
{
namespace Analytics
{
namespace
{
// A document whose root is an object, for writing.
class JsonObjectDocument : public JsonDocument
{
public:
    JsonObjectDocument() { MakeRootObject(); }
};

void ReadBool(const JsonBaseObject& object, const char* key, bool& target)
{
    if (const JsonValue* member = object.FindMember(key))
        if (member->IsBool())
            target = member->GetBool();
}
} // namespace

void AnalyticsValues::ResetValues()
{
    m_ConfigETag.clear();
    m_SessionId = 0;
    m_SessionPauseTime = 0;
    m_Duration = 0;
    m_Clicks = 0;
    m_KeyPresses = 0;
    m_UserId.clear();
    m_CustomEventTime = 0;
    m_CustomEventCount = 0;
    m_SdkVersion.clear();
    m_OsVersion.clear();
    m_RootedJailbroken = false;
    m_DebugBuild = false;
    m_AppVersion.clear();
}

void AnalyticsValues::ToJsonString(std::string& text) const
{
    JsonObjectDocument document;
    document.AddKeyValue("config_etag", m_ConfigETag);
    document.AddKeyValue("sessionid", m_SessionId);
    document.AddKeyValue("session_pause_time", m_SessionPauseTime);
    document.AddKeyValue("duration", m_Duration);
    document.AddKeyValue("clicks", m_Clicks);
    document.AddKeyValue("keys", m_KeyPresses);
    document.AddKeyValue("userid", m_UserId);
    document.AddKeyValue("custom_event_time", m_CustomEventTime);
    document.AddKeyValue("custom_event_count", m_CustomEventCount);
    document.AddKeyValue("sdk_ver", m_SdkVersion);
    document.AddKeyValue("os_ver", m_OsVersion);
    document.AddKeyValue("rooted_jailbroken", m_RootedJailbroken);
    document.AddKeyValue("debug_build", m_DebugBuild);
    document.AddKeyValue("app_ver", m_AppVersion);
    document.ToJsonString(text);
}

bool AnalyticsValues::Restore(const std::string& text)
{
    if (text.empty())
        return false;
    JsonDocument document;
    if (!document.Parse(text))
        return false;
    document.GetValue("config_etag", m_ConfigETag);
    document.GetValue("sessionid", m_SessionId);
    document.GetValue("session_pause_time", m_SessionPauseTime);
    document.GetValue("duration", m_Duration);
    document.GetValue("clicks", m_Clicks);
    document.GetValue("keys", m_KeyPresses);
    document.GetValue("userid", m_UserId);
    document.GetValue("custom_event_time", m_CustomEventTime);
    document.GetValue("custom_event_count", m_CustomEventCount);
    document.GetValue("sdk_ver", m_SdkVersion);
    document.GetValue("os_ver", m_OsVersion);
    ReadBool(document, "rooted_jailbroken", m_RootedJailbroken);
    ReadBool(document, "debug_build", m_DebugBuild);
    document.GetValue("app_ver", m_AppVersion);
    return true;
}

void AnalyticsInfo::ToJsonString(std::string& text) const
{
    JsonObjectDocument document;
    document.AddKeyValue("appid", m_AppId);
    document.AddKeyValue("userid", m_UserId);
    document.AddKeyValue("sessionid", m_SessionId);
    document.AddKeyValue("platform", m_Platform);
    document.AddKeyValue("sdk_ver", m_SdkVersion);
    if (m_DebugDevice)
        document.AddKeyValue("debug_device", true);
    document.ToJsonString(text);
}
} // namespace Analytics
} // namespace VeltoEngine
