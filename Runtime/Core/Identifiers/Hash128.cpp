#include "Runtime/Core/Identifiers/Hash128.h"

#include <algorithm>
#include <cstring>

namespace
{
// Lowercase hex, high nibble first. A shared string helper can take this over.
VeltoStr BytesToLowerHex(const uint8_t* bytes, size_t count)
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

uint8_t LenientHexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return uint8_t(c - '0');
    if (c >= 'a' && c <= 'f')
        return uint8_t(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return uint8_t(c - 'A' + 10);
    return 0;
}
} // namespace

void Hash128::Set(const void* bytes, size_t length)
{
    if (length == 0)
        return;
    memcpy(hashData.bytes, bytes, std::min<size_t>(length, sizeof(hashData.bytes)));
}

VeltoStr Hash128ToString(const Hash128& hash)
{
    return BytesToLowerHex(hash.hashData.bytes, sizeof(hash.hashData.bytes));
}

VeltoStr Hash128ToString(uint32_t word0, uint32_t word1, uint32_t word2, uint32_t word3)
{
    Hash128 hash;
    hash.hashData.u32[0] = word0;
    hash.hashData.u32[1] = word1;
    hash.hashData.u32[2] = word2;
    hash.hashData.u32[3] = word3;
    return Hash128ToString(hash);
}

Hash128 StringToHash128(const char* text, size_t length)
{
    Hash128 hash;
    const size_t count = std::min<size_t>(length / 2, sizeof(hash.hashData.bytes));
    for (size_t i = 0; i < count; ++i)
        hash.hashData.bytes[i] = uint8_t((LenientHexDigit(text[i * 2]) << 4) | LenientHexDigit(text[i * 2 + 1]));
    return hash;
}

Hash128 StringToHash128(const VeltoStr& text)
{
    return StringToHash128(text.data(), text.size());
}
