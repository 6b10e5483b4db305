#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"

#include <string>
#include <vector>

class UTF16String;

namespace TextRenderingPrivate
{
// The format in force: style bits (1 bold, 2 italic), colour, pixel size (0: the generator's),
// material slot and the texture rectangle of an image quad.
struct TextFormat
{
    unsigned style = 0;
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    int size = 0;
    int material = 0;
    Rectf imageRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
};

enum TextFormatFlags
{
    kFormatBold = 1,
    kFormatItalic = 2,
    kFormatColor = 4,
    kFormatSize = 8,
    kFormatMaterial = 0x10,
    kFormatImage = 0x20,
    kFormatClose = 0x8000
};

// One tag of the string: where its '<' stands, how many characters it covers and what it sets.
struct TextFormatChange
{
    int startPosition = 0;
    int skipLength = 0;
    TextFormat format;
    uint16_t flags = 0;
};

// The formats of nested tags; the bottom one is the caller's.
class FormatStack
{
public:
    explicit FormatStack(const TextFormat& bottom) { m_Formats.push_back(bottom); }
    void PushFormat(const TextFormatChange& change);
    const TextFormat& Current() const { return m_Formats.back(); }

private:
    std::vector<TextFormat> m_Formats;
};

// Scans the whole string; false (and no changes) when the markup is not well formed.
bool GetFormatString(const UTF16String& text, std::vector<TextFormatChange>& changes);
bool GetFormatString(const uint16_t* text, int length, std::vector<TextFormatChange>& changes);
bool ValidateFormat(const std::vector<TextFormatChange>& changes);
} // namespace TextRenderingPrivate
