#include "Runtime/Web/CertificateCheck.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Time/DateTime.h"

#include <openssl/asn1.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <algorithm>

#ifndef VELTO_BUILD_TIME
#define VELTO_BUILD_TIME 0
#endif

namespace
{
CertificateClock s_Clock = nullptr;

time_t Now()
{
    return s_Clock != nullptr ? s_Clock() : time(nullptr);
}

bool ReadDigits(const unsigned char* text, int count, int& value)
{
    value = 0;
    for (int i = 0; i < count; ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}
} // namespace

void SetCertificateClock(CertificateClock clock)
{
    s_Clock = clock;
}

int64_t GetPlayerBuildTime()
{
    return static_cast<int64_t>(VELTO_BUILD_TIME);
}

int sslCtxCallback(void* curl, void* sslContext, void* userData)
{
    if (curl == nullptr || sslContext == nullptr)
    {
        printf_console("Returning error because either ssl context or curl is null\n");
        return 79; // the client's "SSL certificate problem" code
    }
    SSL_CTX_set_cert_verify_callback(static_cast<SSL_CTX*>(sslContext), &verifyCertCallback, userData);
    return 0;
}

int64_t ASN1_GetTime_plus_oneday(const ASN1_TIME* time)
{
    // The text comes from the server's certificate: every digit is checked before it is used.
    if (time == nullptr)
        return -1;
    const unsigned char* text = ASN1_STRING_get0_data(time);
    const int length = ASN1_STRING_length(time);
    const int type = ASN1_STRING_type(time);
    int at = 0;
    int year = 0;
    if (type == V_ASN1_UTCTIME)
    {
        if (length < 12 || !ReadDigits(text, 2, year))
            return -1;
        year += year < 70 ? 2000 : 1900;
        at = 2;
    }
    else if (type == V_ASN1_GENERALIZEDTIME)
    {
        if (length < 14 || !ReadDigits(text, 4, year))
            return -1;
        at = 4;
    }
    else
    {
        return -1;
    }
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    if (!ReadDigits(text + at, 2, month) || !ReadDigits(text + at + 2, 2, day) || !ReadDigits(text + at + 4, 2, hour)
        || !ReadDigits(text + at + 6, 2, minute) || !ReadDigits(text + at + 8, 2, second))
        return -1;
    // The certificate's times are UTC, and a day past the month's end carries over.
    return DateTime::PosixSecondsFromCalendar(year, month, day + 1, hour, minute, second);
}

int verifyCertCallback(X509_STORE_CTX* store, void*)
{
    time_t now = Now();
    struct tm local = {};
    gmtime_r(&now, &local);
    if (local.tm_year == 70)
    {
        if (store == nullptr)
        {
            printf_console("returning 0 because store ctx was null\n");
            return 0;
        }
        X509* certificate = X509_STORE_CTX_get0_cert(store);
        const ASN1_TIME* notBefore = certificate != nullptr ? X509_get0_notBefore(certificate) : nullptr;
        if (notBefore == nullptr)
        {
            printf_console("returning 0 because validity was null\n");
            return 0;
        }
        now = static_cast<time_t>(std::max(ASN1_GetTime_plus_oneday(notBefore), GetPlayerBuildTime()));
    }
    if (store == nullptr)
        return 0;
    X509_STORE_CTX_set_time(store, 0, now);
    const int result = X509_verify_cert(store);
    if (result <= 0)
    {
        printf_console("Verification error: %s\n", X509_verify_cert_error_string(X509_STORE_CTX_get_error(store)));
        return 0;
    }
    return result;
}
