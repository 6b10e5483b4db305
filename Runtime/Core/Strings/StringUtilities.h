#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Strings/TempString.h"

#include <cstddef>
#include <string_view>

// Text helpers on byte strings. Case folding is ASCII only: 'A'..'Z' become 'a'..'z', every other
// byte (128 and above included) stays as it is; bytes compare as unsigned values.

inline char ToLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}
inline char ToUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c;
}
void ToLowerInPlace(VeltoStr& text);
void ToUpperInPlace(VeltoStr& text);
VeltoStr ToLower(std::string_view text);
VeltoStr ToUpper(std::string_view text);

// Difference of the first differing bytes, 0 when equal.
int StrCmp(const char* a, const char* b);
int StrICmp(const char* a, const char* b);
// Looks at no more than n bytes.
int StrNICmp(const char* a, const char* b, size_t n);

// An empty part is found in any text.
inline bool ContainsSubstring(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

// An empty prefix matches.
bool BeginsWith(std::string_view text, std::string_view prefix);
bool BeginsWithCaseInsensitive(std::string_view text, std::string_view prefix);
bool EndsWith(const char* text, size_t textLength, const char* suffix, size_t suffixLength);
bool EndsWithCaseInsensitive(const char* text, size_t textLength, const char* suffix, size_t suffixLength);
inline bool EndsWith(std::string_view text, std::string_view suffix)
{
    return EndsWith(text.data(), text.size(), suffix.data(), suffix.size());
}
inline bool EndsWithCaseInsensitive(std::string_view text, std::string_view suffix)
{
    return EndsWithCaseInsensitive(text.data(), text.size(), suffix.data(), suffix.size());
}

// Digits with at most one '.' or ',' and an optional leading sign, and at least one digit.
bool IsStringNumber(std::string_view text);

// Drops leading and trailing characters of the set.
VeltoStr Trim(std::string_view text, std::string_view characters = " \t");
VeltoStr TrimChars(std::string_view text, std::string_view characters);

// Appends the non-empty parts between separators (any character of the set). After maximumParts - 1
// parts the rest of the text is the last part, separators included; 0 or below means no limit.
template<typename Container>
void Split(std::string_view text, std::string_view separators, Container& parts, int maximumParts = 0)
{
    int appended = 0;
    size_t start = 0;
    while (start < text.size())
    {
        if (maximumParts > 0 && appended >= maximumParts - 1)
        {
            parts.push_back(typename Container::value_type(text.data() + start, text.size() - start));
            return;
        }
        size_t end = text.find_first_of(separators, start);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > start)
        {
            parts.push_back(typename Container::value_type(text.data() + start, end - start));
            ++appended;
        }
        start = end + 1;
    }
}
template<typename Container>
void Split(std::string_view text, char separator, Container& parts, int maximumParts = 0)
{
    Split(text, std::string_view(&separator, 1), parts, maximumParts);
}

VeltoStr Append(std::string_view a, std::string_view b);
// a, the separator only when both are non-empty, then b.
TempString ConcatWithSeparator(std::string_view a, char separator, std::string_view b);

// Carriage return, line feed and backslash as "\r", "\n" and "\\", and back.
void EncodeStringWithNewlines(VeltoStr& text);
void DecodeStringWithNewlines(VeltoStr& text);
