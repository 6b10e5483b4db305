#include "Runtime/Core/Strings/UTF16String.h"

#include <gtest/gtest.h>

#include <vector>

static std::vector<uint16_t> Units(const UTF16String& text)
{
    return std::vector<uint16_t>(text.GetText(), text.GetText() + text.GetLength());
}

TEST(UTF16String, EmptyTextOwnsNothing)
{
    UTF16String empty("");
    EXPECT_EQ(nullptr, empty.GetText());
    EXPECT_EQ(0, empty.GetLength());
    EXPECT_FALSE(empty.OwnsBuffer());
    UTF16String copy(empty);
    EXPECT_EQ(nullptr, copy.GetText());
    EXPECT_FALSE(copy.OwnsBuffer());
}

TEST(UTF16String, ConvertsCopiesAndBorrows)
{
    UTF16String text("h\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_TRUE(text.OwnsBuffer());
    EXPECT_EQ((std::vector<uint16_t> { 'h', 0xE9, 0xD83D, 0xDE00 }), Units(text));

    UTF16String copy;
    copy = text;
    EXPECT_TRUE(copy.OwnsBuffer());
    EXPECT_NE(text.GetText(), copy.GetText());
    EXPECT_EQ(Units(text), Units(copy));

    const uint16_t managed[] = { 'x', 'y' };
    copy.BorrowCharacters(managed, 2);
    EXPECT_FALSE(copy.OwnsBuffer());
    EXPECT_EQ(managed, copy.GetText());
    UTF16String owned(copy);
    EXPECT_TRUE(owned.OwnsBuffer());
    EXPECT_EQ((std::vector<uint16_t> { 'x', 'y' }), Units(owned));
}

TEST(UTF16String, IllFormedInputLeavesAnEmptyOwner)
{
    UTF16String text("a\xC0\x80");
    EXPECT_EQ(0, text.GetLength());
    EXPECT_TRUE(text.OwnsBuffer());
}

TEST(UTF16String, TakesOverExternallyAllocatedBuffers)
{
    UTF16String holder("old");
    uint16_t* buffer = AllocateUTF16Memory(3 * sizeof(uint16_t));
    buffer[0] = 'a';
    buffer[1] = 'b';
    buffer[2] = 'c';
    UTF16String_TakeOverPreAllocatedUTF16Bytes(&holder, buffer, 3);
    EXPECT_EQ(buffer, holder.GetText());
    EXPECT_TRUE(holder.OwnsBuffer());

    UTF8ToUTF16String("\xE2\x82\xAC", holder);
    EXPECT_EQ(std::vector<uint16_t> { 0x20AC }, Units(holder));
    EXPECT_TRUE(holder.OwnsBuffer());
    UTF8ToUTF16String("", holder);
    EXPECT_EQ(0, holder.GetLength());
    EXPECT_FALSE(holder.OwnsBuffer());
}
