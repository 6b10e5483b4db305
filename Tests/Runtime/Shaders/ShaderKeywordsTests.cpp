#include "Runtime/Core/Logging/LogRepeating.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Shaders/ShaderRegistryFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

typedef FreshShaderRegistriesTest ShaderKeywordsTest;

TEST_F(ShaderKeywordsTest, BuiltinKeywordsComeFirstAndNewOnesFollow)
{
    EXPECT_EQ(20, keywords::Create("FOG_LINEAR"));
    EXPECT_EQ(0, keywords::Create("SPOT"));
    EXPECT_EQ(31, keywords::Create("ETC1_EXTERNAL_ALPHA"));
    EXPECT_EQ(32, keywords::Create("MY_FIRST_KEYWORD"));
    EXPECT_EQ(32, keywords::Create("MY_FIRST_KEYWORD"));
    EXPECT_STREQ("MY_FIRST_KEYWORD", keywords::GetKeywordName(32));
    EXPECT_STREQ("", keywords::GetKeywordName(100));
}

TEST_F(ShaderKeywordsTest, ACachedKeywordIsFoundAgainWhenTheRegistryStartsOver)
{
    static const keywords::CachedKeyword s_Cached("MY_CACHED_KEYWORD");
    keywords::Create("MY_FIRST_KEYWORD");
    EXPECT_EQ(33, s_Cached.Get());
    EXPECT_EQ(33, s_Cached.Get());

    // A fresh registry meets the names in another order: the old index now names another keyword.
    keywords::Cleanup();
    keywords::Initialize();
    EXPECT_EQ(32, s_Cached.Get());
    EXPECT_STREQ("MY_CACHED_KEYWORD", keywords::GetKeywordName(s_Cached.Get()));
    EXPECT_EQ(33, keywords::Create("MY_FIRST_KEYWORD"));
    EXPECT_EQ(32, s_Cached.Get());
}

TEST_F(ShaderKeywordsTest, StringsSplitAtSpacesAndJoinSorted)
{
    ShaderKeywordSet set;
    set.Enable(5);
    keywords::StringToKeywordSet(VeltoStr("  FOG_EXP  SPOT  "), set);
    ShaderKeywordSet expected;
    expected.Enable(21);
    expected.Enable(0);
    EXPECT_EQ(expected, set);
    EXPECT_EQ(2, set.CountEnabled());

    VeltoStr text("left over");
    keywords::KeywordSetToString(set, text);
    EXPECT_EQ(VeltoStr("FOG_EXP SPOT"), text);

    keywords::KeywordNamesToString(std::vector<std::string> { "b", "A", "a" }, text);
    EXPECT_EQ(VeltoStr("A a b"), text);
    keywords::KeywordNamesToString(std::vector<VeltoStr> { VeltoStr(""), VeltoStr("b"), VeltoStr("A") }, text);
    EXPECT_EQ(VeltoStr("A b"), text);

    // Only spaces separate: a tab belongs to the name.
    keywords::StringToKeywordSet(VeltoStr("A\tB"), set);
    EXPECT_TRUE(set.IsEnabled(32));
    EXPECT_STREQ("A\tB", keywords::GetKeywordName(32));
    keywords::StringToKeywordSet(VeltoStr(""), set);
    EXPECT_EQ(0, set.CountEnabled());
    EXPECT_STREQ("", keywords::GetKeywordName(33));
}

TEST_F(ShaderKeywordsTest, LongStringsSplitOnTheHeap)
{
    const std::string longName(2500, 'K');
    ShaderKeywordSet set;
    keywords::StringToKeywordSet(VeltoStr(("SPOT " + longName).c_str()), set);
    EXPECT_TRUE(set.IsEnabled(0));
    EXPECT_TRUE(set.IsEnabled(32));
    EXPECT_EQ(longName, keywords::GetKeywordName(32));
}

TEST_F(ShaderKeywordsTest, TheHundredTwentyNinthKeywordIsRefusedOnce)
{
    for (int i = 32; i < 128; ++i)
        ASSERT_EQ(i, keywords::Create(("KW_" + std::to_string(i)).c_str()));
    // The message is logged through the once-only log, which the start-up registry normally builds.
    InitializeRepeatingLogMessages();
    ConsoleCapture console;
    EXPECT_EQ(127, keywords::Create("ONE_TOO_MANY"));
    EXPECT_EQ(127, keywords::Create("ONE_TOO_MANY"));
    EXPECT_EQ(
        1, console.Count("Maximum number (128) of shader keywords exceeded, keyword ONE_TOO_MANY will be ignored."));
    EXPECT_TRUE(console.Contains("Keywords used in project now: DIRECTIONAL"));
    EXPECT_STREQ("KW_127", keywords::GetKeywordName(127));
    CleanupRepeatingLogMessages();
}

// The loading thread registers variant keywords while the main thread converts material keyword
// strings; without the registry's lock the map is changed under the readers.
TEST_F(ShaderKeywordsTest, LoadingThreadInterningRacesMainThreadConversions)
{
    const int loaded = 90;
    std::atomic<bool> done { false };
    std::vector<int> indices(loaded);
    std::thread loader(
        [&]
        {
            for (int round = 0; round < 20; ++round)
            {
                for (int i = 0; i < loaded; ++i)
                    indices[i] = keywords::Create(("LOADED_" + std::to_string(i)).c_str());
            }
            done = true;
        });
    int conversions = 0;
    while (!done || conversions < 100)
    {
        ShaderKeywordSet set;
        keywords::StringToKeywordSet(VeltoStr("FOG_EXP MATERIAL_ONLY SPOT"), set);
        VeltoStr text;
        keywords::KeywordSetToString(set, text);
        ASSERT_EQ(VeltoStr("FOG_EXP MATERIAL_ONLY SPOT"), text);
        ++conversions;
    }
    loader.join();
    for (int i = 0; i < loaded; ++i)
        EXPECT_EQ(("LOADED_" + std::to_string(i)), keywords::GetKeywordName(indices[i]));
}
