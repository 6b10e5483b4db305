#include "Runtime/Core/Strings/HexString.h"

static const char kHexDigits[] = "0123456789abcdef";

void BytesToHexString(const void* bytes, size_t count, char* outCharacters)
{
    const uint8_t* in = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < count; ++i)
    {
        outCharacters[2 * i] = kHexDigits[in[i] >> 4];
        outCharacters[2 * i + 1] = kHexDigits[in[i] & 0xF];
    }
}

VeltoStr BytesToHexString(const void* bytes, size_t count)
{
    VeltoStr result(2 * count, '\0');
    BytesToHexString(bytes, count, &result[0]);
    return result;
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

char LowercaseHexDigit(unsigned value)
{
    return kHexDigits[value & 0xF];
}

static uint8_t HexNibble(char c)
{
    const int value = HexDigitValue(c);
    return static_cast<uint8_t>(value < 0 ? 0 : value);
}

void HexStringToBytes(const char* text, size_t byteCount, void* outBytes)
{
    uint8_t* out = static_cast<uint8_t*>(outBytes);
    for (size_t i = 0; i < byteCount; ++i)
        out[i] = static_cast<uint8_t>(HexNibble(text[2 * i]) << 4 | HexNibble(text[2 * i + 1]));
}

VeltoStr SHA1ToString(const uint8_t digest[20])
{
    return BytesToHexString(digest, 20);
}

VeltoStr MD5ToString(const uint8_t digest[16])
{
    return BytesToHexString(digest, 16);
}
