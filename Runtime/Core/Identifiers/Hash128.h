#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"

#include <cstddef>
#include <cstdint>

// A 128-bit content hash. All zero is the empty hash.
struct Hash128
{
    union
    {
        uint8_t bytes[16];
        uint32_t u32[4];
        uint64_t u64[2];
    } hashData;

    Hash128() { Reset(); }
    Hash128(const void* bytes, size_t length)
    {
        Reset();
        Set(bytes, length);
    }

    // Copies the first min(length, 16) bytes; later bytes keep their values.
    void Set(const void* bytes, size_t length);
    void Reset()
    {
        hashData.u64[0] = 0;
        hashData.u64[1] = 0;
    }

    bool IsValid() const { return (hashData.u64[0] | hashData.u64[1]) != 0; }
    uint32_t PackToUInt32() const { return hashData.u32[0] ^ hashData.u32[1] ^ hashData.u32[2] ^ hashData.u32[3]; }

    bool operator==(const Hash128& other) const
    {
        return hashData.u64[0] == other.hashData.u64[0] && hashData.u64[1] == other.hashData.u64[1];
    }
    bool operator!=(const Hash128& other) const { return !(*this == other); }
    bool operator<(const Hash128& other) const
    {
        if (hashData.u64[0] != other.hashData.u64[0])
            return hashData.u64[0] < other.hashData.u64[0];
        return hashData.u64[1] < other.hashData.u64[1];
    }
};

// 32 lowercase hex characters, bytes[0] first, high nibble first.
VeltoStr Hash128ToString(const Hash128& hash);
// The same for the hash made of the four words in order.
VeltoStr Hash128ToString(uint32_t word0, uint32_t word1, uint32_t word2, uint32_t word3);

// Reads min(length / 2, 16) bytes, high nibble first; non-hex characters count as 0 and an odd
// last character is ignored. The other bytes stay zero.
Hash128 StringToHash128(const char* text, size_t length);
Hash128 StringToHash128(const VeltoStr& text);
