#include "Modules/TextRendering/Font.h"

#include "Modules/TextRendering/FontObjects.h"
#include "Runtime/Serialization/ProxyTransfer.h"
#include "Runtime/Serialization/SafeBinaryRead.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/TextRendering/FontTestSupport.h"
#include "Tests/Runtime/Meshes/Mesh/MeshTestSupport.h"

#include <cstring>
#include <limits>

using TextRenderingPrivate::Font;

namespace
{
class FontAssetTest : public FontTest
{
};

Font::CharacterInfo BitmapEntry(unsigned index, float advance)
{
    Font::CharacterInfo info;
    info.index = index;
    info.uv = Rectf(0.0f, 0.0f, 0.25f, 0.25f);
    info.vert = Rectf(1.0f, 10.0f, 8.0f, -12.0f);
    info.advance = advance;
    return info;
}

// A font of the old layout: a grid of cells over the texture and advances from kerning pairs.
struct GridFontVersion3
{
    int asciiStartOffset = 32;
    bool gridFont = true;
    int countX = 16;
    int countY = 8;
    std::vector<std::pair<int, float>> kerning;
    float lineSpacing = 32.0f;
    int convertCase = 0;
    PPtr<Texture> texture;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        transfer.Transfer(asciiStartOffset, "m_AsciiStartOffset");
        transfer.Transfer(gridFont, "m_GridFont");
        transfer.Transfer(countX, "m_FontCountX");
        transfer.Transfer(countY, "m_FontCountY");
        transfer.Transfer(kerning, "m_PerCharacterKerning");
        transfer.Transfer(lineSpacing, "m_LineSpacing");
        transfer.Transfer(convertCase, "m_ConvertCase");
        transfer.Transfer(texture, "m_Texture");
    }
};

void ReadGridFont(GridFontVersion3& stored, Font& font)
{
    const dynamic_array<uint8_t> bytes = MeshTestSupport::WriteStream<false>(stored);
    TypeTree tree;
    GenerateTypeTreeForValue(stored, "Font", &tree, 0);
    MemoryCacheReader memory(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), 0, kMemDefault);
    reader.GetCachedReader().InitRead(memory, 0, bytes.size());
    font.VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
}
} // namespace

TEST_F(FontAssetTest, LineSpacingScalesWithTheSizeClampedTo500)
{
    Font& font = MakeBitmapFont(16, 18.0f);
    EXPECT_FLOAT_EQ(562.5f, font.GetLineSpacing(800));
    EXPECT_FLOAT_EQ(18.0f, font.GetLineSpacing(0));
    EXPECT_FLOAT_EQ(36.0f, font.GetLineSpacing(32));
    font.SetFontSize(0);
    EXPECT_FLOAT_EQ(18.0f, font.GetLineSpacing(32));
}

TEST_F(FontAssetTest, CaseConversionAndTheStartOffsetGiveTheIndex)
{
    Font& font = MakeBitmapFont();
    struct Case
    {
        int convertCase;
        int offset;
        unsigned ch;
        unsigned index;
    } cases[] = {
        { 1, 0, 0x161, 'A' },
        { 1, 0, 'q', 'Q' },
        { 2, 0, 'Q', 'q' },
        { 2, 0, 0x141, 'a' },
        { 0, 0, 0x161, 0x161 },
        { 0, 32, ' ', 0 },
    };
    for (const Case& c : cases)
    {
        font.SetConvertCase(c.convertCase);
        font.SetAsciiStartOffset(c.offset);
        EXPECT_EQ(c.index, font.GetGlyphNo(c.ch)) << c.convertCase << " " << c.ch;
    }
}

TEST_F(FontAssetTest, BitmapFontEntriesAreFoundInTheTableAndTheCache)
{
    Font& font = MakeBitmapFont();
    font.SetTracking(1.0f);
    font.GetCharacterInfos() = { BitmapEntry('a', 9.0f), BitmapEntry(300, 7.0f), BitmapEntry('z', 0.0f) };
    font.CacheRects();
    EXPECT_FLOAT_EQ(9.0f, font.GetCharacterAdvance('a'));
    EXPECT_FLOAT_EQ(7.0f, font.GetCharacterAdvance(300));
    EXPECT_TRUE(font.HasCharacter(300));
    // An ASCII slot of advance 0 is no character.
    EXPECT_FALSE(font.HasCharacter('z'));
    EXPECT_FALSE(font.HasCharacter('b'));
    // A request at the font's own size is the size-0 entry.
    EXPECT_FLOAT_EQ(9.0f, font.GetCharacterAdvance('a', 16, 0));
    Rectf vert, uv;
    bool flipped = true;
    font.GetCharacterRenderInfo('b', vert, uv, flipped);
    EXPECT_EQ(Rectf(0, 0, 0, 0), vert);
    EXPECT_FALSE(flipped);
}

TEST_F(FontAssetTest, ABitmapFontAskedForASizeWarnsAndServesItsOwnSize)
{
    Font& font = MakeBitmapFont();
    font.SetTracking(1.0f);
    font.GetCharacterInfos() = { BitmapEntry('a', 9.0f) };
    font.CacheRects();
    ConsoleCapture console;
    EXPECT_FLOAT_EQ(9.0f, font.GetCharacterAdvance('a', 20, 0));
    EXPECT_TRUE(console.Contains("Font size and style overrides are only supported for dynamic fonts."));
}

TEST_F(FontAssetTest, FontNamesCanOnlyBeSetOnDynamicFonts)
{
    Font& font = MakeBitmapFont();
    ConsoleCapture console;
    font.SetFontNames({ "DejaVu Sans" });
    EXPECT_TRUE(console.Contains("Font.names can only be set for dynamic fonts."));
    EXPECT_TRUE(font.GetFontNames().empty());
}

TEST_F(FontAssetTest, ADynamicFontWithoutNamesUsesArial)
{
    Font& font = MakeBitmapFont();
    font.SetConvertCase(Font::kDynamicFont);
    font.SetTexture(PPtr<Texture>(&MakeTexture(0, 0)));
    ConsoleCapture console;
    font.AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_TRUE(console.Contains("Font does not contain font names!"));
    ASSERT_EQ(1u, font.GetFontNames().size());
    EXPECT_EQ("Arial", font.GetFontNames()[0]);
}

TEST_F(FontAssetTest, AVersion3GridFontBecomesPixelCells)
{
    Texture2D& texture = MakeTexture(512, 256);
    GridFontVersion3 stored;
    stored.texture = &texture;
    stored.kerning = { { 32 + 5, 0.5f }, { 32 + 5, 0.75f } };
    Font& font = MakeBitmapFont();
    ReadGridFont(stored, font);
    ASSERT_EQ(128u, font.GetCharacterInfos().size());
    EXPECT_FLOAT_EQ(-16.0f, font.GetPixelScale());
    font.AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_FLOAT_EQ(16.0f / 512.0f, font.GetPixelScale());
    const Font::CharacterInfo& cell = font.GetCharacterInfos()[17];
    EXPECT_EQ(17u, cell.index);
    EXPECT_FLOAT_EQ(32.0f, cell.vert.width);
    EXPECT_FLOAT_EQ(-32.0f, cell.vert.height);
    EXPECT_FLOAT_EQ(1.0f / 16.0f, cell.uv.x);
    EXPECT_FLOAT_EQ(1.0f - 1.0f / 8.0f - 1.0f / 8.0f, cell.uv.y);
    // The last kerning pair of a cell is its advance, in cells, then pixels.
    EXPECT_FLOAT_EQ(0.75f * 32.0f, font.GetCharacterInfos()[5].advance);
    EXPECT_FLOAT_EQ(32.0f, font.GetCharacterInfos()[6].advance);
    EXPECT_FLOAT_EQ(32.0f * 32.0f, font.GetLineSpacingField());
}

TEST_F(FontAssetTest, AGridOfBadCountsMakesNoEntriesAndNamesTheFont)
{
    struct Case
    {
        int x, y;
    } cases[] = { { -16, 8 }, { 16, 0 }, { 70000, 70000 }, { 65537, 1 }, { 0x7FFFFFFF, 2 } };
    for (const Case& c : cases)
    {
        GridFontVersion3 stored;
        stored.countX = c.x;
        stored.countY = c.y;
        Font& font = MakeBitmapFont();
        font.SetName("Bundle Grid");
        ConsoleCapture console;
        ReadGridFont(stored, font);
        EXPECT_TRUE(font.GetCharacterInfos().empty()) << c.x << " x " << c.y;
        EXPECT_TRUE(console.Contains("Bundle Grid")) << c.x << " x " << c.y;
    }
    GridFontVersion3 largest;
    largest.countX = 256;
    largest.countY = 256;
    Font& font = MakeBitmapFont();
    ReadGridFont(largest, font);
    EXPECT_EQ(65536u, font.GetCharacterInfos().size());
}

TEST_F(FontAssetTest, TheStreamedFormRoundTripsABitmapFont)
{
    Font& font = MakeBitmapFont(24, 30.0f);
    font.SetName("Pixel");
    font.GetCharacterInfos() = { BitmapEntry('a', 9.0f), BitmapEntry(300, 7.0f) };
    font.GetKerningValues()[Font::KerningPair('A', 'V')] = -2.0f;
    font.SetAscent(20.0f);
    font.SetFontRenderingMode(2);
    const dynamic_array<uint8_t> bytes = MeshTestSupport::WriteStream<false>(font);
    Font& copy = MakeBitmapFont(0, 0.0f);
    ASSERT_TRUE(MeshTestSupport::ReadStream<false>(copy, bytes));
    EXPECT_STREQ("Pixel", copy.GetName());
    EXPECT_EQ(24, copy.GetFontSize());
    EXPECT_FLOAT_EQ(30.0f, copy.GetLineSpacingField());
    EXPECT_FLOAT_EQ(20.0f, copy.GetAscent());
    ASSERT_EQ(2u, copy.GetCharacterInfos().size());
    EXPECT_EQ(300u, copy.GetCharacterInfos()[1].index);
    EXPECT_FLOAT_EQ(-2.0f, copy.GetKerningValues()[Font::KerningPair('A', 'V')]);
}

TEST_F(FontAssetTest, AStoredFontSizeThatNoIntHoldsLoadsInsideTheRange)
{
    // The size is stored as a float: a damaged one may be no number, negative or endless.
    Font& font = MakeBitmapFont(24, 30.0f);
    font.SetAscent(20.0f);
    const dynamic_array<uint8_t> stored = MeshTestSupport::WriteStream<false>(font);
    const float size = 24.0f;
    size_t at = 0;
    while (at + 4 <= stored.size() && std::memcmp(stored.data() + at, &size, 4) != 0)
        ++at;
    ASSERT_LE(at + 4, stored.size());
    const struct
    {
        float stored;
        int size;
    } cases[] = {
        { -1.7e38f, 0 },
        { std::numeric_limits<float>::quiet_NaN(), 0 },
        { -std::numeric_limits<float>::infinity(), 0 },
        { std::numeric_limits<float>::infinity(), TextRenderingPrivate::kMaxStoredFontSize },
        { 3e9f, TextRenderingPrivate::kMaxStoredFontSize },
        { 36.75f, 36 },
    };
    for (const auto& row : cases)
    {
        dynamic_array<uint8_t> bytes = stored;
        std::memcpy(bytes.data() + at, &row.stored, 4);
        Font& copy = MakeBitmapFont(0, 0.0f);
        ASSERT_TRUE(MeshTestSupport::ReadStream<false>(copy, bytes)) << row.stored;
        EXPECT_EQ(row.size, copy.GetFontSize()) << row.stored;
    }
}

TEST_F(FontAssetTest, StoredCharacterGapsWiderThanAnAtlasLoadAsTheDefaults)
{
    // Spacing and padding are texel gaps around each character in the atlas; a damaged one
    // overflowed the cell's size.
    Font& font = MakeBitmapFont(24, 30.0f);
    font.SetCharacterSpacing(777);
    font.SetCharacterPadding(778);
    const dynamic_array<uint8_t> stored = MeshTestSupport::WriteStream<false>(font);
    const int32_t gaps[2] = { 777, 778 };
    size_t at = 0;
    while (at + 8 <= stored.size() && std::memcmp(stored.data() + at, gaps, 8) != 0)
        ++at;
    ASSERT_LE(at + 8, stored.size());
    const struct
    {
        int32_t spacing, padding;
        int loadedSpacing, loadedPadding;
    } cases[] = {
        { 777, 778, 777, 778 },
        { -1, 0x7FFFFFFF, 1, 0 },
        { 4097, -1275002880, 1, 0 },
        { 4096, 4096, 4096, 4096 },
    };
    for (const auto& row : cases)
    {
        dynamic_array<uint8_t> bytes = stored;
        const int32_t patched[2] = { row.spacing, row.padding };
        std::memcpy(bytes.data() + at, patched, 8);
        Font& copy = MakeBitmapFont(0, 0.0f);
        ConsoleCapture console;
        ASSERT_TRUE(MeshTestSupport::ReadStream<false>(copy, bytes)) << row.spacing;
        EXPECT_EQ(row.loadedSpacing, copy.GetCharacterSpacing()) << row.spacing;
        EXPECT_EQ(row.loadedPadding, copy.GetCharacterPadding()) << row.padding;
        EXPECT_EQ(row.loadedPadding != row.padding, console.Contains("Font character padding")) << row.padding;
    }
}
