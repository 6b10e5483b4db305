#include "Runtime/Core/Strings/NumberConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(NumberConversion, SimpleStringToFloatCountsCharactersUsed)
{
    struct Case
    {
        const char* text;
        float value;
        int used;
    };
    const Case cases[] = {
        { "-12.5x", -12.5f, 5 },
        { "7", 7.0f, 1 },
        { "+0.25", 0.25f, 5 },
        { "3.", 3.0f, 2 },
        { "1e5", 1.0f, 1 },
        { "abc", 0.0f, 0 },
    };
    for (const Case& c : cases)
    {
        int used = -1;
        EXPECT_FLOAT_EQ(c.value, SimpleStringToFloat(c.text, &used)) << c.text;
        EXPECT_EQ(c.used, used) << c.text;
    }
}

TEST(NumberConversion, IntegersParseAndPrint)
{
    EXPECT_EQ(-42, StringToInt("  -42abc"));
    EXPECT_EQ(0, StringToInt("x"));
    EXPECT_EQ(18446744073709551615ull, StringToUInt64("18446744073709551615"));
    EXPECT_EQ("-2147483648", IntToString(std::numeric_limits<int32_t>::min()));
    EXPECT_EQ("4294967295", UnsignedIntToString(0xFFFFFFFFu));
    EXPECT_EQ("-9223372036854775808", Int64ToString(std::numeric_limits<int64_t>::min()));
    EXPECT_EQ("18446744073709551615", UnsignedInt64ToString(~0ull));
    EXPECT_EQ("0.500000", DoubleToString(0.5));
}

TEST(NumberConversion, FloatToStringNamesSpecialValues)
{
    EXPECT_EQ("NaN", FloatToString(std::nanf(""), "%.3f"));
    EXPECT_EQ("Infinity", FloatToString(std::numeric_limits<float>::infinity()));
    EXPECT_EQ("-Infinity", FloatToString(-std::numeric_limits<float>::infinity()));
    EXPECT_EQ("1.50", FloatToString(1.5f, "%.2f"));
}

TEST(NumberConversion, GetNumericVersionPacksEachField)
{
    struct Case
    {
        const char* version;
        uint32_t packed;
    };
    const Case cases[] = {
        { "", 0 },
        { "5.3.4z4", 0x0534A004 },
        { "5.3.4p12", 0x0534A012 },
        { "10.1.2b3", 0x10126003 },
        { "5", 0x05008000 },
        { "4.6.9f1", 0x04698001 },
        { "5.3", 0x05308000 },
        { "9.1.0a1", 0x09104001 },
        { "5.3.4d123456", 0x05342123 },
        { "5.3.4x1", 0x05340001 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.packed, GetNumericVersion(c.version))
            << c.version << std::hex << " got " << GetNumericVersion(c.version);
}
