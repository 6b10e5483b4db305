#include "Runtime/Files/StreamedResource.h"
#include "Runtime/Serialization/ProxyTransfer.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"

#include "Tests/Runtime/Serialization/SerializationTestSupport.h"

#include <cstring>

TEST(StreamedResource, BinaryLayoutIsPaddedSourceThenOffsetAndSize)
{
    StreamedResource resource;
    resource.m_Source = "level0.resS";
    resource.m_Offset = 0x100000000ull + 16;
    resource.m_Size = 4096;

    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteValueToVector(resource, &bytes, 0));
    // 4-byte length, 11 characters padded to 12, then two 8-byte fields.
    ASSERT_EQ(4u + 12u + 8u + 8u, bytes.size());
    int32_t length = 0;
    memcpy(&length, bytes.data(), 4);
    EXPECT_EQ(11, length);
    EXPECT_EQ(0, bytes[4 + 11]);
    uint64_t offset = 0;
    memcpy(&offset, bytes.data() + 16, 8);
    EXPECT_EQ(resource.m_Offset, offset);

    StreamedResource readBack;
    ASSERT_TRUE(ReadValueFromVector(readBack, bytes, 0));
    EXPECT_EQ(resource, readBack);
    readBack.m_Size = 1;
    EXPECT_NE(resource, readBack);
}

TEST(StreamedResource, TypeTreeNamesItsThreeFields)
{
    EnsureSerializationStatics();
    StreamedResource resource;
    TypeTree tree;
    GenerateTypeTreeForValue(resource, "StreamedResource", &tree, 0);
    const struct
    {
        const char* name;
        const char* type;
    } fields[] = { { "m_Source", "string" }, { "m_Offset", "UInt64" }, { "m_Size", "UInt64" } };
    TypeTreeIterator child = tree.Root().Children();
    for (const auto& field : fields)
    {
        ASSERT_FALSE(child.IsNull());
        EXPECT_EQ(child.Name(), field.name);
        EXPECT_EQ(child.Type(), field.type);
        child = child.Next();
    }
    EXPECT_TRUE(child.IsNull());
}
