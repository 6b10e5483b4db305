#include "Runtime/Objects/SceneGraph/SceneBuildInfo.h"

#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Objects/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class SceneBuildInfoTest : public ::testing::Test
{
protected:
    FakeSceneLoadingServices m_Loader;
    FakeBuildSettings m_Build { { "Assets/Intro.velto", "Assets/Levels/Forest.velto", "Assets/Levels/Cave.velto" } };
};
} // namespace

TEST_F(SceneBuildInfoTest, ByBuildIndexOrName)
{
    struct Case
    {
        const char* name;
        int buildIndex;
        const char* scenePath;
        const char* dataFile;
        const char* sharedAssets;
        int resultIndex;
    };
    const Case cases[] = {
        { "", 1, "Assets/Levels/Forest.velto", "level1", "sharedassets1.assets", 1 },
        { "cave", -1, "Assets/Levels/Cave.velto", "level2", "sharedassets2.assets", 2 },
        { "Levels/Cave", -1, "Assets/Levels/Cave.velto", "level2", "sharedassets2.assets", 2 },
        { "Intro", -1, "Assets/Intro.velto", "level0", "sharedassets0.assets", 0 },
    };
    for (const Case& c : cases)
    {
        SceneBuildInfo info;
        ASSERT_TRUE(GetSceneBuildInfo(c.name, c.buildIndex, info)) << c.name;
        EXPECT_STREQ(c.scenePath, info.scenePath.c_str());
        EXPECT_STREQ(c.dataFile, info.dataFileToLoad.c_str());
        EXPECT_STREQ(c.sharedAssets, info.sharedAssetsFile.c_str());
        EXPECT_EQ(c.resultIndex, info.buildIndex);
    }
}

TEST_F(SceneBuildInfoTest, AssetBundleScenesComeBeforeTheBuildList)
{
    m_Loader.m_BundleScenes["Forest"] = "Assets/Bundle/Forest.velto";
    SceneBuildInfo info;
    ASSERT_TRUE(GetSceneBuildInfo("Forest", -1, info));
    EXPECT_STREQ("Assets/Bundle/Forest.velto", info.scenePath.c_str());
    EXPECT_STREQ("Assets/Bundle/Forest.velto", info.dataFileToLoad.c_str());
    EXPECT_STREQ("Assets/Bundle/Forest.velto.sharedAssets", info.sharedAssetsFile.c_str());
    EXPECT_EQ(-1, info.buildIndex);
}

TEST_F(SceneBuildInfoTest, UnknownScenes)
{
    ConsoleCapture console;
    SceneBuildInfo info;
    info.scenePath = "stale";
    EXPECT_FALSE(GetSceneBuildInfo("", 3, info));
    EXPECT_TRUE(info.scenePath.empty());
    EXPECT_EQ(-1, info.buildIndex);
    EXPECT_EQ("", console.Get());

    EXPECT_FALSE(GetSceneBuildInfo("Desert", -1, info));
    EXPECT_NE(std::string::npos,
        console.Get().find("Scene 'Desert' (-1) couldn't be loaded because it has not been added to the build settings "
                           "or the AssetBundle has not been loaded.\nTo add a scene to the build settings use the menu "
                           "File->Build Settings..."));
}
