// Cached bundle downloads over loopback HTTP: a miss downloads into the cache and loads from it,
// a hit makes no request, and a download whose stream fails is fetched once more uncached.
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleUnload.h"
#include "Runtime/AssetBundles/BundleCache.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Web/WWWCached.h"

#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/Networking/WWWCurlTestSupport.h"
#include "Tests/Runtime/AssetBundles/AssetBundleTestSupport.h"
#include "Tests/Runtime/Files/Archive/ArchiveTestSupport.h"

#include <gtest/gtest.h>

namespace
{
const char* const kBundleTarget = "/x/game.bundle?v=1";

class WWWCachedOverHttpTest : public CachedBundleTest
{
protected:
    void SetUp() override
    {
        CachedBundleTest::SetUp();
        GetCachingManager().SetEnabled(true);
        m_PreviousFactory = InstallWWWCurlTransfer();
        ASSERT_TRUE(m_Server.Start());
        m_URL = m_Server.URL(kBundleTarget);
    }
    void TearDown() override
    {
        m_Server.Stop();
        SetWWWTransferFactory(m_PreviousFactory);
        ReleasePreloadManager();
        CachedBundleTest::TearDown();
    }
    void Serve(bool broken)
    {
        std::vector<uint8_t> bytes
            = ArchiveTest::ReadWholeFile(WriteStandard("served", BundleFixtures::kStreamCompressed));
        if (broken)
            for (size_t i = bytes.size() / 2; i < bytes.size(); ++i)
                bytes[i] = 0xA5;
        LoopbackServer::Response response;
        response.body.assign(bytes.begin(), bytes.end());
        response.blockSize = 16 * 1024;
        m_Server.Route(kBundleTarget, response);
    }

    LoopbackServer m_Server;
    WWWTransferFactory m_PreviousFactory = nullptr;
    std::string m_URL;
};
} // namespace

TEST_F(WWWCachedOverHttpTest, AMissDownloadsIntoTheCacheAndAHitMakesNoRequest)
{
    Serve(false);
    {
        ConsoleCapture console;
        WWWCached* request = new WWWCached(m_URL.c_str(), Hash128(), 0);
        AssetBundle* bundle = request->GetAssetBundle();
        ASSERT_NE(bundle, nullptr) << console.Get();
        EXPECT_EQ(request->GetError(), nullptr);
        const std::string text = console.Get();
        const size_t started = text.find("starting www download: " + m_URL + "\n");
        const size_t loading = text.find("loading from cache: " + m_URL + "\n");
        ASSERT_NE(started, std::string::npos) << text;
        ASSERT_NE(loading, std::string::npos) << text;
        EXPECT_LT(started, loading);
        EXPECT_TRUE(bundle->m_CachePathIsFromCache);
        UnloadAssetBundle(*bundle, true);
        request->Release();
    }
    ASSERT_EQ(m_Server.Requests().size(), 1u);
    ASSERT_TRUE(GetCachingManager().IsCached(m_URL, Hash128()));

    ConsoleCapture console;
    WWWCached* again = new WWWCached(m_URL.c_str(), Hash128(), 0);
    AssetBundle* bundle = again->GetAssetBundle();
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(m_Server.Requests().size(), 1u) << "a hit makes no request";
    EXPECT_FALSE(console.Contains("starting www download"));
    UnloadAssetBundle(*bundle, true);
    again->Release();
}

TEST_F(WWWCachedOverHttpTest, ADownloadWhoseStreamFailsIsFetchedOnceMoreUncached)
{
    Serve(true);
    ConsoleCapture console;
    WWWCached* request = new WWWCached(m_URL.c_str(), Hash128(), 0);
    EXPECT_EQ(request->GetAssetBundle(), nullptr);
    EXPECT_TRUE(request->IsDone());
    ASSERT_NE(request->GetError(), nullptr);
    EXPECT_NE(std::string(request->GetError()).find(" URL: " + m_URL), std::string::npos) << request->GetError();
    EXPECT_EQ(console.Count("starting www download: " + m_URL + "\n"), 2) << console.Get();
    EXPECT_EQ(m_Server.Requests().size(), 2u);
    EXPECT_FALSE(GetCachingManager().IsCached(m_URL, Hash128()));
    request->Release();
}
