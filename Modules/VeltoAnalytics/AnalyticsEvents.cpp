#include "Modules/VeltoAnalytics/AnalyticsEvents.h"

namespace VeltoEngine
{
namespace Analytics
{
AnalyticsEvent::AnalyticsEvent(const char* type, CloudEventFlags flags, uint64_t timestamp)
    : m_Flags(flags)
{
    MakeRootObject();
    AddKeyValue("type", std::string(type));
    AddKeyValue("ts", timestamp);
}

AppStartEvent::AppStartEvent(uint64_t timestamp)
    : AnalyticsEvent("appStart", kCloudEventFlagHighPriority, timestamp)
{
}

AppRunningEvent::AppRunningEvent(uint64_t timestamp, uint32_t duration, uint32_t keyPresses, uint32_t clicks)
    : AnalyticsEvent("appRunning", kCloudEventFlagNone, timestamp)
{
    if (clicks != 0)
        AddKeyValue("clicks", clicks);
    if (keyPresses != 0)
        AddKeyValue("keys", keyPresses);
    AddKeyValue("duration", duration);
}

TransactionEvent::TransactionEvent(uint64_t timestamp, const std::string& productId, double amount,
    const std::string& currency, const std::string& receiptData, const std::string& signature, uint64_t transactionId)
    : AnalyticsEvent("transaction", kCloudEventFlagHighPriority, timestamp)
{
    AddKeyValue("productid", productId);
    AddKeyValue("amount", amount);
    AddKeyValue("currency", currency);
    AddKeyValue("transactionid", transactionId);
    if (receiptData.empty() && signature.empty())
        return;
    JsonObject receipt(*this);
    if (!receiptData.empty())
        receipt.AddKeyValue("data", receiptData);
    if (!signature.empty())
        receipt.AddKeyValue("signature", signature);
    AddMember("receipt", receipt);
}

UserInfoEvent::UserInfoEvent(uint64_t timestamp)
    : AnalyticsEvent("userInfo", kCloudEventFlagCacheImmediately, timestamp)
{
}
} // namespace Analytics
} // namespace VeltoEngine
