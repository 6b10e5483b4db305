#include "Modules/TextRendering/TextMeshGenerator.h"
#include "Modules/TextRendering/TextRenderingModule.h"
#include "Runtime/IMGUI/GUILayoutMath.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/TextRendering/FontTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace
{
struct ContentRectsCase
{
    const char* what;
    Rectf rect;
    Vector2f image;
    Vector2f text;
    int imagePosition;
    int alignment;
    Rectf expectedImage;
    Rectf expectedText;
};

const Rectf kNone(0.0f, 0.0f, 0.0f, 0.0f);
const Rectf kSquare(0.0f, 0.0f, 100.0f, 100.0f);

const ContentRectsCase kContentRectsCases[] = {
    { "middle centre", kSquare, Vector2f(0, 0), Vector2f(10, 10), GUIStyle::kTextOnly, 4, kNone,
        Rectf(45, 45, 10, 10) },
    { "lower right", kSquare, Vector2f(0, 0), Vector2f(10, 10), GUIStyle::kTextOnly, 8, kNone, Rectf(90, 90, 10, 10) },
    { "alignment 9 acts as upper left", kSquare, Vector2f(0, 0), Vector2f(10, 10), GUIStyle::kTextOnly, 9, kNone,
        Rectf(0, 0, 10, 10) },
    { "image left of the text, a pixel apart", kSquare, Vector2f(10, 10), Vector2f(20, 6), GUIStyle::kImageLeft, 0,
        Rectf(0, 0, 10, 10), Rectf(11, 2, 20, 6) },
    { "a tall image shrinks proportionally", kSquare, Vector2f(20, 200), Vector2f(0, 0), GUIStyle::kImageLeft, 0,
        Rectf(0, 0, 10, 100), kNone },
    { "a small image never grows", kSquare, Vector2f(10, 10), Vector2f(0, 0), GUIStyle::kImageOnly, 0,
        Rectf(0, 0, 10, 10), kNone },
    { "image above the text, both centred", kSquare, Vector2f(10, 10), Vector2f(20, 8), GUIStyle::kImageAbove, 0,
        Rectf(5, 0, 10, 10), Rectf(0, 10, 20, 8) },
    { "text only ignores the image", Rectf(10, 20, 50, 50), Vector2f(10, 10), Vector2f(8, 8), GUIStyle::kTextOnly, 0,
        kNone, Rectf(10, 20, 8, 8) },
};
} // namespace

TEST(GUIStyleContentRects, PlacesImageAndTextByPositionAndAlignment)
{
    for (const ContentRectsCase& c : kContentRectsCases)
    {
        Rectf image = kNone;
        Rectf text = kNone;
        float width = -1.0f;
        float height = -1.0f;
        GUIStyle::CalcContentRects(
            c.rect, c.image, c.text, image, text, width, height, c.imagePosition, c.alignment, Vector2f(0.0f, 0.0f));
        EXPECT_EQ(c.expectedImage, image) << c.what;
        EXPECT_EQ(c.expectedText, text) << c.what;
    }
}

TEST(GUIStyleContentRects, TheContentOffsetMovesBoth)
{
    Rectf image = kNone;
    Rectf text = kNone;
    float width;
    float height;
    GUIStyle::CalcContentRects(kSquare, Vector2f(10, 10), Vector2f(0, 0), image, text, width, height,
        GUIStyle::kImageOnly, 0, Vector2f(3.0f, 4.0f));
    EXPECT_EQ(Rectf(3, 4, 10, 10), image);
}

TEST(GUITextSelectionRects, OneLineTwoOrThreeRectangles)
{
    const Rectf text(10.0f, 0.0f, 100.0f, 60.0f);
    Rectf rects[3];
    ASSERT_EQ(1, IMGUI::TextSelectionRects(Vector2f(20, 0), Vector2f(50, 0), text, 20.0f, rects));
    EXPECT_EQ(Rectf(20, 0, 31, 20), rects[0]);
    // Over three lines: the first line's rest, the middle line, the last line's start.
    ASSERT_EQ(3, IMGUI::TextSelectionRects(Vector2f(20, 0), Vector2f(50, 40), text, 20.0f, rects));
    EXPECT_EQ(Rectf(20, 0, 90, 20), rects[0]);
    EXPECT_EQ(Rectf(10, 20, 100, 20), rects[1]);
    EXPECT_EQ(Rectf(10, 40, 41, 20), rects[2]);
    // Ending at the start of a line.
    EXPECT_EQ(2, IMGUI::TextSelectionRects(Vector2f(20, 0), Vector2f(10, 40), text, 20.0f, rects));
}

TEST(GUIContentConversion, ANullManagedContentWarnsAndGivesEmptyContent)
{
    GUIContent content;
    content.m_Text = UTF16String("left over");
    content.m_Image = PPtr<Texture>(5);
    ConsoleCapture console;
    MonoGUIContentToNative(nullptr, content);
    EXPECT_TRUE(console.Contains("GUIContent is null. Use GUIContent.none.")) << console.Get();
    EXPECT_TRUE(content.m_Text.IsEmpty());
    EXPECT_EQ(0, content.m_Image.GetInstanceID());
}

namespace
{
// A style over a real font, with the text module and display 0's GUI state.
class GUIStyleSizeTest : public FontTest
{
protected:
    void SetUp() override
    {
        FontTest::SetUp();
        TextRenderingPrivate::InitializeTextRenderingModule();
        InitGUIState(0);
        m_Font = &MakeDynamicFont(kLiberationSansPath, 16);
        m_Style.m_Font.m_InstanceID = m_Font->GetInstanceID();
        m_Style.m_Padding.m_Left = 4;
        m_Style.m_Padding.m_Right = 6;
        m_Style.m_Padding.m_Top = 2;
        m_Style.m_Padding.m_Bottom = 3;
    }
    void TearDown() override
    {
        CleanupGUIState(0);
        CleanupGlobalGUIState();
        TextRenderingPrivate::CleanupTextRenderingModule();
        FontTest::TearDown();
    }

    static GUIContent Text(const char* text)
    {
        GUIContent content;
        content.m_Text = UTF16String(text);
        return content;
    }

    TextRenderingPrivate::Font* m_Font = nullptr;
    GUIStyle m_Style;
};
} // namespace

TEST_F(GUIStyleSizeTest, TextSizeAddsThePaddingAndFixedSizesReplaceTheirSide)
{
    const Vector2f natural = m_Style.CalcSize(Text("Hello"));
    EXPECT_GT(natural.x, 10.0f + 20.0f);
    EXPECT_GT(natural.y, 5.0f);
    m_Style.m_FixedWidth = 100.0f;
    const Vector2f fixed = m_Style.CalcSize(Text("Hello"));
    EXPECT_EQ(100.0f, fixed.x);
    EXPECT_EQ(natural.y, fixed.y);
    m_Style.m_FixedHeight = 7.0f;
    EXPECT_EQ(Vector2f(100.0f, 7.0f), m_Style.CalcSize(Text("Hello")));
}

TEST_F(GUIStyleSizeTest, EmptyContentIsOneLineHighPlusThePadding)
{
    const float line = m_Font->GetLineSpacing();
    ASSERT_GT(line, 0.0f);
    EXPECT_FLOAT_EQ(line, m_Style.GetLineHeight());
    EXPECT_FLOAT_EQ(line + 5.0f, m_Style.CalcSize(GUIContent()).y);
    EXPECT_FLOAT_EQ(10.0f, m_Style.CalcSize(GUIContent()).x);
}

TEST_F(GUIStyleSizeTest, AWordWrappingStyleNeedsAtMost32PixelsPlusPadding)
{
    const GUIContent content = Text("a line of several words that is long");
    float minimum = 0.0f;
    float maximum = 0.0f;
    m_Style.CalcMinMaxWidth(content, &minimum, &maximum);
    EXPECT_GT(minimum, 42.0f);
    EXPECT_EQ(minimum, maximum);
    m_Style.m_WordWrap = true;
    m_Style.CalcMinMaxWidth(content, &minimum, &maximum);
    EXPECT_LE(minimum, 42.0f);
    EXPECT_GT(maximum, 42.0f);
}

TEST_F(GUIStyleSizeTest, AWiderFontSizeGivesATallerLine)
{
    m_Style.m_FontSize = 32;
    EXPECT_FLOAT_EQ(m_Font->GetLineSpacing(32), m_Style.GetLineHeight());
    EXPECT_GT(m_Style.GetLineHeight(), m_Font->GetLineSpacing());
}

// The style keeps the font it found: a changed font id or a destroyed font must be seen at once,
// or sizes would come from another font or from freed memory.
TEST_F(GUIStyleSizeTest, TheCurrentFontFollowsTheFontIdAndTheFontsDestruction)
{
    GUIStyle::SetDefaultFont(m_Font);
    EXPECT_EQ(m_Font, m_Style.GetCurrentFont());
    TextRenderingPrivate::Font& other = MakeDynamicFont(kLiberationSansPath, 20);
    m_Style.m_Font.m_InstanceID = other.GetInstanceID();
    EXPECT_EQ(&other, m_Style.GetCurrentFont());
    const Vector2f otherSize = m_Style.CalcSize(Text("Hello"));
    m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), &other));
    DestroySingleObject(&other);
    // Back on the default font, and sized by it.
    EXPECT_EQ(m_Font, m_Style.GetCurrentFont());
    EXPECT_LT(m_Style.CalcSize(Text("Hello")).y, otherSize.y);
    GUIStyle::SetDefaultFont(nullptr);
}

// The style takes the bytes of the colour it converted last again while the same colour is asked
// for: a changed GUI colour, a disabled GUI or a NaN must still reach the text module, or labels
// would size and draw with another colour's generator.
TEST_F(GUIStyleSizeTest, EachGUIColourAsksForItsOwnGenerator)
{
    m_Style.m_Normal.m_TextColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    const GUIContent content = Text("Hello");
    const Rectf rect(0.0f, 0.0f, 0.0f, 0.0f);
    OnGUIState& gui = GetGUIState().m_OnGUIState;
    TextRendering::TextMeshGenerator* white = m_Style.GetGenerator(rect, content);
    ASSERT_NE(nullptr, white);
    EXPECT_EQ(white, m_Style.GetGenerator(rect, content));
    gui.color = ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f);
    TextRendering::TextMeshGenerator* red = m_Style.GetGenerator(rect, content);
    EXPECT_NE(white, red);
    gui.enabled = false;
    TextRendering::TextMeshGenerator* halfRed = m_Style.GetGenerator(rect, content);
    EXPECT_NE(red, halfRed);
    gui.enabled = true;
    EXPECT_EQ(red, m_Style.GetGenerator(rect, content));
    // A NaN channel converts to 0 each time it is asked for.
    gui.contentColor = ColorRGBAf(1.0f, 1.0f, 1.0f, std::numeric_limits<float>::quiet_NaN());
    TextRendering::TextMeshGenerator* clear = m_Style.GetGenerator(rect, content);
    EXPECT_EQ(clear, m_Style.GetGenerator(rect, content));
    EXPECT_NE(red, clear);
    gui.color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    gui.contentColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(white, m_Style.GetGenerator(rect, content));
    EXPECT_EQ(m_Style.CalcSize(content), m_Style.CalcSizeWithConstraints(content, Vector2f(1.0f, 1.0f)));
}
