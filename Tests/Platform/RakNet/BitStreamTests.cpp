#include "Platform/RakNet/BitStream.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using RakNet::BitStream;

std::vector<unsigned char> BytesOf(const BitStream& stream)
{
    return std::vector<unsigned char>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}
} // namespace

TEST(BitStreamTest, WholeValuesGoOutBigEndianBehindAnyBitOffset)
{
    BitStream stream;
    stream.Write(static_cast<int32_t>(0x01020304));
    stream.Write(static_cast<uint16_t>(0xA0B0));
    stream.Write(1.0f);
    EXPECT_EQ(
        BytesOf(stream), (std::vector<unsigned char> { 0x01, 0x02, 0x03, 0x04, 0xA0, 0xB0, 0x3F, 0x80, 0x00, 0x00 }));

    BitStream shifted;
    shifted.Write(true);
    shifted.Write(static_cast<uint8_t>(0xFF));
    EXPECT_EQ(shifted.GetNumberOfBitsUsed(), 9u);
    EXPECT_EQ(BytesOf(shifted), (std::vector<unsigned char> { 0xFF, 0x80 }));
}

// Every bit offset, behind set and clear bits alike: a value of several bytes lands bit for bit
// where writing it one bit at a time would put it, and the bits before it stay.
TEST(BitStreamTest, ValuesOfSeveralBytesLandBitForBitBehindEveryOffset)
{
    const uint32_t kValue = 0xC3A55A3Cu;
    for (int offset = 1; offset < 8; ++offset)
        for (const bool lead : { false, true })
        {
            SCOPED_TRACE(testing::Message() << offset << " bits of " << lead);
            BitStream stream, bitByBit;
            for (int bit = 0; bit < offset; ++bit)
            {
                stream.Write(lead);
                bitByBit.Write(lead);
            }
            stream.Write(kValue);
            stream.Write(static_cast<uint16_t>(0x8001));
            for (int bit = 31; bit >= 0; --bit)
                bitByBit.Write(((kValue >> bit) & 1u) != 0);
            for (int bit = 15; bit >= 0; --bit)
                bitByBit.Write(((0x8001u >> bit) & 1u) != 0);
            ASSERT_EQ(bitByBit.GetNumberOfBitsUsed(), stream.GetNumberOfBitsUsed());
            EXPECT_EQ(BytesOf(bitByBit), BytesOf(stream));

            bool read = !lead;
            for (int bit = 0; bit < offset; ++bit)
            {
                ASSERT_TRUE(stream.Read(read));
                EXPECT_EQ(lead, read);
            }
            uint32_t value = 0;
            uint16_t half = 0;
            ASSERT_TRUE(stream.Read(value));
            ASSERT_TRUE(stream.Read(half));
            EXPECT_EQ(kValue, value);
            EXPECT_EQ(0x8001, half);
        }
}

TEST(BitStreamTest, RightAlignedBitsTakeWholeBytesThenTheLowBitsOfTheLast)
{
    struct Case
    {
        uint32_t value;
        size_t bits;
        std::vector<unsigned char> expected;
    };
    const Case cases[] = {
        { 5, 14, { 0x05, 0x00 } }, // low byte whole, then six bits of the next
        { 0x3FFF, 14, { 0xFF, 0xFC } }, { 0x5, 3, { 0xA0 } },
        { 0x12345678, 32, { 0x78, 0x56, 0x34, 0x12 } }, // memory order, not network order
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.value);
        BitStream stream;
        stream.WriteBits(reinterpret_cast<const unsigned char*>(&row.value), row.bits, true);
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), row.bits);
        EXPECT_EQ(BytesOf(stream), row.expected);
        uint32_t back = 0;
        ASSERT_TRUE(stream.ReadBits(reinterpret_cast<unsigned char*>(&back), row.bits, true));
        EXPECT_EQ(back, row.value);
    }
}

TEST(BitStreamTest, ReadsRoundTripAndRefuseWhatIsNotThere)
{
    BitStream stream;
    stream.Write(false);
    stream.Write(static_cast<int64_t>(-3));
    stream.Write(static_cast<double>(2.5));
    stream.Write("abc", 3);

    bool flag = true;
    int64_t whole = 0;
    double real = 0;
    char text[3];
    ASSERT_TRUE(stream.Read(flag));
    ASSERT_TRUE(stream.Read(whole));
    ASSERT_TRUE(stream.Read(real));
    ASSERT_TRUE(stream.Read(text, 3));
    EXPECT_FALSE(flag);
    EXPECT_EQ(whole, -3);
    EXPECT_EQ(real, 2.5);
    EXPECT_EQ(std::string(text, 3), "abc");

    EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);
    uint8_t more = 7;
    EXPECT_FALSE(stream.Read(more));
    EXPECT_EQ(more, 7);
    EXPECT_FALSE(stream.Read(flag));
    EXPECT_FALSE(stream.IgnoreBits(1));
    EXPECT_FALSE(stream.SetReadOffset(stream.GetNumberOfBitsUsed() + 1));
}

TEST(BitStreamTest, BorrowedBytesAreReadInPlaceAndNeverWritten)
{
    const unsigned char bytes[] = { 0x80, 0x00, 0x00, 0x01, 0x02 };
    BitStream stream(bytes, sizeof(bytes), false);
    EXPECT_EQ(stream.GetData(), bytes);
    bool first = false;
    ASSERT_TRUE(stream.Read(first));
    EXPECT_TRUE(first);
    // 31 bits remain before the last byte: a 32-bit read must take the last byte's bits too.
    uint32_t value = 0;
    ASSERT_TRUE(stream.Read(value));
    EXPECT_EQ(value, 2u);
    uint16_t tooLong = 0;
    EXPECT_FALSE(stream.Read(tooLong));

    stream.Write(static_cast<uint8_t>(9));
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), sizeof(bytes) * 8);
}

TEST(BitStreamTest, AlignedBytesPadToTheNextByteOnBothSides)
{
    BitStream stream;
    stream.Write(true);
    const unsigned char payload[] = { 0xAB, 0xCD };
    stream.WriteAlignedBytes(payload, 2);
    EXPECT_EQ(BytesOf(stream), (std::vector<unsigned char> { 0x80, 0xAB, 0xCD }));

    bool flag = false;
    ASSERT_TRUE(stream.Read(flag));
    unsigned char back[2] = {};
    ASSERT_TRUE(stream.ReadAlignedBytes(back, 2));
    EXPECT_EQ(back[0], 0xAB);
    EXPECT_EQ(back[1], 0xCD);
    stream.ResetReadPointer();
    ASSERT_TRUE(stream.Read(flag));
    EXPECT_FALSE(stream.ReadAlignedBytes(back, 3));
    EXPECT_EQ(stream.GetReadOffset(), 1u);
}

TEST(BitStreamTest, WritingAnotherStreamCopiesItsUnreadBits)
{
    BitStream source;
    source.Write(true);
    source.Write(static_cast<uint8_t>(0x5A));
    bool skipped = false;
    source.Read(skipped);

    BitStream target;
    target.Write(false);
    target.Write(source);
    EXPECT_EQ(target.GetNumberOfBitsUsed(), 9u);
    EXPECT_EQ(source.GetNumberOfUnreadBits(), 0u);
    EXPECT_EQ(BytesOf(target), (std::vector<unsigned char> { 0x2D, 0x00 }));
}

TEST(BitStreamTest, ResetKeepsNothingOfTheLastMessage)
{
    BitStream stream;
    for (int index = 0; index < 100; ++index)
        stream.Write(static_cast<uint32_t>(0xFFFFFFFF));
    stream.Reset();
    stream.Write(false);
    stream.Write(false);
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 2u);
    EXPECT_EQ(stream.GetData()[0] & 0xC0, 0);
}
