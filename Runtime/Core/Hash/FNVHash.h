#pragma once

#include <cstdint>

// 32-bit string hash: FNV-1a over the bytes, then a final avalanche mix.
uint32_t FNVHash(const char* text);
