#pragma once

#include <cstdint>

// Fills memory with a repeated 32-bit pattern: every whole 4-byte word gets the pattern, the 1 to
// 3 bytes left over get the pattern's first bytes in memory order.
void memset32(void* destination, uint32_t pattern, uint64_t byteCount);
