// The certificate check on an unset clock, with a CA and server certificates made here.
#include "Runtime/Web/CertificateCheck.h"

#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Helpers/TestCertificates.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

namespace
{
const int64_t kDay = 24 * 60 * 60;

time_t s_Now = 0;
time_t TestClock()
{
    return s_Now;
}

class CertificateCheckTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetCertificateClock(&TestClock);
        m_CAKey = MakeTestKey();
        const int64_t build = GetPlayerBuildTime();
        m_CA
            = MakeTestCertificate(m_CAKey, m_CAKey, nullptr, "Test CA", build - 3650 * kDay, build + 3650 * kDay, true);
        m_ServerKey = MakeTestKey();
    }
    void TearDown() override
    {
        SetCertificateClock(nullptr);
        X509_free(m_CA);
        EVP_PKEY_free(m_CAKey);
        EVP_PKEY_free(m_ServerKey);
    }
    // The check's answer for a server certificate valid over [notBefore, notAfter] at the clock.
    int Verify(int64_t notBefore, int64_t notAfter, time_t now)
    {
        s_Now = now;
        X509* server = MakeTestCertificate(m_ServerKey, m_CAKey, m_CA, "server", notBefore, notAfter, false);
        X509_STORE* store = X509_STORE_new();
        X509_STORE_add_cert(store, m_CA);
        X509_STORE_CTX* context = X509_STORE_CTX_new();
        X509_STORE_CTX_init(context, store, server, nullptr);
        const int result = verifyCertCallback(context, nullptr);
        X509_STORE_CTX_free(context);
        X509_STORE_free(store);
        X509_free(server);
        return result;
    }
    EVP_PKEY* m_CAKey = nullptr;
    EVP_PKEY* m_ServerKey = nullptr;
    X509* m_CA = nullptr;
};
} // namespace

TEST(CertificateTime, UtcTimesGainOneDayReadAsUtc)
{
    const struct
    {
        const char* text;
        int64_t expected;
    } rows[] = {
        { "691231235959Z", 3155846399 }, // 2070-01-01 23:59:59
        { "700101000000Z", kDay }, // 1970-01-02 00:00:00
        { "150601000000Z", 1433203200 }, // 2015-06-02
    };
    for (const auto& row : rows)
    {
        ASN1_TIME* time = ASN1_UTCTIME_new();
        ASSERT_EQ(ASN1_UTCTIME_set_string(time, row.text), 1) << row.text;
        EXPECT_EQ(ASN1_GetTime_plus_oneday(time), row.expected) << row.text;
        ASN1_TIME_free(time);
    }
    ASN1_TIME* general = ASN1_GENERALIZEDTIME_new();
    ASSERT_EQ(ASN1_GENERALIZEDTIME_set_string(general, "20691231235959Z"), 1);
    EXPECT_EQ(ASN1_GetTime_plus_oneday(general), 3155846399);
    ASN1_TIME_free(general);
}

TEST_F(CertificateCheckTest, AnUnsetClockAcceptsCurrentCertificatesAndRefusesOnesExpiredBeforeTheBuild)
{
    const int64_t build = GetPlayerBuildTime();
    const time_t unset = 3600; // 1970-01-01 01:00
    ConsoleCapture console;
    EXPECT_EQ(Verify(build - 7 * kDay, build + 730 * kDay, unset), 1) << console.Get();
    EXPECT_EQ(Verify(build - 800 * kDay, build - 70 * kDay, unset), 0);
    EXPECT_TRUE(console.Contains("Verification error: certificate has expired"));
}

TEST_F(CertificateCheckTest, ACorrectClockIsUsedAsItIs)
{
    const int64_t build = GetPlayerBuildTime();
    EXPECT_EQ(Verify(build - 7 * kDay, build + 730 * kDay, static_cast<time_t>(build + kDay)), 1);
    ConsoleCapture console;
    EXPECT_EQ(Verify(build - 7 * kDay, build + 730 * kDay, static_cast<time_t>(build + 800 * kDay)), 0);
    EXPECT_TRUE(console.Contains("certificate has expired"));
}

TEST(CertificateContextHook, NullPointersAreRefusedWithTheClientsCertificateError)
{
    ConsoleCapture console;
    int dummy = 0;
    EXPECT_EQ(sslCtxCallback(nullptr, &dummy, nullptr), 79);
    EXPECT_EQ(sslCtxCallback(&dummy, nullptr, nullptr), 79);
    EXPECT_EQ(console.Count("Returning error because either ssl context or curl is null\n"), 2);
}
