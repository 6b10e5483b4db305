#include "Modules/TextRendering/ScriptingTextGenerator.h"

#include "Modules/TextRendering/Font.h"
#include "Tests/Modules/TextRendering/FontTestSupport.h"

#include <cmath>

using namespace TextRenderingPrivate;

namespace
{
class ScriptingTextGeneratorTest : public FontTest
{
protected:
    struct Request
    {
        const char* text = "Hello";
        int fontSize = 16;
        bool bestFit = false;
        int minSize = 10;
        int maxSize = 40;
        ScriptingTextGenerator::VerticalWrapMode vertical = ScriptingTextGenerator::kVerticalTruncate;
        ScriptingTextGenerator::HorizontalWrapMode horizontal = ScriptingTextGenerator::kHorizontalWrap;
        bool updateBounds = false;
        int anchor = 0;
        float scaleFactor = 1.0f;
        Vector2f extents = Vector2f(100.0f, 50.0f);
        Vector2f pivot = Vector2f(0.5f, 0.5f);
    };

    void Populate(ScriptingTextGenerator& generator, Font* font, const Request& r)
    {
        ScriptingTextGenerator::GetStringRenderInfo(generator, r.text, font, ColorRGBA32(255, 255, 255, 255),
            r.fontSize, r.scaleFactor, 1.0f, 0, true, r.bestFit, r.minSize, r.maxSize, r.vertical, r.horizontal,
            r.updateBounds, r.anchor, r.extents, r.pivot, false, false, false);
    }

    // The width of the text laid out on one line at a size.
    float WidthAt(Font& font, int size)
    {
        ScriptingTextGenerator generator;
        Request r;
        r.fontSize = size;
        r.vertical = ScriptingTextGenerator::kVerticalOverflow;
        r.horizontal = ScriptingTextGenerator::kHorizontalOverflow;
        r.updateBounds = true;
        Populate(generator, &font, r);
        return generator.m_Extents.x;
    }
};
} // namespace

TEST_F(ScriptingTextGeneratorTest, LowerRightTextEndsAtTheRectangleCorner)
{
    Font& font = MakeDynamicFont(kDejaVuSansPath, 16);
    ScriptingTextGenerator generator;
    Request r;
    r.anchor = 8;
    Populate(generator, &font, r);
    ASSERT_TRUE(generator.m_Valid);
    EXPECT_NEAR(50.0f, generator.m_Characters.back().cursorPos.x, 1e-3f);
    ASSERT_EQ(1u, generator.m_Lines.size());
    // The block's bottom is the line's top less its height on whole pixels.
    EXPECT_NEAR(-25.0f, generator.m_Lines[0].topY - std::floor(generator.m_Lines[0].height + 0.5f), 1e-3f);
    EXPECT_EQ(4 * static_cast<int>(generator.m_Characters.size()), generator.m_VertexCount);
    EXPECT_EQ(static_cast<size_t>(generator.m_VertexCount), generator.m_Vertices.size());
}

TEST_F(ScriptingTextGeneratorTest, BestFitFindsTheLargestSizeThatFits)
{
    Font& font = MakeDynamicFont(kDejaVuSansPath, 16);
    const float fits = WidthAt(font, 23);
    const float tooWide = WidthAt(font, 24);
    ASSERT_LT(fits, tooWide);
    ScriptingTextGenerator generator;
    Request r;
    r.bestFit = true;
    r.fontSize = 30;
    r.vertical = ScriptingTextGenerator::kVerticalOverflow;
    r.extents = Vector2f((fits + tooWide) * 0.5f, 50.0f);
    Populate(generator, &font, r);
    ASSERT_TRUE(generator.m_Valid);
    EXPECT_EQ(23, generator.m_FontSizeUsedForBestFit);
}

TEST_F(ScriptingTextGeneratorTest, SizesClampTo500AndOverflowInBothWaysIgnoresBestFit)
{
    Font& font = MakeDynamicFont(kDejaVuSansPath, 16);
    ScriptingTextGenerator generator;
    Request r;
    r.fontSize = 600;
    r.vertical = ScriptingTextGenerator::kVerticalOverflow;
    r.horizontal = ScriptingTextGenerator::kHorizontalOverflow;
    r.bestFit = true;
    Populate(generator, &font, r);
    EXPECT_EQ(500, generator.m_FontSizeUsedForBestFit);
}

TEST_F(ScriptingTextGeneratorTest, AScaleFactorPastTheIntRangeGivesTheLargestSize)
{
    // A script's scale factor may be anything: the scaled size is a whole number of pixels first.
    Font& font = MakeDynamicFont(kDejaVuSansPath, 16);
    ScriptingTextGenerator generator;
    Request r;
    r.scaleFactor = 1e30f;
    r.vertical = ScriptingTextGenerator::kVerticalOverflow;
    r.horizontal = ScriptingTextGenerator::kHorizontalOverflow;
    r.bestFit = true;
    Populate(generator, &font, r);
    EXPECT_EQ(500, generator.m_FontSizeUsedForBestFit);
}

TEST_F(ScriptingTextGeneratorTest, WithoutAFontTheResultStaysInvalid)
{
    ScriptingTextGenerator generator;
    Populate(generator, nullptr, Request());
    EXPECT_FALSE(generator.m_Valid);
    EXPECT_EQ(0, generator.m_VertexCount);
}
