#include "Modules/VeltoAnalytics/AnalyticsConfig.h"
#include "Modules/VeltoAnalytics/AnalyticsEndpoints.h"
#include "Modules/VeltoAnalytics/AnalyticsValues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace VeltoEngine::Analytics;

namespace
{
std::string Session(const std::string& members)
{
    return R"({"analytics":{"session":{)" + members + "}}}";
}
} // namespace

TEST(AnalyticsConfig, DefaultsHoldUntilAServerTextReplacesWhatItHolds)
{
    AnalyticsConfig config;
    EXPECT_TRUE(config.m_Enabled);
    EXPECT_EQ("", config.m_EventsEndPoint);
    EXPECT_EQ(1800000, config.m_ResumeTimeoutInMs);
    EXPECT_EQ(std::vector<int32_t>({ 1, 2, 2, 300, 600, 900 }), config.m_DispatchTimeouts);
    EXPECT_EQ(30u, config.m_MaxNumInGroup);

    ASSERT_TRUE(config.Restore(R"({"analytics":{"enabled":false,"events_end_point":"http://127.0.0.1:1/e",)"
                               R"("limits":{"max_currency_size":3,"max_app_id_size":"x"},)"
                               R"("session":{"grouping":{"max_num_in_group":4,"max_num_in_queue":9}},)"
                               R"("events":{"custom_event":{"max_num_of_items":2}}}})"));
    EXPECT_FALSE(config.m_Enabled);
    EXPECT_EQ("http://127.0.0.1:1/e", config.m_EventsEndPoint);
    EXPECT_EQ(3u, config.m_MaxCurrencySize);
    EXPECT_EQ(100u, config.m_MaxAppIdSize);
    EXPECT_EQ(4u, config.m_MaxNumInGroup);
    EXPECT_EQ(9u, config.m_MaxNumInQueue);
    EXPECT_EQ(300u, config.m_MaxTimeoutInSec);
    EXPECT_EQ(2u, config.m_CustomEventMaxItems);
    EXPECT_EQ(100u, config.m_CustomEventMaxPerHour);

    // A flag given as a string leaves the flag as it was.
    ASSERT_TRUE(config.Restore(R"({"analytics":{"enabled":"true"}})"));
    EXPECT_FALSE(config.m_Enabled);
}

TEST(AnalyticsConfig, TheEndpointsComeFromTheSettings)
{
    SetAnalyticsEventsEndpoint("http://127.0.0.1:9/events");
    SetAnalyticsConfigEndpoint("http://127.0.0.1:9/config");
    AnalyticsConfig config;
    SetAnalyticsEventsEndpoint("");
    SetAnalyticsConfigEndpoint("");
    EXPECT_EQ("http://127.0.0.1:9/events", config.m_EventsEndPoint);
    EXPECT_EQ("http://127.0.0.1:9/config", config.m_ConfigEndPoint);
}

TEST(AnalyticsConfig, SessionTimesAndRetriesFollowTheirRules)
{
    std::string twentyFive;
    std::vector<int32_t> firstTwenty;
    for (int i = 1; i <= 25; ++i)
    {
        twentyFive += (i > 1 ? "," : "") + std::to_string(i * 10);
        if (i <= 20)
            firstTwenty.push_back(i * 10);
    }
    const std::vector<int32_t> defaults = { 1, 2, 2, 300, 600, 900 };
    struct Case
    {
        std::string session;
        int32_t resumeMs;
        std::vector<int32_t> timeouts;
    };
    const Case cases[] = {
        { R"("resume_timeout_in_sec":60)", 60000, defaults },
        { R"("resume_timeout_in_sec":0)", 1800000, defaults },
        { R"("dispatch_retry_in_sec":[)" + twentyFive + "]", 1800000, firstTwenty },
        { R"("dispatch_retry_in_sec":["a","b"])", 1800000, defaults },
        { R"("dispatch_retry_in_sec":[5,"b",7])", 1800000, { 5, 7 } },
        { R"("dispatch_retry_in_sec":3)", 1800000, defaults },
    };
    for (const Case& row : cases)
    {
        AnalyticsConfig config;
        EXPECT_TRUE(config.Restore(Session(row.session))) << row.session;
        EXPECT_EQ(row.resumeMs, config.m_ResumeTimeoutInMs) << row.session;
        EXPECT_EQ(row.timeouts, config.m_DispatchTimeouts) << row.session;
    }
}

TEST(AnalyticsConfig, TextWithoutAnalyticsOrThatDoesNotParseChangesNothing)
{
    for (const char* text : { "", R"({"other":{"enabled":false}})", "{not json", "[]" })
    {
        AnalyticsConfig config;
        config.m_MaxNumInGroup = 5;
        EXPECT_FALSE(config.Restore(text)) << text;
        EXPECT_EQ(5u, config.m_MaxNumInGroup) << text;
        EXPECT_TRUE(config.m_Enabled) << text;
    }
}

TEST(AnalyticsValues, WrittenValuesReadBackTheSame)
{
    AnalyticsValues values;
    values.m_ConfigETag = "\"etag\"";
    values.m_SessionId = 18446744073709551615ull;
    values.m_SessionPauseTime = 12;
    values.m_Duration = 34;
    values.m_Clicks = 5;
    values.m_KeyPresses = 6;
    values.m_UserId = "user";
    values.m_CustomEventTime = 7;
    values.m_CustomEventCount = 8;
    values.m_SdkVersion = "sdk";
    values.m_OsVersion = "os";
    values.m_RootedJailbroken = true;
    values.m_DebugBuild = true;
    values.m_AppVersion = "1.0";
    std::string text;
    values.ToJsonString(text);
    EXPECT_EQ(0u, text.find(R"({"config_etag":"\"etag\"","sessionid":18446744073709551615,)")) << text;

    AnalyticsValues read;
    ASSERT_TRUE(read.Restore(text));
    std::string again;
    read.ToJsonString(again);
    EXPECT_EQ(text, again);
    EXPECT_TRUE(read.m_DebugBuild);

    // Members of the wrong kind keep the field's value.
    ASSERT_TRUE(read.Restore(R"({"clicks":"many","debug_build":1,"userid":2})"));
    EXPECT_EQ(5u, read.m_Clicks);
    EXPECT_TRUE(read.m_DebugBuild);
    EXPECT_EQ("user", read.m_UserId);
    EXPECT_FALSE(read.Restore(""));
    EXPECT_FALSE(read.Restore("{"));
}

TEST(AnalyticsInfo, TheDebugDeviceMemberAppearsOnlyWhenSet)
{
    AnalyticsInfo info;
    info.m_AppId = "app";
    info.m_SessionId = 3;
    std::string text;
    info.ToJsonString(text);
    EXPECT_EQ(R"({"appid":"app","userid":"","sessionid":3,"platform":"","sdk_ver":""})", text);
    info.m_DebugDevice = true;
    info.ToJsonString(text);
    EXPECT_EQ(R"({"appid":"app","userid":"","sessionid":3,"platform":"","sdk_ver":"","debug_device":true})", text);
}
