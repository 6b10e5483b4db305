#pragma once

#include "Modules/TextRendering/NativeTextGenerator.h"
#include "Modules/TextRendering/UIVertex.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"

#include <vector>

namespace TextRenderingPrivate
{
class Font;

// One cursor position of a generation, in rectangle space, and the width of its character.
struct CharInfo
{
    Vector2f cursorPos = Vector2f(0.0f, 0.0f);
    float charWidth = 0.0f;
};

// The native side of the scripts' text generator: lays a string out in a rectangle of given
// extents and pivot (origin at the pivot, y up), optionally shrinking the size until it fits.
class ScriptingTextGenerator
{
public:
    enum VerticalWrapMode
    {
        kVerticalTruncate = 0,
        kVerticalOverflow = 1
    };
    enum HorizontalWrapMode
    {
        kHorizontalWrap = 0,
        kHorizontalOverflow = 1
    };

    ScriptingTextGenerator();

    static void GetStringRenderInfo(ScriptingTextGenerator& generator, const char* text, Font* font, ColorRGBA32 color,
        int fontSize, float scaleFactor, float lineSpacing, int fontStyle, bool richText, bool bestFit, int minSize,
        int maxSize, VerticalWrapMode verticalMode, HorizontalWrapMode horizontalMode, bool updateBounds, int anchor,
        const Vector2f& extents, const Vector2f& pivot, bool reservedFlag, bool keepOverflow, bool alignByGeometry);
    static Vector3f GetTextOffset(
        const Vector2f& extents, float heightDifference, int anchor, const Vector2f& pivot, bool snapToPixels);

    dynamic_array<UI::UIVertex> m_Vertices;
    std::vector<CharInfo> m_Characters;
    std::vector<LineInfo> m_Lines;
    bool m_Valid = false;
    Vector2f m_Extents = Vector2f(0.0f, 0.0f);
    int m_VertexCount = 0;
    int m_FontSizeUsedForBestFit = 0;
};
} // namespace TextRenderingPrivate
