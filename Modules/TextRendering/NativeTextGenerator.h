#pragma once

#include "Modules/TextRendering/RequestFaces.h"
#include "Modules/TextRendering/TextFormat.h"
#include "Modules/TextRendering/UIVertex.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Strings/UTF16String.h"

#include <vector>

namespace TextRenderingPrivate
{
class Font;
class TextMeshGenerator;

// One finished line: its first character, its height and the pen y of its top.
struct LineInfo
{
    int startCharIdx = 0;
    float height = 0.0f;
    float topY = 0.0f;
};

// Lays one UTF-16 string out in text space (origin at the top of the first line, x at the
// alignment point, y down): a quad of four vertices per character position, triangles per
// material slot, the pen before every character, advances and lines. Lives for one layout.
class NativeTextGenerator
{
public:
    enum
    {
        kMaxMaterials = 8,
        kMaxCharacters = 16382
    };

    NativeTextGenerator(const UTF16String& text, Font& font, ColorRGBA32 color, int fontSize, float scaleFactor,
        const Vector2f& extents, bool richText, int fontStyle, float lineSpacing, int alignment, int tabSize,
        bool pixelCorrect, float rasterScale, float sizeMultiplier, bool reservedFlag, bool keepOverflow,
        bool alignByGeometry, dynamic_array<UI::UIVertex>& vertices);

    bool Setup();
    bool ProcessString();
    Rectf GetBounds() const;
    void SetMeshData(TextMeshGenerator& generator);

    float PixelCorrectRound(float v) const;
    float GetFontAscentForSize(float lineHeight) const;

    // Results.
    int GetVertexCount() const { return m_VertexWrite; }
    const std::vector<Vector2f>& GetCursorPositions() const { return m_CursorPositions; }
    const std::vector<float>& GetAdvances() const { return m_Advances; }
    const std::vector<LineInfo>& GetLines() const { return m_Lines; }
    const std::vector<uint16_t>& GetIndices(int material) const { return m_Indices[material]; }
    int GetMaterialsUsed() const { return m_MaterialsUsed; }
    int GetCharactersProcessed() const { return m_Processed; }
    int GetPixelSize() const { return m_PixelSize; }
    bool GetFits() const { return m_Fits; }

private:
    // The glyphs of the text asked of the font (the atlas may change), and the tab stops taken
    // from its space.
    void CacheText();
    bool LayOutDeferred();
    bool AddMissingGlyph(unsigned ch, int size, unsigned style);
    Vector2f PenCursor() const;
    void SetTabWidth(float spaceAdvance);
    // Every layout state but the format stack at the start of the text.
    void StartLayout();
    bool LayOutText();
    bool ProcessFormatForPosition();
    // The format in force and its lookup's size and style, taken again only when a tag changes
    // them.
    void SetRunFormat();
    bool InsertCharacter(unsigned ch);
    bool InsertSpace();
    bool InsertTab();
    bool InsertLineBreak();
    bool InsertImageQuad();
    bool WordWrap();
    void FixLineHorizontalOffset(int first, int last, int lastToMove);
    // The quads first .. first + count - 1 put at a line's ascent below their written y.
    void RaiseQuads(float ascent, int first, int count);
    // A wrapped word's quads and cursors moved to the next line.
    void CarryQuads(float dx, float dy, int first, int count);
    void OffsetCharacters(const Vector2f& offset, int first, int count, bool positions);
    void SetQuad(int position, const Vector2f& topLeft, const Vector2f& bottomRight, bool writeColor,
        const Vector2f* uvs, ColorRGBA32 color, int material);
    void PlaceholderQuad();
    void RemoveFrom(int position);
    // The lists are written by index into room made once for the text, each with its count of
    // positions written, and cut to their counts once the layout ends: a store a value, with no
    // check of a list's capacity for each.
    void MakeRoomForResults();
    void CutResultsToCounts();
    template<class List, class T>
    static inline void SetAt(List& values, int& count, int index, const T& value);

    UTF16String m_Text;
    Font& m_Font;
    ColorRGBA32 m_Color;
    int m_FontSize;
    float m_ScaleFactor;
    Vector2f m_Extents;
    bool m_RichText;
    int m_FontStyle;
    float m_LineSpacing;
    int m_Alignment;
    int m_TabSize;
    bool m_PixelCorrect;
    float m_RasterScale;
    // Pixel-correct at raster scale 1: snapping is a plain rounding.
    bool m_SnapWhole;
    float m_SizeMultiplier;
    bool m_KeepOverflow;
    bool m_AlignByGeometry;
    dynamic_array<UI::UIVertex>& m_Vertices;

    int m_PixelSize = 0;
    std::vector<TextFormatChange> m_FormatChanges;
    FormatStack m_Stack;
    size_t m_NextChange = 0;
    // Where the next tag starts (0 first, so the first position settles the format).
    int m_NextChangePosition = 0;
    Vector3f m_Pen = Vector3f(0.0f, 0.0f, 0.0f);
    int m_Position = 0;
    int m_PrevChar = -1;
    int m_LineStart = 0;
    int m_WordStart = 0;
    float m_WordStartX = 0.0f;
    int m_LastWordEnd = -1;
    int m_SpaceCount = 0;
    float m_LineWidth = 0.0f;
    float m_WordWidth = 0.0f;
    float m_MaxLineWidth = 0.0f;
    float m_LineHeight = 0.0f;
    float m_DefaultLineHeight = 0.0f;
    float m_ExtraLineGap = 0.0f;
    float m_TabWidth = 0.0f;
    // Quads are written already moved down by the ascent of a line of the default height; a line
    // of another height is moved from the y each quad was written at, kept per position.
    float m_DefaultAscent = 0.0f;
    // Kept for the layout only, so their room is made without clearing it.
    dynamic_array<Vector2f> m_WrittenY { kMemFont };
    // The text is asked of the font only when a glyph is missing (or the layout did not reach
    // every character): a layout of cached glyphs reads the atlas once.
    bool m_DeferCaching = false;
    bool m_MissingGlyph = false;
    // Glyphs the layout added to the atlas itself, which a texture kept on the processor uploads
    // once the layout ends.
    bool m_AddedGlyphs = false;
    RequestFaces m_Faces;
    int m_Frame = 0;
    // The line height of the current format's size, set with the run's format.
    float m_CurrentLineSpacing = 0.0f;
    const TextFormat* m_RunFormat = nullptr;
    int m_RunSize = 0;
    unsigned m_RunStyle = 0;
    // False when the font warns about the run's size or style on every lookup, which the
    // per-character lookup then does.
    bool m_RunNormalized = false;
    bool m_Fits = true;
    int m_MaterialsUsed = 1;
    int m_VertexWrite = 0;
    int m_Processed = 0;
    std::vector<Vector2f> m_CursorPositions;
    std::vector<float> m_Advances;
    dynamic_array<float> m_CharLineHeights { kMemFont };
    std::vector<LineInfo> m_Lines;
    std::vector<uint16_t> m_Indices[kMaxMaterials];
    int m_CursorCount = 0;
    int m_AdvanceCount = 0;
    int m_LineHeightCount = 0;
    int m_WrittenYCount = 0;
    int m_IndexCount[kMaxMaterials] = {};
};

// Setup (false without layout when required and it fails), then the layout's result.
bool InternalStringGenerator(NativeTextGenerator& generator, bool requireSetup);
// floor(v + 0.5) when the flag is set.
float ConditionalRound(float v, bool round);
} // namespace TextRenderingPrivate
