#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"

#include <cstddef>
#include <cstdint>

// Two lowercase hex characters per byte, high nibble first; writes no terminator.
void BytesToHexString(const void* bytes, size_t count, char* outCharacters);
VeltoStr BytesToHexString(const void* bytes, size_t count);
// Reads two characters per byte, high nibble first; a character that is no hex digit counts as 0.
void HexStringToBytes(const char* text, size_t byteCount, void* outBytes);

// 0..15 for '0'..'9', 'a'..'f' and 'A'..'F'; -1 for any other character.
int HexDigitValue(char c);
// The lowercase digit of the low four bits.
char LowercaseHexDigit(unsigned value);

VeltoStr SHA1ToString(const uint8_t digest[20]);
VeltoStr MD5ToString(const uint8_t digest[16]);
