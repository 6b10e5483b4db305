#include "Modules/TextRendering/NativeTextGenerator.h"

#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/FontObjects.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/TextRendering/FontTestSupport.h"

#include <cmath>
#include <limits>
#include <memory>

using namespace TextRenderingPrivate;

namespace
{
// Everything the generator takes besides the text and the font, with plain defaults.
struct GeneratedLayoutSettings
{
    int fontSize = 0;
    float scaleFactor = 1.0f;
    Vector2f extents = Vector2f(0.0f, 1000.0f);
    bool richText = true;
    int alignment = 0;
    int tabSize = 4;
    bool pixelCorrect = true;
    float sizeMultiplier = 1.0f;
    bool keepOverflow = false;
    bool alignByGeometry = false;
    float lineSpacing = 1.0f;
};

struct GeneratedLayout
{
    dynamic_array<UI::UIVertex> vertices;
    std::unique_ptr<NativeTextGenerator> generator;
    bool result = false;

    float CursorX(int i) const { return generator->GetCursorPositions()[static_cast<size_t>(i)].x; }
    float CursorY(int i) const { return generator->GetCursorPositions()[static_cast<size_t>(i)].y; }
    const UI::UIVertex& Vertex(int character, int corner) const
    {
        return vertices[static_cast<size_t>(character) * 4 + corner];
    }
};

class NativeTextGeneratorTest : public FontTest
{
protected:
    // A bitmap font of size 16 whose letters advance 10 (quads 8 wide, 12 tall) and whose space
    // advances 5; lines are 20 apart with an ascent of 15.
    Font& MakeLayoutFont()
    {
        Font& font = MakeBitmapFont(16, 20.0f);
        font.SetTracking(1.0f);
        font.SetAscent(15.0f);
        std::vector<Font::CharacterInfo>& infos = font.GetCharacterInfos();
        for (unsigned ch = 33; ch < 127; ++ch)
        {
            Font::CharacterInfo info;
            info.index = ch;
            info.advance = 10.0f;
            info.vert = Rectf(1.0f, 12.0f, 8.0f, -12.0f);
            info.uv = Rectf(ch / 128.0f, 0.5f, 1.0f / 128.0f, 0.25f);
            infos.push_back(info);
        }
        Font::CharacterInfo space;
        space.index = ' ';
        space.advance = 5.0f;
        infos.push_back(space);
        font.CacheRects();
        return font;
    }

    std::unique_ptr<GeneratedLayout> Run(
        Font& font, const UTF16String& text, const GeneratedLayoutSettings& s = GeneratedLayoutSettings())
    {
        std::unique_ptr<GeneratedLayout> layout(new GeneratedLayout());
        layout->vertices.resize_initialized(static_cast<size_t>(4 * (text.GetLength() + 1)), UI::UIVertex());
        layout->generator.reset(new NativeTextGenerator(text, font, ColorRGBA32(255, 255, 255, 255), s.fontSize,
            s.scaleFactor, s.extents, s.richText, 0, s.lineSpacing, s.alignment, s.tabSize, s.pixelCorrect, 1.0f,
            s.sizeMultiplier, true, s.keepOverflow, s.alignByGeometry, layout->vertices));
        layout->result = InternalStringGenerator(*layout->generator, true);
        return layout;
    }
    std::unique_ptr<GeneratedLayout> Run(
        Font& font, const char* text, const GeneratedLayoutSettings& s = GeneratedLayoutSettings())
    {
        return Run(font, UTF16String(text), s);
    }
};
} // namespace

TEST_F(NativeTextGeneratorTest, AQuadPerCharacterOnTheBaselineBelowTheAscent)
{
    Font& font = MakeLayoutFont();
    std::unique_ptr<GeneratedLayout> layout = Run(font, "ab");
    ASSERT_TRUE(layout->result);
    EXPECT_EQ(12, layout->generator->GetVertexCount());
    // a: left bearing 1, 8 wide; top 12 above the baseline, which lies 15 below the line's top.
    EXPECT_FLOAT_EQ(1.0f, layout->Vertex(0, 0).position.x);
    EXPECT_FLOAT_EQ(3.0f, layout->Vertex(0, 0).position.y);
    EXPECT_FLOAT_EQ(9.0f, layout->Vertex(0, 2).position.x);
    EXPECT_FLOAT_EQ(15.0f, layout->Vertex(0, 2).position.y);
    EXPECT_FLOAT_EQ(11.0f, layout->Vertex(1, 0).position.x);
    // Texture corners: top-left takes (u0, v top), bottom-right (u1, v bottom).
    EXPECT_FLOAT_EQ('a' / 128.0f, layout->Vertex(0, 0).uv0.x);
    EXPECT_FLOAT_EQ(0.75f, layout->Vertex(0, 0).uv0.y);
    EXPECT_FLOAT_EQ(0.5f, layout->Vertex(0, 2).uv0.y);
    const std::vector<uint16_t> expected = { 1, 2, 0, 2, 3, 0, 5, 6, 4, 6, 7, 4 };
    EXPECT_EQ(expected, layout->generator->GetIndices(0));
    ASSERT_EQ(1u, layout->generator->GetLines().size());
    EXPECT_EQ(Rectf(0.0f, 0.0f, 20.0f, 20.0f), layout->generator->GetBounds());
    EXPECT_FLOAT_EQ(20.0f, layout->CursorX(2));
}

TEST_F(NativeTextGeneratorTest, ATabMovesThePenToTheNextStop)
{
    Font& font = MakeLayoutFont();
    std::unique_ptr<GeneratedLayout> layout = Run(font, "a\tb");
    ASSERT_TRUE(layout->result);
    EXPECT_FLOAT_EQ(20.0f, layout->CursorX(2));
    EXPECT_FLOAT_EQ(10.0f, layout->generator->GetAdvances()[1]);
    EXPECT_FLOAT_EQ(21.0f, layout->Vertex(2, 0).position.x);
}

TEST_F(NativeTextGeneratorTest, ASpaceAdvanceThatIsNoNumberGivesNoTabStops)
{
    // A damaged font's advance: the tab width is an integer number of pixels, and no integer is NaN.
    Font& font = MakeLayoutFont();
    font.GetCharacterInfos().back().advance = std::numeric_limits<float>::quiet_NaN();
    font.CacheRects();
    std::unique_ptr<GeneratedLayout> layout = Run(font, "a\tb");
    ASSERT_TRUE(layout->result);
    EXPECT_FLOAT_EQ(10.0f, layout->CursorX(2)) << "the tab leaves the pen where it is";
    EXPECT_FLOAT_EQ(11.0f, layout->Vertex(2, 0).position.x);
}

TEST_F(NativeTextGeneratorTest, AWordPastTheWrapWidthMovesToTheNextLine)
{
    Font& font = MakeLayoutFont();
    GeneratedLayoutSettings settings;
    settings.extents = Vector2f(50.0f, 1000.0f);
    std::unique_ptr<GeneratedLayout> layout = Run(font, "abc def", settings);
    ASSERT_TRUE(layout->result);
    EXPECT_FLOAT_EQ(0.0f, layout->CursorX(4));
    EXPECT_FLOAT_EQ(20.0f, layout->CursorY(4));
    EXPECT_FLOAT_EQ(1.0f, layout->Vertex(4, 0).position.x);
    EXPECT_FLOAT_EQ(23.0f, layout->Vertex(4, 0).position.y);
    ASSERT_EQ(2u, layout->generator->GetLines().size());
    EXPECT_EQ(4, layout->generator->GetLines()[1].startCharIdx);
    EXPECT_FLOAT_EQ(35.0f, layout->generator->GetBounds().width);
    EXPECT_FLOAT_EQ(40.0f, layout->generator->GetBounds().height);
}

TEST_F(NativeTextGeneratorTest, AWordWiderThanTheLineIsBrokenAndDoesNotFit)
{
    Font& font = MakeLayoutFont();
    GeneratedLayoutSettings settings;
    settings.extents = Vector2f(50.0f, 1000.0f);
    std::unique_ptr<GeneratedLayout> layout = Run(font, "abcdefgh", settings);
    EXPECT_FALSE(layout->result);
    ASSERT_EQ(2u, layout->generator->GetLines().size());
    EXPECT_EQ(5, layout->generator->GetLines()[1].startCharIdx);
    EXPECT_FLOAT_EQ(0.0f, layout->CursorX(5));
}

TEST_F(NativeTextGeneratorTest, LinesBeyondTheHeightLimitAreRemoved)
{
    Font& font = MakeLayoutFont();
    GeneratedLayoutSettings settings;
    settings.extents = Vector2f(0.0f, 30.0f);
    std::unique_ptr<GeneratedLayout> layout = Run(font, "ab\ncd\nef", settings);
    EXPECT_FALSE(layout->result);
    EXPECT_EQ(1u, layout->generator->GetLines().size());
    EXPECT_EQ(3u, layout->generator->GetCursorPositions().size());
    EXPECT_EQ(12, layout->generator->GetVertexCount());
    EXPECT_EQ(12u, layout->generator->GetIndices(0).size());
    // The same overflow on the last line leaves the result as it was.
    settings.extents = Vector2f(0.0f, 30.0f);
    layout = Run(font, "ab\ncd", settings);
    EXPECT_TRUE(layout->result);
    EXPECT_EQ(1u, layout->generator->GetLines().size());
    settings.keepOverflow = true;
    layout = Run(font, "ab\ncd\nef", settings);
    EXPECT_EQ(3u, layout->generator->GetLines().size());
}

TEST_F(NativeTextGeneratorTest, AnEmptyStringIsOneLineOfItsHeight)
{
    Font& font = MakeLayoutFont();
    std::unique_ptr<GeneratedLayout> layout = Run(font, "");
    ASSERT_TRUE(layout->result);
    EXPECT_EQ(4, layout->generator->GetVertexCount());
    EXPECT_EQ(1u, layout->generator->GetLines().size());
    EXPECT_FLOAT_EQ(20.0f, layout->generator->GetBounds().height);
    EXPECT_TRUE(layout->generator->GetIndices(0).empty());
}

TEST_F(NativeTextGeneratorTest, ATooLongStringIsCutOff)
{
    Font& font = MakeLayoutFont();
    const std::string text(20000, 'a');
    ConsoleCapture console;
    std::unique_ptr<GeneratedLayout> layout = Run(font, text.c_str());
    EXPECT_TRUE(console.Contains("String too long for TextMeshGenerator. Cutting off characters."));
    EXPECT_EQ(16382, layout->generator->GetCharactersProcessed());
    EXPECT_EQ(16383u, layout->generator->GetCursorPositions().size());
    EXPECT_EQ(4 * 16383, layout->generator->GetVertexCount());
}

TEST_F(NativeTextGeneratorTest, KerningScalesWithTheTextSize)
{
    Font& font = MakeLayoutFont();
    font.GetKerningValues()[Font::KerningPair('A', 'V')] = -2.0f;
    ConsoleCapture console;
    std::unique_ptr<GeneratedLayout> layout = Run(font, "AV");
    EXPECT_FLOAT_EQ(10.0f, layout->CursorX(1));
    EXPECT_FLOAT_EQ(9.0f, layout->Vertex(1, 0).position.x);
    GeneratedLayoutSettings settings;
    settings.fontSize = 24;
    layout = Run(font, "AV", settings);
    EXPECT_FLOAT_EQ(7.0f, layout->Vertex(1, 0).position.x - 1.0f);
}

TEST_F(NativeTextGeneratorTest, AMaterialPastTheEighthIsLoggedAndUsesTheFirst)
{
    Font& font = MakeLayoutFont();
    ConsoleCapture console;
    std::unique_ptr<GeneratedLayout> layout = Run(font, "<material=9>a</material><material=2>b</material>");
    EXPECT_TRUE(console.Contains("Only 8 materials are allowed per TextMesh."));
    EXPECT_EQ(3, layout->generator->GetMaterialsUsed());
    EXPECT_EQ(6u, layout->generator->GetIndices(0).size());
    EXPECT_EQ(6u, layout->generator->GetIndices(2).size());
    // Tag characters own placeholder quads: b is character 36.
    EXPECT_EQ(4 * 36, layout->generator->GetIndices(2)[2]);
}

TEST_F(NativeTextGeneratorTest, AlignmentPutsEachLineAtTheOrigin)
{
    Font& font = MakeLayoutFont();
    struct Case
    {
        int alignment;
        bool geometry;
        float firstLineX;
        float boundsX;
    } cases[] = {
        { 0, false, 0.0f, 0.0f },
        { 1, false, -20.0f, -20.0f },
        { 2, false, -40.0f, -40.0f },
        { 2, true, -39.0f, -40.0f },
    };
    for (const Case& c : cases)
    {
        GeneratedLayoutSettings settings;
        settings.alignment = c.alignment;
        settings.alignByGeometry = c.geometry;
        std::unique_ptr<GeneratedLayout> layout = Run(font, "abcd\nab", settings);
        EXPECT_FLOAT_EQ(c.firstLineX, layout->CursorX(0)) << c.alignment << c.geometry;
        EXPECT_FLOAT_EQ(c.boundsX, layout->generator->GetBounds().x) << c.alignment;
        if (c.alignment == 2 && c.geometry)
        {
            EXPECT_FLOAT_EQ(0.0f, layout->Vertex(6, 1).position.x);
        }
    }
}

TEST_F(NativeTextGeneratorTest, SizeTagsAreScaledByTheScaleFactorAndTheMultiplier)
{
    Font& font = MakeLayoutFont();
    GeneratedLayoutSettings settings;
    settings.scaleFactor = 2.0f;
    settings.sizeMultiplier = 0.5f;
    ConsoleCapture console;
    std::unique_ptr<GeneratedLayout> layout = Run(font, "<size=20>a</size>", settings);
    ASSERT_EQ(1u, layout->generator->GetLines().size());
    EXPECT_FLOAT_EQ(font.GetLineSpacing(20), layout->generator->GetLines()[0].height);
}

// The format is taken once per run between tags: each character is looked up at its own run's
// size and style, from the character a tag opens to the one it closes, and a bitmap font's
// override is still warned about and dropped.
TEST_F(NativeTextGeneratorTest, EachRunBetweenTagsLooksItsCharactersUpInItsFormat)
{
    Font& font = MakeDynamicFont(kDejaVuSansPath, 16);
    std::unique_ptr<GeneratedLayout> layout = Run(font, "W<b>W</b>W<size=30>W</size>W");
    ASSERT_TRUE(layout->result);
    struct Case
    {
        int position;
        int size;
        unsigned style;
    };
    const Case cases[] = { { 0, 0, 0 }, { 4, 0, 1 }, { 9, 0, 0 }, { 19, 30, 0 }, { 27, 0, 0 } };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(std::floor(0.5f + font.GetCharacterAdvance('W', c.size, c.style)),
            layout->generator->GetAdvances()[static_cast<size_t>(c.position)])
            << c.position;
    EXPECT_NE(font.GetCharacterAdvance('W', 30, 0), font.GetCharacterAdvance('W', 0, 0));

    Font& bitmap = MakeLayoutFont();
    ConsoleCapture console;
    layout = Run(bitmap, "<size=30>a</size>a");
    EXPECT_TRUE(console.Contains("Font size and style overrides are only supported for dynamic fonts."));
    EXPECT_FLOAT_EQ(10.0f, layout->generator->GetAdvances()[9]);
    EXPECT_FLOAT_EQ(10.0f, layout->generator->GetAdvances()[17]);
}

TEST_F(NativeTextGeneratorTest, AQuadTagDrawsAnImageOfItsSize)
{
    Font& font = MakeLayoutFont();
    std::unique_ptr<GeneratedLayout> layout = Run(font, "<quad size=32 x=0 y=0 width=0.5 height=0.25>a");
    ASSERT_TRUE(layout->result);
    // 32 tall, 64 wide, standing on the baseline at (font size - ascent) = 1 below the pen.
    const float ascent = layout->generator->GetFontAscentForSize(font.GetLineSpacing(32));
    EXPECT_FLOAT_EQ(0.0f, layout->Vertex(0, 0).position.x);
    EXPECT_FLOAT_EQ(64.0f, layout->Vertex(0, 1).position.x);
    EXPECT_FLOAT_EQ(1.0f - 32.0f + ascent, layout->Vertex(0, 0).position.y);
    EXPECT_FLOAT_EQ(0.25f, layout->Vertex(0, 0).uv0.y);
    EXPECT_FLOAT_EQ(64.0f, layout->CursorX(44));
}

TEST_F(NativeTextGeneratorTest, ACarriageReturnIsACharacterWithoutAnEntry)
{
    Font& font = MakeLayoutFont();
    std::unique_ptr<GeneratedLayout> layout = Run(font, "a\rb");
    EXPECT_EQ(1u, layout->generator->GetLines().size());
    EXPECT_FLOAT_EQ(10.0f, layout->CursorX(2));
}

// A dynamic font adds the glyphs it lacks as the layout reaches them; when its atlas is full, or
// the layout stops before the end of the text, the text is asked of the font as a whole. Either
// way the font ends as a font asked for the whole text first, and the layout is the one made from
// its glyphs: at the usual size, and at one whose glyphs overflow the first atlas mid-text.
TEST_F(NativeTextGeneratorTest, AnUncachedTextLaysOutAsTheSameTextCachedFirst)
{
    struct Case
    {
        int fontSize;
        float wrapWidth;
        int grownAtlasHeight;
    };
    const Case cases[] = { { 16, 120.0f, 256 }, { 100, 700.0f, 512 } };
    const UTF16String text("Wrapped words of a text\nnone of whose glyphs are cached yet, <b>bold</b> too");
    std::vector<TextFormatChange> changes;
    ASSERT_TRUE(GetFormatString(text, changes));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fontSize);
        GeneratedLayoutSettings s;
        s.extents = Vector2f(c.wrapWidth, 100000.0f);
        Font& fresh = MakeDynamicFont(kLiberationSansPath, c.fontSize);
        Font& cached = MakeDynamicFont(kLiberationSansPath, c.fontSize);
        const uint16_t space = ' ';
        ASSERT_TRUE(cached.CacheFontForText(&space, 1));
        ASSERT_TRUE(cached.CacheFontForText(text.GetText(), text.GetLength(), 0, 1.0f, 0, changes));
        std::unique_ptr<GeneratedLayout> first = Run(fresh, text, s);
        std::unique_ptr<GeneratedLayout> second = Run(cached, text, s);
        ASSERT_TRUE(first->result);
        ASSERT_GT(first->generator->GetLines().size(), 2u);
        EXPECT_EQ(c.grownAtlasHeight, fresh.GetTexHeight());
        ASSERT_EQ(second->generator->GetVertexCount(), first->generator->GetVertexCount());
        for (int i = 0; i < first->generator->GetVertexCount(); ++i)
        {
            EXPECT_EQ(second->vertices[size_t(i)].position, first->vertices[size_t(i)].position) << i;
            EXPECT_EQ(second->vertices[size_t(i)].uv0, first->vertices[size_t(i)].uv0) << i;
        }
        EXPECT_EQ(second->generator->GetCursorPositions(), first->generator->GetCursorPositions());
        EXPECT_EQ(second->generator->GetIndices(0), first->generator->GetIndices(0));
        EXPECT_EQ(cached.GetCharacterInfos().size(), fresh.GetCharacterInfos().size());
    }
}

// An atlas kept on the processor takes the glyphs a layout added to the device once, after the
// layout, rather than once a glyph; a layout that added none uploads nothing.
TEST_F(NativeTextGeneratorTest, TheGlyphsALayoutAddsReachTheDeviceInOneUpload)
{
    SetDynamicFontTexturesOnCPU(true);
    Font& font = MakeDynamicFont(kLiberationSansPath, 16);
    const uint16_t space = ' ';
    ASSERT_TRUE(font.CacheFontForText(&space, 1));
    Device().ClearCalls();
    std::unique_ptr<GeneratedLayout> layout = Run(font, "Glyphs none of which are cached");
    ASSERT_TRUE(layout->result);
    EXPECT_EQ(1, Device().CountCalls("UploadTexture2D"));
    const Font::CharacterInfo* g = font.FindNormalizedCharacter('G', 0, 0);
    ASSERT_NE(nullptr, g);
    EXPECT_NE(0.0f, g->advance);
    Device().ClearCalls();
    layout = Run(font, "none are new");
    EXPECT_EQ(0, Device().CountCalls("UploadTexture2D"));
}

TEST_F(NativeTextGeneratorTest, ALayoutCutShortByItsHeightStillCachesTheRestOfItsText)
{
    Font& font = MakeDynamicFont(kLiberationSansPath, 16);
    const UTF16String before(" abcxyz");
    ASSERT_TRUE(font.CacheFontForText(before.GetText(), before.GetLength()));
    GeneratedLayoutSettings s;
    s.extents = Vector2f(0.0f, 25.0f);
    m_Clock.frame = 3;
    std::unique_ptr<GeneratedLayout> layout = Run(font, "abc\nxyz\nq", s);
    EXPECT_FALSE(layout->result);
    ASSERT_EQ(1u, layout->generator->GetLines().size());
    // 'q' stands past the line that was cut, where the layout never looked, yet the font holds it.
    const Font::CharacterInfo* q = font.FindNormalizedCharacter('q', 0, 0);
    ASSERT_NE(nullptr, q);
    EXPECT_NE(0.0f, q->advance);
    EXPECT_EQ(3, q->lastUsedInFrame);
    // Laid out again in a later frame from cached glyphs, every glyph of the text is marked again.
    m_Clock.frame = 4;
    layout = Run(font, "abc\nxyz\nq", s);
    EXPECT_EQ(4, font.FindNormalizedCharacter('q', 0, 0)->lastUsedInFrame);
    EXPECT_EQ(4, font.FindNormalizedCharacter('a', 0, 0)->lastUsedInFrame);
}
