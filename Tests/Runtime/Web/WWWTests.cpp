// The web request base: the version header, errors from the status line, percent-decoding, and
// the web stream a download makes when its first bytes are an archive.
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleUnload.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Web/VeltoWebStream.h"
#include "Runtime/Web/WWWCached.h"

#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/AssetBundles/AssetBundleTestSupport.h"
#include "Tests/Runtime/Files/Archive/ArchiveTestSupport.h"
#include "Tests/Runtime/Web/TestTransfer.h"

#include <gtest/gtest.h>

namespace
{
class TransferTest : public AssetBundleTest
{
protected:
    void SetUp() override
    {
        AssetBundleTest::SetUp();
        TestTransfer::Install();
    }
    void TearDown() override
    {
        TestTransfer::Uninstall();
        AssetBundleTest::TearDown();
    }
    WWW* Download(const std::string& url)
    {
        return WWW::Create(url.c_str(), nullptr, -1, WWWHeaders(), true, false, Hash128(), 0);
    }
    std::vector<uint8_t> StandardBundleBytes()
    {
        return ArchiveTest::ReadWholeFile(WriteStandard("served", BundleFixtures::kStreamCompressed));
    }
};
} // namespace

TEST_F(TransferTest, HttpURLsCarryTheEngineVersionInTheirHeaders)
{
    const struct
    {
        const char* url;
        bool versioned;
    } rows[] = {
        { "http://h/a", true },
        { "https://h/a", true },
        { "HTTP://h/a", false },
        { "file:///data/a", false },
        { "http", true },
        { "htt", false },
    };
    for (const auto& row : rows)
    {
        WWWHeaders given;
        given["X-Velto-Version"] = "1.0";
        given["Accept"] = "*/*";
        WWW* request = WWW::Create(row.url, nullptr, -1, given, true, false, Hash128(), 0);
        ASSERT_NE(request, nullptr) << row.url;
        const WWWHeaders sent = TestTransfer::GetLastHeaders();
        EXPECT_EQ(sent.at("X-Velto-Version"), row.versioned ? "5.3.4z4" : "1.0") << row.url;
        EXPECT_EQ(sent.at("Accept"), "*/*") << row.url;
        request->Release();
    }
}

TEST_F(TransferTest, WithoutATransferNoRequestIsMade)
{
    const WWWTransferFactory installed = SetWWWTransferFactory(nullptr);
    EXPECT_EQ(Download("http://h/a"), nullptr);
    SetWWWTransferFactory(installed);
}

TEST(TestTransferInstall, UninstallPutsBackTheTransferItReplaced)
{
    const WWWTransferFactory before = GetWWWTransferFactory();
    TestTransfer::Install();
    EXPECT_NE(GetWWWTransferFactory(), before);
    TestTransfer::Uninstall();
    EXPECT_EQ(GetWWWTransferFactory(), before);
}

TEST_F(TransferTest, AnUnservedURLEndsWithTheStatusLineAsItsError)
{
    WWW* request = Download("http://h/missing");
    request->BlockUntilDone();
    ASSERT_TRUE(request->IsDone());
    ASSERT_NE(request->GetError(), nullptr);
    EXPECT_STREQ(request->GetError(), "404 Not Found\r");
    request->Release();
}

namespace
{
// The status line alone decides, through a transfer that never runs.
class HeaderOnlyRequest : public WWW
{
public:
    explicit HeaderOnlyRequest(const std::string& headers)
        : WWW(false, Hash128(), 0)
    {
        m_ResponseHeaders = headers;
    }
    const uint8_t* GetData() override { return nullptr; }
    const uint8_t* GetPartialData() override { return nullptr; }
    size_t GetSize() override { return 0; }
    size_t GetPartialSize() override { return 0; }
    double GetETA() override { return 0; }
    void LockPartialData() override { }
    void UnlockPartialData() override { }
    void Cancel() override { }
    float GetProgress() override { return 0; }
    float GetUploadProgress() override { return 0; }
    const char* GetUrl() override { return "http://h/"; }
    bool HasDownloadedOrMayBlock() override { return true; }
    void BlockUntilDone() override { }
    int GetType() override { return kWWWTypePlain; }
    bool IsDownloadingDone() override { return true; }
};
} // namespace

TEST(WWWResponseHeaders, TheLatestStatusLineAbove399BecomesTheError)
{
    const struct
    {
        const char* headers;
        const char* error; // null: none
    } rows[] = {
        { "HTTP/1.1 404 Not Found\r\nServer: x\r\n", "404 Not Found\r" },
        { "HTTP/1.1 302 Found\r\nLocation: /b\r\n\r\nHTTP/1.1 404 Not Found\r\n", "404 Not Found\r" },
        { "HTTP/1.1 301 Moved\r\n\r\n\r\n\r\nHTTP/1.1 302 Found\r\n\r\nHTTP/1.1 200 OK\r\n", nullptr },
        { "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 503 Busy\r\nRetry-After: 1\r\n", "503 Busy\r" },
        { "HTTP/1.1 200 OK\r\n", nullptr },
        { "HTTP/1.1 399 Odd\r\n", nullptr },
        { "HTTP/1.1\r\n", nullptr },
        { "Server: x\r\nHTTP/1.1 500 Oops\r\n", nullptr },
        { "HTTP/1.0 500 Internal Server Error\r\n", "500 Internal Server Error\r" },
    };
    for (const auto& row : rows)
    {
        HeaderOnlyRequest* request = new HeaderOnlyRequest(row.headers);
        request->SetErrorFromResponseHeaders();
        if (row.error == nullptr)
            EXPECT_EQ(request->GetError(), nullptr) << row.headers;
        else
            EXPECT_STREQ(request->GetError(), row.error) << row.headers;
        request->Release();
    }
}

TEST(WWWEscapes, PercentSequencesDecodeAndShortOnesLoseTheirPercent)
{
    const struct
    {
        const char* text;
        std::string decoded;
    } rows[] = {
        { "a%41b", "aAb" },
        { "a%4", "a4" },
        { "%zz", std::string(1, '\0') },
        { "%4z", std::string(1, '\x04') },
        { "a+b%20c", "a+b c" },
        { "%", "" },
        { "plain", "plain" },
    };
    for (const auto& row : rows)
        EXPECT_EQ(DecodeEscapedURL(row.text), row.decoded) << row.text;
}

TEST_F(TransferTest, ADownloadThatIsABundleLoadsItWhileItArrives)
{
    TestTransfer::Serve("http://h/hero.bundle", StandardBundleBytes(), 700);
    WWW* request = Download("http://h/hero.bundle");
    request->BlockUntilDone();
    ASSERT_NE(request->GetVeltoWebStream(), nullptr);
    EXPECT_TRUE(request->IsDone());
    EXPECT_FALSE(request->IsCached());
    AssetBundle* bundle = ExtractAssetBundle(*request);
    ASSERT_NE(bundle, nullptr);
    EXPECT_NE(LoadNamedObjectFromAssetBundle(*bundle, "hero", nullptr), nullptr);
    // Asked again, the stream answers with the bundle it took.
    EXPECT_EQ(ExtractAssetBundle(*request), bundle);
    request->Release();
    UnloadAssetBundle(*bundle, true);
}

TEST_F(TransferTest, TheArchiveTestWaitsForEnoughBytes)
{
    // Blocks shorter than the signature: the test is made once the signature could be read.
    for (size_t blockSize : { 1u, 3u, 12u })
    {
        TestTransfer::Serve("http://h/hero.bundle", StandardBundleBytes(), blockSize);
        WWW* request = Download("http://h/hero.bundle");
        request->BlockUntilDone();
        EXPECT_NE(request->GetVeltoWebStream(), nullptr) << blockSize;
        AssetBundle* bundle = ExtractAssetBundle(*request);
        EXPECT_NE(bundle, nullptr) << blockSize;
        request->Release();
        if (bundle != nullptr)
            UnloadAssetBundle(*bundle, true);
    }
}

TEST_F(TransferTest, AShortDownloadIsTestedAtItsEnd)
{
    const struct
    {
        std::vector<uint8_t> body;
        bool archive;
    } rows[] = {
        { { 'V', 'e', 'l' }, false },
        { { 'V', 'e', 'l', 't', 'o', 'F', 'S' }, false }, // no terminating 0: not a signature
        { {}, false },
    };
    for (const auto& row : rows)
    {
        TestTransfer::Serve("http://h/short", row.body, 1);
        WWW* request = Download("http://h/short");
        request->BlockUntilDone();
        EXPECT_EQ(request->GetVeltoWebStream() != nullptr, row.archive) << row.body.size();
        EXPECT_TRUE(request->IsDone());
        request->Release();
    }
}

TEST_F(TransferTest, ABrokenBundleEndsTheStreamWithItsErrorAndTheURL)
{
    std::vector<uint8_t> bytes = StandardBundleBytes();
    // Past the header: the blocks no longer decompress.
    for (size_t i = bytes.size() / 2; i < bytes.size(); ++i)
        bytes[i] = 0xA5;
    TestTransfer::Serve("http://h/broken.bundle", bytes, 4096);
    const int listedBefore = GetActiveVeltoWebStreamCount();
    WWW* request = Download("http://h/broken.bundle");
    request->BlockUntilDone();
    VeltoWebStream* stream = request->GetVeltoWebStream();
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(stream->IsFinished());
    EXPECT_FALSE(stream->IsReadyToPlay());
    EXPECT_EQ(GetActiveVeltoWebStreamCount(), listedBefore + 1) << "a failed stream stays listed";
    UpdateAllVeltoWebStreams();
    EXPECT_EQ(GetActiveVeltoWebStreamCount(), listedBefore + 1);
    ASSERT_NE(request->GetError(), nullptr);
    EXPECT_NE(std::string(request->GetError()).find(" URL: http://h/broken.bundle"), std::string::npos)
        << request->GetError();
    {
        ConsoleCapture console;
        EXPECT_EQ(ExtractAssetBundle(*request), nullptr);
        EXPECT_NE(console.Get().find("had the following error when downloading"), std::string::npos);
    }
    request->Release();
    EXPECT_EQ(GetActiveVeltoWebStreamCount(), listedBefore) << "releasing the download destroys its stream";
}

TEST_F(TransferTest, AStreamNeverRetainedIsDestroyedByItsRelease)
{
    const int listedBefore = GetActiveVeltoWebStreamCount();
    VeltoWebStream* stream = VELTO_NEW(VeltoWebStream, kMemWebRequest)("http://h/x", Hash128(), 0, false);
    EXPECT_EQ(GetActiveVeltoWebStreamCount(), listedBefore + 1);
    EXPECT_EQ(stream->GetTotalBytesUntilLoadable(), -1);
    stream->Release();
    EXPECT_EQ(GetActiveVeltoWebStreamCount(), listedBefore);
}
