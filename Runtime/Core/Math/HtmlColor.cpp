#include "Runtime/Core/Math/HtmlColor.h"

#include "Runtime/Core/Strings/HexString.h"
#include "Runtime/Core/Strings/StringUtilities.h"

#include <cstring>

namespace
{
struct NamedColor
{
    const char* name;
    ColorRGBA32 color;
};

// Searched in this order.
const NamedColor kNamedColors[] = {
    { "red", ColorRGBA32(255, 0, 0, 255) },
    { "cyan", ColorRGBA32(0, 255, 255, 255) },
    { "blue", ColorRGBA32(0, 0, 255, 255) },
    { "darkblue", ColorRGBA32(0, 0, 160, 255) },
    { "lightblue", ColorRGBA32(173, 216, 230, 255) },
    { "purple", ColorRGBA32(128, 0, 128, 255) },
    { "yellow", ColorRGBA32(255, 255, 0, 255) },
    { "lime", ColorRGBA32(0, 255, 0, 255) },
    { "fuchsia", ColorRGBA32(255, 0, 255, 255) },
    { "white", ColorRGBA32(255, 255, 255, 255) },
    { "silver", ColorRGBA32(192, 192, 192, 255) },
    { "grey", ColorRGBA32(128, 128, 128, 255) },
    { "black", ColorRGBA32(0, 0, 0, 255) },
    { "orange", ColorRGBA32(255, 165, 0, 255) },
    { "brown", ColorRGBA32(165, 42, 42, 255) },
    { "maroon", ColorRGBA32(128, 0, 0, 255) },
    { "green", ColorRGBA32(0, 128, 0, 255) },
    { "olive", ColorRGBA32(128, 128, 0, 255) },
    { "navy", ColorRGBA32(0, 0, 128, 255) },
    { "teal", ColorRGBA32(0, 128, 128, 255) },
    { "aqua", ColorRGBA32(0, 255, 255, 255) },
    { "magenta", ColorRGBA32(255, 0, 255, 255) },
};
} // namespace

bool TryParseHtmlColor(const char* text, ColorRGBA32& out)
{
    out = ColorRGBA32(255, 255, 255, 255);
    if (text == nullptr)
        return false;

    if (text[0] != '#')
    {
        for (const NamedColor& named : kNamedColors)
            if (StrICmp(text, named.name) == 0)
            {
                out = named.color;
                return true;
            }
        return false;
    }

    size_t length = std::strlen(text);
    if (length > 9)
        return false;
    for (size_t i = 1; i < length; ++i)
        if (HexDigitValue(text[i]) < 0)
            return false;

    // Short forms double every digit: "#F0A" reads as "#FF00AA".
    char digits[8];
    size_t digitCount;
    if (length == 7 || length == 9)
    {
        digitCount = length - 1;
        std::memcpy(digits, text + 1, digitCount);
    }
    else if (length == 4 || length == 5)
    {
        digitCount = (length - 1) * 2;
        for (size_t i = 1; i < length; ++i)
            digits[(i - 1) * 2] = digits[(i - 1) * 2 + 1] = text[i];
    }
    else
        return false;

    std::uint8_t bytes[4];
    HexStringToBytes(digits, digitCount / 2, bytes);
    for (size_t i = 0; i < digitCount / 2; ++i)
        out[static_cast<int>(i)] = bytes[i];
    return true;
}
