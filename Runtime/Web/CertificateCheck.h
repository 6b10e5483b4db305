#pragma once

#include <cstdint>
#include <ctime>

typedef struct x509_store_ctx_st X509_STORE_CTX;
typedef struct asn1_string_st ASN1_TIME;

// Certificate checking for the HTTP client. A TV often runs with its clock unset (it reads a date
// in 1970) until it has fetched the time from the network; checked against that clock every
// server certificate would be "not yet valid". With the clock in 1970 the chain is therefore
// checked at one day past the start of the server certificate's validity, but never earlier than
// the player's build date: a certificate that had expired before the player was built is still
// refused.

// The client's SSL-context hook: installs verifyCertCallback on the context. 79 (with a console
// line) when either pointer is null, else 0.
int sslCtxCallback(void* curl, void* sslContext, void* userData);
// OpenSSL's verification entry: 1 accepted, 0 refused.
int verifyCertCallback(X509_STORE_CTX* store, void* arg);
// The ASN.1 time (UTCTime or GeneralizedTime) one day later, read as UTC; -1 when it is not a time.
int64_t ASN1_GetTime_plus_oneday(const ASN1_TIME* time);

// When the player was built, seconds since 1970 (UTC).
int64_t GetPlayerBuildTime();

// The clock the check reads; null restores time(). For tests.
typedef time_t (*CertificateClock)();
void SetCertificateClock(CertificateClock clock);
