#pragma once

#include <cstddef>

class UTF16String;
struct ColorRGBA32;
class Vector2f;
template<typename T>
class RectT;
namespace TextRendering
{
class Font;
class TextMeshGenerator;
} // namespace TextRendering
enum TextAnchor : int;
enum TextAlignment : int;

namespace TextRendering
{
// Published by its module while the module is initialised; null otherwise.
class ITextRendering
{
public:
    virtual TextMeshGenerator* TMGenGet(const UTF16String& text, Font* font, TextAnchor anchor, TextAlignment alignment,
        float wordWrapWidth, float tabSize, float lineSpacing, bool richText, bool pixelCorrect, ColorRGBA32 color,
        float fontSizeScale, int fontSize, int fontStyle)
        = 0;
    virtual Vector2f TMGenGetCursorPosition(
        TextMeshGenerator* generator, const RectT<float>& screenRect, int cursorIndex)
        = 0;
    virtual int TMGenGetCursorIndexAtPosition(
        TextMeshGenerator* generator, const RectT<float>& screenRect, const Vector2f& position)
        = 0;
    virtual void TMGenFlush() = 0;
    virtual int FontGetNumCharactersThatFitWithinWidth(
        Font* font, const UTF16String& text, float width, int fontSize, unsigned fontStyle)
        = 0;

protected:
    // Owned and freed by the module, never through the interface.
    ~ITextRendering() { }
};

ITextRendering* GetITextRendering();
void SetITextRendering(ITextRendering* value);
} // namespace TextRendering
