#pragma once

#include "Runtime/Core/Interfaces/ITextRendering.h"

namespace TextRenderingPrivate
{
// The module's interface: the text mesh cache and the font's width query for core code and the
// immediate-mode GUI.
class TextRenderingModule : public TextRendering::ITextRendering
{
public:
    TextRendering::TextMeshGenerator* TMGenGet(const UTF16String& text, TextRendering::Font* font, TextAnchor anchor,
        TextAlignment alignment, float wordWrapWidth, float tabSize, float lineSpacing, bool richText,
        bool pixelCorrect, ColorRGBA32 color, float fontSizeScale, int fontSize, int fontStyle) override;
    Vector2f TMGenGetCursorPosition(
        TextRendering::TextMeshGenerator* generator, const RectT<float>& screenRect, int cursorIndex) override;
    int TMGenGetCursorIndexAtPosition(
        TextRendering::TextMeshGenerator* generator, const RectT<float>& screenRect, const Vector2f& position) override;
    void TMGenFlush() override;
    int FontGetNumCharactersThatFitWithinWidth(
        TextRendering::Font* font, const UTF16String& text, float width, int fontSize, unsigned fontStyle) override;
};

// Publishes the interface and ties the cache and the atlases to the frame, scene loads and device
// resets; clean-up undoes it.
void InitializeTextRenderingModule();
void CleanupTextRenderingModule();
} // namespace TextRenderingPrivate
