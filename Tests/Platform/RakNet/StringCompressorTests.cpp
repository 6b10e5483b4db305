#include "Platform/RakNet/BitStream.h"
#include "Platform/RakNet/StringCompressor.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using RakNet::BitStream;
using RakNet::StringCompressor;

std::string RoundTrip(const std::string& text, int maxChars, bool* decoded)
{
    BitStream stream;
    EXPECT_TRUE(StringCompressor::Instance()->EncodeString(text.c_str(), maxChars, &stream));
    std::string out(maxChars > 0 ? static_cast<size_t>(maxChars) : 1, 'x');
    *decoded = StringCompressor::Instance()->DecodeString(&out[0], maxChars, &stream);
    return std::string(out.c_str());
}
} // namespace

TEST(StringCompressorTest, EveryCharacterRoundTripsAndOrdinaryTextCodesShort)
{
    std::string all;
    for (int character = 1; character < 256; ++character)
    {
        all += static_cast<char>(character);
        EXPECT_GE(StringCompressor::Instance()->GetCodeLength(static_cast<unsigned char>(character)), 1);
        EXPECT_LE(StringCompressor::Instance()->GetCodeLength(static_cast<unsigned char>(character)), 32);
    }
    bool decoded = false;
    EXPECT_EQ(RoundTrip(all, 4096, &decoded), all);
    EXPECT_TRUE(decoded);

    const std::string sentence = "the player has left the game";
    BitStream stream;
    StringCompressor::Instance()->EncodeString(sentence.c_str(), 4096, &stream);
    EXPECT_LT(stream.GetNumberOfBitsUsed(), 32 + sentence.size() * 8 * 3 / 4);
}

TEST(StringCompressorTest, TextLongerThanTheLimitKeepsRoomForTheTerminator)
{
    struct Case
    {
        size_t length;
        int maxChars;
        size_t kept;
    };
    const Case cases[] = { { 5000, 4096, 4095 }, { 4095, 4096, 4095 }, { 3, 1, 0 }, { 0, 4096, 0 } };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.length);
        bool decoded = false;
        EXPECT_EQ(RoundTrip(std::string(row.length, 'q'), row.maxChars, &decoded).size(), row.kept);
        EXPECT_TRUE(decoded);
    }
}

TEST(StringCompressorTest, ADecodeIntoASmallerBufferSkipsTheRestOfTheCodes)
{
    BitStream stream;
    StringCompressor::Instance()->EncodeString("networking", 4096, &stream);
    stream.Write(static_cast<uint16_t>(0xBEEF));
    char small[4];
    EXPECT_TRUE(StringCompressor::Instance()->DecodeString(small, sizeof(small), &stream));
    EXPECT_STREQ(small, "net");
    uint16_t after = 0;
    ASSERT_TRUE(stream.Read(after));
    EXPECT_EQ(after, 0xBEEF);
}

TEST(StringCompressorTest, DamagedCodesAreRefusedWithAnEmptyResult)
{
    BitStream good;
    StringCompressor::Instance()->EncodeString("e", 4096, &good);
    const int eLength = StringCompressor::Instance()->GetCodeLength('e');
    ASSERT_GE(eLength, 2);
    // The code of 'e' without its last bit: no code is a prefix of another, so it ends inside one.
    uint32_t codeBits = 0;
    good.IgnoreBits(32);
    for (int bit = 0; bit < eLength - 1; ++bit)
    {
        bool set = false;
        good.Read(set);
        codeBits = codeBits << 1 | (set ? 1u : 0u);
    }
    good.ResetReadPointer();

    struct Case
    {
        const char* name;
        uint32_t bitCount;
        int bitsPresent;
    };
    const Case cases[] = {
        { "count beyond the data", 1000, 8 },
        { "ends inside a code", static_cast<uint32_t>(eLength - 1), eLength - 1 },
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        BitStream stream;
        stream.Write(row.bitCount);
        for (int bit = row.bitsPresent - 1; bit >= 0; --bit)
            stream.Write(((codeBits >> bit) & 1) != 0);
        char out[16] = "stale";
        EXPECT_FALSE(StringCompressor::Instance()->DecodeString(out, sizeof(out), &stream));
        EXPECT_STREQ(out, "");
    }

    BitStream truncatedCount(good.GetData(), 3, false);
    char out[16] = "stale";
    EXPECT_FALSE(StringCompressor::Instance()->DecodeString(out, sizeof(out), &truncatedCount));
    EXPECT_STREQ(out, "");
    EXPECT_FALSE(StringCompressor::Instance()->EncodeString("e", 16, &good, 1));
}
