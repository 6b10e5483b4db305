#pragma once

#include <cstdint>
#include <random>
#include <vector>

// Deterministic pseudo-random bytes, so every run hashes the same buffer.
inline std::vector<unsigned char> MakeRandomBytes(size_t count, uint32_t seed = 12345)
{
    std::mt19937 generator(seed);
    std::vector<unsigned char> bytes(count);
    for (unsigned char& byte : bytes)
        byte = static_cast<unsigned char>(generator() >> 24);
    return bytes;
}
