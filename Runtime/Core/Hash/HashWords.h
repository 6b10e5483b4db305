#pragma once

#include <cstdint>
#include <cstring>

// Word loads for the hash functions: little-endian (this target's order) from any address.
// memcpy compiles to a single load and keeps unaligned keys well-defined.
inline uint32_t LoadUInt32(const uint8_t* bytes)
{
    uint32_t value;
    memcpy(&value, bytes, sizeof(value));
    return value;
}

inline uint64_t LoadUInt64(const uint8_t* bytes)
{
    uint64_t value;
    memcpy(&value, bytes, sizeof(value));
    return value;
}

inline uint32_t RotateLeft32(uint32_t value, int bits)
{
    return (value << bits) | (value >> (32 - bits));
}

inline uint64_t RotateLeft64(uint64_t value, int bits)
{
    return (value << bits) | (value >> (64 - bits));
}
