#include "Tests/Helpers/TestCertificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <ctime>

namespace
{
const int64_t kCertificateDay = 24 * 60 * 60;

void AddExtension(X509* certificate, X509* issuer, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer != nullptr ? issuer : certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (extension == nullptr)
        return;
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}
} // namespace

EVP_PKEY* MakeTestKey()
{
    return EVP_EC_gen("P-256");
}

X509* MakeTestCertificate(EVP_PKEY* key, EVP_PKEY* issuerKey, X509* issuer, const char* name, int64_t notBefore,
    int64_t notAfter, bool isCA, const char* subjectAltName)
{
    // Serial numbers only need to differ between the certificates of one issuer.
    static long s_Serial = 1;
    X509* certificate = X509_new();
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), s_Serial++);
    ASN1_TIME_set(X509_getm_notBefore(certificate), static_cast<time_t>(notBefore));
    ASN1_TIME_set(X509_getm_notAfter(certificate), static_cast<time_t>(notAfter));
    X509_set_pubkey(certificate, key);
    X509_NAME* subject = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(name), -1, -1, 0);
    X509_set_issuer_name(certificate, issuer != nullptr ? X509_get_subject_name(issuer) : subject);
    if (isCA)
        AddExtension(certificate, issuer, NID_basic_constraints, "critical,CA:TRUE");
    if (subjectAltName != nullptr)
        AddExtension(certificate, issuer, NID_subject_alt_name, subjectAltName);
    X509_sign(certificate, issuerKey, EVP_sha256());
    return certificate;
}

std::string CertificateToPEM(X509* certificate)
{
    BIO* memory = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(memory, certificate);
    char* data = nullptr;
    const long length = BIO_get_mem_data(memory, &data);
    std::string text(data, static_cast<size_t>(length));
    BIO_free(memory);
    return text;
}

TestCertificateSet::TestCertificateSet()
    : m_CAKey(MakeTestKey())
    , m_ServerKey(MakeTestKey())
    , m_CA(nullptr)
    , m_Certificates {}
{
    const int64_t now = static_cast<int64_t>(time(nullptr));
    const int64_t day = kCertificateDay;
    m_CA = MakeTestCertificate(m_CAKey, m_CAKey, nullptr, "Velto Test CA", now - 3650 * day, now + 3650 * day, true);
    m_Certificates[kCurrent] = MakeTestCertificate(
        m_ServerKey, m_CAKey, m_CA, "127.0.0.1", now - day, now + 365 * day, false, "IP:127.0.0.1");
    m_Certificates[kExpired] = MakeTestCertificate(
        m_ServerKey, m_CAKey, m_CA, "127.0.0.1", now - 400 * day, now - 30 * day, false, "IP:127.0.0.1");
    m_Certificates[kWrongName] = MakeTestCertificate(
        m_ServerKey, m_CAKey, m_CA, "other.invalid", now - day, now + 365 * day, false, "DNS:other.invalid");
    m_Certificates[kSelfSigned] = MakeTestCertificate(
        m_ServerKey, m_ServerKey, nullptr, "127.0.0.1", now - day, now + 365 * day, false, "IP:127.0.0.1");
}

TestCertificateSet::~TestCertificateSet()
{
    for (X509* certificate : m_Certificates)
        X509_free(certificate);
    X509_free(m_CA);
    EVP_PKEY_free(m_ServerKey);
    EVP_PKEY_free(m_CAKey);
}

bool TestCertificateSet::WriteCAFile(const std::string& path) const
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const std::string pem = CertificateToPEM(m_CA);
    const bool written = std::fwrite(pem.data(), 1, pem.size(), file) == pem.size();
    return std::fclose(file) == 0 && written;
}
