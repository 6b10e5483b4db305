#include "Modules/TextRendering/TextMeshGenerator.h"

#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/FontObjects.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/TextRendering/FontTestSupport.h"

using namespace TextRenderingPrivate;

namespace
{
class TextMeshGeneratorTest : public FontTest
{
protected:
    void TearDown() override
    {
        TextMeshGenerator::Flush();
        FontTest::TearDown();
    }

    TextMeshGenerator* Get(Font* font, const char* text, TextAnchor anchor = kUpperLeft,
        ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255), int fontSize = 0)
    {
        return TextMeshGenerator::Get(
            UTF16String(text), font, anchor, kLeft, 0.0f, 4.0f, 1.0f, true, false, color, 1.0f, fontSize, 0);
    }
};
} // namespace

TEST_F(TextMeshGeneratorTest, TheSameRequestReturnsTheSameGeneratorAndAColourMakesAnother)
{
    Font& font = MakeDynamicFont(kDejaVuSansPath, 16);
    TextMeshGenerator* first = Get(&font, "Hello");
    EXPECT_EQ(first, Get(&font, "Hello"));
    TextMeshGenerator* red = Get(&font, "Hello", kUpperLeft, ColorRGBA32(255, 0, 0, 255));
    EXPECT_NE(first, red);
    EXPECT_EQ(2u, TextMeshGenerator::GetCacheSize());
    ASSERT_NE(nullptr, first->GetMesh());
    EXPECT_EQ(24u, first->GetMesh()->GetVertexCount());
    EXPECT_EQ(6u, first->GetCursorPositions().size());
    EXPECT_GT(first->GetTextWidth(), 0.0f);
}

TEST_F(TextMeshGeneratorTest, AGeneratorLastAskedForInFrame10GoesWithFrame16)
{
    Font& font = MakeDynamicFont(kDejaVuSansPath, 16);
    m_Clock.frame = 10;
    Get(&font, "old");
    for (int frame = 11; frame <= 15; ++frame)
    {
        m_Clock.frame = frame;
        TextMeshGenerator::GarbageCollect();
        EXPECT_EQ(1u, TextMeshGenerator::GetCacheSize()) << frame;
    }
    m_Clock.frame = 16;
    TextMeshGenerator::GarbageCollect();
    EXPECT_EQ(0u, TextMeshGenerator::GetCacheSize());
}

TEST_F(TextMeshGeneratorTest, Anchor9FindsAGeneratorOfAnyAnchorAndIsStoredAs0)
{
    Font& font = MakeDynamicFont(kDejaVuSansPath, 16);
    TextMeshGenerator* centred = Get(&font, "Hi", kMiddleCenter);
    EXPECT_EQ(centred, Get(&font, "Hi", kDontCareAnchor));
    TextMeshGenerator* measured = Get(&font, "Other", kDontCareAnchor);
    EXPECT_EQ(kUpperLeft, measured->GetAnchor());
}

TEST_F(TextMeshGeneratorTest, SizesOfDynamicFontsClampTo500AndBitmapFontsWarn)
{
    Font& font = MakeDynamicFont(kDejaVuSansPath, 16);
    TextMeshGenerator* big = Get(&font, "A", kUpperLeft, ColorRGBA32(255, 255, 255, 255), 800);
    EXPECT_EQ(500, big->GetFontSize());
    EXPECT_EQ(big, Get(&font, "A", kUpperLeft, ColorRGBA32(255, 255, 255, 255), 500));
    Font& bitmap = MakeBitmapFont();
    ConsoleCapture console;
    TextMeshGenerator* sized = Get(&bitmap, "A", kUpperLeft, ColorRGBA32(255, 255, 255, 255), 20);
    EXPECT_EQ(0, sized->GetFontSize());
    EXPECT_EQ(
        1, CountOccurrences(console.Get(), "Font size and style overrides are only supported for dynamic fonts."));
    console.Clear();
    Get(&bitmap, "A", kUpperLeft, ColorRGBA32(255, 255, 255, 255), 20);
    EXPECT_FALSE(console.Contains("Font size and style overrides"));
}

TEST_F(TextMeshGeneratorTest, CursorQueriesClampAndFindTheNearestCursor)
{
    Font& font = MakeDynamicFont(kDejaVuSansPath, 16);
    TextMeshGenerator* generator = Get(&font, "ab\ncd");
    const Rectf rect(100.0f, 50.0f, 200.0f, 100.0f);
    const Vector2f first = generator->GetCursorPosition(rect, -3);
    EXPECT_FLOAT_EQ(100.0f, first.x);
    EXPECT_FLOAT_EQ(50.0f, first.y);
    const Vector2f end = generator->GetCursorPosition(rect, 99);
    EXPECT_FLOAT_EQ(generator->GetCursorPositions().back().x + 100.0f, end.x);
    EXPECT_EQ(0, generator->GetCursorIndexAtPosition(rect, Vector2f(0.0f, 0.0f)));
    EXPECT_EQ(3, generator->GetCursorIndexAtPosition(rect, Vector2f(0.0f, 50.0f + font.GetLineSpacingField() + 1.0f)));
    EXPECT_EQ(5, generator->GetCursorIndexAtPosition(rect, Vector2f(1000.0f, 1000.0f)));
}

TEST_F(TextMeshGeneratorTest, TheTextOffsetPlacesTheBlockByItsAnchor)
{
    Font& font = MakeDynamicFont(kDejaVuSansPath, 16);
    const Rectf rect(0.0f, 0.0f, 100.0f, 50.0f);
    TextMeshGenerator* generator = Get(&font, "x", kLowerRight);
    const float h = generator->GetTextHeight();
    const Vector2f offset = generator->GetTextOffset(rect);
    EXPECT_FLOAT_EQ(100.0f, offset.x);
    EXPECT_FLOAT_EQ(50.0f - h, offset.y);
    EXPECT_FLOAT_EQ((50.0f - h) * 0.5f, Get(&font, "x", kMiddleCenter)->GetTextOffset(rect).y);
}

TEST_F(TextMeshGeneratorTest, NoFontUsesTheBuiltInFont)
{
    Font& font = MakeDynamicFont(kDejaVuSansPath, 16);
    SetBuiltinFontForTests(&font);
    TextMeshGenerator* generator = Get(nullptr, "x");
    EXPECT_EQ(&font, generator->GetFont());
}

TEST_F(TextMeshGeneratorTest, TheFirstOfSeveralMatchesIsFoundAndGoneGeneratorsAreNotFoundAgain)
{
    Font& font = MakeDynamicFont(kDejaVuSansPath, 16);
    m_Clock.frame = 10;
    TextMeshGenerator* upper = Get(&font, "Hi", kUpperLeft);
    TextMeshGenerator* middle = Get(&font, "Hi", kMiddleCenter);
    ASSERT_NE(upper, middle);
    // Any anchor: the one made first.
    EXPECT_EQ(upper, Get(&font, "Hi", kDontCareAnchor));
    Get(&font, "old");
    m_Clock.frame = 16;
    EXPECT_EQ(middle, Get(&font, "Hi", kMiddleCenter));
    TextMeshGenerator::GarbageCollect();
    EXPECT_EQ(1u, TextMeshGenerator::GetCacheSize());
    // Collected: a request makes them again; the kept one is still found.
    Get(&font, "old");
    EXPECT_EQ(2u, TextMeshGenerator::GetCacheSize());
    EXPECT_EQ(middle, Get(&font, "Hi", kDontCareAnchor));
    TextMeshGenerator::Flush();
    Get(&font, "Hi", kMiddleCenter);
    EXPECT_EQ(1u, TextMeshGenerator::GetCacheSize());
}

// At shut-down the world's destruction may take a generator's hidden mesh before the cache goes.
TEST_F(TextMeshGeneratorTest, AMeshDestroyedBeforeTheCacheIsNotFreedAgain)
{
    Font& font = MakeDynamicFont(kDejaVuSansPath, 16);
    TextMeshGenerator* generator = Get(&font, "Hello");
    ASSERT_NE(nullptr, generator->GetMesh());
    DestroySingleObject(generator->GetMesh());
    ConsoleCapture capture;
    TextMeshGenerator::Flush();
    EXPECT_EQ(std::string::npos, capture.Get().find("Invalid memory pointer")) << capture.Get();
}
