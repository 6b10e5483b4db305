#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"

#include <cmath>

struct GUIContent;
namespace TextRendering
{
class Font;
class TextMeshGenerator;
} // namespace TextRendering

namespace IMGUI
{
inline float Roundf(float x)
{
    return std::floor(x + 0.5f);
}

// How far along the free space an anchor (0 to 8 in reading order) puts content; 0 outside.
float AnchorFactorX(int anchor);
float AnchorFactorY(int anchor);

// The rectangles that mark a selection from cursor position a to b (a before b) of lines h high
// inside the text rect c: one on a single line; else the rest of the first line, the whole lines
// between, and the start of the last line unless the selection ends at its start. Returns the count.
int TextSelectionRects(const Vector2f& a, const Vector2f& b, const Rectf& c, float h, Rectf (&out)[3]);

// The cached text layout a GUI control asks for; none without the text rendering module, and none
// for a word-wrapping image-only request.
TextRendering::TextMeshGenerator* GetGenerator(const Rectf& rect, const GUIContent& content, TextRendering::Font* font,
    int anchor, bool wordWrap, bool richText, ColorRGBA32 color, int fontSize, int fontStyle, int imagePosition);
} // namespace IMGUI
