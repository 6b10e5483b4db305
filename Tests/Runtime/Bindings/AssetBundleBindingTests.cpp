// The internal calls of AssetBundle, its requests and Caching, called from C# on bundles the data
// builder writes.
#include "Runtime/AssetBundles/BundleCache.h"
#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Loading/BackgroundJobQueue.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Player/SystemInfo.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Helpers/TemporaryFolderTest.h"
#include "Tests/Runtime/Bindings/RenderingBindingTestSupport.h"
#include "Tests/Runtime/Serialization/SerializationTestSupport.h"
#include "Tools/DataWriter/BundleFixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// A persistent manager over a test folder of bundles, and the background queue the loads use.
class AssetBundleBindingTest : public TemporaryFolderTest
{
protected:
    void SetUp() override
    {
        TemporaryFolderTest::SetUp();
        EnsureSerializationStatics();
        InitPathNamePersistentManager(2);
        GetBackgroundJobQueue().Initialize();
    }
    void TearDown() override
    {
        GetPersistentManager().IntegrateAllThreadedObjects();
        ReleasePreloadManager();
        CleanupCachingManager();
        CleanupPersistentManager();
        EnsureSerializationStatics();
    }
    std::string WriteStandardBundle(const char* name, uint32_t* crc = nullptr)
    {
        const std::string path = Path(name);
        EXPECT_TRUE(BundleFixtures::WriteStandardBundle(path, BundleFixtures::kLz4Blocks, crc));
        return path;
    }
    static MonoObject* Call(const char* method, void* first = nullptr, void* second = nullptr)
    {
        void* arguments[] = { first, second };
        return CallTestScript("AssetBundleBindings", method, arguments);
    }
    static std::string CallForString(const char* method, void* first = nullptr, void* second = nullptr)
    {
        void* arguments[] = { first, second };
        return CallTestScriptForString("AssetBundleBindings", method, arguments);
    }
    static MonoString* ManagedString(const std::string& text) { return MonoStringNewLength(text.c_str(), text.size()); }
};
} // namespace

TEST(AssetBundleBinding, EveryBundleAndCachingCallIsBound)
{
    ASSERT_TRUE(MonoStarted());
    const ClassCallCount classes[]
        = { { "VeltoEngine", "AssetBundle", 16 }, { "VeltoEngine", "AssetBundleCreateRequest", 2 },
              { "VeltoEngine", "AssetBundleRequest", 2 }, { "VeltoEngine", "Caching", 20 } };
    ExpectClassesBound(classes);
}

TEST_F(AssetBundleBindingTest, ABundleFromAFileFindsItsAssetsByPathAndTypeWhateverTheCase)
{
    ASSERT_TRUE(MonoStarted());
    MonoString* path = ManagedString(WriteStandardBundle("hero.bundle"));
    ConsoleCapture console;
    EXPECT_EQ("Texture2D|True,False|assets/meshes/rock.fbx,assets/textures/hero.png|0|Mesh,null,Texture2D|1"
              "|True,True,True",
        CallForString("FromFile", path));
    EXPECT_TRUE(console.Logged(kNothingLogged)) << console.Get();
}

TEST_F(AssetBundleBindingTest, NullBytesLoadNothingAndAWrongCrcIsRefused)
{
    ASSERT_TRUE(MonoStarted());
    uint32_t crc = 0;
    const std::string path = WriteStandardBundle("memory.bundle", &crc);
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    MonoArray* managed = scripting_array_new(mono_get_byte_class(), 1, bytes.size());
    memcpy(scripting_array_element_ptr(managed, 0, 1), bytes.data(), bytes.size());
    ConsoleCapture console;
    EXPECT_EQ(
        "True,True|True|assets/meshes/rock.fbx,assets/textures/hero.png", CallForString("FromMemory", managed, &crc));
    EXPECT_FALSE(console.Get().empty()) << "the CRC mismatch is reported";
}

TEST_F(AssetBundleBindingTest, AsynchronousLoadsHandTheirResultsToTheRequests)
{
    ASSERT_TRUE(MonoStarted());
    MonoString* path = ManagedString(WriteStandardBundle("async.bundle"));
    MonoObject* bundleRequest = Call("StartFromFile", path);
    ASSERT_NE(nullptr, bundleRequest);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    MonoObject* assetRequest = Call("LoadHero", bundleRequest);
    ASSERT_NE(nullptr, assetRequest);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_EQ("True|Texture2D|1|null", CallForString("ReadHero", bundleRequest, assetRequest));
}

TEST_F(AssetBundleBindingTest, TypedAndAllAssetLoadsFindWhatTheirTypeAllows)
{
    ASSERT_TRUE(MonoStarted());
    MonoString* path = ManagedString(WriteStandardBundle("typed.bundle"));
    ConsoleCapture console;
    // The bundle holds the texture "hero" and the mesh "rock"; its entries go by path, the mesh's first.
    EXPECT_EQ("Texture2D[1] Texture2D|Mesh[0]|Object[2] Mesh Texture2D|Mesh[1] Mesh|Object[1] Texture2D"
              "|The input type cannot be null.",
        CallForString("TypedLoads", path));
    EXPECT_TRUE(console.Logged(kNothingLogged)) << console.Get();
}

TEST_F(AssetBundleBindingTest, TypedAndAllAssetRequestsHandOverWhatTheirTypeAllows)
{
    ASSERT_TRUE(MonoStarted());
    MonoObject* bundle = Call("OpenBundle", ManagedString(WriteStandardBundle("typed-async.bundle")));
    ASSERT_NE(nullptr, bundle);
    MonoObject* requests = Call("StartTypedLoads", bundle);
    ASSERT_NE(nullptr, requests);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_EQ("True Texture2D Object[1] Texture2D|True null Object[0]|True Texture2D Object[1] Texture2D"
              "|True Mesh Object[1] Mesh|True Mesh Object[2] Mesh Texture2D|True Mesh Object[1] Mesh"
              "|True Texture2D Object[1] Texture2D",
        CallForString("ReadTypedLoads", bundle, requests));
}

namespace
{
// The bundle cache in the test folder, its index read before the test starts.
class CachingBindingTest : public AssetBundleBindingTest
{
protected:
    void SetUp() override
    {
        AssetBundleBindingTest::SetUp();
        ZRKSystemInfo::SetPersistentDataPath(Folder().c_str());
        CleanupCachingManager();
        GetCachingManager().GetCurrentCache().WaitUntilReady();
    }
    void TearDown() override
    {
        AssetBundleBindingTest::TearDown();
        GetGlobalCachingManager().Dispose();
        ZRKSystemInfo::SetPersistentDataPath("");
        SetPlatformDataFolderProviders(nullptr, nullptr);
    }
};
} // namespace

TEST_F(CachingBindingTest, SpacesAgreeTheExpiryIsCappedAndSingleVersionsAreNotKept)
{
    ASSERT_TRUE(MonoStarted());
    // Another cache folder beside the player's own, expiring in 2033.
    const std::string other = GetCachingManagerPath("Other", true);
    ASSERT_FALSE(other.empty());
    WriteText(other + "/__info", "2000000000\n1\n0\n");
    GetGlobalCachingManager().Dispose();
    ConsoleCapture console;
    EXPECT_EQ("True,True,True|12960000,3600|8589934592|True|False,-1,False,False|1:Other 2000000000|True",
        CallForString("Cache"));
    EXPECT_EQ(1, console.Count("Cache expiration may not be higher then 12960000"));
}
