#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"

#include <cstddef>
#include <cstdint>

// Two lowercase hex characters per byte, high nibble first; writes no terminator.
void BytesToHexString(const void* bytes, size_t count, char* outCharacters);
VeltoStr BytesToHexString(const void* bytes, size_t count);
// Reads two characters per byte; other characters than hex digits give meaningless nibbles.
void HexStringToBytes(const char* text, size_t byteCount, void* outBytes);

VeltoStr SHA1ToString(const uint8_t digest[20]);
VeltoStr MD5ToString(const uint8_t digest[16]);
