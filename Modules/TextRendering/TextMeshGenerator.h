#pragma once

#include "Runtime/Core/Interfaces/TextEnums.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Strings/UTF16String.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#include <vector>

class Mesh;
namespace TextRenderingPrivate
{
class Font;
class NativeTextGenerator;
} // namespace TextRenderingPrivate

namespace TextRendering
{
// One laid-out string: its settings, mesh, bounds and the cursor before every character.
class TextMeshGenerator
{
public:
    Mesh* GetMesh() const { return m_Mesh; }
    const Rectf& GetBounds() const { return m_Bounds; }
    float GetTextWidth() const { return m_Bounds.width; }
    float GetTextHeight() const { return m_Bounds.height; }
    const std::vector<Vector2f>& GetCursorPositions() const { return m_CursorPositions; }
    int GetLastUsedFrame() const { return m_LastUsedFrame; }
    TextAnchor GetAnchor() const { return m_Anchor; }
    TextAlignment GetAlignment() const { return m_Alignment; }
    int GetFontSize() const { return m_FontSize; }

    // floor(v + 0.5) when pixel correct.
    float Roundf(float v) const;
    // Where the text origin lies when the text is placed in rect by its anchor.
    Vector2f GetTextOffset(const Rectf& rect) const;

protected:
    friend class TextRenderingPrivate::NativeTextGenerator;

    Mesh* m_Mesh = nullptr;
    // The mesh's instance id: the world's destruction at shut-down may destroy the mesh first.
    int m_MeshID = 0;
    PPtr<TextRenderingPrivate::Font> m_Font;
    Rectf m_Bounds = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    TextAnchor m_Anchor = kUpperLeft;
    bool m_PixelCorrect = false;
    float m_WrapWidth = 0.0f;
    TextAlignment m_Alignment = kLeft;
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    bool m_RichText = true;
    int m_FontSize = 0;
    float m_RasterScale = 1.0f;
    int m_FontStyle = 0;
    ColorRGBA32 m_Color = ColorRGBA32(255, 255, 255, 255);
    UTF16String m_Text;
    std::vector<Vector2f> m_CursorPositions;
    int m_LastUsedFrame = 0;
};
} // namespace TextRendering

namespace TextRenderingPrivate
{
// The process-wide cache of laid-out strings: the same text and settings give the same generator;
// generators not asked for in more than 5 frames are collected once per frame.
class TextMeshGenerator : public TextRendering::TextMeshGenerator
{
public:
    enum
    {
        kFramesKept = 5
    };

    // Never null.
    static TextMeshGenerator* Get(const UTF16String& text, Font* font, TextAnchor anchor, TextAlignment alignment,
        float wrapWidth, float tabSize, float lineSpacing, bool richText, bool pixelCorrect, ColorRGBA32 color,
        float rasterScale, int fontSize, int fontStyle);
    static void GarbageCollect();
    static void Flush();
    static size_t GetCacheSize();

    Vector2f GetCursorPosition(const Rectf& rect, int index) const;
    int GetCursorIndexAtPosition(const Rectf& rect, const Vector2f& point) const;
    Font* GetFont() const { return m_Font; }

    ~TextMeshGenerator();

private:
    TextMeshGenerator() = default;
    void Generate();

    // The hash the cache's index files the generator under.
    size_t m_Hash = 0;
};
} // namespace TextRenderingPrivate
