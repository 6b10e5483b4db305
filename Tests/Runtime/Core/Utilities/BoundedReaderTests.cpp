#include "Runtime/Core/Utilities/BoundedReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
const uint8_t kCounting[] = { 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09 };

uint64_t ReadUnsigned(BoundedReader& reader, int width, ByteOrder order)
{
    switch (width)
    {
    case 1:
        return reader.ReadInOrder<uint8_t>(order);
    case 2:
        return reader.ReadInOrder<uint16_t>(order);
    case 4:
        return reader.ReadInOrder<uint32_t>(order);
    default:
        return reader.ReadInOrder<uint64_t>(order);
    }
}
} // namespace

TEST(BoundedReader, ReadsEachWidthInBothOrdersAndRefusesWhatDoesNotFit)
{
    const ByteOrder little = ByteOrder::kLittleEndian;
    const ByteOrder big = ByteOrder::kBigEndian;
    struct Case
    {
        int width;
        ByteOrder order;
        size_t available; // bytes of kCounting the reader sees
        uint64_t expected; // 0 when the read does not fit
    };
    const Case cases[] = {
        { 1, little, 1, 0x01 },
        { 1, big, 1, 0x01 },
        { 2, little, 2, 0x0201 },
        { 2, big, 2, 0x0102 },
        { 4, little, 4, 0x04030201u },
        { 4, big, 4, 0x01020304u },
        { 8, little, 8, 0x0807060504030201ull },
        { 8, big, 8, 0x0102030405060708ull },
        { 8, big, 9, 0x0102030405060708ull },
        { 1, little, 0, 0 },
        { 2, big, 1, 0 },
        { 4, little, 3, 0 },
        { 4, big, 0, 0 },
        { 8, little, 7, 0 },
    };
    for (const Case& c : cases)
    {
        BoundedReader reader(kCounting, c.available);
        const bool fits = static_cast<size_t>(c.width) <= c.available;
        EXPECT_EQ(ReadUnsigned(reader, c.width, c.order), c.expected) << c.width << " from " << c.available;
        EXPECT_EQ(reader.Failed(), !fits) << c.width << " from " << c.available;
        // A read that does not fit leaves the cursor where it was.
        EXPECT_EQ(reader.Position(), fits ? static_cast<size_t>(c.width) : 0u) << c.width << " from " << c.available;
    }
}

TEST(BoundedReader, ReaderOrderAppliesToSignedAndFloatingValues)
{
    const uint8_t bigBytes[] = { 0xFF, 0xFE, 0x3F, 0xC0, 0x00, 0x00 };
    BoundedReader big(bigBytes, sizeof(bigBytes), ByteOrder::kBigEndian);
    EXPECT_EQ(big.Read<int16_t>(), -2);
    EXPECT_EQ(big.Read<float>(), 1.5f);
    EXPECT_TRUE(big.IsAtEnd());

    const uint8_t littleBytes[] = { 0xFE, 0xFF, 0x00, 0x00, 0xC0, 0x3F };
    BoundedReader little(littleBytes, sizeof(littleBytes), ByteOrder::kLittleEndian);
    EXPECT_EQ(little.Read<int16_t>(), -2);
    EXPECT_EQ(little.Read<float>(), 1.5f);
    // A named order overrides the reader's own.
    BoundedReader mixed(bigBytes, sizeof(bigBytes), ByteOrder::kLittleEndian);
    EXPECT_EQ(mixed.ReadBigEndian<uint16_t>(), 0xFFFEu);
    EXPECT_EQ(mixed.ReadLittleEndian<uint16_t>(), 0xC03Fu);
}

TEST(BoundedReader, OneFailureFailsEveryLaterRead)
{
    // After the failed read, enough bytes remain for each operation below: it fails because the
    // failure sticks, not for lack of bytes.
    const uint8_t bytes[] = { 'a', 'b', 0, 0x11, 0x22, 0x33, 0x44, 0x55 };
    struct Case
    {
        const char* what;
        bool (*operation)(BoundedReader&);
    };
    const Case cases[] = {
        { "number", [](BoundedReader& r) { return r.Read<uint16_t>() == 0 && r.Failed(); } },
        { "number into a value",
            [](BoundedReader& r)
            {
                uint8_t value = 7;
                return !r.Read(value) && value == 0;
            } },
        { "bytes",
            [](BoundedReader& r)
            {
                uint8_t out[2] = { 9, 9 };
                return !r.ReadBytes(out, 2) && out[0] == 0 && out[1] == 0;
            } },
        { "take", [](BoundedReader& r) { return r.Take(1) == nullptr; } },
        { "skip", [](BoundedReader& r) { return !r.Skip(1); } },
        { "align", [](BoundedReader& r) { return !r.Align(1); } },
        { "string",
            [](BoundedReader& r)
            {
                const char* text = nullptr;
                size_t length = 5;
                return !r.ReadCString(text, length) && std::string(text).empty() && length == 0;
            } },
        { "room", [](BoundedReader& r) { return !r.HasRoomFor(1, 1); } },
    };
    for (const Case& c : cases)
    {
        BoundedReader reader(bytes, sizeof(bytes));
        reader.Skip(2);
        EXPECT_EQ(reader.Read<uint64_t>(), 0u) << c.what; // 6 bytes left
        ASSERT_TRUE(reader.Failed()) << c.what;
        EXPECT_TRUE(c.operation(reader)) << c.what;
        EXPECT_EQ(reader.Position(), 2u) << c.what;
        EXPECT_TRUE(reader.Failed()) << c.what;
    }
    // A value the parser refuses fails the reader the same way.
    BoundedReader refused(bytes, sizeof(bytes));
    refused.Fail();
    EXPECT_EQ(refused.Read<uint8_t>(), 0u);
    EXPECT_EQ(refused.Position(), 0u);
}

TEST(BoundedReader, StringsAlignmentAndRoomStayInsideTheBytes)
{
    struct Case
    {
        const char* what;
        const char* bytes;
        size_t size;
        bool ok;
        const char* text;
    };
    const Case strings[] = {
        { "terminated", "abc\0z", 5, true, "abc" },
        { "empty", "\0", 1, true, "" },
        { "unterminated", "abc", 3, false, "" },
        { "no bytes", "", 0, false, "" },
    };
    for (const Case& c : strings)
    {
        BoundedReader reader(c.bytes, c.size);
        const char* text = nullptr;
        size_t length = 0;
        EXPECT_EQ(reader.ReadCString(text, length), c.ok) << c.what;
        EXPECT_EQ(std::string(text, length), c.text) << c.what;
        EXPECT_EQ(reader.Position(), c.ok ? length + 1 : 0u) << c.what;
    }

    // Alignment counts from the reader's first byte; padding past the end fails.
    BoundedReader padded(kCounting, 8);
    padded.Skip(1);
    EXPECT_TRUE(padded.Align(4));
    EXPECT_EQ(padded.Position(), 4u);
    EXPECT_TRUE(padded.Align(4));
    EXPECT_EQ(padded.Position(), 4u);
    BoundedReader shortPad(kCounting, 3);
    shortPad.Skip(1);
    EXPECT_FALSE(shortPad.Align(4));
    EXPECT_EQ(shortPad.Position(), 1u);

    // A stored count is compared by division: counts near 2^64 cannot wrap into "fits".
    BoundedReader room(kCounting, 8);
    EXPECT_TRUE(room.HasRoomFor(2, 4));
    EXPECT_FALSE(room.HasRoomFor(3, 4));
    EXPECT_FALSE(room.HasRoomFor(0x4000000000000001ull, 4));
    EXPECT_FALSE(room.Failed());
}

TEST(ByteOrder, StoresAndLoadsRoundTripInBothOrders)
{
    struct Case
    {
        ByteOrder order;
        uint8_t expected[4];
    };
    const Case cases[] = {
        { ByteOrder::kLittleEndian, { 0x78, 0x56, 0x34, 0x12 } },
        { ByteOrder::kBigEndian, { 0x12, 0x34, 0x56, 0x78 } },
    };
    for (const Case& c : cases)
    {
        // An odd address: loads and stores need no alignment and touch only their own bytes.
        uint8_t bytes[6] = { 0xEE, 0, 0, 0, 0, 0xEE };
        StoreWithByteOrder<uint32_t>(bytes + 1, 0x12345678u, c.order);
        EXPECT_EQ(0, memcmp(bytes + 1, c.expected, 4));
        EXPECT_EQ(bytes[0], 0xEE);
        EXPECT_EQ(bytes[5], 0xEE);
        EXPECT_EQ(LoadWithByteOrder<uint32_t>(bytes + 1, c.order), 0x12345678u);
    }
    EXPECT_EQ(ByteSwapped<uint64_t>(0x0102030405060708ull), 0x0807060504030201ull);
    EXPECT_EQ(ByteSwapped<uint8_t>(0xAB), 0xAB);
}
