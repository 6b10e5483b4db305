#include "Modules/VeltoAnalytics/AnalyticsEvents.h"

#include <gtest/gtest.h>

#include <string>

using namespace VeltoEngine::Analytics;

namespace
{
std::string TextOf(const JsonBaseObject& object)
{
    std::string text;
    object.ToJsonString(text);
    return text;
}
} // namespace

TEST(AnalyticsEvents, EachEventWritesItsTypeTimeAndOwnMembersInOrder)
{
    struct Case
    {
        uint32_t duration, keys, clicks;
        const char* expected;
    };
    const Case cases[] = {
        { 60, 0, 3, R"({"type":"appRunning","ts":1000,"clicks":3,"duration":60})" },
        { 60, 0, 0, R"({"type":"appRunning","ts":1000,"duration":60})" },
        { 5, 2, 1, R"({"type":"appRunning","ts":1000,"clicks":1,"keys":2,"duration":5})" },
    };
    for (const Case& row : cases)
    {
        AppRunningEvent event(1000, row.duration, row.keys, row.clicks);
        EXPECT_EQ(row.expected, TextOf(event));
        EXPECT_EQ(0u, event.GetFlags());
    }
    AppStartEvent start(18446744073709551615ull);
    EXPECT_EQ(R"({"type":"appStart","ts":18446744073709551615})", TextOf(start));
    EXPECT_EQ(1u, start.GetFlags());
    EXPECT_EQ(2u, UserInfoEvent(1).GetFlags());
}

TEST(AnalyticsEvents, ATransactionHasAReceiptOnlyWithDataOrASignature)
{
    struct Case
    {
        const char* data;
        const char* signature;
        const char* receipt;
    };
    const Case cases[] = {
        { "", "", "" },
        { "", "sig", R"(,"receipt":{"signature":"sig"})" },
        { "d", "s", R"(,"receipt":{"data":"d","signature":"s"})" },
        { "d", "", R"(,"receipt":{"data":"d"})" },
    };
    for (const Case& row : cases)
    {
        TransactionEvent event(5, "gem", 1.5, "EUR", row.data, row.signature, 77);
        EXPECT_EQ(std::string(R"({"type":"transaction","ts":5,"productid":"gem","amount":1.5,"currency":"EUR",)")
                + R"("transactionid":77)" + row.receipt + "}",
            TextOf(event))
            << row.data << "/" << row.signature;
    }
}

TEST(AnalyticsEvents, UserKeysAreSetOnceAndTextsAreEscaped)
{
    UserInfoEvent event(9);
    EXPECT_TRUE(event.SetUserGender("f"));
    EXPECT_FALSE(event.SetUserGender("m"));
    EXPECT_TRUE(event.SetUserBirthYear(1990));
    EXPECT_TRUE(event.SetCustomUserId("a\"b\\c\n"));
    EXPECT_FALSE(event.SetCustomUserId("other"));
    EXPECT_EQ(R"({"type":"userInfo","ts":9,"sex":"f","birth_year":1990,"custom_userid":"a\"b\\c\n"})", TextOf(event));
}

TEST(JsonDocument, GettersTakeOnlyTheirKindOfValueAndLeaveTheTargetOtherwise)
{
    JsonDocument document;
    ASSERT_TRUE(document.Parse(R"({"n":42,"s":"text","b":true,"neg":-3,"big":1e30,"o":{"x":1},"a":[1,2]})"));
    uint32_t number = 7;
    EXPECT_FALSE(document.GetValue("s", number));
    EXPECT_EQ(7u, number);
    EXPECT_FALSE(document.GetValue("missing", number));
    EXPECT_TRUE(document.GetValue("n", number));
    EXPECT_EQ(42u, number);
    // Out of range numbers are clamped rather than converted without bound.
    EXPECT_TRUE(document.GetValue("neg", number));
    EXPECT_EQ(0u, number);
    EXPECT_TRUE(document.GetValue("big", number));
    EXPECT_EQ(4294967295u, number);
    std::string text = "kept";
    EXPECT_FALSE(document.GetValue("n", text));
    EXPECT_EQ("kept", text);
    bool flag = false;
    document.GetKeyValue("b", false, flag);
    EXPECT_TRUE(flag);
    document.GetKeyValue("s", false, flag);
    EXPECT_FALSE(flag);
    EXPECT_EQ(7u, document.GetNumberOfMembers());
    EXPECT_EQ(0u, document.GetArraySize());
    EXPECT_FALSE(document.IsEmpty());

    JsonObject inner(document);
    ASSERT_TRUE(document.GetValue("o", inner));
    EXPECT_EQ(R"({"x":1})", TextOf(inner));
    EXPECT_EQ("null", std::string(document.FindMember("o")->IsNull() ? "null" : "moved"));
    JsonObject array(document);
    ASSERT_TRUE(document.GetValue("a", array));
    EXPECT_EQ(2u, array.GetArraySize());
    EXPECT_TRUE(array.IsArrayIndexInRange(1));
    EXPECT_FALSE(array.IsArrayIndexInRange(2));
    EXPECT_FALSE(array.GetValue("x", number));
}

TEST(JsonDocument, TextThatDoesNotParseOrNestsTooDeeplyIsRefused)
{
    const std::string deepest = std::string(JsonDocument::kMaxDepth, '[') + std::string(JsonDocument::kMaxDepth, ']');
    const std::string tooDeep = "[" + deepest + "]";
    const std::string hostile(1000000, '[');
    struct Case
    {
        std::string text;
        bool parses;
    };
    const Case cases[] = {
        { "{}", true },
        { deepest, true },
        { tooDeep, false },
        { hostile, false },
        { "{\"a\":1} trailing", false },
        { "", false },
        { "{\"a\":", false },
    };
    for (const Case& row : cases)
    {
        JsonDocument document;
        EXPECT_EQ(row.parses, document.Parse(row.text)) << row.text.substr(0, 20);
    }
}
