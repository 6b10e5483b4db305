#include "Runtime/Core/Identifiers/Hash128.h"

#include "Runtime/Core/Strings/HexString.h"

#include <algorithm>
#include <cstring>

void Hash128::Set(const void* bytes, size_t length)
{
    if (length == 0)
        return;
    memcpy(hashData.bytes, bytes, std::min<size_t>(length, sizeof(hashData.bytes)));
}

VeltoStr Hash128ToString(const Hash128& hash)
{
    return BytesToHexString(hash.hashData.bytes, sizeof(hash.hashData.bytes));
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
    HexStringToBytes(text, std::min<size_t>(length / 2, sizeof(hash.hashData.bytes)), hash.hashData.bytes);
    return hash;
}

Hash128 StringToHash128(const VeltoStr& text)
{
    return StringToHash128(text.data(), text.size());
}
