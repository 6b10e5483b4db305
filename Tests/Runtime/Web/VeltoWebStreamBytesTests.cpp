// The web stream's byte helpers read bytes from outside: a short read fails in place.
#include "Runtime/Web/VeltoWebStream.h"
#include "Runtime/Web/VeltoWebStreamBytes.h"

#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

namespace WebBytes = VeltoWebStream_Static;

TEST(VeltoWebStreamBytes, WrittenNumbersAndTextsReadBack)
{
    std::vector<uint8_t> bytes;
    WebBytes::WriteBigEndian(bytes, 0x01020304u);
    WebBytes::WriteString(bytes, "name");
    WebBytes::WriteString(bytes, "");
    WebBytes::WriteBigEndian(bytes, 0xFFFFFFFFu);
    ASSERT_EQ(bytes.size(), 4u + 5u + 1u + 4u);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[3], 4);
    const uint8_t* cursor = bytes.data();
    const uint8_t* end = bytes.data() + bytes.size();
    uint32_t value = 0;
    std::string text;
    ASSERT_TRUE(WebBytes::ReadBigEndian(cursor, end, value));
    EXPECT_EQ(value, 0x01020304u);
    ASSERT_TRUE(WebBytes::ReadString(cursor, end, &text));
    EXPECT_EQ(text, "name");
    ASSERT_TRUE(WebBytes::ReadString(cursor, end, nullptr));
    ASSERT_TRUE(WebBytes::ReadBigEndian(cursor, end, value));
    EXPECT_EQ(value, 0xFFFFFFFFu);
    EXPECT_EQ(cursor, end);
}

TEST(VeltoWebStreamBytes, ShortReadsFailWithTheCursorUnmoved)
{
    const uint8_t bytes[] = { 'a', 'b', 'c' };
    const uint8_t* cursor = bytes;
    uint32_t value = 7;
    EXPECT_FALSE(WebBytes::ReadBigEndian(cursor, bytes + 3, value)) << "three bytes are not a number";
    EXPECT_EQ(cursor, bytes);
    EXPECT_EQ(value, 7u);
    std::string text = "kept";
    EXPECT_FALSE(WebBytes::ReadString(cursor, bytes + 3, &text)) << "no 0 byte before the end";
    EXPECT_EQ(cursor, bytes);
    EXPECT_EQ(text, "kept");
    EXPECT_FALSE(WebBytes::ReadString(cursor, bytes, &text)) << "nothing left";
}

TEST(VeltoWebStreamCurrent, AMissingCurrentStreamIsLogged)
{
    VeltoWebStream* before = nullptr;
    {
        ConsoleCapture quiet;
        before = GetVeltoWebStream();
    }
    SetVeltoWebStream(nullptr);
    ConsoleCapture console;
    EXPECT_EQ(GetVeltoWebStream(), nullptr);
    EXPECT_EQ(console.Count("Web Stream is Null\n"), 1);
    SetVeltoWebStream(before);
}
