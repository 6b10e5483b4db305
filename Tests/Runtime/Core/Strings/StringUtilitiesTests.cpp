#include "Runtime/Core/Strings/StringUtilities.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(StringUtilities, ComparisonsFoldAsciiOnly)
{
    EXPECT_LT(StrICmp("ABC", "abd"), 0);
    EXPECT_EQ(0, StrICmp("Hello", "hELLO"));
    EXPECT_EQ(0, StrNICmp("abcX", "ABCy", 3));
    EXPECT_NE(0, StrNICmp("abcX", "ABCy", 4));
    EXPECT_EQ(0, StrNICmp("ab", "AB", 10));
    // Bytes above 127 are unsigned and never folded.
    EXPECT_GT(StrCmp("\xC4", "a"), 0);
    EXPECT_NE(0, StrICmp("\xC4", "\xE4"));
    EXPECT_LT(StrCmp("ab", "abc"), 0);
    EXPECT_EQ('a', ToLower('A'));
    EXPECT_EQ('\xC4', ToLower('\xC4'));
    EXPECT_EQ("mixed123", ToLower("MiXeD123"));
    EXPECT_EQ("MIXED123", ToUpper("MiXeD123"));
}

TEST(StringUtilities, PrefixAndSuffixTests)
{
    EXPECT_TRUE(BeginsWith("abc", ""));
    EXPECT_TRUE(BeginsWith("abc", "ab"));
    EXPECT_FALSE(BeginsWith("ab", "abc"));
    EXPECT_TRUE(BeginsWithCaseInsensitive("Assets/x", "assets/"));
    EXPECT_TRUE(EndsWithCaseInsensitive("file.PNG", 8, ".png", 4));
    EXPECT_FALSE(EndsWith("file.PNG", 8, ".png", 4));
    EXPECT_FALSE(EndsWith("ng", 2, ".png", 4));
    EXPECT_TRUE(EndsWith(std::string("archive.tar.gz"), ".gz"));
}

TEST(StringUtilities, IsStringNumber)
{
    for (const char* number : { "12", "-1.5", "+,5", "3,", "0" })
        EXPECT_TRUE(IsStringNumber(number)) << number;
    for (const char* other : { "", "-", "1-2", "1.2.3", "1,2.3", " 1", "1e5", "." })
        EXPECT_FALSE(IsStringNumber(other)) << other;
}

TEST(StringUtilities, TrimAndConcat)
{
    EXPECT_EQ("", Trim(" \t \t", " \t"));
    EXPECT_EQ("a b", Trim("  a b\t", " \t"));
    EXPECT_EQ("x", TrimChars("--x++", "-+"));
    EXPECT_EQ("b", ConcatWithSeparator("", '/', "b"));
    EXPECT_EQ("a", ConcatWithSeparator("a", '/', ""));
    EXPECT_EQ("a/b", ConcatWithSeparator("a", '/', "b"));
    EXPECT_EQ("ab", Append("a", std::string("b")));
}

TEST(StringUtilities, SplitHonoursTheMaximum)
{
    struct Case
    {
        const char* text;
        int maximum;
        std::vector<std::string> parts;
    };
    const std::vector<Case> cases = {
        { "a,,b,c", 2, { "a", ",b,c" } },
        { "a,,b,c", 0, { "a", "b", "c" } },
        { ",,a,,b,c", 2, { "a", ",b,c" } },
        { "a,b", 1, { "a,b" } },
        { "", 0, {} },
        { ",,,", 0, {} },
        { "a,b,", 2, { "a", "b," } },
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> parts;
        Split(c.text, ',', parts, c.maximum);
        EXPECT_EQ(c.parts, parts) << c.text << " max " << c.maximum;
    }
    std::vector<std::string> parts;
    Split("a b;c", " ;", parts);
    EXPECT_EQ((std::vector<std::string> { "a", "b", "c" }), parts);
}

TEST(StringUtilities, NewlineEscapingRoundTrips)
{
    VeltoStr text = "line1\r\nback\\slash";
    EncodeStringWithNewlines(text);
    EXPECT_EQ("line1\\r\\nback\\\\slash", text);
    DecodeStringWithNewlines(text);
    EXPECT_EQ("line1\r\nback\\slash", text);

    VeltoStr odd = "\\q end\\";
    DecodeStringWithNewlines(odd);
    EXPECT_EQ("q end\\", odd);
}
