#include "Runtime/Core/Strings/StringUtilities.h"

#include <cstring>

void ToLowerInPlace(VeltoStr& text)
{
    for (char& c : text)
        c = ToLower(c);
}

void ToUpperInPlace(VeltoStr& text)
{
    for (char& c : text)
        c = ToUpper(c);
}

VeltoStr ToLower(std::string_view text)
{
    VeltoStr result(text.data(), text.size());
    ToLowerInPlace(result);
    return result;
}

VeltoStr ToUpper(std::string_view text)
{
    VeltoStr result(text.data(), text.size());
    ToUpperInPlace(result);
    return result;
}

static inline int FoldedByte(char c)
{
    return static_cast<unsigned char>(ToLower(c));
}

int StrCmp(const char* a, const char* b)
{
    while (*a != '\0' && *a == *b)
    {
        ++a;
        ++b;
    }
    return static_cast<unsigned char>(*a) - static_cast<unsigned char>(*b);
}

int StrICmp(const char* a, const char* b)
{
    while (*a != '\0' && FoldedByte(*a) == FoldedByte(*b))
    {
        ++a;
        ++b;
    }
    return FoldedByte(*a) - FoldedByte(*b);
}

int StrNICmp(const char* a, const char* b, size_t n)
{
    for (size_t i = 0; i < n; ++i)
    {
        const int difference = FoldedByte(a[i]) - FoldedByte(b[i]);
        if (difference != 0 || a[i] == '\0')
            return difference;
    }
    return 0;
}

bool BeginsWith(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && memcmp(text.data(), prefix.data(), prefix.size()) == 0;
}

bool BeginsWithCaseInsensitive(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
    {
        if (FoldedByte(text[i]) != FoldedByte(prefix[i]))
            return false;
    }
    return true;
}

bool EndsWith(const char* text, size_t textLength, const char* suffix, size_t suffixLength)
{
    return textLength >= suffixLength && memcmp(text + textLength - suffixLength, suffix, suffixLength) == 0;
}

bool EndsWithCaseInsensitive(const char* text, size_t textLength, const char* suffix, size_t suffixLength)
{
    return textLength >= suffixLength
        && BeginsWithCaseInsensitive(
            std::string_view(text + textLength - suffixLength, suffixLength), std::string_view(suffix, suffixLength));
}

bool IsStringNumber(std::string_view text)
{
    bool digitSeen = false;
    bool separatorSeen = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c >= '0' && c <= '9')
            digitSeen = true;
        else if ((c == '.' || c == ',') && !separatorSeen)
            separatorSeen = true;
        else if (!((c == '+' || c == '-') && i == 0))
            return false;
    }
    return digitSeen;
}

VeltoStr Trim(std::string_view text, std::string_view characters)
{
    const size_t first = text.find_first_not_of(characters);
    if (first == std::string_view::npos)
        return VeltoStr();
    const size_t last = text.find_last_not_of(characters);
    return VeltoStr(text.data() + first, last - first + 1);
}

VeltoStr TrimChars(std::string_view text, std::string_view characters)
{
    return Trim(text, characters);
}

VeltoStr Append(std::string_view a, std::string_view b)
{
    VeltoStr result;
    result.reserve(a.size() + b.size());
    result.append(a.data(), a.size());
    result.append(b.data(), b.size());
    return result;
}

TempString ConcatWithSeparator(std::string_view a, char separator, std::string_view b)
{
    TempString result;
    result.reserve(a.size() + 1 + b.size());
    result.append(a.data(), a.size());
    if (!a.empty() && !b.empty())
        result += separator;
    result.append(b.data(), b.size());
    return result;
}

void EncodeStringWithNewlines(VeltoStr& text)
{
    if (text.find_first_of("\r\n\\") == VeltoStr::npos)
        return;
    VeltoStr encoded;
    encoded.reserve(text.size() + text.size() / 4 + 2);
    for (char c : text)
    {
        if (c == '\r')
            encoded += "\\r";
        else if (c == '\n')
            encoded += "\\n";
        else if (c == '\\')
            encoded += "\\\\";
        else
            encoded += c;
    }
    text.swap(encoded);
}

void DecodeStringWithNewlines(VeltoStr& text)
{
    VeltoStr decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c != '\\' || i + 1 == text.size())
        {
            decoded += c;
            continue;
        }
        const char next = text[++i];
        if (next == 'n')
            decoded += '\n';
        else if (next == 'r')
            decoded += '\r';
        else
            decoded += next;
    }
    text.swap(decoded);
}
