// A stored GUI style's modes and font size as the streamed reader brings them in: values outside
// what the layout and drawing take load as the defaults, values inside unchanged.
#include "Runtime/Mono/MirroredNativeClasses.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Serialization/ObjectStreamBytes.h"

#include <gtest/gtest.h>

namespace
{
GUIStyle ReadStoredStyle(const dynamic_array<uint8_t>& bytes)
{
    GUIStyle style;
    EXPECT_TRUE(ReadStoredStream(style, bytes));
    return style;
}
} // namespace

TEST(GUIStyleStoredModes, ValuesOutsideTheirRangesLoadAsTheDefaults)
{
    struct Case
    {
        const char* field;
        int GUIStyle::*member;
        int stored;
        int expected;
    };
    const Case cases[] = {
        { "GUIStyle font size", &GUIStyle::m_FontSize, -1, 0 },
        { "GUIStyle font size", &GUIStyle::m_FontSize, -2147483647 - 1, 0 },
        { "GUIStyle font style", &GUIStyle::m_FontStyle, 4, 0 },
        { "GUIStyle font style", &GUIStyle::m_FontStyle, -1, 0 },
        { "GUIStyle alignment", &GUIStyle::m_Alignment, 9, kUpperLeft },
        { "GUIStyle alignment", &GUIStyle::m_Alignment, -5, kUpperLeft },
        { "GUIStyle text clipping", &GUIStyle::m_TextClipping, 2, 0 },
        { "GUIStyle image position", &GUIStyle::m_ImagePosition, 4, GUIStyle::kImageLeft },
        { "GUIStyle image position", &GUIStyle::m_ImagePosition, 0x7FFFFFFF, GUIStyle::kImageLeft },
    };
    for (const Case& c : cases)
    {
        GUIStyle stored;
        stored.m_Name = "damaged";
        stored.m_FontSize = 14;
        stored.*c.member = c.stored;
        ConsoleCapture capture;
        const GUIStyle loaded = ReadStoredStyle(WriteStoredStream(stored));
        EXPECT_EQ(c.expected, loaded.*c.member) << c.field << " " << c.stored;
        EXPECT_TRUE(capture.Contains(c.field)) << capture.Get();
        // The other fields are read as stored.
        EXPECT_EQ("damaged", loaded.m_Name);
        if (c.member != &GUIStyle::m_FontSize)
        {
            EXPECT_EQ(14, loaded.m_FontSize) << c.field;
        }
    }
}

TEST(GUIStyleStoredModes, ValuesInsideTheirRangesLoadUnchanged)
{
    GUIStyle stored;
    stored.m_FontSize = 500000;
    stored.m_FontStyle = 3;
    stored.m_Alignment = kLowerRight;
    stored.m_TextClipping = 1;
    stored.m_ImagePosition = GUIStyle::kTextOnly;
    ConsoleCapture capture;
    const GUIStyle loaded = ReadStoredStyle(WriteStoredStream(stored));
    EXPECT_EQ(500000, loaded.m_FontSize);
    EXPECT_EQ(3, loaded.m_FontStyle);
    EXPECT_EQ(kLowerRight, loaded.m_Alignment);
    EXPECT_EQ(1, loaded.m_TextClipping);
    EXPECT_EQ(GUIStyle::kTextOnly, loaded.m_ImagePosition);
    EXPECT_FALSE(capture.Contains("out of range")) << capture.Get();
}
