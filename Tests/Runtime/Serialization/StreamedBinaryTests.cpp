#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/StreamedBinaryRead.h"
#include "Runtime/Serialization/StreamedBinaryWrite.h"
#include "Runtime/Serialization/TransferUtility.h"

#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Serialization/SerializationTestSupport.h"
#include "Tests/Runtime/Serialization/TransferTestTypes.h"

namespace
{
template<bool kSwap, typename T>
dynamic_array<uint8_t> Write(T& value)
{
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter memory(bytes);
    StreamedBinaryWrite<kSwap> writer;
    writer.Init(0, BuildTargetSelection::NoTarget());
    writer.GetCachedWriter().InitWrite(memory);
    writer.Transfer(value, "Base");
    EXPECT_TRUE(writer.GetCachedWriter().CompleteWriting());
    return bytes;
}

template<bool kSwap, typename T>
bool Read(T& value, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader memory(bytes);
    StreamedBinaryRead<kSwap> reader;
    reader.Init(0, kMemDefault);
    reader.GetCachedReader().InitRead(memory, 0, bytes.size());
    reader.Transfer(value, "Base");
    const size_t end = reader.GetCachedReader().End();
    return end == bytes.size() && !reader.GetCachedReader().IsOutOfBounds();
}

struct Typeless
{
    DECLARE_SERIALIZE(Typeless)
    std::vector<uint8_t> block;
    int after = 0;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        unsigned size = static_cast<unsigned>(block.size());
        transfer.TransferTypeless(&size, "block");
        if (transfer.IsReading())
            block.resize(size);
        transfer.TransferTypelessData(size, block.empty() ? nullptr : block.data());
        transfer.Transfer(after, "after");
    }
};
} // namespace

TEST(StreamedBinary, StringLayout)
{
    struct Case
    {
        const char* text;
        size_t bytes;
    };
    const Case cases[] = { { "", 4 }, { "abcde", 12 }, { "abcd", 8 } };
    for (const Case& c : cases)
    {
        VeltoStr text = c.text;
        dynamic_array<uint8_t> bytes = Write<false>(text);
        EXPECT_EQ(bytes.size(), c.bytes) << c.text;
        VeltoStr back = "garbage";
        EXPECT_TRUE(Read<false>(back, bytes));
        EXPECT_EQ(back, text);
    }
}

TEST(StreamedBinary, EveryKindOfFieldRoundTripsInBothByteOrders)
{
    Everything original = MakeEverything();
    dynamic_array<uint8_t> little = Write<false>(original);
    dynamic_array<uint8_t> big = Write<true>(original);
    ASSERT_EQ(little.size(), big.size());
    EXPECT_NE(memcmp(little.data(), big.data(), little.size()), 0);
    // No alignment to 8: the 64-bit value directly follows the 32-bit one.
    long long storedI64;
    memcpy(&storedI64, &little[12], 8);
    EXPECT_EQ(storedI64, original.i64);

    Everything fromLittle, fromBig;
    ASSERT_TRUE(Read<false>(fromLittle, little));
    ASSERT_TRUE(Read<true>(fromBig, big));
    for (const Everything* e : { &fromLittle, &fromBig })
    {
        EXPECT_EQ(e->b, original.b);
        EXPECT_EQ(e->u8, original.u8);
        EXPECT_EQ(e->s16, original.s16);
        EXPECT_EQ(e->i32, original.i32);
        EXPECT_EQ(e->i64, original.i64);
        EXPECT_EQ(e->d, original.d);
        EXPECT_EQ(e->name, original.name);
        EXPECT_EQ(e->numbers, original.numbers);
        EXPECT_EQ(e->inners, original.inners);
        EXPECT_EQ(e->lookup, original.lookup);
        EXPECT_EQ(e->numbers.capacity(), e->numbers.size());
    }
    // Writing what was read gives the same bytes.
    dynamic_array<uint8_t> again = Write<false>(fromLittle);
    ASSERT_EQ(again.size(), little.size());
    EXPECT_EQ(memcmp(again.data(), little.data(), little.size()), 0);
}

TEST(StreamedBinary, TypelessBlocksAreNeverSwappedAndCanBeSkipped)
{
    Typeless value;
    value.block = { 1, 2, 3, 4, 5 };
    value.after = 0x01020304;
    dynamic_array<uint8_t> big = Write<true>(value);
    ASSERT_EQ(big.size(), 4u + 8u + 4u);
    EXPECT_EQ(big[4], 1);
    EXPECT_EQ(big[8], 5);
    Typeless back;
    ASSERT_TRUE(Read<true>(back, big));
    EXPECT_EQ(back.block, value.block);
    EXPECT_EQ(back.after, value.after);
}

TEST(StreamedBinary, CorruptCountsAreRefusedBeforeAllocating)
{
    EnsureSerializationStatics();
    struct Case
    {
        const char* what;
        std::initializer_list<uint8_t> bytes;
    };
    // A negative count, a count far beyond the data, and a string longer than what follows.
    const Case cases[] = {
        { "negative", { 0xFF, 0xFF, 0xFF, 0xFF } },
        { "huge", { 0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0 } },
        { "two ints, one present", { 2, 0, 0, 0, 9, 0, 0, 0 } },
    };
    for (const Case& c : cases)
    {
        dynamic_array<uint8_t> bytes = BytesOf(c.bytes);
        std::vector<int> numbers = { 7 };
        ConsoleCapture console;
        EXPECT_FALSE(Read<false>(numbers, bytes)) << c.what;
        const std::string log = console.Take();
        EXPECT_TRUE(numbers.empty()) << c.what;
        EXPECT_EQ(CountOccurrences(log, CorruptedMessage("MemoryStream")), 1) << c.what;
    }
}

TEST(StreamedBinary, ReadingPastTheEndYieldsZerosAndOneMessage)
{
    BoolAlignInt value;
    value.flag = true;
    value.number = 42;
    dynamic_array<uint8_t> bytes = Write<false>(value);
    ASSERT_EQ(bytes.size(), 8u);
    bytes.resize_uninitialized(6);
    BoolAlignInt back;
    back.number = 99;
    ConsoleCapture console;
    EXPECT_FALSE(ReadValueFromVector(back, bytes, 0));
    const std::string log = console.Take();
    EXPECT_TRUE(back.flag);
    EXPECT_EQ(back.number, 0);
    EXPECT_EQ(CountOccurrences(log, CorruptedMessage("MemoryStream")), 1);
    EXPECT_EQ(CountOccurrences(log, "Error while reading serialized data."), 1);
}

TEST(StreamedBinary, ValueVectorRoundTripGivesIdenticalBytes)
{
    Everything original = MakeEverything();
    dynamic_array<uint8_t> first;
    ASSERT_TRUE(WriteValueToVector(original, &first, 0));
    Everything fresh;
    ASSERT_TRUE(ReadValueFromVector(fresh, first, 0));
    dynamic_array<uint8_t> second;
    ASSERT_TRUE(WriteValueToVector(fresh, &second, 0));
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(memcmp(first.data(), second.data(), first.size()), 0);
}

TEST(SwapEndianBytes, ReversesEachWidth)
{
    uint16_t a = 0x1234;
    uint32_t b = 0x12345678u;
    uint64_t c = 0x0102030405060708ull;
    uint8_t d = 0x12;
    SwapEndianBytes(a);
    SwapEndianBytes(b);
    SwapEndianBytes(c);
    SwapEndianBytes(d);
    EXPECT_EQ(a, 0x3412);
    EXPECT_EQ(b, 0x78563412u);
    EXPECT_EQ(c, 0x0807060504030201ull);
    EXPECT_EQ(d, 0x12);
}
