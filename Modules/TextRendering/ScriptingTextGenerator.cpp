#include "Modules/TextRendering/ScriptingTextGenerator.h"

#include "Modules/TextRendering/Font.h"
#include "Runtime/Core/Math/ScalarMath.h"
#include "Runtime/Core/Strings/UTF16String.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>

namespace TextRenderingPrivate
{
ScriptingTextGenerator::ScriptingTextGenerator()
    : m_Vertices(kMemFont)
{
}

Vector3f ScriptingTextGenerator::GetTextOffset(
    const Vector2f& extents, float heightDifference, int anchor, const Vector2f& pivot, bool snapToPixels)
{
    float x = 0.0f;
    if (anchor == 2 || anchor == 5 || anchor == 8)
        x = ConditionalRound(extents.x, snapToPixels);
    else if (anchor == 1 || anchor == 4 || anchor == 7)
        x = ConditionalRound(extents.x * 0.5f, snapToPixels);
    x -= pivot.x * extents.x;
    float y = 0.0f;
    if (anchor >= 3 && anchor <= 5)
        y = ConditionalRound(heightDifference * 0.5f, snapToPixels);
    else if (anchor >= 6 && anchor <= 8)
        y = ConditionalRound(heightDifference, snapToPixels);
    y -= (1.0f - pivot.y) * extents.y;
    return Vector3f(x, y, 0.0f);
}

void ScriptingTextGenerator::GetStringRenderInfo(ScriptingTextGenerator& generator, const char* text, Font* font,
    ColorRGBA32 color, int fontSize, float scaleFactor, float lineSpacing, int fontStyle, bool richText, bool bestFit,
    int minSize, int maxSize, VerticalWrapMode verticalMode, HorizontalWrapMode horizontalMode, bool updateBounds,
    int anchor, const Vector2f& extents, const Vector2f& pivot, bool reservedFlag, bool keepOverflow,
    bool alignByGeometry)
{
    generator.m_Valid = false;
    if (font == nullptr)
        return;
    if (text == nullptr)
        text = "";
    const int column = anchor >= 0 ? anchor % 3 : 0;
    const int alignment = column;
    const float widthLimit = 0.0001f + scaleFactor * extents.x;
    const float heightLimit = 0.0001f + scaleFactor * extents.y;
    const float wrapWidth = horizontalMode == kHorizontalOverflow ? FLT_MAX : widthLimit;
    const float layoutHeight = verticalMode == kVerticalOverflow ? FLT_MAX : heightLimit;
    if (horizontalMode == kHorizontalOverflow && verticalMode == kVerticalOverflow)
        bestFit = false;
    // A script's scale factor may be anything: the sizes are whole pixels of at most the largest size.
    int size = std::min(TruncateToInt32(std::floor(fontSize * scaleFactor)), kMaxFontSize);
    int low = std::min(TruncateToInt32(std::floor(minSize * scaleFactor)), kMaxFontSize);
    int high = std::min(TruncateToInt32(std::floor(std::max(minSize, maxSize) * scaleFactor)), kMaxFontSize);
    if (bestFit)
    {
        if (size < low)
            size = low;
        else if (size >= high)
            size = high;
    }
    const int baseSize = size;
    int current = baseSize;
    const UTF16String utf16(text);
    const size_t bytes = std::strlen(text);
    std::unique_ptr<NativeTextGenerator> layout;
    for (;;)
    {
        const size_t wanted = 4 * (bytes + 1);
        if (generator.m_Vertices.size() < wanted)
            generator.m_Vertices.resize_initialized(wanted, UI::UIVertex());
        else
            generator.m_Vertices.resize_uninitialized(wanted);
        const float multiplier = baseSize != 0 ? static_cast<float>(current) / baseSize : 1.0f;
        layout.reset(new NativeTextGenerator(utf16, *font, color, baseSize, scaleFactor,
            Vector2f(wrapWidth, layoutHeight), richText, fontStyle, lineSpacing, alignment, 4, true, 1.0f, multiplier,
            reservedFlag, keepOverflow, alignByGeometry, generator.m_Vertices));
        const bool success = InternalStringGenerator(*layout, true);
        if (!bestFit || low >= high)
            break;
        if (success)
            low = current;
        else
            high = current - 1;
        current = low + static_cast<int>((high - low) * 0.5f + 0.99999994f);
    }
    generator.m_FontSizeUsedForBestFit = current;
    if (layoutHeight < font->GetLineSpacing(current))
    {
        // Lower than one line: the text starts at the top.
        if (anchor >= 3 && anchor <= 8)
            anchor = column;
    }
    Vector2f finalExtents(widthLimit, heightLimit);
    const Rectf bounds = layout->GetBounds();
    if (updateBounds)
    {
        if (verticalMode == kVerticalOverflow)
            finalExtents.y = bounds.height;
        if (horizontalMode == kHorizontalOverflow)
            finalExtents.x = bounds.width;
    }
    generator.m_Extents = finalExtents;
    const Vector3f offset = GetTextOffset(finalExtents, finalExtents.y - bounds.height, anchor, pivot, true);
    const int vertexCount = layout->GetVertexCount();
    for (int i = 0; i < vertexCount; ++i)
    {
        UI::UIVertex& vertex = generator.m_Vertices[static_cast<size_t>(i)];
        vertex.position.x += offset.x;
        vertex.position.y = -(vertex.position.y + offset.y);
    }
    generator.m_Lines.clear();
    for (const LineInfo& record : layout->GetLines())
    {
        LineInfo line = record;
        line.topY = -(record.topY + offset.y);
        generator.m_Lines.push_back(line);
    }
    generator.m_Characters.clear();
    const std::vector<Vector2f>& cursors = layout->GetCursorPositions();
    const std::vector<float>& advances = layout->GetAdvances();
    for (size_t i = 0; i < cursors.size(); ++i)
    {
        CharInfo info;
        info.cursorPos = Vector2f(cursors[i].x + offset.x, -(cursors[i].y + offset.y));
        info.charWidth = i < advances.size() ? advances[i] : 0.0f;
        generator.m_Characters.push_back(info);
    }
    generator.m_VertexCount = vertexCount;
    generator.m_Vertices.resize_uninitialized(static_cast<size_t>(vertexCount));
    generator.m_Valid = true;
}
} // namespace TextRenderingPrivate
