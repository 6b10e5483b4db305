#include "Modules/TextRendering/Font.h"

#include "Modules/TextRendering/FontObjects.h"
#include "Modules/TextRendering/TextFormat.h"
#include "Runtime/Core/Strings/UTF16String.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/TextRendering/FontTestSupport.h"

#include <cmath>
#include <set>
#include <utility>
#include <vector>

using TextRenderingPrivate::Font;

namespace
{
class FontAtlasTest : public FontTest
{
protected:
    bool Request(Font& font, const char* text, int size = 0, unsigned style = 0)
    {
        const UTF16String utf16(text);
        return font.CacheFontForText(utf16.GetText(), utf16.GetLength(), size, 1.0f, style);
    }

    const Font::CharacterInfo& Entry(Font& font, unsigned ch)
    {
        for (const Font::CharacterInfo& info : font.GetCharacterInfos())
            if (info.index == ch)
                return info;
        static Font::CharacterInfo none;
        ADD_FAILURE() << "no entry for " << ch;
        return none;
    }

    Texture2D& AtlasOf(Font& font) { return *dynamic_pptr_cast<Texture2D>(font.GetTexture()); }

    // The atlas pixels under an entry's texture rectangle, top row (vt) first, read from the
    // uploads (GPU path) or the texture's image (CPU path).
    std::vector<uint8_t> GlyphPixels(Font& font, const Font::CharacterInfo& info, bool cpu)
    {
        const int width = font.GetTexWidth();
        const int x0 = static_cast<int>(std::lround(info.uv.x * width));
        const int yTop = static_cast<int>(std::lround((info.uv.y + info.uv.height) * font.GetTexHeight()));
        const int w = static_cast<int>(std::lround(info.uv.width * width));
        const int h = static_cast<int>(std::lround(-info.uv.height * font.GetTexHeight()));
        std::vector<uint8_t> pixels;
        ImageReference image;
        if (cpu)
            AtlasOf(font).GetWriteImageReference(&image, 0, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pixels.push_back(cpu ? image.GetRowPtr(yTop + y)[x0 + x]
                                     : UploadedAtlas()[static_cast<size_t>(yTop + y) * width + x0 + x]);
        return pixels;
    }
};
} // namespace

TEST_F(FontAtlasTest, TheFirstRequestMakesA256SquareAlpha8AtlasWithCellsOf128)
{
    Font& font = MakeDynamicFont(kDejaVuSansPath, 16);
    ASSERT_TRUE(Request(font, "A"));
    Texture2D& atlas = AtlasOf(font);
    EXPECT_EQ(256, atlas.GetDataWidth());
    EXPECT_EQ(256, atlas.GetDataHeight());
    EXPECT_EQ(kTexFormatAlpha8, atlas.GetDataFormat());
    EXPECT_EQ(128, font.GetPixelsPerCell());
    EXPECT_TRUE(font.HasCharacterInTexture('A', 0, 0));
    // Control characters are never rasterised.
    ASSERT_TRUE(Request(font, "\t\n"));
    EXPECT_EQ(1u, font.GetCharacterInfos().size());
}

TEST_F(FontAtlasTest, EntriesCarryFreeTypesBitmapMetricsAndAdvance)
{
    Font& font = MakeDynamicFont(kDejaVuSansPath, 16);
    font.SetCharacterSpacing(0);
    ASSERT_TRUE(Request(font, "Ag"));
    for (unsigned ch : { 'A', 'g' })
    {
        const ReferenceGlyph reference = RenderReferenceGlyph(kDejaVuSansPath, ch, 16);
        ASSERT_GT(reference.width, 0);
        const Font::CharacterInfo& info = Entry(font, ch);
        EXPECT_EQ(Rectf(reference.left, reference.top, reference.width, -reference.rows), info.vert) << ch;
        EXPECT_FLOAT_EQ(reference.advance, info.advance) << ch;
        EXPECT_FALSE(info.flipped);
        EXPECT_FLOAT_EQ(reference.width / 256.0f, info.uv.width) << ch;
        EXPECT_FLOAT_EQ(-reference.rows / 256.0f, info.uv.height) << ch;
        EXPECT_EQ(reference.pixels, GlyphPixels(font, info, false)) << ch;
    }
}

TEST_F(FontAtlasTest, AGlyphWiderThanTallIsStoredTransposedAndFlipped)
{
    Font& font = MakeDynamicFont(kDejaVuSansPath, 16);
    const unsigned dash = 0x2014;
    const ReferenceGlyph reference = RenderReferenceGlyph(kDejaVuSansPath, dash, 16);
    ASSERT_GT(reference.width, reference.rows);
    const uint16_t text[1] = { static_cast<uint16_t>(dash) };
    ASSERT_TRUE(font.CacheFontForText(text, 1, 0, 1.0f, 0));
    const Font::CharacterInfo& info = Entry(font, dash);
    EXPECT_TRUE(info.flipped);
    EXPECT_FLOAT_EQ(reference.rows / 256.0f, info.uv.width);
    EXPECT_FLOAT_EQ(-reference.width / 256.0f, info.uv.height);
    EXPECT_EQ(Rectf(reference.left, reference.top, reference.width, -reference.rows), info.vert);
    // Stored pixel (row w-1-x, column h-1-y) is source pixel (x, y).
    const std::vector<uint8_t> stored = GlyphPixels(font, info, false);
    for (int y = 0; y < reference.rows; ++y)
        for (int x = 0; x < reference.width; ++x)
            ASSERT_EQ(reference.pixels[y * reference.width + x],
                stored[(reference.width - 1 - x) * reference.rows + (reference.rows - 1 - y)])
                << x << ", " << y;
}

TEST_F(FontAtlasTest, PaddingAndSpacingGrowTheQuadAndTheRectangle)
{
    Font& font = MakeDynamicFont(kDejaVuSansPath, 16);
    font.SetCharacterPadding(1);
    font.SetCharacterSpacing(1);
    ASSERT_TRUE(Request(font, "HH"));
    const ReferenceGlyph reference = RenderReferenceGlyph(kDejaVuSansPath, 'H', 16);
    ASSERT_TRUE(Request(font, "H"));
    const Font::CharacterInfo& info = Entry(font, 'H');
    EXPECT_EQ(Rectf(reference.left - 1, reference.top + 1, reference.width + 2, -reference.rows - 2), info.vert);
    EXPECT_FLOAT_EQ((reference.width + 2) / 256.0f, info.uv.width);
    EXPECT_FLOAT_EQ(-(reference.rows + 2) / 256.0f, info.uv.height);
    // The next glyph starts where the first one's padded, spaced rectangle ends.
    ASSERT_TRUE(Request(font, "I"));
    const ReferenceGlyph i = RenderReferenceGlyph(kDejaVuSansPath, 'I', 16);
    const Font::CharacterInfo& second = Entry(font, 'I');
    const int firstWidth = reference.width + 1 + 2;
    const int firstHeight = reference.rows + 1 + 2;
    if (firstWidth <= firstHeight)
        EXPECT_FLOAT_EQ(firstWidth / 256.0f, second.uv.x);
    else
        EXPECT_FLOAT_EQ((firstHeight + i.rows + 2) / 256.0f, second.uv.y);
}

TEST_F(FontAtlasTest, AFullAtlasWipesWithoutGrowingWhenLittleOfItIsInUse)
{
    // At size 100 one cell of 256 is the whole atlas and holds a few letters only. One letter per
    // frame: when the atlas is full, only the new letter is in use, so it is wiped, not grown.
    Font& font = MakeDynamicFont(kDejaVuSansPath, 100);
    bool wiped = false;
    size_t before = 0;
    for (char ch = 'A'; ch <= 'Z' && !wiped; ++ch)
    {
        m_Clock.frame = ch;
        before = font.GetCharacterInfos().size();
        const char text[2] = { ch, 0 };
        ASSERT_TRUE(Request(font, text));
        wiped = font.GetCharacterInfos().size() <= before;
        if (wiped)
        {
            EXPECT_EQ(1u, font.GetCharacterInfos().size());
            EXPECT_TRUE(font.HasCharacterInTexture(ch, 0, 0));
            EXPECT_FALSE(font.HasCharacterInTexture('A', 0, 0));
        }
    }
    ASSERT_TRUE(wiped);
    EXPECT_GT(before, 2u);
    EXPECT_EQ(256, font.GetTexWidth());
    EXPECT_EQ(256, font.GetTexHeight());
}

TEST_F(FontAtlasTest, AnOverflowWithMostOfTheAtlasInUseGrowsIt)
{
    // Every letter is requested in the same frame: at the overflow all of them are in use.
    Font& font = MakeDynamicFont(kDejaVuSansPath, 100);
    m_Clock.frame = 1;
    std::string requested;
    for (char ch = 'A'; ch <= 'Z' && font.GetTexHeight() == 256; ++ch)
    {
        requested.push_back(ch);
        const char text[2] = { ch, 0 };
        ASSERT_TRUE(Request(font, text));
    }
    EXPECT_EQ(256, font.GetTexWidth());
    EXPECT_EQ(512, font.GetTexHeight());
    EXPECT_EQ(512, AtlasOf(font).GetDataHeight());
    for (char ch : requested)
        EXPECT_TRUE(font.HasCharacterInTexture(ch, 0, 0)) << ch;
    EXPECT_EQ(requested.size(), font.GetCharacterInfos().size());
}

TEST_F(FontAtlasTest, AnAtlasPastTheDeviceLimitFailsWithTheMessage)
{
    GetGraphicsCaps().maxTextureSize = 256;
    Font& font = MakeDynamicFont(kDejaVuSansPath, 100);
    font.SetName("Big");
    ConsoleCapture console;
    EXPECT_FALSE(Request(font, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    EXPECT_TRUE(console.Contains("Failed to update dynamic font (Big) texture; all the needed characters do not fit "
                                 "onto a single texture (max size 256). Try using less text or a smaller font size."));
    EXPECT_EQ(256, font.GetTexWidth());
    EXPECT_EQ(256, font.GetTexHeight());
}

TEST_F(FontAtlasTest, ASizeTagOf600RasterisesAt500)
{
    Font& font = MakeDynamicFont(kDejaVuSansPath, 16);
    const UTF16String text("<size=600>A</size>");
    std::vector<TextRenderingPrivate::TextFormatChange> changes;
    ASSERT_TRUE(TextRenderingPrivate::GetFormatString(text, changes));
    ASSERT_TRUE(font.CacheFontForText(text.GetText(), text.GetLength(), 0, 1.0f, 0, changes));
    EXPECT_TRUE(font.HasCharacterInTexture('A', 500, 0));
    EXPECT_FALSE(font.HasCharacterInTexture('A', 0, 0));
    // The tag's own letters are skipped.
    EXPECT_FALSE(font.HasCharacterInTexture('s', 0, 0));
}

TEST_F(FontAtlasTest, AnUnknownRenderingModeIsLoggedAndRendersSmooth)
{
    Font& font = MakeDynamicFont(kDejaVuSansPath, 16);
    font.SetFontRenderingMode(7);
    ConsoleCapture console;
    ASSERT_TRUE(Request(font, "A"));
    EXPECT_TRUE(console.Contains("Unknown font rendering mode."));
    const ReferenceGlyph reference = RenderReferenceGlyph(kDejaVuSansPath, 'A', 16);
    EXPECT_EQ(Rectf(reference.left, reference.top, reference.width, -reference.rows), Entry(font, 'A').vert);
}

TEST_F(FontAtlasTest, TheHintedRasterModeGivesFullCoverageOnly)
{
    Font& font = MakeDynamicFont(kDejaVuSansPath, 16);
    font.SetFontRenderingMode(2);
    ASSERT_TRUE(Request(font, "A"));
    for (uint8_t value : GlyphPixels(font, Entry(font, 'A'), false))
        ASSERT_TRUE(value == 0 || value == 255) << int(value);
}

TEST_F(FontAtlasTest, TheCPUImagePathHoldsTheSamePixelsAsTheDevicePath)
{
    Font& gpu = MakeDynamicFont(kDejaVuSansPath, 16);
    ASSERT_TRUE(Request(gpu, "Hello, World"));
    TextRenderingPrivate::SetDynamicFontTexturesOnCPU(true);
    Font& cpu = MakeDynamicFont(kDejaVuSansPath, 16);
    ASSERT_TRUE(Request(cpu, "Hello, World"));
    EXPECT_TRUE(AtlasOf(cpu).IsReadable());
    for (unsigned ch : { 'H', 'e', 'W', ',' })
        EXPECT_EQ(GlyphPixels(gpu, Entry(gpu, ch), false), GlyphPixels(cpu, Entry(cpu, ch), true)) << ch;
}

TEST_F(FontAtlasTest, SyntheticStylesMakeEntriesOfTheirOwn)
{
    Font& font = MakeDynamicFont(kDejaVuSansPath, 16);
    ASSERT_TRUE(Request(font, "l", 0, 0));
    ASSERT_TRUE(Request(font, "l", 0, 1));
    ASSERT_TRUE(Request(font, "l", 24, 2));
    EXPECT_TRUE(font.HasCharacterInTexture('l', 0, 1));
    EXPECT_TRUE(font.HasCharacterInTexture('l', 24, 2));
    EXPECT_EQ(3u, font.GetCharacterInfos().size());
    // Bold widens the glyph by a quarter.
    const ReferenceGlyph plain = RenderReferenceGlyph(kDejaVuSansPath, 'l', 16);
    Rectf vert, uv;
    bool flipped = false;
    font.GetCharacterRenderInfo('l', 0, 1, vert, uv, flipped);
    EXPECT_GE(vert.width, plain.width);
}

// The placement the atlas's design describes, written plainly: free positions in order of x + y,
// then x; the first free one from where the last search stopped (then from the start, then in the
// next cell); the rectangle slid one pixel at a time towards 0 in x, then in y, while it stays
// free. The atlas's faster search must place every glyph where this one does.
TEST_F(FontAtlasTest, GlyphsArePlacedWhereThePlainSearchPlacesThem)
{
    Font& font = MakeDynamicFont(kDejaVuSansPath, 16);
    std::vector<uint16_t> text;
    for (uint16_t ch = '!'; ch <= 0xFF; ++ch)
        if (ch < 0x7F || ch > 0xA0)
            text.push_back(ch);
    ASSERT_TRUE(font.CacheFontForText(text.data(), static_cast<int>(text.size())));
    const Font::CharacterInfos& entries = font.GetCharacterInfos();
    ASSERT_EQ(text.size(), entries.size());
    ASSERT_GT(font.GetCellsUsed(), 0) << "the glyphs should fill more than one cell";

    struct Rect
    {
        int x, y, w, h;
    };
    const int cell = font.GetPixelsPerCell();
    const int texWidth = font.GetTexWidth();
    const int texHeight = font.GetTexHeight();
    std::vector<Rect> placed;
    const auto isFree = [&](const Rect& r)
    {
        if (r.x < 0 || r.y < 0 || r.x + r.w > cell || r.y + r.h > cell)
            return false;
        for (const Rect& o : placed)
            if (r.x + r.w > o.x && o.x + o.w > r.x && r.y + r.h > o.y && o.y + o.h > r.y)
                return false;
        return true;
    };
    const auto order = [](const std::pair<int, int>& a, const std::pair<int, int>& b)
    { return a.first + a.second != b.first + b.second ? a.first + a.second < b.first + b.second : a.first < b.first; };
    std::set<std::pair<int, int>, decltype(order)> positions(order);
    positions.insert({ 0, 0 });
    auto cursor = positions.begin();
    int cellsUsed = 0;
    for (const Font::CharacterInfo& info : entries)
    {
        // The rectangle's size from the entry: its pixels plus the spacing of 1.
        const int w = static_cast<int>(std::lround(info.uv.width * texWidth)) + 1;
        const int h = static_cast<int>(std::lround(-info.uv.height * texHeight)) + 1;
        Rect r { 0, 0, w, h };
        bool done = false;
        while (!done)
        {
            const bool fromFirst = cursor == positions.begin();
            for (auto it = cursor; it != positions.end(); ++it)
            {
                r.x = it->first;
                r.y = it->second;
                if (!isFree(r))
                    continue;
                while (r.x > 0 && isFree(Rect { r.x - 1, r.y, r.w, r.h }))
                    --r.x;
                while (r.y > 0 && isFree(Rect { r.x, r.y - 1, r.w, r.h }))
                    --r.y;
                placed.push_back(r);
                cursor = positions.erase(it);
                positions.insert({ r.x + r.w, r.y });
                positions.insert({ r.x, r.y + r.h });
                done = true;
                break;
            }
            if (done)
                break;
            if (!fromFirst)
            {
                cursor = positions.begin();
                continue;
            }
            ++cellsUsed;
            placed.clear();
            positions.clear();
            positions.insert({ 0, 0 });
            cursor = positions.begin();
        }
        const int offset = cellsUsed * cell;
        const int x = r.x + offset % texWidth;
        const int y = r.y + cell * (offset / texWidth);
        EXPECT_EQ(x, static_cast<int>(std::lround(info.uv.x * texWidth))) << "character " << info.index;
        EXPECT_EQ(y + h - 1, static_cast<int>(std::lround(info.uv.y * texHeight))) << "character " << info.index;
    }
    EXPECT_EQ(cellsUsed, font.GetCellsUsed());
}
