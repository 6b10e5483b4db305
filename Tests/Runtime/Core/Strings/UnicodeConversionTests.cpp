#include "Runtime/Core/Strings/UnicodeConversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::string Bytes(std::initializer_list<int> bytes)
{
    std::string text;
    for (int b : bytes)
        text += static_cast<char>(b);
    return text;
}

std::vector<uint16_t> ToUTF16(const std::string& utf8, bool* ok = nullptr)
{
    std::vector<uint16_t> units;
    const bool converted = ConvertUTF8toUTF16(utf8.data(), utf8.size(), units);
    if (ok != nullptr)
        *ok = converted;
    return units;
}

std::string ToUTF8(const std::vector<uint16_t>& units, bool* ok = nullptr)
{
    std::string text;
    const bool converted = ConvertUTF16toUTF8(units.data(), units.size(), text);
    if (ok != nullptr)
        *ok = converted;
    return text;
}
} // namespace

TEST(UnicodeConversion, CharactersAboveTheBasicPlaneBecomeSurrogatePairs)
{
    const std::string grin = Bytes({ 0xF0, 0x9F, 0x98, 0x80 });
    EXPECT_EQ((std::vector<uint16_t> { 0xD83D, 0xDE00 }), ToUTF16(grin));
    EXPECT_EQ(grin, ToUTF8({ 0xD83D, 0xDE00 }));

    // Highest code point, mixed with shorter sequences, survives the round trip.
    const std::string mixed = "a" + Bytes({ 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF4, 0x8F, 0xBF, 0xBF }) + "z";
    const std::vector<uint16_t> units = ToUTF16(mixed);
    EXPECT_EQ((std::vector<uint16_t> { 'a', 0x00E9, 0x20AC, 0xDBFF, 0xDFFF, 'z' }), units);
    EXPECT_EQ(mixed, ToUTF8(units));

    std::vector<uint32_t> codePoints;
    EXPECT_TRUE(ConvertUTF8toUTF32(grin.data(), grin.size(), codePoints));
    EXPECT_EQ(std::vector<uint32_t> { 0x1F600 }, codePoints);
    std::string back;
    EXPECT_TRUE(ConvertUTF32toUTF8(codePoints.data(), codePoints.size(), back));
    EXPECT_EQ(grin, back);
}

TEST(UnicodeConversion, IllFormedUTF8FailsWholeConversion)
{
    const std::string illFormed[] = {
        Bytes({ 0xC0, 0x80 }), // overlong
        Bytes({ 0xE0, 0x80, 0x80 }), // overlong
        Bytes({ 0xED, 0xA0, 0x80 }), // encoded surrogate
        Bytes({ 0xF4, 0x90, 0x80, 0x80 }), // above U+10FFFF
        Bytes({ 0x41, 0x80 }), // stray continuation byte
        Bytes({ 0xF8, 0x88, 0x80, 0x80, 0x80, 0x41 }),
    };
    for (const std::string& text : illFormed)
    {
        bool ok = true;
        EXPECT_TRUE(ToUTF16(text, &ok).empty());
        EXPECT_FALSE(ok);
        std::vector<uint32_t> codePoints;
        EXPECT_FALSE(ConvertUTF8toUTF32(text.data(), text.size(), codePoints));
        EXPECT_TRUE(codePoints.empty());
    }
    // The looser validity test rejects overlong forms but lets encoded surrogates through.
    EXPECT_FALSE(IsStringValidUTF8("\xC0\x80", 2));
    EXPECT_FALSE(IsStringValidUTF8("\xE0\x80\x80", 3));
    EXPECT_TRUE(IsStringValidUTF8("\xED\xA0\x80", 3));
    EXPECT_TRUE(IsStringValidUTF8("\xF7\xBF\xBF\xBF", 4));
    EXPECT_FALSE(IsStringValidUTF8("\xE2\x82", 2));
    EXPECT_TRUE(IsStringValidUTF8("", 0));
}

TEST(UnicodeConversion, IncompleteSequenceAtTheEndIsLeftOut)
{
    bool ok = false;
    EXPECT_EQ(std::vector<uint16_t> { 0x41 }, ToUTF16(Bytes({ 0x41, 0xE2, 0x82 }), &ok));
    EXPECT_TRUE(ok);
    EXPECT_EQ(std::vector<uint16_t> {}, ToUTF16(Bytes({ 0xF0, 0x9F, 0x98 }), &ok));
    EXPECT_TRUE(ok);
}

TEST(UnicodeConversion, LoneSurrogatesEncodeAsThreeBytesInLenientMode)
{
    bool ok = false;
    EXPECT_EQ(Bytes({ 0xED, 0xB0, 0x80 }), ToUTF8({ 0xDC00 }, &ok));
    EXPECT_TRUE(ok);
    EXPECT_EQ(Bytes({ 0xED, 0xA0, 0xBD, 0x41 }), ToUTF8({ 0xD83D, 0x41 }));
    EXPECT_EQ(Bytes({ 0xED, 0xA0, 0xBD }), ToUTF8({ 0xD83D }));
}

TEST(UnicodeConversion, StrictModeStopsAtSurrogatesAndTargetLimits)
{
    const uint16_t lone[] = { 0x41, 0xDC00 };
    const uint16_t* source = lone;
    uint8_t out[8];
    uint8_t* target = out;
    EXPECT_EQ(kSourceIllegal, ConvertUTF16toUTF8Core(&source, lone + 2, &target, out + 8, kStrictConversion));
    EXPECT_EQ(lone + 1, source);
    EXPECT_EQ(out + 1, target);

    // A pair that does not fit stays unconsumed.
    const uint8_t grin[] = { 0xF0, 0x9F, 0x98, 0x80 };
    const uint8_t* in = grin;
    uint16_t units[1];
    uint16_t* unitTarget = units;
    EXPECT_EQ(kTargetExhausted, ConvertUTF8toUTF16Core(&in, grin + 4, &unitTarget, units + 1, kStrictConversion));
    EXPECT_EQ(grin, in);

    const uint32_t tooLarge[] = { 0x200000 };
    const uint32_t* wide = tooLarge;
    target = out;
    EXPECT_EQ(kConversionOK, ConvertUTF32toUTF8Core(&wide, tooLarge + 1, &target, out + 8, kStrictConversion));
    EXPECT_EQ(Bytes({ 0xEF, 0xBF, 0xBD }), std::string(reinterpret_cast<char*>(out), target - out));
}

TEST(UnicodeConversion, AsciiRunsStopAtTheTargetsEndAndResumeAfterWiderCharacters)
{
    // "ab", e acute, "cd", a surrogate pair, "e": runs of ASCII between wider characters.
    const uint16_t mixed[] = { 0x61, 0x62, 0xE9, 0x63, 0x64, 0xD83D, 0xDE00, 0x65 };
    EXPECT_EQ(Bytes({ 0x61, 0x62, 0xC3, 0xA9, 0x63, 0x64, 0xF0, 0x9F, 0x98, 0x80, 0x65 }),
        ToUTF8({ 0x61, 0x62, 0xE9, 0x63, 0x64, 0xD83D, 0xDE00, 0x65 }));

    struct Case
    {
        size_t room;
        ConversionResult result;
        size_t unitsRead;
    };
    // The run fills the target exactly; the next character finds no room, whole or in part.
    const Case cases[] = { { 2, kTargetExhausted, 2 }, { 3, kTargetExhausted, 2 }, { 4, kTargetExhausted, 3 },
        { 6, kTargetExhausted, 5 }, { 9, kTargetExhausted, 5 }, { 11, kConversionOK, 8 } };
    for (const Case& c : cases)
    {
        const uint16_t* source = mixed;
        uint8_t out[16] = {};
        uint8_t* target = out;
        EXPECT_EQ(c.result, ConvertUTF16toUTF8Core(&source, mixed + 8, &target, out + c.room, kStrictConversion))
            << "room " << c.room;
        EXPECT_EQ(c.unitsRead, static_cast<size_t>(source - mixed)) << "room " << c.room;
    }
}
