// HTTPS requests against loopback servers with certificates made here: only a certificate of the
// trusted CA for 127.0.0.1 and current by the check's clock downloads.
#include "Runtime/Web/CertificateCheck.h"

#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Helpers/TemporaryFolder.h"
#include "Tests/Helpers/TestCertificates.h"
#include "Tests/Modules/Networking/WWWCurlTestSupport.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

namespace
{
time_t UnsetClock()
{
    return 3600; // 1970-01-01 01:00, a TV that has not fetched the time yet
}

class WWWCurlCertificateTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_PreviousFactory = InstallWWWCurlTransfer();
        ASSERT_TRUE(m_Folder.IsMade());
        ASSERT_TRUE(m_Certificates.WriteCAFile(m_Folder.Path("ca.pem")));
        SetWWWCABundlePath(m_Folder.Path("ca.pem"));
    }
    void TearDown() override
    {
        SetCertificateClock(nullptr);
        SetWWWCABundlePath("");
        SetWWWTransferFactory(m_PreviousFactory);
    }

    struct Outcome
    {
        std::string bytes;
        std::string error;
        int result = -1;
        size_t requestsSeen = 0;
        std::string versionSeen;
    };

    Outcome FetchFrom(TestCertificateSet::Kind kind)
    {
        LoopbackServer server(m_Certificates.Certificate(kind), m_Certificates.ServerKey());
        LoopbackServer::Response response;
        response.body = "secure bytes";
        server.Route("/s", response);
        Outcome outcome;
        if (!server.Start())
            return outcome;
        ConsoleCapture console; // the check's refusals are logged
        WWWCurl* request = static_cast<WWWCurl*>(
            WWW::Create(server.URL("/s").c_str(), nullptr, -1, WWWHeaders(), true, false, Hash128(), 0));
        request->BlockUntilDone();
        outcome.result = request->GetTransferResult();
        if (request->GetError() != nullptr)
            outcome.error = request->GetError();
        else
            outcome.bytes.assign(reinterpret_cast<const char*>(request->GetData()), request->GetSize());
        request->Release();
        server.Stop();
        const std::vector<LoopbackServer::Request> seen = server.Requests();
        outcome.requestsSeen = seen.size();
        if (!seen.empty())
            outcome.versionSeen = seen[0].Header("X-Velto-Version");
        return outcome;
    }

    TestCertificateSet m_Certificates;
    TemporaryFolder m_Folder { "wwwcurl-ca" };
    WWWTransferFactory m_PreviousFactory = nullptr;
};
} // namespace

TEST_F(WWWCurlCertificateTest, OnlyTheTrustedCurrentCertificateForTheHostDownloads)
{
    const struct
    {
        TestCertificateSet::Kind kind;
        const char* what;
        bool downloads;
    } rows[] = {
        { TestCertificateSet::kCurrent, "current", true },
        { TestCertificateSet::kSelfSigned, "self-signed", false },
        { TestCertificateSet::kWrongName, "another name", false },
        { TestCertificateSet::kExpired, "expired", false },
    };
    for (const auto& row : rows)
    {
        const Outcome outcome = FetchFrom(row.kind);
        if (row.downloads)
        {
            EXPECT_EQ(outcome.result, CURLE_OK) << row.what << ": " << outcome.error;
            EXPECT_EQ(outcome.bytes, "secure bytes") << row.what;
            EXPECT_EQ(outcome.requestsSeen, 1u) << row.what;
            EXPECT_EQ(outcome.versionSeen, "5.3.4z4") << "https URLs carry the version too";
        }
        else
        {
            EXPECT_EQ(outcome.result, CURLE_PEER_FAILED_VERIFICATION) << row.what << ": " << outcome.error;
            EXPECT_NE(outcome.error.find("SSL"), std::string::npos) << row.what << ": " << outcome.error;
            EXPECT_EQ(outcome.requestsSeen, 0u) << row.what << ": no request reaches the server";
        }
    }
}

TEST_F(WWWCurlCertificateTest, AnUnsetClockStillAcceptsTheCurrentCertificateAndRefusesASelfSignedOne)
{
    SetCertificateClock(&UnsetClock);
    const Outcome current = FetchFrom(TestCertificateSet::kCurrent);
    EXPECT_EQ(current.result, CURLE_OK) << current.error;
    EXPECT_EQ(current.bytes, "secure bytes");
    const Outcome selfSigned = FetchFrom(TestCertificateSet::kSelfSigned);
    EXPECT_EQ(selfSigned.result, CURLE_PEER_FAILED_VERIFICATION) << selfSigned.error;
    EXPECT_EQ(selfSigned.requestsSeen, 0u);
}

TEST_F(WWWCurlCertificateTest, WithoutTheTestCAInTheBundleNoServerIsTrusted)
{
    SetWWWCABundlePath(VELTO_TEST_DATA_DIR "/does-not-exist.pem");
    const Outcome outcome = FetchFrom(TestCertificateSet::kCurrent);
    EXPECT_NE(outcome.result, CURLE_OK);
    EXPECT_EQ(outcome.requestsSeen, 0u);
}
