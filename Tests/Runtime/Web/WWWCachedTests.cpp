// Cached bundle downloads: served from the bundle cache when the entry is there, otherwise
// downloaded into the cache and loaded from it.
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleUnload.h"
#include "Runtime/AssetBundles/BundleCache.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Web/WWWCached.h"

#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/AssetBundles/AssetBundleTestSupport.h"
#include "Tests/Runtime/Files/Archive/ArchiveTestSupport.h"
#include "Tests/Runtime/Web/TestTransfer.h"

#include <gtest/gtest.h>

namespace
{
const char* const kURL = "http://h/x/game.bundle?v=1";

class WWWCachedTest : public CachedBundleTest
{
protected:
    void SetUp() override
    {
        CachedBundleTest::SetUp();
        GetCachingManager().SetEnabled(true);
        TestTransfer::Install();
        TestTransfer::Serve(
            kURL, ArchiveTest::ReadWholeFile(WriteStandard("served", BundleFixtures::kStreamCompressed)));
    }
    void TearDown() override
    {
        TestTransfer::Uninstall();
        ReleasePreloadManager();
        CachedBundleTest::TearDown();
    }
    static WWWCached* Request() { return new WWWCached(kURL, Hash128(), 0); }
    // A first request puts the bundle into the cache; its bundle is unloaded again.
    void FillCache()
    {
        WWWCached* request = Request();
        AssetBundle* bundle = request->GetAssetBundle();
        ASSERT_NE(bundle, nullptr);
        UnloadAssetBundle(*bundle, true);
        request->Release();
        ASSERT_TRUE(GetCachingManager().IsCached(kURL, Hash128()));
    }
};
} // namespace

TEST_F(WWWCachedTest, AMissIsDownloadedIntoTheCacheAndLoadedFromThere)
{
    ConsoleCapture console;
    WWWCached* request = Request();
    AssetBundle* bundle = request->GetAssetBundle();
    ASSERT_NE(bundle, nullptr) << console.Get();
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->GetError(), nullptr);
    EXPECT_FLOAT_EQ(request->GetProgress(), 1.0f);
    EXPECT_EQ(TestTransfer::GetStartedCount(), 1);
    EXPECT_TRUE(TestTransfer::GetLastCached()) << "a ready cache is written by the download";
    const std::string text = console.Get();
    const size_t started = text.find(std::string("starting www download: ") + kURL + "\n");
    const size_t loading = text.find(std::string("loading from cache: ") + kURL + "\n");
    ASSERT_NE(started, std::string::npos) << text;
    ASSERT_NE(loading, std::string::npos) << text;
    EXPECT_LT(started, loading);
    EXPECT_TRUE(bundle->m_CachePathIsFromCache);
    EXPECT_NE(LoadNamedObjectFromAssetBundle(*bundle, "hero", nullptr), nullptr);
    UnloadAssetBundle(*bundle, true);
    request->Release();
    EXPECT_TRUE(GetCachingManager().IsCached(kURL, Hash128()));
}

TEST_F(WWWCachedTest, ACachedURLLoadsWithoutAnyTrafficAndReportsFullProgress)
{
    FillCache();
    const int transfers = TestTransfer::GetStartedCount();
    ConsoleCapture console;
    WWWCached* request = Request();
    AssetBundle* bundle = request->GetAssetBundle();
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(TestTransfer::GetStartedCount(), transfers);
    EXPECT_EQ(console.Get().find("starting www download"), std::string::npos) << console.Get();
    EXPECT_FLOAT_EQ(request->GetProgress(), 1.0f);
    EXPECT_EQ(request->GetETA(), 0.0);
    UnloadAssetBundle(*bundle, true);
    request->Release();
}

TEST_F(WWWCachedTest, WithCachingOffTheRequestIsAPlainDownloadOfTheBundle)
{
    GetCachingManager().SetEnabled(false);
    WWWCached* request = Request();
    EXPECT_EQ(request->GetType(), kWWWTypeCached);
    AssetBundle* bundle = request->GetAssetBundle();
    ASSERT_NE(bundle, nullptr);
    EXPECT_FALSE(TestTransfer::GetLastCached());
    EXPECT_FALSE(bundle->m_CachePathIsFromCache);
    EXPECT_FALSE(GetCachingManager().IsCached(kURL, Hash128()));
    UnloadAssetBundle(*bundle, true);
    request->Release();
}

TEST_F(WWWCachedTest, TheBytesAreRefusedWithAnError)
{
    WWWCached* request = Request();
    ConsoleCapture console;
    EXPECT_EQ(request->GetData(), nullptr);
    EXPECT_EQ(request->GetSize(), 0u);
    EXPECT_EQ(request->GetPartialData(), nullptr);
    EXPECT_EQ(request->GetPartialSize(), 0u);
    const std::string text = console.Get();
    size_t count = 0;
    for (size_t at = text.find("WWWCached data can only be accessed using the assetBundle property!");
         at != std::string::npos;
         at = text.find("WWWCached data can only be accessed using the assetBundle property!", at + 1))
        ++count;
    EXPECT_EQ(count, 4u) << text;
    request->Cancel();
    request->Release();
}

TEST_F(WWWCachedTest, AFailedDownloadEndsTheRequestWithItsError)
{
    WWWCached* request = new WWWCached("http://h/x/missing.bundle", Hash128(), 0);
    ConsoleCapture console;
    EXPECT_EQ(request->GetAssetBundle(), nullptr);
    EXPECT_TRUE(request->IsDone());
    ASSERT_NE(request->GetError(), nullptr);
    EXPECT_STREQ(request->GetError(), "404 Not Found\r");
    EXPECT_FALSE(request->HasDownloadedOrMayBlock());
    EXPECT_NE(console.Get().find("You are trying to load data from a www stream which had the following error when "
                                 "downloading.\n404 Not Found"),
        std::string::npos)
        << console.Get();
    request->Release();
}

TEST_F(WWWCachedTest, ABundleAlreadyLoadedEndsTheCachedRequestWithTheLoadsMessage)
{
    FillCache();
    WWWCached* first = Request();
    AssetBundle* bundle = first->GetAssetBundle();
    ASSERT_NE(bundle, nullptr);
    ConsoleCapture console;
    WWWCached* second = Request();
    EXPECT_EQ(second->GetAssetBundle(), nullptr);
    ASSERT_NE(second->GetError(), nullptr);
    EXPECT_NE(std::string(second->GetError()).find("another AssetBundle with the same files is already loaded"),
        std::string::npos)
        << second->GetError();
    EXPECT_EQ(TestTransfer::GetStartedCount(), 1) << "an already-loaded bundle is not a miss";
    second->Release();
    UnloadAssetBundle(*bundle, true);
    first->Release();
}

TEST_F(WWWCachedTest, CancellingARequestWhoseBundleWasNeverTakenUnloadsIt)
{
    FillCache();
    WWWCached* request = Request();
    // Let the cache load finish without taking its bundle.
    while (LoadedBundles().empty())
        GetPreloadManager().UpdatePreloading();
    request->Cancel();
    EXPECT_TRUE(request->IsDone());
    EXPECT_TRUE(LoadedBundles().empty());
    request->Release();
}
