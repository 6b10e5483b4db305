#include "Runtime/Core/Strings/Format.h"

#include <gtest/gtest.h>

#include <string>

TEST(Format, ExpandsLikePrintf)
{
    EXPECT_EQ("a 1 2.50 x", Format("%s %d %.2f %c", "a", 1, 2.5, 'x'));
    EXPECT_EQ("", Format("%s", ""));
}

TEST(Format, LongExpansionsAreCutToTheBuffer)
{
    const std::string long20000(20000, 'q');
    const VeltoStr result = Format("%s", long20000.c_str());
    EXPECT_EQ(10239u, result.size());
    EXPECT_EQ(long20000.substr(0, 10239), std::string(result.c_str()));

    // Just below, at and just above the cut, across the short-expansion fast path.
    for (size_t length : { 511u, 512u, 10238u, 10239u, 10240u })
    {
        const std::string text(length, 'r');
        EXPECT_EQ(std::min<size_t>(length, 10239), Format("%s", text.c_str()).size()) << length;
        EXPECT_EQ(std::min<size_t>(length, 10239), FormatString<std::string>("%s", text.c_str()).size()) << length;
    }
}

static int LengthOf(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int length = VFormatLength(format, arguments);
    va_end(arguments);
    return length;
}

static int IntoBuffer(char* buffer, size_t size, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int length = VFormatBuffer(buffer, size, format, arguments);
    va_end(arguments);
    return length;
}

TEST(Format, BufferFormsReportTheFullLength)
{
    EXPECT_EQ(11, LengthOf("%s-%d", "hello", 12345));
    char buffer[6];
    EXPECT_EQ(11, IntoBuffer(buffer, sizeof(buffer), "%s-%d", "hello", 12345));
    EXPECT_STREQ("hello", buffer);
}

TEST(FormatOrdered, ReplacesNumberedPlaceholders)
{
    EXPECT_EQ("b-a-{x}-", FormatOrdered("{1}-{0}-{{x}}-{5}", "a", "b"));
    struct Case
    {
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        { "{0}{0}{0}", "aaa" },
        { "{12}!", "b!" }, // the second digit is dropped with the placeholder
        { "x}y", "x}y" }, // a single closing brace is copied
        { "{x}z", "z" }, // not a digit: nothing written
        { "ab{1", "abb" }, // ends inside a placeholder, after writing it
        { "}}{{", "}{" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, FormatOrdered(c.format, "a", "b")) << c.format;

    // Without arguments the format is returned as it is, doubled braces included.
    EXPECT_EQ("{{x}}-{0}", FormatOrdered("{{x}}-{0}"));
    // A null pointer ends the arguments early.
    EXPECT_EQ("a-", FormatOrdered("{0}-{1}", "a", static_cast<const char*>(nullptr), "c"));
}

TEST(FormatOrdered, TakesAtMostTenArguments)
{
    EXPECT_EQ("j-b", FormatOrdered("{9}-{10}", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"));
    const std::string big(15000, 'w');
    EXPECT_EQ(30001u, FormatOrdered("{0}-{0}", big.c_str()).size());
}

TEST(FormatBytes, PicksTheUnitByMagnitude)
{
    struct Case
    {
        int64_t bytes;
        const char* expected;
    };
    const Case cases[] = {
        { -1, "Unknown" },
        { 0, "0 B" },
        { 511, "511 B" },
        { 512, "0.5 KB" },
        { 524287, "512.0 KB" },
        { 524288, "0.5 MB" },
        { 536870912, "0.50 GB" },
        { 3LL << 30, "3.00 GB" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, FormatBytes(c.bytes)) << c.bytes;
}
