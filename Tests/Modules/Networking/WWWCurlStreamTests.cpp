// Bundles downloaded over loopback HTTP load through a web stream as their blocks arrive.
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleUnload.h"
#include "Runtime/Web/VeltoWebStream.h"
#include "Runtime/Web/WWWCached.h"

#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/Networking/WWWCurlTestSupport.h"
#include "Tests/Runtime/AssetBundles/AssetBundleTestSupport.h"
#include "Tests/Runtime/Files/Archive/ArchiveTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class WWWCurlStreamTest : public AssetBundleTest
{
protected:
    void SetUp() override
    {
        AssetBundleTest::SetUp();
        m_PreviousFactory = InstallWWWCurlTransfer();
        ASSERT_TRUE(m_Server.Start());
    }
    void TearDown() override
    {
        m_Server.Stop();
        SetWWWTransferFactory(m_PreviousFactory);
        AssetBundleTest::TearDown();
    }
    std::string BundleBody()
    {
        const std::vector<uint8_t> bytes
            = ArchiveTest::ReadWholeFile(WriteStandard("served", BundleFixtures::kStreamCompressed));
        return std::string(bytes.begin(), bytes.end());
    }
    // The route's body, sent first in a block of firstBlock bytes, then in blocks of blockSize.
    WWW* Download(const std::string& path, const std::string& body, size_t blockSize)
    {
        LoopbackServer::Response response;
        response.body = body;
        response.blockSize = blockSize;
        response.pauseSeconds = 0.01;
        m_Server.Route(path, response);
        return WWW::Create(m_Server.URL(path).c_str(), nullptr, -1, WWWHeaders(), true, false, Hash128(), 0);
    }

    LoopbackServer m_Server;
    WWWTransferFactory m_PreviousFactory = nullptr;
};
} // namespace

TEST_F(WWWCurlStreamTest, ABundleArrivingInBlocksLoadsThroughItsStream)
{
    // Three bytes first: too few to recognise, the archive test waits for more.
    for (size_t blockSize : { static_cast<size_t>(64 * 1024), static_cast<size_t>(3) })
    {
        const std::string body = BundleBody();
        WWW* request = Download("/hero" + std::to_string(blockSize), body, std::min(blockSize, body.size() / 4));
        request->BlockUntilDone();
        ASSERT_NE(request->GetVeltoWebStream(), nullptr) << blockSize;
        EXPECT_TRUE(request->IsDone());
        EXPECT_EQ(request->GetError(), nullptr);
        EXPECT_EQ(request->GetSize(), body.size());
        AssetBundle* bundle = ExtractAssetBundle(*request);
        ASSERT_NE(bundle, nullptr) << blockSize;
        EXPECT_NE(LoadNamedObjectFromAssetBundle(*bundle, "hero", nullptr), nullptr);
        request->Release();
        UnloadAssetBundle(*bundle, true);
    }
}

TEST_F(WWWCurlStreamTest, AFourMebibyteLz4BundleInSixtyFourKibibyteBlocksLoadsThroughItsStream)
{
    // The bundle with a 4 MiB resource beside it: enough blocks that the stream sees its header,
    // its directory and its data in separate pieces.
    const std::vector<uint8_t> resource = ArchiveTest::SampleBytes(4u << 20, 7);
    BundleFixtures::ArchiveFiles files;
    files.push_back(std::make_pair(std::string("CAB-1"),
        BundleFixtures::BuildBundleFile(BundleFixtures::StandardBundle(), BundleFixtures::StandardAssets())));
    dynamic_array<uint8_t> resourceBytes(kMemTempAlloc);
    resourceBytes.assign(resource.data(), resource.data() + resource.size());
    files.push_back(std::make_pair(std::string("CAB-1.resS"), resourceBytes));
    const std::vector<uint8_t> bytes
        = ArchiveTest::ReadWholeFile(WriteBundle("big", files, BundleFixtures::kLz4Blocks));
    const std::string body(bytes.begin(), bytes.end());
    // The sample bytes compress, so the archive is smaller than its 4 MiB of content, yet still
    // many blocks long.
    ASSERT_GT(body.size(), 16u * 64 * 1024);

    LoopbackServer::Response response;
    response.body = body;
    response.blockSize = 64 * 1024;
    m_Server.Route("/big", response);
    WWW* request = WWW::Create(m_Server.URL("/big").c_str(), nullptr, -1, WWWHeaders(), true, false, Hash128(), 0);
    request->BlockUntilDone();
    ASSERT_NE(request->GetVeltoWebStream(), nullptr);
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->GetError(), nullptr);
    EXPECT_EQ(request->GetSize(), body.size());
    AssetBundle* bundle = ExtractAssetBundle(*request);
    ASSERT_NE(bundle, nullptr);
    EXPECT_NE(LoadNamedObjectFromAssetBundle(*bundle, "hero", nullptr), nullptr);
    request->Release();
    UnloadAssetBundle(*bundle, true);
}

TEST_F(WWWCurlStreamTest, ARefusedBlockFinishesTheStreamWithTheLoadsErrorAndTheURL)
{
    std::string body = BundleBody();
    for (size_t i = body.size() / 2; i < body.size(); ++i)
        body[i] = static_cast<char>(0xA5);
    WWW* request = Download("/broken", body, 4096);
    ASSERT_TRUE(WWWCurlTest::WaitUntil(
        *request, [](WWW& r) { return r.IsDone(); }, 10.0));
    request->BlockUntilDone();
    VeltoWebStream* stream = request->GetVeltoWebStream();
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(stream->IsFinished());
    EXPECT_FALSE(stream->IsReadyToPlay());
    ASSERT_NE(request->GetError(), nullptr);
    const std::string error = request->GetError();
    EXPECT_EQ(error, stream->GetError() + " URL: " + m_Server.URL("/broken"));
    request->Release();
}

TEST_F(WWWCurlStreamTest, ADownloadCutShortIsDoneWithoutWaitingForItsStream)
{
    const std::string body = BundleBody();
    LoopbackServer::Response response;
    response.body = body.substr(0, body.size() / 2);
    response.contentLength = std::to_string(body.size());
    m_Server.Route("/cut", response);
    WWW* request = WWW::Create(m_Server.URL("/cut").c_str(), nullptr, -1, WWWHeaders(), true, false, Hash128(), 0);
    request->BlockUntilDone();
    EXPECT_TRUE(request->IsDone());
    EXPECT_NE(request->GetError(), nullptr);
    request->Release();
}
