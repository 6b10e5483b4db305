#pragma once

#include <cstdint>

// MurmurHash3. The 32-bit form writes 4 bytes to out, the 128-bit forms write 16 bytes
// (four 32-bit words for x86_128, two 64-bit words for x64_128).
void MurmurHash3_x86_32(const void* key, int length, uint32_t seed, void* out);
void MurmurHash3_x86_128(const void* key, int length, uint32_t seed, void* out);
void MurmurHash3_x64_128(const void* key, int length, uint32_t seed, void* out);
