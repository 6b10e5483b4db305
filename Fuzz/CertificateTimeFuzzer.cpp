// The validity times of a server's certificate, as the certificate check reads them on a box whose
// clock is unset. The first byte is a control byte: bit 0 picks the time's form (UTCTime or
// GeneralizedTime), bit 1 whether the time is read alone or stands as the notBefore of a
// certificate that the check's verification callback is given with the clock in 1970, bit 2 a
// clock in 2030 instead. The rest is the time's text, as the certificate holds it (OpenSSL keeps
// any bytes there). Every input ends with a time or -1 and a refused or accepted certificate,
// never a read past the text.
#include "Fuzz/FuzzSupport.h"

#include "Runtime/Web/CertificateCheck.h"

#include <openssl/asn1.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <cstdlib>

namespace
{
time_t UnsetClock()
{
    return 3600; // 1970-01-01 01:00
}

time_t LaterClock()
{
    return 1893456000; // 2030-01-01
}

void VerifyWithNotBefore(const ASN1_TIME* notBefore, bool clockSet)
{
    X509* certificate = X509_new();
    X509_STORE* trusted = X509_STORE_new();
    X509_STORE_CTX* store = X509_STORE_CTX_new();
    if (certificate != nullptr && trusted != nullptr && store != nullptr && X509_set1_notBefore(certificate, notBefore)
        && X509_STORE_CTX_init(store, trusted, certificate, nullptr))
    {
        SetCertificateClock(clockSet ? &LaterClock : &UnsetClock);
        // No issuer is trusted: the answer is a refusal, after the times were read.
        if (verifyCertCallback(store, nullptr) != 0)
            std::abort();
        SetCertificateClock(nullptr);
    }
    X509_STORE_CTX_free(store);
    X509_STORE_free(trusted);
    X509_free(certificate);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    FuzzInput input(data, size);
    const uint8_t control = input.TakeByte();
    ASN1_TIME* time = ASN1_STRING_type_new((control & 1) != 0 ? V_ASN1_GENERALIZEDTIME : V_ASN1_UTCTIME);
    if (time == nullptr)
        return 0;
    // An exact copy: the library keeps its own, with a zero after it that the check must not need.
    if (ASN1_STRING_set(time, input.Rest(), static_cast<int>(input.RestSize())))
    {
        if ((control & 2) != 0)
            VerifyWithNotBefore(time, (control & 4) != 0);
        else
            ASN1_GetTime_plus_oneday(time);
    }
    ASN1_STRING_free(time);
    return 0;
}
