#include "Runtime/Core/Identifiers/Hash128.h"
#include "Tests/Helpers/VeltoStrText.h"

#include <gtest/gtest.h>

#include <string>

TEST(Hash128, TextFormIsBytesInOrderHighNibbleFirst)
{
    unsigned char bytes[16];
    for (int i = 0; i < 16; ++i)
        bytes[i] = static_cast<unsigned char>(i);
    const Hash128 hash(bytes, sizeof(bytes));
    EXPECT_EQ("000102030405060708090a0b0c0d0e0f", Text(Hash128ToString(hash)));
    EXPECT_EQ(
        "000102030405060708090a0b0c0d0e0f", Text(Hash128ToString(0x03020100u, 0x07060504u, 0x0B0A0908u, 0x0F0E0D0Cu)));
    EXPECT_EQ(hash, StringToHash128(Hash128ToString(hash)));
}

TEST(Hash128, ParsingIsLenient)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        { "00010", "00010000000000000000000000000000" }, // odd last character ignored
        { "", "00000000000000000000000000000000" },
        { "ABcdzz7f", "abcd007f000000000000000000000000" }, // either case; non-hex counts as 0
        { "000102030405060708090a0b0c0d0e0fffff", "000102030405060708090a0b0c0d0e0f" }, // at most 16 bytes
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Text(Hash128ToString(StringToHash128(VeltoStr(c.text))))) << "'" << c.text << "'";
}

TEST(Hash128, SetCopiesAtMostSixteenBytesAndKeepsTheRest)
{
    Hash128 hash = StringToHash128(VeltoStr("ffffffffffffffffffffffffffffffff"));
    const unsigned char two[2] = { 1, 2 };
    hash.Set(two, 2);
    EXPECT_EQ("0102ffffffffffffffffffffffffffff", Text(Hash128ToString(hash)));

    unsigned char twenty[20];
    for (int i = 0; i < 20; ++i)
        twenty[i] = static_cast<unsigned char>(0xA0 + i);
    const Hash128 clipped(twenty, sizeof(twenty));
    EXPECT_EQ("a0a1a2a3a4a5a6a7a8a9aaabacadaeaf", Text(Hash128ToString(clipped)));

    hash.Reset();
    EXPECT_FALSE(hash.IsValid());
}

TEST(Hash128, PackToUInt32XorsTheFourWords)
{
    Hash128 hash;
    hash.hashData.u32[0] = 0x11111111u;
    hash.hashData.u32[1] = 0x22222222u;
    hash.hashData.u32[2] = 0x44444444u;
    hash.hashData.u32[3] = 0x80000001u;
    EXPECT_EQ(0xF7777776u, hash.PackToUInt32());
}
