#pragma once

#include "Runtime/Core/Utilities/ByteOrder.h"

#include <cstdint>

// Word loads for the hash functions: little-endian from any address, whatever the machine.
inline uint32_t LoadUInt32(const uint8_t* bytes)
{
    return LoadLittleEndian<uint32_t>(bytes);
}

inline uint64_t LoadUInt64(const uint8_t* bytes)
{
    return LoadLittleEndian<uint64_t>(bytes);
}

inline uint32_t RotateLeft32(uint32_t value, int bits)
{
    return (value << bits) | (value >> (32 - bits));
}

inline uint64_t RotateLeft64(uint64_t value, int bits)
{
    return (value << bits) | (value >> (64 - bits));
}
