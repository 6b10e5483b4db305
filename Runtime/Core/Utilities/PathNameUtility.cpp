#include "Runtime/Core/Utilities/PathNameUtility.h"

#include "Runtime/Core/Strings/HexString.h"
#include "Runtime/Core/Strings/StringUtilities.h"

namespace
{
void AppendEscapedByte(std::string& out, unsigned char byte)
{
    char escaped[3] = { '_' };
    BytesToHexString(&byte, 1, escaped + 1);
    out.append(escaped, sizeof(escaped));
}

bool IsPlainPathCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ';
}

// Removes the first (q - 1) characters, q being the position after the n-th separator found
// from position p, so the last separator found starts the result.
void SkipSeparators(std::string& path, size_t position, int count)
{
    size_t q = position;
    for (int i = 0; i < count; ++i)
    {
        size_t found = path.find('/', q);
        if (found == std::string::npos)
            break;
        q = found + 1;
    }
    if (q > 0)
        path.erase(0, q - 1);
}
} // namespace

std::string AppendPathName(const std::string& a, const std::string& b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    std::string result;
    const bool aEndsWithSeparator = a.back() == '/';
    const bool bStartsWithSeparator = b.front() == '/';
    result.reserve(a.size() + b.size() + 1);
    result += a;
    if (aEndsWithSeparator && bStartsWithSeparator)
        result.append(b, 1, std::string::npos);
    else if (aEndsWithSeparator || bStartsWithSeparator)
        result += b;
    else
    {
        result += '/';
        result += b;
    }
    return result;
}

std::string PlatformAppendPathName(const std::string& a, const std::string& b)
{
    return AppendPathName(a, b);
}

std::string AppendPathNameExtension(const std::string& path, const std::string& extension)
{
    if (extension.empty())
        return path;
    std::string result;
    result.reserve(path.size() + 1 + extension.size());
    result += path;
    result += '.';
    result += extension;
    return result;
}

std::string GetPathNameExtension(const char* path, size_t length)
{
    for (size_t i = length; i > 0; --i)
    {
        const char c = path[i - 1];
        if (c == '/')
            break;
        if (c == '.')
            return std::string(path + i, length - i);
    }
    return std::string();
}

std::string GetPathNameExtension(const std::string& path)
{
    return GetPathNameExtension(path.c_str(), path.size());
}

std::string DeletePathNameExtension(const std::string& path)
{
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return path;
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > dot)
        return path;
    return path.substr(0, dot);
}

std::string GetLastPathNameComponent(const char* path, size_t length)
{
    for (size_t i = length; i > 0; --i)
    {
        if (path[i - 1] == '/')
            return std::string(path + i, length - i);
    }
    return std::string(path, length);
}

std::string GetLastPathNameComponent(const std::string& path)
{
    return GetLastPathNameComponent(path.c_str(), path.size());
}

std::string PlatformGetLastPathNameComponent(const std::string& path)
{
    return GetLastPathNameComponent(path);
}

std::string DeleteLastPathNameComponent(const std::string& path)
{
    const size_t lastCharacter = path.find_last_not_of('/');
    if (lastCharacter == std::string::npos)
        return std::string();
    const size_t separator = path.rfind('/', lastCharacter);
    if (separator == std::string::npos)
        return std::string();
    if (separator == 0)
        return "/";
    const size_t parentEnd = path.find_last_not_of('/', separator - 1);
    if (parentEnd == std::string::npos)
        return "/";
    return path.substr(0, parentEnd + 1);
}

std::string PlatformDeleteLastPathNameComponent(const std::string& path)
{
    return DeleteLastPathNameComponent(path);
}

std::string DeleteLastPathNameComponentWithAnySlash(const std::string& path)
{
    return DeleteLastPathNameComponent(path);
}

std::string DeleteFirstPathNameComponent(const std::string& path)
{
    const size_t separator = path.find('/');
    if (separator == std::string::npos)
        return std::string();
    return path.substr(separator + 1);
}

std::string StandardizePathName(const std::string& path)
{
    if (path.size() > 1 && path[0] == '/' && path[1] != '/')
        return path.substr(1);
    return path;
}

bool IsPathNameVisible(const std::string& path)
{
    if (path.empty())
        return false;
    for (size_t i = 0; i < path.size(); ++i)
    {
        const bool componentStart = i == 0 || path[i - 1] == '/';
        if (componentStart && path[i] == '.')
            return false;
    }
    return true;
}

std::vector<std::string> FindSeparatedPathComponents(const char* text, size_t length, char separator)
{
    std::vector<std::string> components;
    size_t start = 0;
    for (size_t i = 0; i <= length; ++i)
    {
        if (i == length || text[i] == separator)
        {
            if (i > start)
                components.emplace_back(text + start, i - start);
            start = i + 1;
        }
    }
    return components;
}

bool StartsWithPath(const std::string& path, const std::string& prefix)
{
    if (!BeginsWithCaseInsensitive(path, prefix))
        return false;
    if (prefix.empty() || path.size() == prefix.size() || prefix.back() == '/')
        return true;
    return path[prefix.size()] == '/';
}

std::string SkipPathPrefix(const std::string& path, const char* prefix, size_t prefixLength, bool atStartOnly)
{
    size_t position;
    if (atStartOnly)
    {
        if (path.compare(0, prefixLength, prefix, prefixLength) != 0 || path.size() < prefixLength)
            return path;
        position = prefixLength;
    }
    else
    {
        const size_t found = path.find(prefix, 0, prefixLength);
        if (found == std::string::npos)
            return path;
        position = found + prefixLength;
    }
    while (position < path.size() && path[position] == '/')
        ++position;
    return path.substr(position);
}

void ConvertSeparatorsToVelto(char* path)
{
    for (; *path != '\0'; ++path)
    {
        if (*path == '\\')
            *path = '/';
    }
}

void ConvertSeparatorsToVelto(std::string& path)
{
    for (char& c : path)
    {
        if (c == '\\')
            c = '/';
    }
}

void ConvertSeparatorsToPlatform(char*) { }

void ConvertSeparatorsToPlatform(std::string&) { }

std::string RemoveMountpoint(const std::string& input)
{
    std::string path = input;
    ConvertSeparatorsToVelto(path);

    if (path.compare(0, 4, "//?/") == 0)
    {
        const size_t start = path.compare(4, 4, "UNC/") == 0 ? 9 : 5;
        const bool hasDrive = path.find(':', 4) != std::string::npos;
        SkipSeparators(path, start, hasDrive ? 1 : 2);
    }
    if (path.compare(0, 4, "//./") == 0)
        SkipSeparators(path, 5, 1);
    if (path.compare(0, 2, "//") == 0)
        SkipSeparators(path, 3, 2);

    const size_t colon = path.find(':');
    if (colon != std::string::npos)
        path.erase(0, colon + 1);
    return path;
}

std::string FlattenRelativePathAndRemoveMountpoint(const std::string& input, bool relative)
{
    std::string path = RemoveMountpoint(input);
    for (size_t doubled = path.find("//"); doubled != std::string::npos; doubled = path.find("//"))
        path.erase(doubled, 1);
    if (path.empty())
        return path;

    const bool leadingSeparator = path.front() == '/';
    const bool trailingSeparator = path.back() == '/';
    const std::vector<std::string> components = FindSeparatedPathComponents(path.c_str(), path.size(), '/');

    std::vector<std::string> kept;
    size_t keptParentReferences = 0; // ".." kept at the front can not be cancelled by a later ".."
    for (const std::string& component : components)
    {
        if (component == ".")
            continue;
        if (component == "..")
        {
            if (kept.size() > keptParentReferences)
                kept.pop_back();
            else if (!relative)
            {
                kept.push_back(component);
                ++keptParentReferences;
            }
            continue;
        }
        kept.push_back(component);
    }
    if (kept.empty())
        return std::string();

    std::string result;
    if (leadingSeparator && !relative)
        result += '/';
    for (size_t i = 0; i < kept.size(); ++i)
    {
        if (i > 0)
            result += '/';
        result += kept[i];
    }
    if (trailingSeparator)
        result += '/';
    return result;
}

std::string EncodePath(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
    {
        const char c = text[i];
        if (IsPlainPathCharacter(c))
        {
            out += ToLower(c);
            ++i;
        }
        else if (c == '/')
        {
            out += '-';
            while (i < text.size() && text[i] == '/')
                ++i;
        }
        else if (c == '?')
            break;
        else if (c == '%' && i + 2 < text.size())
        {
            const int high = HexDigitValue(text[i + 1]);
            const int low = HexDigitValue(text[i + 2]);
            const char byte = static_cast<char>(((high < 0 ? 0 : high) << 4) | (low < 0 ? 0 : low));
            if (byte >= 'A' && byte <= 'Z')
                out += ToLower(byte);
            else if (IsPlainPathCharacter(byte))
                out += byte;
            else if (byte == '/')
                out += '-';
            else
                AppendEscapedByte(out, static_cast<unsigned char>(byte));
            i += 3;
        }
        else
        {
            AppendEscapedByte(out, static_cast<unsigned char>(c));
            ++i;
        }
    }
    return out;
}

std::string DecodePath(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '_')
        {
            out += text[i];
            continue;
        }
        int value = 0;
        int digits = 0;
        while (digits < 2 && i + 1 < text.size() && HexDigitValue(text[i + 1]) >= 0)
        {
            value = value * 16 + HexDigitValue(text[i + 1]);
            ++digits;
            ++i;
        }
        out += digits == 0 ? ' ' : static_cast<char>(value);
    }
    return out;
}
