#include "Runtime/Serialization/CommonString.h"

#include "Tests/Runtime/Serialization/SerializationTestSupport.h"

#include <cstring>

TEST(CommonString, BufferHoldsHundredTextsAtTheirFileFormatOffsets)
{
    EXPECT_EQ(CommonString::BufferEnd - CommonString::BufferBegin, 1043);
    int texts = 0;
    for (const char* text = CommonString::BufferBegin; text < CommonString::BufferEnd; text += strlen(text) + 1)
        ++texts;
    EXPECT_EQ(texts, 100);

    struct Case
    {
        const char* pointer;
        int offset;
        const char* text;
    };
    const Case cases[] = {
        { CommonString::gLiteral_AABB, 0, "AABB" },
        { CommonString::gLiteral_int, 222, "int" },
        { CommonString::gLiteral_m_Name, 427, "m_Name" },
        { CommonString::gLiteral_PPtr_GameObject, 564, "PPtr<GameObject>" },
        { CommonString::gLiteral_PPtr_Texture2D, 702, "PPtr<Texture2D>" },
        { CommonString::gLiteral_m_ScriptingClassIdentifier, 1015, "m_ScriptingClassIdentifier" },
        { CommonString::gLiteralEmpty, 1042, "" },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.pointer - CommonString::BufferBegin, c.offset) << c.text;
        EXPECT_STREQ(c.pointer, c.text);
    }
}

TEST(CommonString, HashIsThePjwHash)
{
    hash_cstring hash;
    EXPECT_EQ(hash(""), 0u);
    EXPECT_EQ(hash("a"), 0x61u);
    // From the eighth byte on the top nibble is folded into bits 4-7 and cleared.
    uint32_t expected = 0;
    for (const char* c = "abcdefghij"; *c; ++c)
    {
        expected = (expected << 4) + static_cast<unsigned char>(*c);
        const uint32_t g = expected & 0xF0000000u;
        expected ^= g ^ (g >> 24);
        EXPECT_EQ(expected & 0xF0000000u, 0u);
    }
    EXPECT_EQ(hash("abcdefghij"), expected);
}

TEST(CommonStringTable, FindsEveryTextByContentAndNothingElse)
{
    EnsureSerializationStatics();
    const CommonStringTable& table = *GetCommonStringTable();
    for (const char* text = CommonString::BufferBegin; text < CommonString::BufferEnd; text += strlen(text) + 1)
    {
        const std::string copy = text;
        EXPECT_EQ(table.FindCommonString(copy.c_str()), text) << copy;
    }
    const std::string textureName = "PPtr<Texture2D>";
    EXPECT_EQ(table.FindCommonString(textureName.c_str()) - CommonString::BufferBegin, 702);
    EXPECT_EQ(table.FindCommonString("m_name"), nullptr);
    EXPECT_EQ(table.FindCommonString("m_Nam"), nullptr);
    EXPECT_EQ(table.FindCommonString(nullptr), nullptr);
    // A pointer into the buffer, even into the middle of a text, comes back unchanged.
    EXPECT_EQ(table.FindCommonString(CommonString::gLiteral_m_Name + 2), CommonString::gLiteral_m_Name + 2);

    size_t entries = 0;
    for (int i = 0; i < CommonStringTable::kBucketCount; ++i)
    {
        const dynamic_array<CommonStringTable::Entry>& bucket = table.GetBucket(i);
        EXPECT_EQ(bucket.capacity(), bucket.size());
        for (size_t e = 1; e < bucket.size(); ++e)
            EXPECT_LT(bucket[e - 1].text, bucket[e].text); // buffer order within a bucket
        entries += bucket.size();
    }
    EXPECT_EQ(entries, 100u);
}

TEST(CommonStringTable, ASecondInitializationKeepsTheTableInPlace)
{
    // Reached when the start-up registry runs after the table was made (the modules' loading runs
    // it): a second table would leak the first.
    EnsureSerializationStatics();
    const CommonStringTable* table = GetCommonStringTable();
    CommonStringTable::StaticInitialize(nullptr);
    EXPECT_EQ(GetCommonStringTable(), table);
}

TEST(CommonString, IsCommonStringIsAnAddressTest)
{
    const std::string copy = "int";
    EXPECT_TRUE(IsCommonString(nullptr));
    EXPECT_TRUE(IsCommonString(CommonString::BufferBegin));
    EXPECT_TRUE(IsCommonString(CommonString::gLiteralEmpty));
    EXPECT_FALSE(IsCommonString(CommonString::BufferEnd));
    EXPECT_FALSE(IsCommonString(copy.c_str()));
}
