#pragma once

#include "Modules/TextRendering/PlacedGlyphGrid.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Utilities/StoredValue.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/NamedObject.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Serialization/SerializeTraits.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class Texture;
class Texture2D;
class UTF16String;
namespace Velto
{
class Material;
}

namespace TextRenderingPrivate
{
class DynamicFontData;
struct RequestFaces;
struct TextFormatChange;
} // namespace TextRenderingPrivate

namespace TextRendering
{
// The side of the font that code outside the text module may call.
class Font : public NamedObject
{
public:
    Font(MemLabelIdentifier label, ObjectCreationMode mode)
        : NamedObject(label, mode)
    {
    }

    // The texture, else the default material's "_MainTex", else none.
    Texture* GetTexture() const;
    // The distance between baselines at the size (0: the font's own), the size clamped to 500.
    float GetLineSpacing(int size = 0) const;

protected:
    float m_LineSpacing = 0.0f;
    int m_FontSize = 0;
    PPtr<Velto::Material> m_DefaultMaterial;
    PPtr<Texture> m_Texture;
};
} // namespace TextRendering

namespace TextRenderingPrivate
{
// The font asset: a bitmap font whose characters were laid out in its texture once, or a dynamic
// font (convert case -2) whose characters are rasterised on demand through FreeType into its
// own Alpha8 atlas.
class Font : public TextRendering::Font
{
    DECLARE_OBJECT_CLASS(Font, NamedObject)

public:
    enum
    {
        kDynamicFont = -2,
        kUpperCase = 1,
        kLowerCase = 2
    };

    struct CharacterInfo
    {
        DECLARE_SERIALIZE(CharacterInfo)
        unsigned int index = 0xFFFFFFFFu;
        Rectf uv;
        Rectf vert;
        float advance = 0.0f;
        int size = 0;
        unsigned int style = 0;
        // When the glyph was last asked for: bookkeeping for the atlas's rebuild, not part of the
        // glyph, so a layout holding the glyph read-only marks it.
        mutable int lastUsedInFrame = 0;
        bool flipped = false;

        bool operator<(const CharacterInfo& other) const
        {
            if (index != other.index)
                return index < other.index;
            if (size != other.size)
                return size < other.size;
            return style < other.style;
        }

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
    };

    typedef std::pair<uint16_t, uint16_t> KerningPair;
    struct KerningCompare
    {
        bool operator()(const KerningPair& a, const KerningPair& b) const
        {
            return a.first != b.first ? a.first < b.first : a.second < b.second;
        }
    };
    typedef std::map<KerningPair, float, KerningCompare> KerningValues;
    typedef std::vector<CharacterInfo> CharacterInfos;

    struct IntRect
    {
        int x, y, width, height;
    };
    struct TexturePosition
    {
        int x, y;
        bool operator<(const TexturePosition& other) const
        {
            const int a = x + y;
            const int b = other.x + other.y;
            return a != b ? a < b : x < other.x;
        }
    };

    Font(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Font() override;

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Closes the font's FreeType faces (the destructor runs it).
    void ThreadedCleanup();
    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // FreeType start and stop, the process-wide lists and the "width" name conversion.
    static void InitializeClass();
    static void CleanupClass();

    // Lookups (sizes normalised: the font's own size is 0, others at most 500).
    unsigned GetGlyphNo(unsigned ch) const;
    float GetCharacterAdvance(unsigned ch, int size = 0, unsigned style = 0) const;
    void GetCharacterRenderInfo(unsigned ch, int size, unsigned style, Rectf& vert, Rectf& uv, bool& flipped) const;
    void GetCharacterRenderInfo(unsigned ch, Rectf& vert, Rectf& uv, bool& flipped) const
    {
        GetCharacterRenderInfo(ch, 0, 0, vert, uv, flipped);
    }
    // Both in one lookup, as the layout asks for every character: the render info, and the
    // advance as the answer (0, with empty rectangles, for a character the font lacks).
    float GetCharacterRenderInfoAndAdvance(
        unsigned ch, int size, unsigned style, Rectf& vert, Rectf& uv, bool& flipped) const;
    // The size and style a lookup uses, normalised as every lookup normalises them; false when
    // the font would warn about them on each lookup (a bitmap font asked for an override).
    bool NormalizeLookup(int& size, unsigned& style) const;
    // The character of a size and style normalised already (NormalizeLookup): a run of text in
    // one format settles them once rather than for every character. Null when there is none.
    const CharacterInfo* FindNormalizedCharacter(unsigned ch, int size, unsigned style) const
    {
        // The usual request, a plain character of the font's own size in the ASCII table, stays
        // inline.
        if (size == 0 && style == 0 && m_ConvertCase != kUpperCase && m_ConvertCase != kLowerCase)
        {
            const unsigned index = ch - static_cast<unsigned>(m_AsciiStartOffset);
            if (index <= 255 && m_AsciiCharacterCache[index].advance != 0.0f)
                return &m_AsciiCharacterCache[index];
        }
        return FindNormalizedCharacterInTables(ch, size, style);
    }
    // The render info of a found character (empty rectangles without one) and its advance with
    // the tracking as the answer.
    float GetRenderInfoAndAdvance(const CharacterInfo* info, Rectf& vert, Rectf& uv, bool& flipped) const
    {
        if (info == nullptr)
        {
            vert = Rectf(0, 0, 0, 0);
            uv = Rectf(0, 0, 0, 0);
            flipped = false;
            return 0.0f;
        }
        vert = info->vert;
        uv = info->uv;
        flipped = info->flipped;
        return info->advance * m_Tracking;
    }
    float GetAdvance(const CharacterInfo* info) const { return info != nullptr ? info->advance * m_Tracking : 0.0f; }
    bool HasCharacter(unsigned ch, int size = 0, unsigned style = 0);
    bool HasCharacterInTexture(unsigned ch, int size, unsigned style);
    bool HasCharacterDynamic(unsigned ch) const { return ch > 31; }
    float GetFontSizeFromSpacing(float spacing) const { return spacing * m_FontSize / m_LineSpacing; }
    float GetTabWidth() const { return GetCharacterAdvance(' ', 0, 0); }
    int GetNumCharactersThatFitWithinWidth(const UTF16String& text, float width, int size, unsigned style);
    void SetFontNames(const std::vector<std::string>& names);
    const std::vector<std::string>& GetFontNames() const { return m_FontNames; }

    // A new dynamic font with its own texture and material.
    static Font* CreateDynamicFont(const std::vector<std::string>& names, int size);
    // Every loaded font's atlas rebuilt, then every text mesh refreshed.
    static void LoadAllFonts();
    static void GetOSFontNames(std::vector<std::string>& names);
    void InvokeFontTextureRebuiltCallback();

    void CacheRects();
    void AddRectToCache(CharacterInfo& entry);
    // Changes whenever the glyph tables change (a glyph added, the tables rebuilt): a layout that
    // read glyphs before asking the font for its text sees whether what it read still holds.
    unsigned GetGlyphTablesVersion() const { return m_GlyphTablesVersion; }

    // The glyph atlas (FontAtlas.cpp).
    bool CacheFontForText(const uint16_t* chars, int count, int size, float rasterScale, unsigned style,
        const std::vector<TextFormatChange>& formatChanges);
    bool CacheFontForText(const uint16_t* chars, int count, int size = 0, float rasterScale = 1.0f, unsigned style = 0);
    // A request's faces, when given, spare the face search of each glyph its first face has.
    // False when the atlas has no room left: making room rebuilds it, which moves every glyph.
    bool AddCharacterToTexture(unsigned ch, int size, float rasterScale, unsigned style, RequestFaces* faces = nullptr);
    // A texture kept on the processor takes its added glyphs to the device in one upload.
    void UploadAddedCharacters();
    const uint8_t* GetCharacterBitmap(unsigned& width, unsigned& height, unsigned& pitch, Rectf& vert, float& advance,
        unsigned ch, int size, float rasterScale, unsigned style, RequestFaces* faces = nullptr);
    bool ResetCachedTexture();
    void GrowTexture(int maxSize);
    void ResetPackingData();
    // Adds a free position unless it is known; an index at or after its place moves along.
    void InsertTexturePosition(const TexturePosition& position, size_t& next);
    bool IsRectFree(const IntRect& rect) const;
    // Files the cell's placed rectangles anew when the cell size changed since they were filed.
    void MatchPlacedGridToCell();
    void AddCharacterInfoEntry(
        const Rectf& uv, const Rectf& vert, float advance, unsigned ch, bool flipped, int size, unsigned style);
    // Font faces (DynamicFontData.cpp).
    void SetupDynamicFont();

    int NormalizeSize(int size) const;
    bool IsDynamic() const { return m_ConvertCase == kDynamicFont; }

    // Fields read and written by the layout, the bindings and the tests.
    float GetLineSpacingField() const { return m_LineSpacing; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    int GetFontSize() const { return m_FontSize; }
    void SetFontSize(int size) { m_FontSize = size; }
    float GetAscent() const { return m_Ascent; }
    void SetAscent(float ascent) { m_Ascent = ascent; }
    int GetConvertCase() const { return m_ConvertCase; }
    void SetConvertCase(int mode) { m_ConvertCase = mode; }
    int GetAsciiStartOffset() const { return m_AsciiStartOffset; }
    void SetAsciiStartOffset(int offset) { m_AsciiStartOffset = offset; }
    float GetPixelScale() const { return m_PixelScale; }
    void SetPixelScale(float scale) { m_PixelScale = scale; }
    float GetTracking() const { return m_Tracking; }
    void SetTracking(float tracking) { m_Tracking = tracking; }
    int GetCharacterSpacing() const { return m_CharacterSpacing; }
    int GetCharacterPadding() const { return m_CharacterPadding; }
    void SetCharacterSpacing(int spacing) { m_CharacterSpacing = spacing; }
    void SetCharacterPadding(int padding) { m_CharacterPadding = padding; }
    void SetFontRenderingMode(int mode) { m_FontRenderingMode = mode; }
    void SetDefaultStyle(unsigned style) { m_DefaultStyle = style; }
    PPtr<Velto::Material> GetMaterial() const { return m_DefaultMaterial; }
    void SetMaterial(PPtr<Velto::Material> material) { m_DefaultMaterial = material; }
    PPtr<Texture> GetTexturePPtr() const { return m_Texture; }
    void SetTexture(PPtr<Texture> texture) { m_Texture = texture; }
    CharacterInfos& GetCharacterInfos() { return m_CharacterRects; }
    KerningValues& GetKerningValues() { return m_KerningValues; }
    std::vector<char>& GetFontData() { return m_FontData; }
    // The caller may change the list: the remembered character searches are forgotten.
    std::vector<PPtr<Font>>& GetFallbackFonts();
    DynamicFontData& GetDynamicFontData() { return *m_DynamicData; }
    int GetTexWidth() const { return m_TexWidth; }
    int GetTexHeight() const { return m_TexHeight; }
    int GetPixelsPerCell() const { return m_PixelsPerCell; }
    int GetCellsUsed() const { return m_CellsUsed; }

private:
    const CharacterInfo* FindCharacter(unsigned ch, int size, unsigned style) const;
    CharacterInfo* FindCharacterMutable(unsigned ch, int size, unsigned style);
    const CharacterInfo* FindNormalizedCharacterInTables(unsigned ch, int size, unsigned style) const;
    // Overrides on a bitmap font are warned about and dropped.
    void NormalizeRequest(int& size, unsigned& style) const;
    template<class TransferFunction>
    void TransferGridFont(TransferFunction& transfer);
    // Appends every character stamped in this frame, with its size and style; the request's own
    // characters get size -1 (their format decides).
    void CollectAllUsedCharacters(std::vector<unsigned>& chars, std::vector<int>& sizes, std::vector<unsigned>& styles);
    void WriteGlyph(const uint8_t* pixels, int x, int y, int width, int height);
    void FillTexture(Texture2D& texture);

    int m_AsciiStartOffset = 0;
    float m_Tracking = 0.0f;
    int m_CharacterSpacing = 1;
    int m_CharacterPadding = 0;
    int m_ConvertCase = 0;
    float m_PixelScale = 0.1f;
    KerningValues m_KerningValues;
    CharacterInfos m_CharacterRects;
    CharacterInfos m_UnicodeCharacterCache;
    CharacterInfo m_AsciiCharacterCache[256];
    unsigned m_GlyphTablesVersion = 0;
    std::vector<char> m_FontData;
    std::vector<std::string> m_FontNames;
    std::vector<PPtr<Font>> m_FallbackFonts;

    std::vector<IntRect> m_IntRects;
    // The same rectangles by where they lie in the cell.
    PlacedGlyphGrid m_PlacedGrid;
    // Free positions in order, without repeats; a sorted array, since a glyph reads a run of them
    // and inserts two, which a tree pays for in nodes allocated and chased.
    std::vector<TexturePosition> m_TexturePositions;
    // Where the next search starts.
    size_t m_CurrentTexturePosition = 0;
    int m_TexWidth = 256;
    int m_TexHeight = 256;
    int m_PixelsPerCell = 1;
    int m_CellsUsed = 0;

    unsigned m_DefaultStyle = 0;
    float m_Ascent = 0.0f;
    int m_FontRenderingMode = 0;
    DynamicFontData* m_DynamicData = nullptr;
};

// Flushes the text mesh cache and asks every loaded text mesh to rebuild.
void ApplyToMeshes();
// Every requested font size is clamped to this.
const int kMaxFontSize = 500;
// A dynamic font's atlas grows to at most this many texels a side; no gap a character keeps around
// it in the atlas is wider.
const int kMaxFontAtlasSide = 4096;

// A stored font size as the integer the font works with: no real font is larger than the bound
// (eight times it still fits an int, as the atlas's cell size takes it), and a damaged one that is
// no number, negative or endless ends inside it.
const int kMaxStoredFontSize = 1 << 16;
inline int StoredFontSizeToInt(float size)
{
    if (!(size > 0.0f))
        return 0;
    return size < float(kMaxStoredFontSize) ? static_cast<int>(size) : kMaxStoredFontSize;
}
// The largest grid a version-3 font may ask for: one entry per UTF-16 unit.
const int kMaxGridFontEntries = 65536;
} // namespace TextRenderingPrivate

void RegisterClass_Font();

template<class TransferFunction>
void TextRenderingPrivate::Font::CharacterInfo::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(index, "index");
    transfer.Transfer(uv, "uv");
    transfer.Transfer(vert, "vert");
    transfer.Transfer(advance, "advance");
    transfer.Transfer(flipped, "flipped");
    transfer.Align();
    if (transfer.IsOldVersion(1))
        advance = vert.width;
}

template<class TransferFunction>
void TextRenderingPrivate::Font::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    transfer.Transfer(m_AsciiStartOffset, "m_AsciiStartOffset");
    transfer.Transfer(m_Tracking, "m_Tracking");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    if (transfer.IsOldVersion(1))
        m_LineSpacing += 1.0f;
    transfer.Transfer(m_CharacterSpacing, "m_CharacterSpacing");
    transfer.Transfer(m_CharacterPadding, "m_CharacterPadding");
    if (transfer.IsReading())
    {
        // Gaps in atlas texels: a damaged one would overflow a character's cell.
        m_CharacterSpacing
            = StoredInRangeOr(m_CharacterSpacing, 0, kMaxFontAtlasSide, 1, "Font character spacing", GetInstanceID());
        m_CharacterPadding
            = StoredInRangeOr(m_CharacterPadding, 0, kMaxFontAtlasSide, 0, "Font character padding", GetInstanceID());
    }
    transfer.Transfer(m_ConvertCase, "m_ConvertCase");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    if (m_ConvertCase == kDynamicFont)
    {
        // A dynamic font's characters are its atlas's, never stored.
        CharacterInfos none;
        transfer.Transfer(none, "m_CharacterRects");
    }
    else
        transfer.Transfer(m_CharacterRects, "m_CharacterRects");
    if (transfer.IsReading() && transfer.IsVersionSmallerOrEqual(3))
        TransferGridFont(transfer);
    transfer.Transfer(m_Texture, "m_Texture", 1);
    transfer.Transfer(m_KerningValues, "m_KerningValues", 1);
    transfer.Transfer(m_PixelScale, "m_PixelScale", 1);
    transfer.Align();
    transfer.Transfer(m_FontData, "m_FontData", 1);
    transfer.Align();
    float fontSize = static_cast<float>(m_FontSize);
    transfer.Transfer(fontSize, "m_FontSize", 1);
    if (transfer.IsReading())
        m_FontSize = StoredFontSizeToInt(fontSize);
    transfer.Transfer(m_Ascent, "m_Ascent", 1);
    transfer.Transfer(m_DefaultStyle, "m_DefaultStyle", 1);
    transfer.Transfer(m_FontNames, "m_FontNames", 1);
    transfer.Transfer(m_FallbackFonts, "m_FallbackFonts", 1);
    transfer.Align();
    transfer.Transfer(m_FontRenderingMode, "m_FontRenderingMode");
}

template<class TransferFunction>
void TextRenderingPrivate::Font::TransferGridFont(TransferFunction& transfer)
{
    bool gridFont = false;
    transfer.Transfer(gridFont, "m_GridFont");
    if (!gridFont)
        return;
    int countX = 0;
    int countY = 0;
    transfer.Transfer(countX, "m_FontCountX");
    transfer.Transfer(countY, "m_FontCountY");
    std::vector<std::pair<int, float>> kerning;
    transfer.Transfer(kerning, "m_PerCharacterKerning");
    // Counts come from the file: a bundle's negative or huge grid must not allocate without bound.
    if (countX <= 0 || countY <= 0 || static_cast<long long>(countX) * countY > kMaxGridFontEntries)
    {
        DebugStringToFileFormatted(kLogModeError, __FILE__, __LINE__, GetInstanceID(),
            "Font '%s' has an invalid character grid of %d x %d cells; no characters are made.", GetName(), countX,
            countY);
        return;
    }
    m_PixelScale = -static_cast<float>(countX);
    const int count = countX * countY;
    // The last kerning pair of a cell gives its advance.
    std::vector<float> advances(count, 1.0f);
    for (const std::pair<int, float>& pair : kerning)
    {
        const long long cell = static_cast<long long>(pair.first) - m_AsciiStartOffset;
        if (cell >= 0 && cell < count)
            advances[static_cast<size_t>(cell)] = pair.second;
    }
    m_CharacterRects.reserve(m_CharacterRects.size() + count);
    for (int i = 0; i < count; ++i)
    {
        const int column = i % countX;
        const int row = i / countX;
        CharacterInfo info;
        info.index = static_cast<unsigned>(i);
        info.uv = Rectf(static_cast<float>(column) / countX, 1.0f - static_cast<float>(row) / countY - 1.0f / countY,
            1.0f / countX, 1.0f / countY);
        info.vert = Rectf(0.0f, 0.0f, 1.0f, -1.0f);
        info.advance = advances[static_cast<size_t>(i)];
        m_CharacterRects.push_back(info);
    }
}
