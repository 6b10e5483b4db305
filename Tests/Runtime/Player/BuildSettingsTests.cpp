#include "Runtime/Core/Strings/NumberConversion.h"
#include "Runtime/Objects/Managers/BuildSettingsQuery.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/ObjectModel/ObjectTransferUtility.h"
#include "Runtime/Player/BuildSettings.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"
#include "Tests/Runtime/Serialization/SerializationTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
Hash128 HashOf(uint8_t first)
{
    Hash128 hash;
    hash.hashData.bytes[0] = first;
    hash.hashData.bytes[15] = static_cast<uint8_t>(first + 1);
    return hash;
}

class BuildSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareManagerContextForTests();
        m_Settings = Produce();
        ASSERT_NE(nullptr, m_Settings);
    }
    void TearDown() override { DestroySingleObject(m_Settings); }

    static BuildSettings* Produce()
    {
        return static_cast<BuildSettings*>(
            Object::Produce(kClassIDBuildSettings, 0, kMemBaseObject, kCreateObjectDefault));
    }

    // Writes the settings and reads them into a fresh manager, as a load from disk does.
    BuildSettings* RoundTrip()
    {
        dynamic_array<uint8_t> bytes;
        EXPECT_TRUE(WriteObjectToVector(*m_Settings, &bytes));
        BuildSettings* loaded = Produce();
        EXPECT_TRUE(ReadObjectFromVector(loaded, bytes));
        loaded->AwakeFromLoad(kDidLoadFromDisk);
        return loaded;
    }

    BuildSettings* m_Settings = nullptr;
};

TEST_F(BuildSettingsTest, ScenesAreFoundByShortNameOrByPathWithoutTheFirstComponent)
{
    m_Settings->scenes = { "Assets/Scenes/Menu.velto", "Assets/Levels/Menu.velto" };
    m_Settings->AwakeFromLoad(kDidLoadFromDisk);
    struct Case
    {
        const char* name;
        int index;
    };
    const Case cases[] = {
        { "menu", 0 },
        { "Levels/Menu", 1 },
        { "levels/menu", 1 },
        { "Scenes/Menu", 0 },
        { "Assets/Levels/Menu", -1 },
        { "Menu.velto", -1 },
        { "", -1 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.index, m_Settings->GetSceneIndex(c.name));
    }
    EXPECT_EQ("level0", m_Settings->GetScenePathName(0));
    EXPECT_EQ("level1", m_Settings->GetScenePathName(1));
    EXPECT_EQ("", m_Settings->GetScenePathName(2));
    EXPECT_EQ("", m_Settings->GetScenePathName(-1));
    EXPECT_EQ("level1", m_Settings->GetScenePathName(std::string("Levels/Menu")));
    EXPECT_EQ("Menu", m_Settings->GetSceneName(1));
    EXPECT_EQ("", m_Settings->GetSceneName(-1));
    EXPECT_EQ("", m_Settings->GetSceneName(2));

    // The scene code reads the same list through its query.
    const BuildSettingsQuery* query = GetBuildSettingsQuery();
    ASSERT_NE(nullptr, query);
    EXPECT_EQ(2, query->GetSceneCount());
    EXPECT_STREQ("level1", query->GetLevelName(1).c_str());
    EXPECT_EQ(0, query->GetSceneIndex("MENU"));
}

TEST_F(BuildSettingsTest, AMissingSceneIsLoggedByTheCheckedLookup)
{
    ConsoleCapture console;
    EXPECT_EQ(-1, m_Settings->GetSceneIndexChecked("Intro"));
    EXPECT_EQ(1,
        CountOccurrences(console.Get(),
            "Level Intro couldn't be found because it has not been added to the build settings.\nTo add a "
            "level to the build settings use the menu File->Build Settings..."));
}

TEST_F(BuildSettingsTest, DefaultsAndHashLookups)
{
    EXPECT_EQ(0, m_Settings->GetSceneCount());
    EXPECT_TRUE(m_Settings->hasShadows);
    EXPECT_TRUE(m_Settings->isDebugBuild);
    EXPECT_FALSE(m_Settings->hasClusterRendering);
    EXPECT_STREQ("1.6.0", m_Settings->m_Version.c_str());
    EXPECT_EQ(GetNumericVersion("1.6.0"), m_Settings->GetNumericVersion());
    EXPECT_FALSE(m_Settings->GetHashOfClass(1).IsValid());

    m_Settings->runtimeClassHashes[114] = HashOf(7);
    m_Settings->runtimeClassHashes[1] = HashOf(3);
    m_Settings->scriptHashes[HashOf(20)] = HashOf(40);
    EXPECT_TRUE(m_Settings->GetHashOfClass(114) == HashOf(7));
    EXPECT_FALSE(m_Settings->GetHashOfClass(2).IsValid());
    EXPECT_TRUE(m_Settings->GetHashOfScript(HashOf(20)) == HashOf(40));
    EXPECT_FALSE(m_Settings->GetHashOfScript(HashOf(40)).IsValid());
}

TEST_F(BuildSettingsTest, WriteAndReadKeepsEveryFieldAndRebuildsTheRuntimeOnes)
{
    m_Settings->scenes = { "Assets/A.velto", "Assets/B.velto", "Assets/C.velto" };
    m_Settings->preloadedPlugins = { "libfirst.so" };
    m_Settings->hasSoftShadows = false;
    m_Settings->usesOnMouseEvents = false;
    m_Settings->hasClusterRendering = true;
    m_Settings->m_Version = "5.3.4f1";
    m_Settings->runtimeClassHashes[1] = HashOf(3);
    m_Settings->scriptHashes[HashOf(20)] = HashOf(40);
    m_Settings->m_GraphicsAPIs = { 8, 11 };

    BuildSettings* loaded = RoundTrip();
    EXPECT_EQ(3, loaded->GetSceneCount());
    EXPECT_EQ("level2", loaded->GetScenePathName(2));
    ASSERT_EQ(1u, loaded->preloadedPlugins.size());
    EXPECT_FALSE(loaded->hasSoftShadows);
    EXPECT_FALSE(loaded->usesOnMouseEvents);
    EXPECT_TRUE(loaded->hasClusterRendering);
    EXPECT_EQ(GetNumericVersion("5.3.4f1"), loaded->GetNumericVersion());
    EXPECT_TRUE(loaded->GetHashOfClass(1) == HashOf(3));
    EXPECT_TRUE(loaded->GetHashOfScript(HashOf(20)) == HashOf(40));
    EXPECT_EQ((std::vector<int> { 8, 11 }), loaded->m_GraphicsAPIs);
    DestroySingleObject(loaded);
    // Destroying the manager the scene code reads withdraws its query.
    EXPECT_EQ(nullptr, GetBuildSettingsQuery());
}
} // namespace
