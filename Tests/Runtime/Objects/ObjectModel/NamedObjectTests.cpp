#include "Runtime/Objects/ObjectModel/NamedObject.h"
#include "Runtime/Serialization/ProxyTransfer.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class TestAsset : public NamedObject
{
public:
    explicit TestAsset(MemLabelIdentifier label)
        : NamedObject(label, kCreateObjectDefault)
    {
    }
};

class NamedObjectTest : public ::testing::Test
{
protected:
    void SetUp() override { PrepareManagerContextForTests(); }
    TestAsset* Make(MemLabelIdentifier label)
    {
        TestAsset* asset = VELTO_NEW(TestAsset, label)(label);
        m_Assets.push_back(asset);
        return asset;
    }
    void TearDown() override
    {
        for (TestAsset* asset : m_Assets)
            VELTO_DELETE(asset, asset->GetMemoryLabel());
    }
    std::vector<TestAsset*> m_Assets;
};

TEST_F(NamedObjectTest, SetNameCopiesUnderTheObjectsLabelOnlyWhenTheTextChanges)
{
    TestAsset* asset = Make(kMemTexture);
    EXPECT_EQ(std::string(""), asset->GetName());

    asset->SetName("Rock");
    const char* stored = asset->GetName();
    EXPECT_EQ(std::string("Rock"), stored);
    asset->SetName(std::string("Rock").c_str());
    EXPECT_EQ(stored, asset->GetName());

    asset->SetName("Stone");
    EXPECT_EQ(std::string("Stone"), asset->GetName());
    asset->SetName(nullptr);
    EXPECT_EQ(std::string(""), asset->GetName());
}

TEST_F(NamedObjectTest, TheNameIsStoredAsAPaddedString)
{
    TestAsset* asset = Make(kMemTexture);
    asset->SetName("Orc");
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteValueToVector(*asset, &bytes, 0));
    const std::vector<uint8_t> expected = { 3, 0, 0, 0, 'O', 'r', 'c', 0 };
    EXPECT_EQ(expected, std::vector<uint8_t>(bytes.begin(), bytes.end()));

    TestAsset* copy = Make(kMemTexture);
    ASSERT_TRUE(ReadValueFromVector(*copy, bytes, 0));
    EXPECT_EQ(std::string("Orc"), copy->GetName());
}
} // namespace

namespace
{
TEST_F(NamedObjectTest, TheTypeTreeDescribesTheNameAsAString)
{
    TestAsset* asset = Make(kMemTexture);
    TypeTree tree;
    GenerateTypeTreeForValue(*asset, "Mesh", &tree, 0);
    TypeTreeIterator root = tree.Root();
    EXPECT_STREQ("Base", root.Name().c_str());
    EXPECT_STREQ("Mesh", root.Type().c_str());
    TypeTreeIterator name = root.Children();
    ASSERT_FALSE(name.IsNull());
    EXPECT_STREQ("m_Name", name.Name().c_str());
    EXPECT_STREQ("string", name.Type().c_str());
    EXPECT_TRUE(name.Next().IsNull());
    TypeTreeIterator array = name.Children();
    ASSERT_FALSE(array.IsNull());
    EXPECT_STREQ("Array", array.Name().c_str());
    EXPECT_EQ(1, array.GetNode().m_IsArray);
    TypeTreeIterator data = array.Children().Next();
    ASSERT_FALSE(data.IsNull());
    EXPECT_STREQ("data", data.Name().c_str());
    EXPECT_STREQ("char", data.Type().c_str());
    EXPECT_EQ(1, data.GetNode().m_ByteSize);
}
} // namespace
