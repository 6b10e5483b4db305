#include "Runtime/Core/Hash/GenerateHash.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/HexString.h"

#include <openssl/evp.h>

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
    return BytesToHexString(digest, digestLength);
}
