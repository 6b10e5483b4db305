#include "Runtime/Core/Strings/HexString.h"
#include "Runtime/Core/Strings/XORCrypt.h"

#include <gtest/gtest.h>

TEST(HexString, BytesRoundTripThroughLowercaseHex)
{
    const uint8_t bytes[] = { 0x00, 0x0F, 0xA5, 0xFF };
    EXPECT_EQ("000fa5ff", BytesToHexString(bytes, sizeof(bytes)));
    uint8_t back[4] = {};
    HexStringToBytes("000FA5ff", 4, back);
    EXPECT_EQ(0, memcmp(bytes, back, sizeof(bytes)));

    uint8_t digest[20];
    for (int i = 0; i < 20; ++i)
        digest[i] = static_cast<uint8_t>(i * 13);
    EXPECT_EQ(BytesToHexString(digest, 20), SHA1ToString(digest));
    EXPECT_EQ(40u, SHA1ToString(digest).size());
    EXPECT_EQ(32u, MD5ToString(digest).size());
}

TEST(HexString, DigitsOfEitherCaseAndNothingElse)
{
    EXPECT_EQ(0, HexDigitValue('0'));
    EXPECT_EQ(9, HexDigitValue('9'));
    EXPECT_EQ(10, HexDigitValue('a'));
    EXPECT_EQ(15, HexDigitValue('F'));
    for (char c : { 'g', 'G', '/', ':', '@', '`', ' ', '\0' })
        EXPECT_EQ(-1, HexDigitValue(c)) << int(c);
    EXPECT_EQ('0', LowercaseHexDigit(0x10));
    EXPECT_EQ('f', LowercaseHexDigit(0xF));

    // A character that is no hex digit reads as a zero nibble, leaving its neighbour intact.
    uint8_t bytes[2] = {};
    HexStringToBytes("zAg3", 2, bytes);
    EXPECT_EQ(0x0A, bytes[0]);
    EXPECT_EQ(0x03, bytes[1]);
}

TEST(XORCrypt, ScramblesByKeyAndPositionAndUndoesItself)
{
    const uint8_t key[] = { 1, 2 };
    const uint8_t input[] = { 0, 0, 0, 0xFF };
    uint8_t output[4];
    XORCrypt(key, 2, input, 4, output);
    // byte i ^ (i + key[i % 2])
    EXPECT_EQ((std::vector<uint8_t> { 1, 3, 3, 0xFF ^ 5 }), std::vector<uint8_t>(output, output + 4));

    VeltoStr hex;
    XOREncryptToHexString("secret", "some text", hex);
    EXPECT_EQ(18u, hex.size());
    VeltoStr plain;
    XORDecryptFromHexString("secret", hex, plain);
    EXPECT_EQ("some text", plain);

    // An empty key must not divide by zero.
    XOREncryptToHexString("", "ab", hex);
    XORDecryptFromHexString("", hex, plain);
    EXPECT_EQ("ab", plain);
}
