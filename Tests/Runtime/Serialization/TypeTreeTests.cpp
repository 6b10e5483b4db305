#include "Runtime/Serialization/ProxyTransfer.h"
#include "Runtime/Serialization/TypeTree.h"

#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Serialization/SerializationTestSupport.h"
#include "Tests/Runtime/Serialization/TransferTestTypes.h"

#include <cstring>

namespace
{
struct Color
{
    DECLARE_SERIALIZE(ColorRGBA)
    float r = 0, g = 0, b = 0, a = 0;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(r, "r");
        transfer.Transfer(g, "g");
        transfer.Transfer(b, "b");
        transfer.Transfer(a, "a");
    }
};

struct WithColor
{
    DECLARE_SERIALIZE(WithColor)
    Color m_Color;
    int m_Count = 0;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Color, "m_Color");
        transfer.Transfer(m_Count, "m_Count", kHideInEditorMask);
    }
};

template<typename T>
TypeTree Generate(const char* typeName)
{
    EnsureSerializationStatics();
    T value;
    TypeTree tree;
    GenerateTypeTreeForValue(value, typeName, &tree, 0);
    return tree;
}

// Appends one node of the recursive stored form (version 11) with the given child count.
void AppendRecursiveNode(dynamic_array<uint8_t>& bytes, const char* type, const char* name, int32_t childCount)
{
    bytes.insert(
        bytes.end(), reinterpret_cast<const uint8_t*>(type), reinterpret_cast<const uint8_t*>(type) + strlen(type) + 1);
    bytes.insert(
        bytes.end(), reinterpret_cast<const uint8_t*>(name), reinterpret_cast<const uint8_t*>(name) + strlen(name) + 1);
    const int32_t fields[] = { 4, 0, 0, 1, 0, childCount }; // size, index, array, version, meta, children
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(fields);
    bytes.insert(bytes.end(), raw, raw + sizeof(fields));
}
} // namespace

TEST(TypeTree, BoolAlignIntMarksAlignmentAndItsAncestor)
{
    TypeTree tree = Generate<BoolAlignInt>("BoolAlignInt");
    ASSERT_EQ(tree.Nodes().size(), 3u);
    TypeTreeIterator root = tree.Root();
    EXPECT_EQ(root.Name(), "Base");
    EXPECT_EQ(root.Type(), "BoolAlignInt");
    EXPECT_EQ(root.GetNode().m_ByteSize, 5);
    EXPECT_EQ(root.GetNode().m_MetaFlag, static_cast<uint32_t>(kAnyChildUsesAlignBytesFlag));
    TypeTreeIterator flag = root.Children();
    EXPECT_EQ(flag.Type(), "bool");
    EXPECT_EQ(flag.GetNode().m_MetaFlag, static_cast<uint32_t>(kAlignBytesFlag));
    EXPECT_EQ(flag.GetNode().m_Index, 1);
    TypeTreeIterator number = flag.Next();
    EXPECT_EQ(number.Type(), "int");
    EXPECT_EQ(number.GetNode().m_ByteSize, 4);
    EXPECT_EQ(static_cast<uint32_t>(number.GetNode().m_TypeStrOffset), 0x80000000u | 222u);
    EXPECT_EQ(number.ByteOffset(), static_cast<uint32_t>(offsetof(BoolAlignInt, number)));
    EXPECT_TRUE(number.Next().IsNull());
    EXPECT_EQ(number.Father(), root);
}

TEST(TypeTree, StringsAndContainersHaveTheirComposedShapes)
{
    TypeTree tree = Generate<Everything>("Everything");
    TypeTreeIterator name = FindAttributeInTypeTreeNoArrays(tree.Root(), "name");
    ASSERT_FALSE(name.IsNull());
    EXPECT_EQ(name.Type(), "string");
    EXPECT_EQ(name.GetNode().m_ByteSize, -1);
    EXPECT_TRUE(name.GetNode().m_MetaFlag & kAnyChildUsesAlignBytesFlag);
    TypeTreeIterator array = name.Children();
    EXPECT_EQ(array.Name(), "Array");
    EXPECT_TRUE(array.GetNode().m_IsArray);
    EXPECT_EQ(array.GetNode().m_MetaFlag, static_cast<uint32_t>(kHideInEditorMask | kAlignBytesFlag));
    EXPECT_EQ(array.Children().Name(), "size");
    EXPECT_EQ(array.Children().Next().Type(), "char");

    TypeTreeIterator lookup = FindAttributeInTypeTreeNoArrays(tree.Root(), "lookup");
    EXPECT_EQ(lookup.Type(), "map");
    TypeTreeIterator pair = GetContainerElementType(lookup);
    EXPECT_EQ(pair.Type(), "pair");
    EXPECT_EQ(pair.Children().Name(), "first");
    EXPECT_EQ(pair.Children().Next().Name(), "second");
    EXPECT_EQ(GetContainerElementType(FindAttributeInTypeTreeNoArrays(tree.Root(), "inners")).Type(), "Inner");

    VeltoStr dump;
    tree.Root().DebugPrint(dump, 0);
    EXPECT_NE(dump.find("\tb Type:bool ByteSize:1 MetaFlag:0 (node index: 1)\n"), VeltoStr::npos);
}

TEST(TypeTree, AttributePathsMatchWholeNames)
{
    TypeTree tree = Generate<WithColor>("WithColor");
    TypeTreeIterator r = FindAttributeInTypeTreeNoArrays(tree.Root(), "m_Color.r");
    ASSERT_FALSE(r.IsNull());
    EXPECT_EQ(r.Name(), "r");
    EXPECT_TRUE(FindAttributeInTypeTreeNoArrays(tree.Root(), "m_Col").IsNull());
    EXPECT_TRUE(FindAttributeInTypeTreeNoArrays(tree.Root(), "m_Color.x").IsNull());
    EXPECT_EQ(FindTypeTreeSeperator("m_Color.r"), 7);
    EXPECT_EQ(GetTypeChildrenCount(tree.Root()), 2);
    EXPECT_EQ(tree.Root().GetNode().m_ByteSize, 20);
}

TEST(TypeTree, BlobFormRoundTripsInBothByteOrders)
{
    TypeTree tree = Generate<Everything>("Everything");
    for (bool swap : { false, true })
    {
        dynamic_array<uint8_t> bytes;
        tree.BlobWrite(bytes, swap);
        EXPECT_EQ(bytes.size(), 8 + tree.Nodes().size() * 24 + tree.StringBuffer().size());
        TypeTree back;
        const uint8_t* cursor = bytes.data();
        ASSERT_TRUE(back.BlobRead(cursor, bytes.data() + bytes.size(), 15, swap));
        EXPECT_EQ(cursor, bytes.data() + bytes.size());
        EXPECT_TRUE(IsStreamedBinaryCompatibleAndIndices(tree.Root(), back.Root()));
        EXPECT_EQ(memcmp(back.Nodes().data(), tree.Nodes().data(), tree.Nodes().size() * 24), 0);
    }
}

TEST(TypeTree, MalformedBlobsAreRefused)
{
    TypeTree tree = Generate<Inner>("Inner"); // "label" and "Inner" live in the tree's own buffer
    dynamic_array<uint8_t> good;
    tree.BlobWrite(good, false);
    ASSERT_GT(tree.StringBuffer().size(), 0u);

    // Each row names what the read must log: the flat form refuses everything without a message.
    struct Case
    {
        const char* what;
        size_t offset; // where a 32-bit word is overwritten
        uint32_t value;
        size_t truncateTo;
        const char* error;
    };
    const size_t firstNode = 8;
    const Case cases[] = {
        { "truncated counts", 0, 0, 6, kNothingLogged },
        { "truncated strings", 0, 0, good.size() - 1, kNothingLogged },
        { "node count overflowing N x 24 + S", 0, 0x0AAAAAABu, good.size(), kNothingLogged },
        { "own-buffer offset past the buffer", firstNode + 4, 0x7FFFu, good.size(), kNothingLogged },
        { "common offset past the table", firstNode + 8, 0x80000000u | 1043u, good.size(), kNothingLogged },
        // The level byte of node 1 becomes 0.
        { "second root", firstNode + 24, 0x00000001u, good.size(), kNothingLogged },
        { "unterminated buffer", good.size() - 4, 0x41414141u, good.size(), kNothingLogged },
    };
    for (const Case& c : cases)
    {
        dynamic_array<uint8_t> bytes = good;
        if (c.value != 0 || c.offset != 0)
            memcpy(&bytes[c.offset], &c.value, 4);
        TypeTree back;
        const uint8_t* cursor = bytes.data();
        ConsoleCapture console;
        EXPECT_FALSE(back.BlobRead(cursor, bytes.data() + c.truncateTo, 15, false)) << c.what;
        EXPECT_TRUE(console.Logged(c.error)) << c.what;
    }

    dynamic_array<uint8_t> empty = BytesOf({ 0, 0, 0, 0, 0, 0, 0, 0 });
    TypeTree none;
    const uint8_t* cursor = empty.data();
    EXPECT_TRUE(none.BlobRead(cursor, empty.data() + empty.size(), 15, false));
    EXPECT_EQ(none.Nodes().size(), 0u);
}

TEST(TypeTree, RecursiveFormLimitsNestingAndChildCounts)
{
    EnsureSerializationStatics();
    struct Case
    {
        int depth;
        int32_t lastChildCount;
        bool accepted;
    };
    const Case cases[] = { { 50, 0, true }, { 51, 0, false }, { 1, 5001, false }, { 1, -1, false } };
    for (const Case& c : cases)
    {
        dynamic_array<uint8_t> bytes;
        for (int level = 0; level < c.depth; ++level)
            AppendRecursiveNode(
                bytes, level == 0 ? "Root" : "SInt32", "field", level + 1 < c.depth ? 1 : c.lastChildCount);
        TypeTree tree;
        const uint8_t* cursor = bytes.data();
        ConsoleCapture console;
        const bool read = ReadTypeTree(tree, cursor, bytes.data() + bytes.size(), 11, false);
        const std::string log = console.Take();
        EXPECT_EQ(read, c.accepted) << c.depth << " " << c.lastChildCount;
        EXPECT_EQ(CountOccurrences(log, "Fatal error while reading file. Header is invalid!"), c.accepted ? 0 : 1);
        if (read)
        {
            EXPECT_EQ(tree.Nodes().size(), static_cast<uint32_t>(c.depth));
            EXPECT_EQ(tree.Root().Children().Type(), "int"); // SInt32 is renamed while reading
        }
    }

    // Truncation fails silently.
    dynamic_array<uint8_t> bytes;
    AppendRecursiveNode(bytes, "Root", "Base", 0);
    TypeTree tree;
    const uint8_t* cursor = bytes.data();
    ConsoleCapture console;
    EXPECT_FALSE(ReadTypeTree(tree, cursor, bytes.data() + bytes.size() - 2, 11, false));
    EXPECT_EQ(console.Take().find("Header is invalid"), std::string::npos);
}

TEST(TypeTree, CompatibilityIgnoresAllMetaFlagsButAlignment)
{
    TypeTree a = Generate<BoolAlignInt>("BoolAlignInt");
    TypeTree b = a;
    b.Nodes()[2].m_MetaFlag |= kHideInEditorMask;
    EXPECT_TRUE(IsStreamedBinaryCompatible(a.Root(), b.Root()));
    b.Nodes()[2].m_Index = 7;
    EXPECT_TRUE(IsStreamedBinaryCompatible(a.Root(), b.Root()));
    EXPECT_FALSE(IsStreamedBinaryCompatibleAndIndices(a.Root(), b.Root()));
    TypeTree c = a;
    c.Nodes()[2].m_MetaFlag |= kAlignBytesFlag;
    EXPECT_FALSE(IsStreamedBinaryCompatible(a.Root(), c.Root()));
    TypeTree d = a;
    d.AssignNameString(TypeTreeIterator(&d, 2), "renamed");
    EXPECT_FALSE(IsStreamedBinaryCompatible(a.Root(), d.Root()));
}

TEST(TypeTree, AppendChildrenRenumbersAndSumsSizes)
{
    TypeTree source = Generate<WithColor>("WithColor");
    TypeTree target;
    target.AppendChildrenRange(source.Root(), 0, 1, true); // only m_Color
    EXPECT_EQ(target.Root().Type(), "WithColor");
    EXPECT_EQ(target.Nodes().size(), 6u);
    EXPECT_EQ(target.Root().GetNode().m_ByteSize, 16);
    for (uint32_t i = 0; i < target.Nodes().size(); ++i)
        EXPECT_EQ(target.Nodes()[i].m_Index, static_cast<int>(i));
}

TEST(TypeTree, PPtrClassNames)
{
    TypeTree tree;
    tree.AssignTypeString(tree.Root(), "PPtr<Material>");
    EXPECT_EQ(ExtractPPtrClassName(tree.Root()), "Material");
    EXPECT_EQ(ExtractMonoPPtrClassName(tree.Root()), "");
    tree.AssignTypeString(tree.Root(), "PPtr<$MyScript>");
    EXPECT_EQ(ExtractPPtrClassName(tree.Root()), "");
    EXPECT_EQ(ExtractMonoPPtrClassName(tree.Root()), "MyScript");
}
