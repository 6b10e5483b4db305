#pragma once

#include <cstdint>

// The MurmurHash 1 and 2 family. Words are read little-endian (this target's byte order);
// every function accepts keys at any address.
uint32_t MurmurHash1(const void* key, int length, uint32_t seed);
uint32_t MurmurHash1Aligned(const void* key, int length, uint32_t seed);

uint32_t MurmurHash2(const void* key, int length, uint32_t seed);
uint32_t MurmurHashAligned2(const void* key, int length, uint32_t seed);
// Mixes the length in last, so the result does not depend on knowing the length up front.
uint32_t MurmurHash2A(const void* key, int length, uint32_t seed);
// Same value as MurmurHash2 on little-endian machines, independent of the machine's byte order.
uint32_t MurmurHashNeutral2(const void* key, int length, uint32_t seed);

// 64-bit results: 64A with 64-bit arithmetic, 64B from two 32-bit lanes.
uint64_t MurmurHash64A(const void* key, int length, uint64_t seed);
uint64_t MurmurHash64B(const void* key, int length, uint64_t seed);
