// HTTP requests through libcurl against a loopback server: bytes, headers, status errors,
// cancellation, creation errors and the receive buffer's growth.
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Helpers/HangLimit.h"
#include "Tests/Modules/Networking/WWWCurlTestSupport.h"

#include <gtest/gtest.h>

TEST_F(WWWCurlTest, AGetReturnsItsExactBytesWithFullProgress)
{
    LoopbackServer::Response response;
    response.body = PatternBody(100 * 1024);
    response.blockSize = 8 * 1024;
    m_Server.Route("/data", response);
    WWW* request = Fetch(m_Server.URL("/data"));
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(Bytes(*request), response.body);
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->GetError(), nullptr);
    EXPECT_FLOAT_EQ(request->GetProgress(), 1.0f);
    EXPECT_EQ(request->GetETA(), 0.0);
    EXPECT_EQ(request->GetType(), kWWWTypePlain);
    request->Release();
}

TEST_F(WWWCurlTest, TheEngineVersionHeaderReplacesTheCallersOnLowerCaseHttpOnly)
{
    const struct
    {
        std::string scheme;
        const char* version; // what the server sees
    } rows[] = {
        { "http", "5.3.4z4" },
        { "HTTP", "1.0" },
    };
    m_Server.Route("/v", LoopbackServer::Response());
    for (const auto& row : rows)
    {
        WWWHeaders headers;
        headers["X-Velto-Version"] = "1.0";
        headers["A"] = "1";
        const std::string url = row.scheme + m_Server.URL("/v").substr(4);
        WWW* request = Fetch(url, headers);
        request->BlockUntilDone();
        EXPECT_EQ(request->GetError(), nullptr) << url;
        request->Release();
        const std::vector<LoopbackServer::Request> seen = m_Server.Requests();
        ASSERT_FALSE(seen.empty()) << url;
        EXPECT_EQ(seen.back().CountHeader("X-Velto-Version"), 1) << url;
        EXPECT_EQ(seen.back().Header("X-Velto-Version"), row.version) << url;
        EXPECT_EQ(seen.back().Header("A"), "1") << url;
    }
}

TEST_F(WWWCurlTest, TheFinalResponsesStatusLineDecidesTheError)
{
    LoopbackServer::Response ok;
    ok.body = "fine";
    m_Server.Route("/ok", ok);
    m_Server.Redirect("/moved-to-missing", "/missing");
    m_Server.Redirect("/moved-to-ok", "/ok");
    const struct
    {
        const char* path;
        const char* error; // null: none
        const char* body;
    } rows[] = {
        { "/missing", "404 Not Found\r", "not found" },
        { "/moved-to-missing", "404 Not Found\r", "not found" },
        { "/moved-to-ok", nullptr, "fine" },
    };
    for (const auto& row : rows)
    {
        WWW* request = Fetch(m_Server.URL(row.path));
        EXPECT_EQ(Bytes(*request), row.body) << row.path;
        if (row.error == nullptr)
            EXPECT_EQ(request->GetError(), nullptr) << row.path;
        else
            EXPECT_STREQ(request->GetError(), row.error) << row.path;
        request->Release();
    }
}

TEST_F(WWWCurlTest, AFailedRequestRefusesItsDataWithTheError)
{
    WWW* request = Fetch(m_Server.URL("/missing"));
    request->BlockUntilDone();
    ConsoleCapture console;
    EXPECT_FALSE(request->HasDownloadedOrMayBlock());
    EXPECT_TRUE(console.Contains(
        "You are trying to load data from a www stream which had the following error when downloading.\n404 Not Found"))
        << console.Get();
    request->Release();
}

TEST_F(WWWCurlTest, CreationErrorsEndTheRequestAtOnceWithoutATransfer)
{
    const char body[] = "abc";
    const struct
    {
        const char* data;
        int length;
        const char* error;
    } rows[] = {
        { nullptr, 3, "Internal error when creating request. Post data is NULL but length is larger than 0" },
        { body, 0, "Error when creating request. POST request with a zero-sized post buffer is not supported." },
    };
    for (const auto& row : rows)
    {
        WWW* request = Fetch(m_Server.URL("/post"), WWWHeaders(), row.data, row.length);
        EXPECT_TRUE(request->IsDownloadingDone()) << row.error;
        EXPECT_TRUE(request->IsDone()) << row.error;
        ASSERT_NE(request->GetError(), nullptr) << row.error;
        EXPECT_STREQ(request->GetError(), row.error);
        EXPECT_FLOAT_EQ(request->GetProgress(), 1.0f);
        request->Release();
    }
    EXPECT_EQ(m_Server.ConnectionCount(), 0);
}

TEST_F(WWWCurlTest, APostSendsItsBodyWithItsLengthAndWithoutWaitingForContinue)
{
    LoopbackServer::Response response;
    response.body = "stored";
    m_Server.Route("/post", response);
    WWWHeaders headers;
    headers["B"] = "2";
    headers["A"] = "1";
    WWW* request = Fetch(m_Server.URL("/post"), headers, "hello", 5);
    EXPECT_EQ(Bytes(*request), "stored");
    EXPECT_FLOAT_EQ(request->GetUploadProgress(), 1.0f);
    request->Release();
    const std::vector<LoopbackServer::Request> seen = m_Server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, "hello");
    EXPECT_EQ(seen[0].Header("Content-Length"), "5");
    EXPECT_EQ(seen[0].CountHeader("Content-Length"), 1);
    EXPECT_FALSE(seen[0].HasHeader("Expect"));
    EXPECT_EQ(seen[0].Header("A"), "1");
    EXPECT_EQ(seen[0].Header("B"), "2");
}

TEST_F(WWWCurlTest, CancellingAStalledBodyEndsTheTransferPromptly)
{
    LoopbackServer::Response response;
    response.body = PatternBody(1000);
    response.blockSize = 100;
    response.stall = true;
    m_Server.Route("/stall", response);
    WWW* request = Fetch(m_Server.URL("/stall"));
    ASSERT_TRUE(WaitUntil(*request, [](WWW& r) { return r.GetPartialSize() >= 100; }));
    EXPECT_FALSE(request->IsDone());
    request->Cancel();
    // The stall outlasts the wait: only the cancel ends the transfer within it.
    EXPECT_TRUE(WaitUntil(*request, &IsDone)) << "the cancel did not end the worker";
    ASSERT_NE(request->GetError(), nullptr);
    EXPECT_STREQ(request->GetError(), "WWW request was cancelled");
    // Once ended, cancelling again changes nothing.
    request->Cancel();
    EXPECT_TRUE(request->IsDone());
    EXPECT_STREQ(request->GetError(), "WWW request was cancelled");
    request->Release();
}

TEST_F(WWWCurlTest, ReleasingARunningRequestEndsItsTransfer)
{
    LoopbackServer::Response response;
    response.body = "x";
    response.stall = true;
    m_Server.Route("/stall", response);
    WWW* request = Fetch(m_Server.URL("/stall"));
    ASSERT_TRUE(WaitUntil(*request, [](WWW& r) { return r.GetPartialSize() >= 1; }));
    const auto started = std::chrono::steady_clock::now();
    request->Release();
    EXPECT_LT(std::chrono::steady_clock::now() - started, kHangLimit);
}

TEST_F(WWWCurlTest, AnAnnouncedLengthIsReservedUpToACap)
{
    const struct
    {
        const char* contentLength;
        uint64_t capacity;
    } rows[] = {
        { "1000000", 1000000 },
        { "8589934592", WWWCurl::kMaxAnnouncedReserve },
    };
    for (const auto& row : rows)
    {
        LoopbackServer::Response response;
        response.contentLength = row.contentLength;
        response.stall = true;
        const std::string path = std::string("/announced/") + row.contentLength;
        m_Server.Route(path, response);
        WWWCurl* request = static_cast<WWWCurl*>(Fetch(m_Server.URL(path)));
        ASSERT_TRUE(WaitUntil(*request, &HasHeaders)) << row.contentLength;
        EXPECT_EQ(request->GetCapacity(), row.capacity) << row.contentLength;
        EXPECT_EQ(request->GetPartialSize(), 0u);
        request->Cancel();
        request->Release();
    }
}

TEST(WWWCurlReceiveBuffer, GrowsTowardTheExpectedSizeButNeverMoreThanTheCapPastItsBytes)
{
    const uint64_t kCap = WWWCurl::kMaxAnnouncedReserve;
    const uint64_t kMiB = 1024 * 1024;
    const struct
    {
        const char* what;
        uint64_t capacity, used, count, expected, grown;
    } rows[] = {
        { "no expected size: the bytes and half again", 1000, 1000, 24, 0, 1524 },
        { "an expected size the bytes fit in", 0, 0, 100, 10 * kMiB, 10 * kMiB },
        { "a stream's late expected size after a small length", 4096, 4096, 100, 200 * kMiB, 4096 + 100 + kCap },
        { "an expected size smaller than the bytes", 100, 100, 50, 120, 200 },
        { "half again of a large buffer", 512 * kMiB, 512 * kMiB, 1, 0, 512 * kMiB + 1 + kCap },
        { "a length announced before any byte", 0, 0, 0, 8 * 1024 * kMiB, kCap },
        { "a length announced after more than the cap arrived", 80 * kMiB, 70 * kMiB, 0, 200 * kMiB, 70 * kMiB + kCap },
    };
    for (const auto& row : rows)
    {
        const uint64_t grown = WWWCurl::NextCapacity(row.capacity, row.used, row.count, row.expected);
        EXPECT_EQ(grown, row.grown) << row.what;
        EXPECT_GE(grown, row.used + row.count) << row.what;
        EXPECT_LE(grown, row.used + row.count + kCap) << row.what;
    }
}

TEST_F(WWWCurlTest, BytesBeyondTheAnnouncedLengthAreKept)
{
    // A chunked body carries its own length, so libcurl delivers everything past the false one.
    LoopbackServer::Response response;
    response.body = PatternBody(100000);
    response.blockSize = 4096;
    response.chunked = true;
    response.contentLength = "10";
    m_Server.Route("/surplus", response);
    WWWCurl* request = static_cast<WWWCurl*>(Fetch(m_Server.URL("/surplus")));
    EXPECT_EQ(Bytes(*request), response.body);
    EXPECT_GE(request->GetCapacity(), response.body.size());
    request->Release();
}

TEST_F(WWWCurlTest, ABodyShorterThanItsLengthEndsWithLibcurlsError)
{
    LoopbackServer::Response response;
    response.body = "short";
    response.contentLength = "100";
    m_Server.Route("/short", response);
    WWWCurl* request = static_cast<WWWCurl*>(Fetch(m_Server.URL("/short")));
    request->BlockUntilDone();
    EXPECT_TRUE(request->IsDone());
    EXPECT_NE(request->GetTransferResult(), 0);
    ASSERT_NE(request->GetError(), nullptr);
    EXPECT_EQ(Bytes(*request), "short");
    request->Release();
}

TEST(WWWCurlProxy, CredentialsAreHiddenInTheLog)
{
    const struct
    {
        const char* proxy;
        const char* shown;
    } rows[] = {
        { "http://u:secret@127.0.0.1:8080", "http://***@127.0.0.1:8080" },
        { "u:secret@proxy:3128", "***@proxy:3128" },
        { "http://proxy:3128/", "http://proxy:3128/" },
        { "http://a@b:pw@proxy/x@y", "http://***@proxy/x@y" },
        { "", "" },
    };
    for (const auto& row : rows)
        EXPECT_EQ(HideProxyCredentials(row.proxy), row.shown) << row.proxy;
}

TEST_F(WWWCurlTest, AProxyFromTheEnvironmentGetsTheCredentialsTheLogHides)
{
    LoopbackServer::Response response;
    response.body = "through the proxy";
    m_Server.Route("http://velto.invalid/file", response);
    const std::string proxy = "http://u:secret@127.0.0.1:" + std::to_string(m_Server.Port());
    setenv("VELTO_PROXYSERVER", proxy.c_str(), 1);
    ConsoleCapture console;
    WWW* request = Fetch("http://velto.invalid/file");
    const std::string bytes = Bytes(*request);
    request->Release();
    unsetenv("VELTO_PROXYSERVER");
    EXPECT_EQ(bytes, "through the proxy");
    EXPECT_TRUE(console.Contains("Setting up proxyserver from VELTO_PROXYSERVER environment variable. Setting to: "
                                 "http://***@127.0.0.1:"))
        << console.Get();
    EXPECT_FALSE(console.Contains("secret")) << console.Get();
    const std::vector<LoopbackServer::Request> seen = m_Server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].target, "http://velto.invalid/file");
    EXPECT_EQ(seen[0].Header("Proxy-Authorization"), "Basic dTpzZWNyZXQ=");
}
