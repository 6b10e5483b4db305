#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Byte helpers of the web stream's own records: 32-bit big-endian numbers and 0-terminated texts.
// The readers look at bytes from outside: each checks the room left before it reads and leaves the
// cursor where it was when it fails.
namespace VeltoWebStream_Static
{
bool ReadBigEndian(const uint8_t*& cursor, const uint8_t* end, uint32_t& value);
void WriteBigEndian(std::vector<uint8_t>& bytes, uint32_t value);
void WriteString(std::vector<uint8_t>& bytes, const std::string& text);
// text may be null to skip the string.
bool ReadString(const uint8_t*& cursor, const uint8_t* end, std::string* text);
} // namespace VeltoWebStream_Static
