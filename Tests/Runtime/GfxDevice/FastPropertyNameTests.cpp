#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/FastPropertyNameTestApi.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

using RavidoDev::FastPropertyName;

TEST(FastPropertyName, BuiltinNamesCarryTheirSlotAndTakeNoListEntry)
{
    InitializeBuiltinShaderParamNames();
    int slot = -1;
    ASSERT_TRUE(IsVectorBuiltinParam("velto_LightColor0", &slot));
    const FastPropertyName before("_NameBeforeBuiltinProbe");
    const FastPropertyName builtin("velto_LightColor0");
    const FastPropertyName after("_NameAfterBuiltinProbe");
    EXPECT_EQ(static_cast<int32_t>(0x40000000 | slot), builtin.index);
    EXPECT_TRUE(builtin.IsBuiltin());
    EXPECT_STREQ("velto_LightColor0", builtin.GetName());
    // The list did not grow for the built-in name: the next ordinary name follows directly.
    EXPECT_EQ(before.index + 1, after.index);
}

TEST(FastPropertyName, NamesAreCaseSensitiveAndStable)
{
    const FastPropertyName first("_MainTex");
    const FastPropertyName again("_MainTex");
    const FastPropertyName lower("_maintex");
    EXPECT_EQ(first, again);
    EXPECT_NE(first, lower);
    EXPECT_STREQ("_MainTex", first.GetName());
    EXPECT_STREQ("_maintex", lower.GetName());
}

TEST(FastPropertyName, UnsetAndUnknownIndicesReadNoninit)
{
    FastPropertyName unset;
    EXPECT_EQ(-1, unset.index);
    EXPECT_FALSE(unset.IsBuiltin());
    EXPECT_STREQ("<noninit>", unset.GetName());
    FastPropertyName beyond;
    beyond.index = 0x3FFFFFF0;
    EXPECT_STREQ("<noninit>", beyond.GetName());
}

TEST(FastPropertyName, IndexByNameRegistersOnceAndHashFindsTheName)
{
    const int index = RavidoDev::GetFastPropertyIndexByName("_IndexByNameProbe");
    EXPECT_NE(-1, index);
    EXPECT_EQ(index, RavidoDev::GetFastPropertyIndexByName("_IndexByNameProbe"));

    EXPECT_EQ(0x052441C2u, RavidoDev::GenerateFastPropertyName28BitHash("abc"));
    FastPropertyName byHash;
    byHash.InitBy28BitHash(RavidoDev::GenerateFastPropertyName28BitHash("_IndexByNameProbe"));
    EXPECT_EQ(index, byHash.index);
    byHash.InitBy28BitHash(RavidoDev::GenerateFastPropertyName28BitHash("_NeverRegisteredHashProbe"));
    EXPECT_EQ(-1, byHash.index);
}

// Names built before start-up wait, then receive their indices in the order they were built.
class FastPropertyNameStartupTest : public testing::Test
{
protected:
    void SetUp() override { RavidoDev::BeginPropertyNameStartupForTests(); }
    void TearDown() override { RavidoDev::EndPropertyNameStartupForTests(); }
};

TEST_F(FastPropertyNameStartupTest, PendingNamesGetIndicesInConstructionOrder)
{
    const FastPropertyName second("_BuiltFirst");
    const FastPropertyName builtin("velto_LightColor0");
    const FastPropertyName first("_BuiltSecond");
    EXPECT_EQ(-1, second.index);
    EXPECT_EQ(-1, builtin.index);
    EXPECT_EQ(-1, first.index);

    RavidoDev::CommonPropertyNames::StaticInitialize(nullptr);
    EXPECT_EQ(0, second.index);
    EXPECT_TRUE(builtin.IsBuiltinVector());
    EXPECT_EQ(1, first.index);
    EXPECT_STREQ("_BuiltSecond", first.GetName());
}

TEST_F(FastPropertyNameStartupTest, NamesBeyondThePendingListStayUnsetAndAreReported)
{
    const int count = 501;
    std::unique_ptr<FastPropertyName[]> names(new FastPropertyName[count]);
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i)
        texts.push_back("_Pending" + std::to_string(i));
    for (int i = 0; i < count; ++i)
        names[i].Init(texts[i].c_str());
    EXPECT_EQ(1, RavidoDev::GetPendingPropertyNameOverflowForTests());

    ConsoleCapture console;
    RavidoDev::CommonPropertyNames::StaticInitialize(nullptr);
    EXPECT_TRUE(console.Contains("1 shader property names were built before start-up"));
    EXPECT_EQ(499, names[499].index);
    EXPECT_EQ(-1, names[500].index);
}

TEST(FastPropertyName, ConcurrentInterningAgreesOnEveryIndex)
{
    const int count = 2000;
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i)
        texts.push_back("_Concurrent" + std::to_string(i));
    std::vector<int> forward(count), backward(count);
    std::thread loader(
        [&]
        {
            for (int i = 0; i < count; ++i)
                forward[i] = RavidoDev::GetFastPropertyIndexByName(texts[i].c_str());
        });
    for (int i = count - 1; i >= 0; --i)
    {
        backward[i] = RavidoDev::GetFastPropertyIndexByName(texts[i].c_str());
        // Reading any name meanwhile needs no lock and never sees a torn entry.
        FastPropertyName probe;
        probe.index = backward[i];
        EXPECT_EQ(texts[i], probe.GetName());
    }
    loader.join();
    EXPECT_EQ(forward, backward);
}
