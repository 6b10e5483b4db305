#include "Runtime/Player/Base64.h"

namespace
{
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int DecodeCharacter(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}
} // namespace

std::string base64_encode(const unsigned char* data, unsigned length)
{
    std::string text;
    text.reserve((length + 2) / 3 * 4);
    for (unsigned i = 0; i < length; i += 3)
    {
        const unsigned remaining = length - i;
        const unsigned group
            = (data[i] << 16) | (remaining > 1 ? data[i + 1] << 8 : 0) | (remaining > 2 ? data[i + 2] : 0);
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        text += remaining > 1 ? kAlphabet[(group >> 6) & 63] : '=';
        text += remaining > 2 ? kAlphabet[group & 63] : '=';
    }
    return text;
}

std::string base64_decode(const std::string& text)
{
    std::string bytes;
    unsigned group = 0;
    int count = 0;
    for (char c : text)
    {
        const int value = DecodeCharacter(c);
        if (value < 0)
            break;
        group = (group << 6) | static_cast<unsigned>(value);
        if (++count == 4)
        {
            bytes += static_cast<char>((group >> 16) & 255);
            bytes += static_cast<char>((group >> 8) & 255);
            bytes += static_cast<char>(group & 255);
            group = 0;
            count = 0;
        }
    }
    if (count >= 2)
    {
        group <<= 6 * (4 - count);
        bytes += static_cast<char>((group >> 16) & 255);
        if (count == 3)
            bytes += static_cast<char>((group >> 8) & 255);
    }
    return bytes;
}
