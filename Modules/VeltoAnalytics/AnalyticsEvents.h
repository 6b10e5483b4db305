#pragma once

#include "Modules/VeltoAnalytics/CloudEventFlags.h"
#include "Modules/VeltoAnalytics/JsonObjects.h"

#include <cstdint>
#include <string>

namespace VeltoEngine
{
namespace Analytics
{
// A standard analytics event: an object starting with "type" and "ts", and the flags the cloud
// service queues it with. Its text is ToJsonString's.
class AnalyticsEvent : public JsonDocument
{
public:
    AnalyticsEvent(const char* type, CloudEventFlags flags, uint64_t timestamp);
    ~AnalyticsEvent() override { }

    CloudEventFlags GetFlags() const { return m_Flags; }

private:
    CloudEventFlags m_Flags;
};

class AppStartEvent : public AnalyticsEvent
{
public:
    explicit AppStartEvent(uint64_t timestamp);
};

// A periodic report: "clicks" and "keys" only when not 0, "duration" always.
class AppRunningEvent : public AnalyticsEvent
{
public:
    AppRunningEvent(uint64_t timestamp, uint32_t duration, uint32_t keyPresses, uint32_t clicks);
};

// A purchase; "receipt" holds "data" and "signature" when each is given, and is left out when
// neither is.
class TransactionEvent : public AnalyticsEvent
{
public:
    TransactionEvent(uint64_t timestamp, const std::string& productId, double amount, const std::string& currency,
        const std::string& receiptData, const std::string& signature, uint64_t transactionId);
};

// What the player says of its user; each key is set once, the first call wins.
class UserInfoEvent : public AnalyticsEvent
{
public:
    explicit UserInfoEvent(uint64_t timestamp);

    bool SetUserBirthYear(uint32_t year) { return AddKeyValue("birth_year", year); }
    bool SetUserGender(const std::string& gender) { return AddKeyValue("sex", gender); }
    bool SetCustomUserId(const std::string& userId) { return AddKeyValue("custom_userid", userId); }
};
} // namespace Analytics
} // namespace VeltoEngine
