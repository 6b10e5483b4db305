#pragma once

#include <cstdint>
#include <string>

typedef struct evp_pkey_st EVP_PKEY;
typedef struct x509_st X509;

// Keys and certificates made at test time, for the certificate check and the loopback HTTPS
// server: nothing here is trusted outside the test that made it.
EVP_PKEY* MakeTestKey();
// Signed by issuerKey (the certificate's own key when issuer is null, a self-signed one). The
// subject alternative name is an OpenSSL value such as "IP:127.0.0.1", or null for none.
X509* MakeTestCertificate(EVP_PKEY* key, EVP_PKEY* issuerKey, X509* issuer, const char* name, int64_t notBefore,
    int64_t notAfter, bool isCA, const char* subjectAltName = nullptr);
std::string CertificateToPEM(X509* certificate);

// A test CA and the server certificates for 127.0.0.1 a test needs: one the CA signed and is
// current, one it signed that has expired, one it signed for another name and one the server
// signed itself.
class TestCertificateSet
{
public:
    enum Kind
    {
        kCurrent,
        kExpired,
        kWrongName,
        kSelfSigned,
        kKindCount
    };

    TestCertificateSet();
    ~TestCertificateSet();
    TestCertificateSet(const TestCertificateSet&) = delete;
    TestCertificateSet& operator=(const TestCertificateSet&) = delete;

    X509* Certificate(Kind kind) const { return m_Certificates[kind]; }
    // Every server certificate shares this key.
    EVP_PKEY* ServerKey() const { return m_ServerKey; }
    X509* CA() const { return m_CA; }
    // The CA as a PEM file, for a client's CA bundle. False when it could not be written.
    bool WriteCAFile(const std::string& path) const;

private:
    EVP_PKEY* m_CAKey;
    EVP_PKEY* m_ServerKey;
    X509* m_CA;
    X509* m_Certificates[kKindCount];
};
