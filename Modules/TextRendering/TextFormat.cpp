#include "Modules/TextRendering/TextFormat.h"

#include "Runtime/Core/Math/HtmlColor.h"
#include "Runtime/Core/Strings/UTF16String.h"

#include <cstdio>
#include <cstdlib>

namespace TextRenderingPrivate
{
namespace
{
enum FormattingTag
{
    kTagBold,
    kTagItalic,
    kTagColor,
    kTagSize,
    kTagMaterial,
    kTagQuad,
    kTagX,
    kTagY,
    kTagWidth,
    kTagHeight,
    kTagCount
};

const char* const kFormattingTagStrings[kTagCount]
    = { "b", "i", "color", "size", "material", "quad", "x", "y", "width", "height" };
const uint16_t kFormattingTagFlags[kTagCount] = { kFormatBold, kFormatItalic, kFormatColor, kFormatSize,
    kFormatMaterial, kFormatImage, kFormatClose, kFormatClose, kFormatClose, kFormatClose };

uint16_t FoldCase(uint16_t c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<uint16_t>(c - 'A' + 'a') : c;
}

// Whether the tag name stands at pos; end is the position after it.
bool MatchName(const uint16_t* text, int length, int pos, const char* name, int& end)
{
    int i = pos;
    for (const char* letter = name; *letter != '\0'; ++letter, ++i)
        if (i >= length || FoldCase(text[i]) != static_cast<uint16_t>(*letter))
            return false;
    end = i;
    return true;
}

int GetTag(const uint16_t* text, int length, int& pos, bool& closing)
{
    if (text[pos] != '<' || pos + 1 >= length)
        return -1;
    closing = text[pos + 1] == '/';
    const int nameStart = pos + (closing ? 2 : 1);
    for (int tag = 0; tag < kTagCount; ++tag)
    {
        int end = 0;
        if (!MatchName(text, length, nameStart, kFormattingTagStrings[tag], end) || end >= length)
            continue;
        const uint16_t next = text[end];
        if ((next == '=' && !closing) || (next == ' ' && tag == kTagQuad) || next == '>')
        {
            pos = end;
            return tag;
        }
    }
    return -1;
}

int GetImageTag(const uint16_t* text, int length, int& pos)
{
    for (int tag = 0; tag < kTagCount; ++tag)
    {
        int end = 0;
        if (MatchName(text, length, pos, kFormattingTagStrings[tag], end) && end < length && text[end] == '=')
        {
            pos = end;
            return tag;
        }
    }
    return -1;
}

std::string GetParameter(const uint16_t* text, int length, int& pos, bool stopAtSpace)
{
    std::string value;
    if (pos >= length || text[pos] != '=')
        return value;
    ++pos;
    while (pos < length && text[pos] != '>' && !(stopAtSpace && text[pos] == ' '))
        value.push_back(static_cast<char>(text[pos++] & 0xFF));
    if (value.size() >= 3 && (value[0] == '\'' || value[0] == '"') && value.back() == value[0])
        value = value.substr(1, value.size() - 2);
    return value;
}

ColorRGBA32 ParseColor(const std::string& value)
{
    ColorRGBA32 color(255, 255, 255, 255);
    if (!TryParseHtmlColor(value.c_str(), color))
        color = ColorRGBA32(255, 255, 255, 255);
    return color;
}

// Leading decimal digits as the C library reads them, kept within the range of int.
int ParseInteger(const std::string& value)
{
    const long long result = std::strtoll(value.c_str(), nullptr, 10);
    if (result > 0x7FFFFFFF)
        return 0x7FFFFFFF;
    if (result < -0x7FFFFFFF - 1)
        return -0x7FFFFFFF - 1;
    return static_cast<int>(result);
}

float ParseFloat(const std::string& value)
{
    float result = 0.0f;
    if (std::sscanf(value.c_str(), "%f", &result) != 1)
        result = 0.0f;
    return result;
}

void ParseImageParameters(const uint16_t* text, int length, int& pos, TextFormatChange& change)
{
    while (pos < length && text[pos] != '>')
    {
        const int tag = GetImageTag(text, length, pos);
        switch (tag)
        {
        case kTagColor:
            change.flags |= kFormatColor;
            change.format.color = ParseColor(GetParameter(text, length, pos, true));
            break;
        case kTagSize:
            change.flags |= kFormatSize;
            change.format.size = ParseInteger(GetParameter(text, length, pos, true).c_str());
            break;
        case kTagMaterial:
            change.flags |= kFormatMaterial;
            change.format.material = ParseInteger(GetParameter(text, length, pos, true).c_str());
            break;
        case kTagX:
            change.format.imageRect.x = ParseFloat(GetParameter(text, length, pos, true));
            break;
        case kTagY:
            change.format.imageRect.y = ParseFloat(GetParameter(text, length, pos, true));
            break;
        case kTagWidth:
            change.format.imageRect.width = ParseFloat(GetParameter(text, length, pos, true));
            break;
        case kTagHeight:
            change.format.imageRect.height = ParseFloat(GetParameter(text, length, pos, true));
            break;
        case -1:
            ++pos;
            break;
        default:
            // b, i and quad as attributes say nothing.
            break;
        }
    }
}
} // namespace

void FormatStack::PushFormat(const TextFormatChange& change)
{
    if ((change.flags & kFormatClose) != 0)
    {
        if (m_Formats.size() > 1)
            m_Formats.pop_back();
        return;
    }
    TextFormat format = m_Formats.back();
    if ((change.flags & kFormatBold) != 0)
        format.style |= 1;
    if ((change.flags & kFormatItalic) != 0)
        format.style |= 2;
    if ((change.flags & kFormatColor) != 0)
        format.color = change.format.color;
    if ((change.flags & kFormatSize) != 0)
        format.size = change.format.size;
    if ((change.flags & kFormatMaterial) != 0)
        format.material = change.format.material;
    if ((change.flags & kFormatImage) != 0)
        format.imageRect = change.format.imageRect;
    m_Formats.push_back(format);
}

bool ValidateFormat(const std::vector<TextFormatChange>& changes)
{
    std::vector<uint16_t> open;
    for (const TextFormatChange& change : changes)
    {
        if ((change.flags & kFormatClose) == 0)
        {
            open.push_back(change.flags);
            continue;
        }
        if (open.empty() || open.back() != (change.flags & ~kFormatClose))
            return false;
        open.pop_back();
    }
    return open.empty();
}

bool GetFormatString(const uint16_t* text, int length, std::vector<TextFormatChange>& changes)
{
    changes.clear();
    for (int i = 0; i < length; ++i)
    {
        const int start = i;
        bool closing = false;
        const int tag = GetTag(text, length, i, closing);
        if (tag < 0)
            continue;
        TextFormatChange change;
        change.flags = static_cast<uint16_t>(kFormattingTagFlags[tag] | (closing ? kFormatClose : 0));
        if (!closing)
        {
            if (tag == kTagColor)
                change.format.color = ParseColor(GetParameter(text, length, i, false));
            else if (tag == kTagSize)
                change.format.size = ParseInteger(GetParameter(text, length, i, false).c_str());
            else if (tag == kTagMaterial)
                change.format.material = ParseInteger(GetParameter(text, length, i, false).c_str());
            else if (tag == kTagQuad)
                ParseImageParameters(text, length, i, change);
        }
        change.startPosition = start;
        change.skipLength = i - start + 1;
        changes.push_back(change);
        if (tag == kTagQuad && !closing)
        {
            TextFormatChange end = change;
            end.skipLength = 0;
            end.flags = static_cast<uint16_t>(end.flags | kFormatClose);
            changes.push_back(end);
        }
    }
    if (!ValidateFormat(changes))
    {
        changes.clear();
        return false;
    }
    return true;
}

bool GetFormatString(const UTF16String& text, std::vector<TextFormatChange>& changes)
{
    return GetFormatString(text.GetText(), text.GetLength(), changes);
}
} // namespace TextRenderingPrivate
