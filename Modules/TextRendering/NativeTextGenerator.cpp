#include "Modules/TextRendering/NativeTextGenerator.h"

#include "Modules/TextRendering/Font.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/ScalarMath.h"
#include "Runtime/Objects/Managers/TimeSource.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace TextRenderingPrivate
{
namespace
{
const int kMaxTextMeshVertices = 65535;

TextFormat BottomFormat(int style, ColorRGBA32 color, int size)
{
    TextFormat format;
    format.style = static_cast<unsigned>(style);
    format.color = color;
    format.size = size;
    return format;
}

int PixelSizeOf(const Font& font, int fontSize, float sizeMultiplier)
{
    const int size = fontSize != 0 ? fontSize : font.GetFontSize();
    return TruncateToInt32(std::floor(0.5f + size * sizeMultiplier));
}

// True for a glyph the font holds, marked as used in the frame as asking the font for it marks
// it; control characters are never asked for, so count as held and stay unmarked.
inline bool MarkCached(const Font::CharacterInfo* glyph, unsigned ch, int frame)
{
    if (ch <= 31)
        return true;
    if (glyph == nullptr || glyph->advance == 0.0f)
        return false;
    glyph->lastUsedInFrame = frame;
    return true;
}

// The same bits, so a value already added needs no second addition.
inline bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}
} // namespace

float ConditionalRound(float v, bool round)
{
    return round ? std::floor(v + 0.5f) : v;
}

bool InternalStringGenerator(NativeTextGenerator& generator, bool requireSetup)
{
    if (!generator.Setup() && requireSetup)
        return false;
    return generator.ProcessString();
}

NativeTextGenerator::NativeTextGenerator(const UTF16String& text, Font& font, ColorRGBA32 color, int fontSize,
    float scaleFactor, const Vector2f& extents, bool richText, int fontStyle, float lineSpacing, int alignment,
    int tabSize, bool pixelCorrect, float rasterScale, float sizeMultiplier, bool reservedFlag, bool keepOverflow,
    bool alignByGeometry, dynamic_array<UI::UIVertex>& vertices)
    : m_Font(font)
    , m_Color(color)
    , m_FontSize(fontSize)
    , m_ScaleFactor(scaleFactor)
    , m_Extents(extents)
    , m_RichText(richText)
    , m_FontStyle(fontStyle)
    , m_LineSpacing(lineSpacing)
    , m_Alignment(alignment)
    , m_TabSize(tabSize)
    , m_PixelCorrect(pixelCorrect)
    , m_RasterScale(rasterScale)
    , m_SnapWhole(pixelCorrect && rasterScale == 1.0f)
    , m_SizeMultiplier(sizeMultiplier)
    , m_KeepOverflow(keepOverflow)
    , m_AlignByGeometry(alignByGeometry)
    , m_Vertices(vertices)
    , m_PixelSize(PixelSizeOf(font, fontSize, sizeMultiplier))
    , m_Stack(BottomFormat(fontStyle, color, PixelSizeOf(font, fontSize, sizeMultiplier)))
{
    (void)reservedFlag;
    m_Text.CopyString(text);
}

template<class List, class T>
void NativeTextGenerator::SetAt(List& values, int& count, int index, const T& value)
{
    // Every position written is at most the last one processed, for which MakeRoomForResults made
    // room, and a pass writes each list's positions in order: the count is one past the last.
    values[static_cast<size_t>(index)] = value;
    count = index + 1;
}

void NativeTextGenerator::MakeRoomForResults()
{
    // Kept from a layout started again, so room is made (and zeroed) once.
    const size_t positions = static_cast<size_t>(m_Processed) + 1;
    if (m_CursorPositions.size() < positions)
    {
        m_CursorPositions.resize(positions);
        m_Advances.resize(positions);
        m_CharLineHeights.resize_uninitialized(positions);
        m_WrittenY.resize_uninitialized(positions);
    }
    // One quad of six indices a character, in one material's list.
    const size_t indices = static_cast<size_t>(m_Processed) * 6;
    for (int material = 0; material < m_MaterialsUsed; ++material)
        if (m_Indices[material].size() < indices)
            m_Indices[material].resize(indices);
}

void NativeTextGenerator::CutResultsToCounts()
{
    m_CursorPositions.resize(static_cast<size_t>(m_CursorCount));
    m_Advances.resize(static_cast<size_t>(m_AdvanceCount));
    m_CharLineHeights.resize_uninitialized(static_cast<size_t>(m_LineHeightCount));
    m_WrittenY.resize_uninitialized(static_cast<size_t>(m_WrittenYCount));
    for (int material = 0; material < kMaxMaterials; ++material)
        m_Indices[material].resize(static_cast<size_t>(m_IndexCount[material]));
}

Vector2f NativeTextGenerator::PenCursor() const
{
    // The character before stored the pen's x alone. Read as one eight-byte load with its y, as
    // the compiler would merge the two, the load cannot take the value from that store on its way
    // and waits for it to reach the cache, a third of a paragraph's layout; a load of its own can.
    const float x = *static_cast<const volatile float*>(&m_Pen.x);
    return Vector2f(x, m_Pen.y);
}

float NativeTextGenerator::PixelCorrectRound(float v) const
{
    // At the usual raster scale of 1 the scaling is exact, so its multiply and divide are skipped;
    // that case is told by one flag, as every corner of every character is snapped here.
    if (m_SnapWhole)
        return std::floor(0.5f + v);
    if (!m_PixelCorrect)
        return v;
    return std::floor(0.5f + v * m_RasterScale) / m_RasterScale;
}

float NativeTextGenerator::GetFontAscentForSize(float lineHeight) const
{
    const float spacing = m_Font.GetLineSpacingField();
    if (spacing == 0.0f)
        return 0.0f;
    return PixelCorrectRound(lineHeight / spacing * m_Font.GetAscent());
}

bool NativeTextGenerator::Setup()
{
    if (m_RichText)
        GetFormatString(m_Text, m_FormatChanges);
    m_MaterialsUsed = 1;
    for (TextFormatChange& change : m_FormatChanges)
    {
        if ((change.flags & kFormatSize) != 0)
            change.format.size = change.format.size != 0
                ? TruncateToInt32(change.format.size * m_ScaleFactor * m_SizeMultiplier)
                : TruncateToInt32(m_PixelSize * m_ScaleFactor);
        if ((change.flags & (kFormatMaterial | kFormatImage)) != 0)
        {
            if (change.format.material > kMaxMaterials - 1 || change.format.material < 0)
            {
                ErrorStringMsg("Only %d materials are allowed per TextMesh.", static_cast<int>(kMaxMaterials));
                change.format.material = 0;
            }
            m_MaterialsUsed = std::max(m_MaterialsUsed, change.format.material + 1);
        }
    }
    // A dynamic font's glyphs are asked for only when the layout finds one missing, unless the
    // layout may not run (its first line does not fit), which leaves the text cached as ever.
    const bool fits = PixelCorrectRound(m_Font.GetLineSpacing(m_PixelSize)) <= m_Extents.y;
    m_DeferCaching = fits && m_Font.IsDynamic() && m_Font.GetTexture() != nullptr;
    if (!m_DeferCaching)
        CacheText();
    m_DefaultLineHeight = m_LineHeight = m_Font.GetLineSpacing(m_PixelSize);
    m_ExtraLineGap = m_DefaultLineHeight * (m_LineSpacing - 1.0f);
    m_DefaultAscent = GetFontAscentForSize(m_DefaultLineHeight);

    const int room = (static_cast<int>(m_Vertices.size()) - 4) / 4;
    m_Processed = std::max(0, std::min(m_Text.GetLength(), room));
    if (4 * (m_Processed + 1) > kMaxTextMeshVertices)
    {
        ErrorString("String too long for TextMeshGenerator. Cutting off characters.");
        m_Processed = kMaxCharacters;
    }
    if (static_cast<int>(m_Vertices.size()) < 4 * (m_Processed + 1))
        m_Vertices.resize_initialized(static_cast<size_t>(4 * (m_Processed + 1)), UI::UIVertex());
    StartLayout();
    return m_Fits;
}

void NativeTextGenerator::CacheText()
{
    const uint16_t space = ' ';
    m_Font.CacheFontForText(&space, 1, m_PixelSize, m_RasterScale, static_cast<unsigned>(m_FontStyle));
    m_Font.CacheFontForText(m_Text.GetText(), m_Text.GetLength(), m_PixelSize, m_RasterScale,
        static_cast<unsigned>(m_FontStyle), m_FormatChanges);
    SetTabWidth(m_Font.GetCharacterAdvance(' ', m_PixelSize, static_cast<unsigned>(m_FontStyle)));
    m_DeferCaching = false;
}

void NativeTextGenerator::SetTabWidth(float spaceAdvance)
{
    // A font's advances come from its data: one that is no number gives no tab stops.
    m_TabWidth = static_cast<float>(TruncateToInt32(m_TabSize * (spaceAdvance != 0.0f ? spaceAdvance : 4.0f)));
}

void NativeTextGenerator::StartLayout()
{
    m_NextChange = 0;
    m_NextChangePosition = 0;
    m_Pen = Vector3f(0.0f, 0.0f, 0.0f);
    m_Position = 0;
    m_PrevChar = -1;
    m_LineStart = 0;
    m_WordStart = 0;
    m_WordStartX = 0.0f;
    m_LastWordEnd = -1;
    m_SpaceCount = 0;
    m_LineWidth = 0.0f;
    m_WordWidth = 0.0f;
    m_MaxLineWidth = 0.0f;
    m_LineHeight = m_DefaultLineHeight;
    m_Fits = PixelCorrectRound(m_DefaultLineHeight) <= m_Extents.y;
    m_VertexWrite = 0;
    m_MissingGlyph = false;
    m_CursorCount = 0;
    m_AdvanceCount = 0;
    m_LineHeightCount = 0;
    m_WrittenYCount = 0;
    m_Lines.clear();
    for (int& count : m_IndexCount)
        count = 0;
}

bool NativeTextGenerator::ProcessString()
{
    MakeRoomForResults();
    bool result;
    if (!m_DeferCaching)
        result = LayOutText();
    else
    {
        m_AddedGlyphs = false;
        m_Faces = RequestFaces();
        result = LayOutDeferred();
        if (m_AddedGlyphs)
            m_Font.UploadAddedCharacters();
    }
    CutResultsToCounts();
    return result;
}

// A glyph the atlas lacks is added as the layout reaches it, where the atlas has room, so an
// unseen text is not read twice (once to cache it, once to lay it out). False when making room
// would rebuild the atlas and move the glyphs already read.
bool NativeTextGenerator::AddMissingGlyph(unsigned ch, int size, unsigned style)
{
    if (!m_Font.AddCharacterToTexture(ch, size, m_RasterScale, style, &m_Faces))
        return false;
    m_AddedGlyphs = true;
    return true;
}

bool NativeTextGenerator::LayOutDeferred()
{
    // Laid out from the glyphs the font holds, adding those it lacks; when the atlas is full, or
    // the layout stopped before the end of the text, the text is asked of the font as a whole,
    // and laid out again when that changed the glyph tables (glyphs read before may have moved).
    const unsigned version = m_Font.GetGlyphTablesVersion();
    m_Frame = GetTimeSource().GetFrameCount();
    int size = m_PixelSize;
    unsigned style = static_cast<unsigned>(m_FontStyle);
    m_Font.NormalizeLookup(size, style);
    const Font::CharacterInfo* space = m_Font.FindNormalizedCharacter(' ', size, style);
    bool hasSpace = MarkCached(space, ' ', m_Frame);
    if (!hasSpace && AddMissingGlyph(' ', size, style))
    {
        space = m_Font.FindNormalizedCharacter(' ', size, style);
        hasSpace = true;
    }
    bool result = false;
    if (hasSpace)
    {
        SetTabWidth(m_Font.GetAdvance(space));
        result = LayOutText();
        if (!m_MissingGlyph && m_Position >= m_Processed && m_Processed == m_Text.GetLength())
        {
            m_DeferCaching = false;
            return result;
        }
    }
    else
        m_MissingGlyph = true;
    CacheText();
    if (!m_MissingGlyph && m_Font.GetGlyphTablesVersion() == version)
        return result;
    m_Stack = FormatStack(BottomFormat(m_FontStyle, m_Color, m_PixelSize));
    StartLayout();
    return LayOutText();
}

bool NativeTextGenerator::LayOutText()
{
    const uint16_t* text = m_Text.GetText();
    for (m_Position = 0; m_Position <= m_Processed; ++m_Position)
    {
        // A format changes only at a tag: between tags the run's format and line height hold.
        if (m_Position >= m_NextChangePosition)
            if (!ProcessFormatForPosition())
                return false;
        SetAt(m_CharLineHeights, m_LineHeightCount, m_Position, m_CurrentLineSpacing);
        // Every text ends with a line feed.
        const unsigned ch = m_Position < m_Processed ? text[m_Position] : '\n';
        SetAt(m_CursorPositions, m_CursorCount, m_Position, PenCursor());
        if (ch == '\n')
        {
            if (!InsertLineBreak())
            {
                m_Fits = m_Fits && m_Position == m_Processed;
                return m_Fits;
            }
        }
        else if (ch == '\t')
        {
            if (!InsertTab())
                return false;
        }
        else if (ch == ' ')
        {
            if (!InsertSpace())
                return false;
        }
        else if (!InsertCharacter(ch))
            return false;
    }
    return m_Fits;
}

bool NativeTextGenerator::ProcessFormatForPosition()
{
    while (m_NextChange < m_FormatChanges.size() && m_FormatChanges[m_NextChange].startPosition <= m_Position)
    {
        const TextFormatChange& change = m_FormatChanges[m_NextChange++];
        // A tag cut off with the text ends where the text ends.
        const int end = std::min(m_Position + change.skipLength, m_Processed);
        m_Stack.PushFormat(change);
        if ((change.flags & kFormatImage) != 0 && (change.flags & kFormatClose) == 0 && m_Position < m_Processed)
            if (!InsertImageQuad())
                return false;
        while (m_Position < end)
        {
            SetAt(m_CursorPositions, m_CursorCount, m_Position, PenCursor());
            SetAt(m_CharLineHeights, m_LineHeightCount, m_Position, 0.0f);
            SetAt(m_Advances, m_AdvanceCount, m_Position, 0.0f);
            PlaceholderQuad();
            ++m_Position;
        }
    }
    SetRunFormat();
    m_NextChangePosition = m_NextChange < m_FormatChanges.size() ? m_FormatChanges[m_NextChange].startPosition
                                                                 : std::numeric_limits<int>::max();
    return true;
}

void NativeTextGenerator::SetRunFormat()
{
    m_RunFormat = &m_Stack.Current();
    m_RunSize = m_RunFormat->size;
    m_RunStyle = m_RunFormat->style;
    m_RunNormalized = m_Font.NormalizeLookup(m_RunSize, m_RunStyle);
    m_CurrentLineSpacing = m_Font.GetLineSpacing(m_RunFormat->size);
}

// Inline in each caller: every character passes here, so its call and its arguments through
// memory cost as much as its stores. Written out corner by corner, since a loop over a corner
// table on the stack costs a third more.
__attribute__((always_inline)) inline void NativeTextGenerator::SetQuad(int position, const Vector2f& topLeft,
    const Vector2f& bottomRight, bool writeColor, const Vector2f* uvs, ColorRGBA32 color, int material)
{
    UI::UIVertex* quad = &m_Vertices[static_cast<size_t>(position) * 4];
    const float z = m_Pen.z;
    SetAt(m_WrittenY, m_WrittenYCount, position, Vector2f(topLeft.y, bottomRight.y));
    const float top = topLeft.y + m_DefaultAscent;
    const float bottom = bottomRight.y + m_DefaultAscent;
    quad[0].position = Vector3f(topLeft.x, top, z);
    quad[1].position = Vector3f(bottomRight.x, top, z);
    quad[2].position = Vector3f(bottomRight.x, bottom, z);
    quad[3].position = Vector3f(topLeft.x, bottom, z);
    if (writeColor)
        for (int i = 0; i < 4; ++i)
        {
            quad[i].color = color;
            quad[i].uv0 = uvs[i];
        }
    m_VertexWrite = std::max(m_VertexWrite, 4 * (position + 1));
    if (material < 0)
        return;
    const uint16_t first = static_cast<uint16_t>(4 * position);
    const uint16_t second = static_cast<uint16_t>(first + 1);
    const uint16_t third = static_cast<uint16_t>(first + 2);
    const uint16_t fourth = static_cast<uint16_t>(first + 3);
    std::vector<uint16_t>& list = m_Indices[material];
    int& count = m_IndexCount[material];
    // Room for a quad a character was made; a position given a second quad grows the list.
    if (static_cast<size_t>(count) + 6 > list.size())
        list.resize(static_cast<size_t>(count) + 6);
    uint16_t* at = list.data() + count;
    at[0] = second;
    at[1] = third;
    at[2] = first;
    at[3] = third;
    at[4] = fourth;
    at[5] = first;
    count += 6;
}

void NativeTextGenerator::PlaceholderQuad()
{
    const Vector2f pen(m_Pen.x, m_Pen.y);
    SetQuad(m_Position, pen, pen, false, nullptr, m_Color, -1);
}

bool NativeTextGenerator::InsertImageQuad()
{
    const TextFormat& format = m_Stack.Current();
    float s = PixelCorrectRound(static_cast<float>(format.size));
    if (format.size == 0)
        s = m_Font.GetFontSize() != 0 ? PixelCorrectRound(static_cast<float>(m_Font.GetFontSize()))
                                      : PixelCorrectRound(m_Font.GetAscent());
    const Rectf& image = format.imageRect;
    const float w = image.height != 0.0f ? PixelCorrectRound(s * image.width / image.height) : 0.0f;
    const float d = PixelCorrectRound(m_Font.GetFontSize() - m_Font.GetAscent());
    const Vector2f uvs[4]
        = { Vector2f(image.x, image.y + image.height), Vector2f(image.x + image.width, image.y + image.height),
              Vector2f(image.x + image.width, image.y), Vector2f(image.x, image.y) };
    SetAt(m_CursorPositions, m_CursorCount, m_Position, PenCursor());
    SetQuad(m_Position, Vector2f(m_Pen.x, m_Pen.y + d - s), Vector2f(m_Pen.x + w, m_Pen.y + d), true, uvs, format.color,
        format.material);
    const float height = m_Font.GetLineSpacing(TruncateToInt32(s));
    SetAt(m_CharLineHeights, m_LineHeightCount, m_Position, height);
    m_LineHeight = std::max(m_LineHeight, height);
    SetAt(m_Advances, m_AdvanceCount, m_Position, w);
    if (m_SpaceCount > 0)
    {
        m_WordStart = m_Position;
        m_WordStartX = m_Pen.x;
        m_SpaceCount = 0;
    }
    if (m_Extents.x > 0.0f && m_Pen.x + w > m_Extents.x && !WordWrap())
        return false;
    m_PrevChar = 0;
    ++m_Position;
    m_WordWidth += w;
    m_Pen.x += w;
    m_LineWidth += w;
    return true;
}

// Inline in ProcessString, its only caller, as InsertSpace is: the call per character and the
// state it spills and reloads around it cost a tenth of a paragraph's layout.
__attribute__((always_inline)) inline bool NativeTextGenerator::InsertCharacter(unsigned ch)
{
    const TextFormat& format = *m_RunFormat;
    Rectf vert, uv;
    bool flipped = false;
    float advance;
    if (m_RunNormalized)
    {
        const Font::CharacterInfo* glyph = m_Font.FindNormalizedCharacter(ch, m_RunSize, m_RunStyle);
        if (m_DeferCaching && !MarkCached(glyph, ch, m_Frame))
        {
            if (!AddMissingGlyph(ch, m_RunSize, m_RunStyle))
            {
                m_MissingGlyph = true;
                return false;
            }
            glyph = m_Font.FindNormalizedCharacter(ch, m_RunSize, m_RunStyle);
        }
        advance = m_Font.GetRenderInfoAndAdvance(glyph, vert, uv, flipped);
    }
    else
        advance = m_Font.GetCharacterRenderInfoAndAdvance(ch, format.size, format.style, vert, uv, flipped);
    const float a = PixelCorrectRound(advance);
    SetAt(m_Advances, m_AdvanceCount, m_Position, a);
    if (vert.width == 0.0f)
        vert = Rectf(vert.x, vert.y, a, 0.0f);

    Font::KerningValues& kerning = m_Font.GetKerningValues();
    if (!kerning.empty() && m_PrevChar != -1)
    {
        Font::KerningValues::const_iterator found
            = kerning.find(Font::KerningPair(static_cast<uint16_t>(m_PrevChar), static_cast<uint16_t>(ch)));
        if (found != kerning.end())
        {
            const float value = format.size != 0 && m_Font.GetFontSize() != 0
                ? found->second * static_cast<float>(format.size) / static_cast<float>(m_Font.GetFontSize())
                : found->second;
            const float k = PixelCorrectRound(value);
            m_Pen.x += k;
            m_LineWidth += k;
            m_WordWidth += k;
        }
    }

    const float left = PixelCorrectRound(vert.x);
    const float right = PixelCorrectRound(vert.x + vert.width);
    const float top = PixelCorrectRound(-vert.y);
    const float bottom = PixelCorrectRound(-(vert.y + vert.height));
    const float u0 = uv.x, u1 = uv.x + uv.width, vt = uv.y + uv.height, vb = uv.y;
    Vector2f uvs[4] = { Vector2f(u0, vt), Vector2f(u1, vt), Vector2f(u1, vb), Vector2f(u0, vb) };
    if (flipped)
    {
        uvs[0] = Vector2f(u1, vb);
        uvs[2] = Vector2f(u0, vt);
    }
    SetQuad(m_Position, Vector2f(m_Pen.x + left, m_Pen.y + top), Vector2f(m_Pen.x + right, m_Pen.y + bottom), true, uvs,
        format.color, format.material);
    // The character's line height is its run's.
    m_LineHeight = std::max(m_LineHeight, m_CurrentLineSpacing);
    if (m_SpaceCount > 0)
    {
        m_WordStart = m_Position;
        m_WordStartX = m_Pen.x;
        m_SpaceCount = 0;
    }
    if (m_Extents.x > 0.0f && m_Pen.x + a > m_Extents.x && !WordWrap())
        return false;
    m_PrevChar = static_cast<int>(ch);
    m_WordWidth += a;
    m_Pen.x += a;
    m_LineWidth += a;
    return true;
}

__attribute__((always_inline)) inline bool NativeTextGenerator::InsertSpace()
{
    const TextFormat& format = *m_RunFormat;
    float advance;
    if (m_RunNormalized)
    {
        const Font::CharacterInfo* glyph = m_Font.FindNormalizedCharacter(' ', m_RunSize, m_RunStyle);
        if (m_DeferCaching && !MarkCached(glyph, ' ', m_Frame))
        {
            if (!AddMissingGlyph(' ', m_RunSize, m_RunStyle))
            {
                m_MissingGlyph = true;
                return false;
            }
            glyph = m_Font.FindNormalizedCharacter(' ', m_RunSize, m_RunStyle);
        }
        advance = m_Font.GetAdvance(glyph);
    }
    else
        advance = m_Font.GetCharacterAdvance(' ', format.size, format.style);
    const float a = PixelCorrectRound(advance);
    SetQuad(m_Position, Vector2f(m_Pen.x, m_Pen.y), Vector2f(m_Pen.x + a, m_Pen.y), false, nullptr, m_Color, -1);
    SetAt(m_Advances, m_AdvanceCount, m_Position, a);
    if (m_SpaceCount == 0)
        m_LastWordEnd = m_Position - 1;
    ++m_SpaceCount;
    m_LineWidth += a;
    m_Pen.x += a;
    m_WordWidth = 0.0f;
    return true;
}

bool NativeTextGenerator::InsertTab()
{
    if (m_SpaceCount == 0)
        m_LastWordEnd = m_Position;
    ++m_SpaceCount;
    // A tab size of 0 leaves the pen where it is rather than dividing by zero.
    const int n = m_TabWidth > 0.0f ? TruncateToInt32(std::floor(m_Pen.x / m_TabWidth)) : 0;
    const float stop = m_TabWidth * (static_cast<float>(n) + 1.0f);
    const float x = m_TabWidth > 0.0f ? PixelCorrectRound(stop) : m_Pen.x;
    SetAt(m_Advances, m_AdvanceCount, m_Position, x - m_Pen.x);
    m_Pen.x = m_LineWidth = x;
    PlaceholderQuad();
    m_WordWidth = 0.0f;
    if (m_Extents.x > 0.0f && m_Extents.x < stop)
        return WordWrap();
    return true;
}

void NativeTextGenerator::RemoveFrom(int position)
{
    m_VertexWrite = 4 * position;
    const uint16_t first = static_cast<uint16_t>(4 * position);
    for (int material = 0; material < kMaxMaterials; ++material)
    {
        const std::vector<uint16_t>& indices = m_Indices[material];
        int& count = m_IndexCount[material];
        while (count >= 6 && indices[static_cast<size_t>(count) - 1] >= first)
            count -= 6;
    }
    m_CursorCount = std::min(m_CursorCount, position);
    m_AdvanceCount = std::min(m_AdvanceCount, position);
    m_LineHeightCount = std::min(m_LineHeightCount, position);
    m_WrittenYCount = std::min(m_WrittenYCount, position);
}

bool NativeTextGenerator::InsertLineBreak()
{
    PlaceholderQuad();
    SetAt(m_Advances, m_AdvanceCount, m_Position, 0.0f);
    FixLineHorizontalOffset(m_LineStart, m_Position - 1, m_Position);
    RaiseQuads(GetFontAscentForSize(m_LineHeight), m_LineStart, m_Position - m_LineStart + 1);
    LineInfo line;
    line.startCharIdx = m_LineStart;
    line.height = m_LineHeight;
    line.topY = m_Pen.y;
    m_Lines.push_back(line);
    m_MaxLineWidth = std::max(m_MaxLineWidth, m_LineWidth);
    if (m_Extents.y < m_Pen.y + PixelCorrectRound(m_LineHeight) && !m_KeepOverflow)
    {
        // The line is gone, so is its record.
        m_Lines.pop_back();
        RemoveFrom(m_LineStart);
        return false;
    }
    m_Pen.y += PixelCorrectRound(m_LineHeight) + PixelCorrectRound(m_ExtraLineGap);
    m_Pen.x = m_LineWidth = 0.0f;
    m_LineStart = m_WordStart = m_LastWordEnd = m_Position + 1;
    m_SpaceCount = 0;
    m_LineHeight = m_DefaultLineHeight;
    return true;
}

bool NativeTextGenerator::WordWrap()
{
    if (m_LineStart == m_WordStart)
    {
        // A word wider than the line is broken here.
        m_WordStart = m_Position;
        m_LastWordEnd = m_Position - 1;
        m_WordWidth = 0.0f;
        m_WordStartX = m_Pen.x;
        m_Fits = false;
    }
    float height = 0.0f;
    for (int i = m_LineStart; i < m_WordStart; ++i)
        height = std::max(height, m_CharLineHeights[static_cast<size_t>(i)]);
    float newHeight = m_DefaultLineHeight;
    for (int i = m_WordStart; i <= m_Position; ++i)
        newHeight = std::max(newHeight, m_CharLineHeights[static_cast<size_t>(i)]);
    RaiseQuads(GetFontAscentForSize(height), m_LineStart, m_WordStart - m_LineStart);
    LineInfo line;
    line.startCharIdx = m_LineStart;
    line.height = height;
    line.topY = m_Pen.y;
    m_Lines.push_back(line);
    FixLineHorizontalOffset(m_LineStart, m_LastWordEnd, m_WordStart - 1);
    m_MaxLineWidth = std::max(m_MaxLineWidth, m_WordStartX);
    const float step = PixelCorrectRound(height) + PixelCorrectRound(m_ExtraLineGap);
    m_Pen.y += step;
    if (m_Extents.y < m_Pen.y + PixelCorrectRound(newHeight))
    {
        m_Fits = false;
        if (!m_KeepOverflow)
        {
            // The word dropped stays at the y it was written at, on no line.
            RaiseQuads(0.0f, m_WordStart, m_Position - m_WordStart + 1);
            RemoveFrom(m_WordStart);
            return false;
        }
    }
    CarryQuads(-m_WordStartX, step, m_WordStart, m_Position - m_WordStart + 1);
    m_Pen.x -= m_WordStartX;
    m_WordStartX = 0.0f;
    m_LineStart = m_LastWordEnd = m_WordStart;
    m_LineWidth = m_WordWidth;
    m_LineHeight = newHeight;
    return true;
}

void NativeTextGenerator::FixLineHorizontalOffset(int first, int last, int lastToMove)
{
    if (last < first)
        return;
    float left, right;
    if (m_AlignByGeometry)
    {
        left = m_Vertices[static_cast<size_t>(first) * 4].position.x;
        right = m_Vertices[static_cast<size_t>(last) * 4 + 1].position.x;
    }
    else
    {
        left = m_CursorPositions[static_cast<size_t>(first)].x;
        right = m_CursorPositions[static_cast<size_t>(last)].x + m_Advances[static_cast<size_t>(last)];
    }
    float move;
    switch (m_Alignment)
    {
    case 0:
        move = -PixelCorrectRound(left);
        break;
    case 1:
        move = -PixelCorrectRound((left + right) / 2.0f);
        break;
    case 2:
        move = -PixelCorrectRound(right);
        break;
    default:
        return;
    }
    // A line already at its place (the usual left-aligned line starting at 0) is not walked again.
    if (move == 0.0f)
        return;
    OffsetCharacters(Vector2f(move, 0.0f), first, lastToMove - first + 1, true);
}

void NativeTextGenerator::RaiseQuads(float ascent, int first, int count)
{
    // The usual line, of the default height, is where its quads were written.
    if (SameBits(ascent, m_DefaultAscent))
        return;
    const int end = std::min(first + count, m_WrittenYCount);
    for (int i = first; i < end; ++i)
    {
        UI::UIVertex* quad = &m_Vertices[static_cast<size_t>(i) * 4];
        const Vector2f& written = m_WrittenY[static_cast<size_t>(i)];
        quad[0].position.y = quad[1].position.y = written.x + ascent;
        quad[2].position.y = quad[3].position.y = written.y + ascent;
    }
}

void NativeTextGenerator::CarryQuads(float dx, float dy, int first, int count)
{
    const int end = std::min(first + count, m_WrittenYCount);
    for (int i = first; i < end; ++i)
    {
        UI::UIVertex* quad = &m_Vertices[static_cast<size_t>(i) * 4];
        Vector2f& written = m_WrittenY[static_cast<size_t>(i)];
        written.x += dy;
        written.y += dy;
        const float top = written.x + m_DefaultAscent;
        const float bottom = written.y + m_DefaultAscent;
        for (int v = 0; v < 4; ++v)
            quad[v].position.x += dx;
        quad[0].position.y = quad[1].position.y = top;
        quad[2].position.y = quad[3].position.y = bottom;
    }
    const int positionEnd = std::min(first + count, m_CursorCount);
    for (int i = first; i < positionEnd; ++i)
    {
        m_CursorPositions[static_cast<size_t>(i)].x += dx;
        m_CursorPositions[static_cast<size_t>(i)].y += dy;
    }
}

void NativeTextGenerator::OffsetCharacters(const Vector2f& offset, int first, int count, bool positions)
{
    // Only characters whose quads (and cursor positions) exist are moved; the limits are taken
    // once rather than checked for every character.
    const int end = first + count;
    const int quadEnd = std::min(end, static_cast<int>(m_Vertices.size() / 4));
    for (int i = first; i < quadEnd; ++i)
    {
        UI::UIVertex* quad = &m_Vertices[static_cast<size_t>(i) * 4];
        for (int v = 0; v < 4; ++v)
        {
            quad[v].position.x += offset.x;
            quad[v].position.y += offset.y;
        }
    }
    if (!positions)
        return;
    const int positionEnd = std::min(end, m_CursorCount);
    for (int i = first; i < positionEnd; ++i)
    {
        m_CursorPositions[static_cast<size_t>(i)].x += offset.x;
        m_CursorPositions[static_cast<size_t>(i)].y += offset.y;
    }
}

Rectf NativeTextGenerator::GetBounds() const
{
    float x = 0.0f;
    float width = PixelCorrectRound(m_MaxLineWidth);
    if (m_Alignment == 1)
        x = -PixelCorrectRound(m_MaxLineWidth / 2.0f);
    else if (m_Alignment == 2)
        x = -PixelCorrectRound(m_MaxLineWidth);
    else if (m_Alignment != 0)
        width = 0.0f;
    return Rectf(x, 0.0f, width, m_Pen.y - PixelCorrectRound(m_ExtraLineGap));
}
} // namespace TextRenderingPrivate
