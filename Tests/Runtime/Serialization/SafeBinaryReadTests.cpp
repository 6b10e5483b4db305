#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/ProxyTransfer.h"
#include "Runtime/Serialization/SafeBinaryRead.h"
#include "Runtime/Serialization/TransferUtility.h"

#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Serialization/SerializationTestSupport.h"
#include "Tests/Runtime/Serialization/TransferTestTypes.h"

namespace
{
struct StoredLayout
{
    DECLARE_SERIALIZE(Layout)
    int oldSpeed = 0;
    short small = 0;
    unsigned long long wide = 0;
    std::vector<VeltoStr> words;
    float ratio = 0;
    int dropped = 0;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(oldSpeed, "m_OldSpeed");
        transfer.Transfer(small, "small");
        transfer.Align();
        transfer.Transfer(wide, "wide");
        transfer.Transfer(words, "words");
        transfer.Transfer(ratio, "ratio");
        transfer.Transfer(dropped, "dropped");
    }
};

// The running layout: a renamed field read as float, a short read as bool, a 64-bit value read
// as SInt8, fields in another order, a float read as int (no converter), a new field.
struct RunningLayout
{
    DECLARE_SERIALIZE(Layout)
    float speed = -1;
    bool small = false;
    signed char wide = 0;
    std::vector<VeltoStr> words;
    int ratio = 77;
    int added = 55;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(words, "words");
        transfer.Transfer(speed, "m_Speed");
        transfer.Transfer(small, "small");
        transfer.Transfer(wide, "wide");
        transfer.Transfer(ratio, "ratio");
        transfer.Transfer(added, "added");
    }
};

template<typename Stored, typename Running>
bool SafeRead(const Stored& stored, Running& running, TypeTree* storedTree = nullptr)
{
    EnsureSerializationStatics();
    Stored copy = stored;
    TypeTree tree;
    GenerateTypeTreeForValue(copy, "Layout", &tree, 0);
    dynamic_array<uint8_t> bytes;
    WriteValueToVector(copy, &bytes, 0);
    MemoryCacheReader memory(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), 0, kMemDefault);
    reader.GetCachedReader().InitRead(memory, 0, bytes.size());
    reader.Transfer(running, "Base");
    reader.GetCachedReader().End();
    if (storedTree != nullptr)
        *storedTree = tree;
    return !reader.GetCachedReader().IsOutOfBounds();
}

struct BothNames
{
    DECLARE_SERIALIZE(Layout)
    int m_OldSpeed = 1;
    int m_Speed = 2;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_OldSpeed, "m_OldSpeed");
        transfer.Transfer(m_Speed, "m_Speed");
    }
};

StoredLayout MakeStored()
{
    StoredLayout stored;
    stored.oldSpeed = 12;
    stored.small = 3;
    stored.wide = 0x1234567890ABCDEFull;
    stored.words = { "alpha", "", "gamma" };
    stored.ratio = 2.5f;
    stored.dropped = 9;
    return stored;
}
} // namespace

TEST(SafeBinaryRead, StandardConvertersAreTheSeventyFivePairs)
{
    EnsureSerializationStatics();
    EXPECT_EQ(SafeBinaryRead::GetConverterCount(), 75u);
    EXPECT_NE(SafeBinaryRead::FindConverter("int", "float"), nullptr);
    EXPECT_EQ(SafeBinaryRead::FindConverter("float", "int"), nullptr);
    EXPECT_NE(SafeBinaryRead::FindConverter("bool", "bool"), nullptr);
    EXPECT_EQ(SafeBinaryRead::FindConverter("SInt64", "int"), nullptr);
}

TEST(SafeBinaryRead, ReadsAChangedLayoutByNameWithConversion)
{
    RegisterAllowNameConversion("Layout", "m_OldSpeed", "m_Speed");
    RunningLayout running;
    ASSERT_TRUE(SafeRead(MakeStored(), running));
    EXPECT_EQ(running.speed, 12.0f); // old name, int to float
    EXPECT_TRUE(running.small); // SInt16 3 as bool
    EXPECT_EQ(running.wide, static_cast<signed char>(0xEF)); // low 8 bits
    ASSERT_EQ(running.words.size(), 3u);
    EXPECT_EQ(running.words[0], "alpha");
    EXPECT_EQ(running.words[1], "");
    EXPECT_EQ(running.words[2], "gamma");
    EXPECT_EQ(running.ratio, 77); // stored float, no converter: kept
    EXPECT_EQ(running.added, 55); // absent: kept
    ClearGlobalAllowNameConversions();
}

TEST(SafeBinaryRead, OldNamesAreOnlyTriedAfterTheNewName)
{
    RegisterAllowNameConversion("Layout", "m_OldSpeed", "m_Speed");
    BothNames stored;
    stored.m_OldSpeed = 10;
    stored.m_Speed = 20;
    BothNames running;
    ASSERT_TRUE(SafeRead(stored, running));
    EXPECT_EQ(running.m_OldSpeed, 10);
    EXPECT_EQ(running.m_Speed, 20);
    ClearGlobalAllowNameConversions();

    AllowNameConversions* table = CreateAllowNameConversions();
    {
        std::string oldName = "temporary";
        RegisterAllowNameConversion(table, "T", oldName.c_str(), "new");
    }
    EXPECT_TRUE(IsNameConversionAllowed(GetAllowNameConversions(table, "T", "new"), "temporary"));
    EXPECT_FALSE(IsNameConversionAllowed(nullptr, "temporary"));
    DestroyAllowNameConversions(table);
}

TEST(SafeBinaryRead, IdenticalLayoutReadsLikeTheStreamedReader)
{
    Everything original = MakeEverything();
    Everything back;
    back.numbers = { 9, 9, 9, 9, 9 };
    ASSERT_TRUE(SafeRead(original, back));
    EXPECT_EQ(back.name, original.name);
    EXPECT_EQ(back.numbers, original.numbers);
    EXPECT_EQ(back.inners, original.inners);
    EXPECT_EQ(back.lookup, original.lookup);
    EXPECT_EQ(back.i64, original.i64);
    EXPECT_EQ(back.d, original.d);
}

TEST(SafeBinaryRead, CorruptArrayCountIsRefusedBeforeResizing)
{
    EnsureSerializationStatics();
    StoredLayout stored = MakeStored();
    TypeTree tree;
    GenerateTypeTreeForValue(stored, "Layout", &tree, 0);
    dynamic_array<uint8_t> bytes;
    WriteValueToVector(stored, &bytes, 0);
    // The word count sits after the int, the aligned short and the 64-bit value.
    const int32_t huge = 0x7FFFFFFF;
    memcpy(&bytes[16], &huge, 4);
    MemoryCacheReader memory(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), 0, kMemDefault);
    reader.GetCachedReader().InitRead(memory, 0, bytes.size());
    RunningLayout running;
    running.words = { "keep" };
    ConsoleCapture console;
    reader.Transfer(running, "Base");
    const std::string log = console.Take();
    reader.GetCachedReader().End();
    EXPECT_TRUE(running.words.empty());
    EXPECT_EQ(CountOccurrences(log, CorruptedMessage("MemoryStream")), 1);
}

TEST(SafeBinaryRead, RootNameMismatchIsLoggedAndReadingGoesOn)
{
    EnsureSerializationStatics();
    BoolAlignInt stored;
    stored.number = 5;
    TypeTree tree;
    GenerateTypeTreeForValue(stored, "BoolAlignInt", &tree, 0);
    dynamic_array<uint8_t> bytes;
    WriteValueToVector(stored, &bytes, 0);
    MemoryCacheReader memory(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), 0, kMemDefault);
    reader.GetCachedReader().InitRead(memory, 0, bytes.size());
    BoolAlignInt back;
    ConsoleCapture console;
    reader.Transfer(back, "Other");
    const std::string log = console.Take();
    reader.GetCachedReader().End();
    EXPECT_EQ(back.number, 5);
    EXPECT_EQ(CountOccurrences(log, "name != m_OldBaseType.Name ()"), 1);
}
