// Arrays of basic values are read with one copy per array (and a swap in place for big-endian
// data) by both the streamed and the safe reader: the values, the stream position after the
// array and the behaviour on truncated data must be those of an element-by-element read.
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/ProxyTransfer.h"
#include "Runtime/Serialization/SafeBinaryRead.h"
#include "Runtime/Serialization/TransferUtility.h"

#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Serialization/SerializationTestSupport.h"

#include <vector>

namespace
{
struct Arrays
{
    DECLARE_SERIALIZE(Arrays)
    std::vector<int> ints;
    dynamic_array<double> doubles;
    std::vector<short> shorts;
    std::vector<unsigned char> bytes;
    int after = 0; // shows where the reader stood after the arrays

    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(ints, "ints");
        transfer.Transfer(doubles, "doubles");
        transfer.Transfer(shorts, "shorts");
        transfer.Align();
        transfer.Transfer(bytes, "bytes");
        transfer.Align();
        transfer.Transfer(after, "after");
    }
};

Arrays MakeArrays()
{
    Arrays a;
    // Several 256-byte blocks of the memory reader, and more than one piece of a swapped read with
    // a tail that fills no vector.
    for (int i = 0; i < 20003; ++i)
        a.ints.push_back(static_cast<int>(static_cast<uint32_t>(i) * 0x01010101u - 5u));
    for (int i = 0; i < 37; ++i)
        a.doubles.push_back(i * 1.25e100 - 3);
    a.shorts = { -1, 2, -300 };
    a.bytes = { 1, 2, 3, 250, 251 };
    a.after = 0x12345678;
    return a;
}

template<bool kSwap>
dynamic_array<uint8_t> Write(Arrays& value)
{
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter memory(bytes);
    StreamedBinaryWrite<kSwap> writer;
    writer.Init(kSwap ? kSwapEndianess : 0, BuildTargetSelection::NoTarget());
    writer.GetCachedWriter().InitWrite(memory);
    writer.Transfer(value, "Base");
    writer.GetCachedWriter().CompleteWriting();
    return bytes;
}

template<bool kSwap>
bool StreamedRead(Arrays& value, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader memory(bytes);
    StreamedBinaryRead<kSwap> reader;
    reader.Init(kSwap ? kSwapEndianess : 0, kMemDefault);
    reader.GetCachedReader().InitRead(memory, 0, bytes.size());
    reader.Transfer(value, "Base");
    return reader.GetCachedReader().End() == bytes.size() && !reader.GetCachedReader().IsOutOfBounds();
}

bool SafeRead(Arrays& value, const dynamic_array<uint8_t>& bytes, bool swap)
{
    Arrays shape;
    TypeTree tree(kMemTypeTree);
    GenerateTypeTreeForValue(shape, "Arrays", &tree, 0);
    MemoryCacheReader memory(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), swap ? kSwapEndianess : 0, kMemDefault);
    reader.GetCachedReader().InitRead(memory, 0, bytes.size());
    reader.Transfer(value, "Base");
    return !reader.GetCachedReader().IsOutOfBounds();
}

void ExpectEqual(const Arrays& read, const Arrays& expected)
{
    EXPECT_EQ(read.ints, expected.ints);
    ASSERT_EQ(read.doubles.size(), expected.doubles.size());
    for (size_t i = 0; i < expected.doubles.size(); ++i)
        EXPECT_EQ(read.doubles[i], expected.doubles[i]) << i;
    EXPECT_EQ(read.shorts, expected.shorts);
    EXPECT_EQ(read.bytes, expected.bytes);
    EXPECT_EQ(read.after, expected.after);
}
} // namespace

TEST(BulkArrayRead, EveryReaderAndByteOrderYieldsTheWrittenValues)
{
    EnsureSerializationStatics();
    Arrays written = MakeArrays();
    const dynamic_array<uint8_t> little = Write<false>(written);
    const dynamic_array<uint8_t> big = Write<true>(written);
    ASSERT_EQ(little.size(), big.size());
    struct Case
    {
        const char* what;
        bool (*read)(Arrays&, const dynamic_array<uint8_t>&, const dynamic_array<uint8_t>&);
    };
    const Case cases[] = {
        { "streamed little-endian",
            [](Arrays& a, const dynamic_array<uint8_t>& l, const dynamic_array<uint8_t>&)
            { return StreamedRead<false>(a, l); } },
        { "streamed big-endian",
            [](Arrays& a, const dynamic_array<uint8_t>&, const dynamic_array<uint8_t>& b)
            { return StreamedRead<true>(a, b); } },
        { "safe little-endian",
            [](Arrays& a, const dynamic_array<uint8_t>& l, const dynamic_array<uint8_t>&)
            { return SafeRead(a, l, false); } },
        { "safe big-endian",
            [](Arrays& a, const dynamic_array<uint8_t>&, const dynamic_array<uint8_t>& b)
            { return SafeRead(a, b, true); } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Into a fresh value and into one whose arrays hold other sizes already.
        Arrays fresh;
        EXPECT_TRUE(c.read(fresh, little, big));
        ExpectEqual(fresh, written);
        Arrays used;
        used.ints.assign(3000, 9);
        used.doubles.resize_initialized(1, 4.0);
        EXPECT_TRUE(c.read(used, little, big));
        ExpectEqual(used, written);
    }
}

TEST(BulkArrayRead, TruncatedArrayDataYieldsZerosAndOneMessage)
{
    EnsureSerializationStatics();
    Arrays written = MakeArrays();
    for (bool safe : { false, true })
    {
        SCOPED_TRACE(safe);
        dynamic_array<uint8_t> bytes = Write<false>(written);
        bytes.resize_uninitialized(4 + 350 * 4); // half of the int array
        // The count no longer fits: the array is refused before anything is allocated.
        Arrays read;
        ConsoleCapture console;
        EXPECT_FALSE(safe ? SafeRead(read, bytes, false) : StreamedRead<false>(read, bytes));
        EXPECT_EQ(console.Count(CorruptedMessage("MemoryStream")), 1);
        EXPECT_TRUE(read.ints.empty());
        EXPECT_EQ(read.after, 0);
    }
}
