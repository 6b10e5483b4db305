#include "Runtime/Core/Hash/GenerateHash.h"

#include "Runtime/Core/Logging/LogAssert.h"

#include <openssl/evp.h>

namespace
{
// Lowercase hex, high nibble first. A shared string helper can take this over.
VeltoStr BytesToLowerHex(const unsigned char* bytes, size_t count)
{
    static const char kDigits[] = "0123456789abcdef";
    VeltoStr text(count * 2, '\0');
    for (size_t i = 0; i < count; ++i)
    {
        text[i * 2] = kDigits[bytes[i] >> 4];
        text[i * 2 + 1] = kDigits[bytes[i] & 0x0F];
    }
    return text;
}
} // namespace

VeltoStr GenerateHash(const unsigned char* data, size_t length)
{
    // The library's one-call digest; its older SHA1_* calls are deprecated and give the same bytes.
    static const unsigned char kNothing = 0;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (EVP_Digest(length != 0 ? data : &kNothing, length, digest, &digestLength, EVP_sha1(), nullptr) != 1
        || digestLength != 20)
    {
        ErrorString("GenerateHash: SHA-1 digest failed");
        return VeltoStr();
    }
    return BytesToLowerHex(digest, digestLength);
}
