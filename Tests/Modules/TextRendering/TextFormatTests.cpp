#include "Modules/TextRendering/TextFormat.h"

#include "Runtime/Core/Strings/UTF16String.h"

#include <gtest/gtest.h>

using namespace TextRenderingPrivate;

namespace
{
std::vector<TextFormatChange> ParseMarkup(const char* text, bool expectValid = true)
{
    std::vector<TextFormatChange> changes;
    EXPECT_EQ(expectValid, GetFormatString(UTF16String(text), changes)) << text;
    return changes;
}
} // namespace

TEST(TextFormatTest, ABoldWordGivesAnOpeningAndAClosingChange)
{
    const std::vector<TextFormatChange> changes = ParseMarkup("<b>word</b>");
    ASSERT_EQ(2u, changes.size());
    EXPECT_EQ(0, changes[0].startPosition);
    EXPECT_EQ(3, changes[0].skipLength);
    EXPECT_EQ(1, changes[0].flags);
    EXPECT_EQ(7, changes[1].startPosition);
    EXPECT_EQ(4, changes[1].skipLength);
    EXPECT_EQ(0x8001, changes[1].flags);
}

TEST(TextFormatTest, ColourValuesAreParsedOrWhite)
{
    struct Case
    {
        const char* text;
        ColorRGBA32 color;
    } cases[] = {
        { "<color=#ff000080>x</color>", ColorRGBA32(255, 0, 0, 128) },
        { "<color='red'>x</color>", ColorRGBA32(255, 0, 0, 255) },
        { "<color=\"#0f0\">x</color>", ColorRGBA32(0, 255, 0, 255) },
        { "<color=nonsense>x</color>", ColorRGBA32(255, 255, 255, 255) },
        { "<COLOR=blue>x</color>", ColorRGBA32(0, 0, 255, 255) },
    };
    for (const Case& c : cases)
    {
        const std::vector<TextFormatChange> changes = ParseMarkup(c.text);
        ASSERT_EQ(2u, changes.size()) << c.text;
        EXPECT_EQ(4, changes[0].flags) << c.text;
        EXPECT_TRUE(c.color == changes[0].format.color) << c.text;
    }
}

TEST(TextFormatTest, BadlyNestedOrUnknownTagsDropTheWholeMarkup)
{
    const char* invalid[]
        = { "<size=20><b>x</size></b>", "<b>open", "x</b>", "<x=1>", "<b>a</i>", "<color=red>a</b></color>" };
    for (const char* text : invalid)
        EXPECT_TRUE(ParseMarkup(text, false).empty()) << text;
    EXPECT_EQ(4u, ParseMarkup("<size=20>a</size><size=30>b</size>").size());
    // Not tags at all: plain text.
    const char* plain[] = { "<c>", "a<", "a</", "<bold>x</bold>", "<>" };
    for (const char* text : plain)
        EXPECT_TRUE(ParseMarkup(text).empty()) << text;
}

TEST(TextFormatTest, SizesAndMaterialsAreDecimalIntegers)
{
    std::vector<TextFormatChange> changes = ParseMarkup("<size=24>a</size><material=3>b</material><size=big>c</size>");
    ASSERT_EQ(6u, changes.size());
    EXPECT_EQ(24, changes[0].format.size);
    EXPECT_EQ(8, changes[0].flags);
    EXPECT_EQ(3, changes[2].format.material);
    EXPECT_EQ(0x10, changes[2].flags);
    EXPECT_EQ(0, changes[4].format.size);
    changes = ParseMarkup("<size=99999999999>a</size>");
    ASSERT_EQ(2u, changes.size());
    EXPECT_EQ(0x7FFFFFFF, changes[0].format.size);
}

TEST(TextFormatTest, AQuadIsAnImageChangeThatClosesItself)
{
    const char* text = "a<quad material=1 size=40 x=0.5 y=0 width=0.5 height=0.5>b";
    const std::vector<TextFormatChange> changes = ParseMarkup(text);
    ASSERT_EQ(2u, changes.size());
    EXPECT_EQ(0x20 | 0x10 | 8, changes[0].flags);
    EXPECT_EQ(1, changes[0].startPosition);
    EXPECT_EQ(56, changes[0].skipLength);
    EXPECT_EQ(1, changes[0].format.material);
    EXPECT_EQ(40, changes[0].format.size);
    EXPECT_EQ(Rectf(0.5f, 0.0f, 0.5f, 0.5f), changes[0].format.imageRect);
    EXPECT_EQ(0x8000 | 0x38, changes[1].flags);
    EXPECT_EQ(1, changes[1].startPosition);
    EXPECT_EQ(0, changes[1].skipLength);
}

TEST(TextFormatTest, ABoldTagWithAValueEndsOnTheEqualsSign)
{
    const std::vector<TextFormatChange> changes = ParseMarkup("<b=1>x</b>");
    ASSERT_EQ(2u, changes.size());
    EXPECT_EQ(3, changes[0].skipLength);
}

TEST(TextFormatTest, TheStackAppliesAndPopsFormats)
{
    TextFormat bottom;
    bottom.size = 16;
    FormatStack stack(bottom);
    const std::vector<TextFormatChange> changes = ParseMarkup("<b><i><size=30><color=red>x</color></size></i></b>");
    for (size_t i = 0; i < 4; ++i)
        stack.PushFormat(changes[i]);
    EXPECT_EQ(3u, stack.Current().style);
    EXPECT_EQ(30, stack.Current().size);
    EXPECT_TRUE(ColorRGBA32(255, 0, 0, 255) == stack.Current().color);
    for (size_t i = 4; i < changes.size(); ++i)
        stack.PushFormat(changes[i]);
    EXPECT_EQ(0u, stack.Current().style);
    EXPECT_EQ(16, stack.Current().size);
}
