#include "Modules/JSONSerialize/JSONRead.h"
#include "Modules/JSONSerialize/JSONWrite.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Mono/MirroredNativeClasses.h"
#include "Runtime/Mono/SerializationFieldFunctions.h"
#include "Runtime/Serialization/AllowNameConversion.h"
#include "Runtime/Serialization/CachedWriter.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/MemoryCacheWriter.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/JSONSerialize/JSONTestTypes.h"

#include <rapidjson/error/en.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
struct ReadTarget
{
    int i = 99;
    unsigned u = 99;
    float f = 99;
    double d = 99;
    bool b = true;
    std::string s = "old";
    long long hex = 99;
    long long plain = 99;
    unsigned char byte = 99;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(i, "i");
        transfer.Transfer(u, "u");
        transfer.Transfer(f, "f");
        transfer.Transfer(d, "d");
        transfer.Transfer(b, "b");
        transfer.Transfer(s, "s");
        transfer.Transfer(hex, "hex", kJSONHex64MetaFlag);
        transfer.Transfer(plain, "plain");
        transfer.Transfer(byte, "byte");
    }
};

struct ConversionCase
{
    const char* json;
    int i;
    unsigned u;
    float f;
    bool b;
    const char* s;
};

// The JSON value under every member; each row names what each field type makes of it.
const ConversionCase kConversions[] = {
    { "2.9", 2, 2, 2.9f, true, "2.900000" },
    { "-2.9", -2, 0, -2.9f, true, "-2.900000" },
    { "-1", -1, 0, -1.0f, true, "-1" },
    { "7", 7, 7, 7.0f, true, "7" },
    { "1.5", 1, 1, 1.5f, true, "1.500000" },
    { "1e10", 2147483647, 4294967295u, 1e10f, true, "10000000000.000000" },
    { "-1e10", -2147483647 - 1, 0, -1e10f, true, "-10000000000.000000" },
    { "\"42abc\"", 42, 42, 42.0f, false, "42abc" },
    { "\"  -12\"", -12, 4294967284u, 0.0f, false, "  -12" },
    { "\"1.5\"", 1, 1, 1.5f, false, "1.5" },
    { "\"1e5\"", 1, 1, 1.0f, false, "1e5" },
    { "\"TRUE\"", 0, 0, 0.0f, true, "TRUE" },
    { "\"abc\"", 0, 0, 0.0f, false, "abc" },
    { "0.0", 0, 0, 0.0f, false, "0.000000" },
    { "null", 0, 0, 0.0f, false, "" },
    { "true", 0, 0, 0.0f, true, "true" },
    { "false", 0, 0, 0.0f, false, "false" },
    { "[1]", 0, 0, 0.0f, false, "" },
    { "{}", 0, 0, 0.0f, false, "" },
    { "4294967296", 2147483647, 4294967295u, 4294967296.0f, true, "4294967296" },
    { "-9223372036854775808", -2147483647 - 1, 0, -9223372036854775808.0f, true, "-9223372036854775808" },
    { "18446744073709551615", 2147483647, 4294967295u, 18446744073709551615.0f, true, "18446744073709551615" },
};
struct ReadVectorAndColour
{
    Vector3f v = Vector3f(9, 9, 9);
    ColorRGBA32 c = ColorRGBA32(9, 9, 9, 9);
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(v, "v");
        transfer.Transfer(c, "c");
    }
};

struct ReadMasks
{
    BitField mask;
    std::vector<BitField> list;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(mask, "mask");
        transfer.Transfer(list, "list");
    }
};

struct ReadRenamed
{
    Vector3f v = Vector3f(0, 0, 0);
    int oldRoot = 0;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(v, "v");
        transfer.Transfer(oldRoot, "x");
    }
};

struct ReadPositional
{
    Vector3f a = Vector3f(0, 0, 0);
    Vector3f b = Vector3f(0, 0, 0);
    Vector3f shortOne = Vector3f(7, 7, 7);
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.Transfer(b, "b");
        transfer.Transfer(shortOne, "shortOne");
    }
};

struct ReadNamed
{
    int i = 9;
    int i2 = 9;
    int ab = 9;
    int ac = 9;
    std::string s = "old";
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(i, "i");
        transfer.Transfer(i2, "i2");
        transfer.Transfer(ab, "ab");
        transfer.Transfer(ac, "ac");
        transfer.Transfer(s, "s");
    }
};

// A field's flags hold for the fields inside it and end with it.
struct ReadHexScope
{
    struct Inner
    {
        DECLARE_SERIALIZE(Inner)
        long long v = 0;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(v, "v");
        }
    };
    Inner hex;
    long long after = 0;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(hex, "hex", kJSONHex64MetaFlag);
        transfer.Transfer(after, "after");
    }
};

struct ReadNumbers
{
    std::vector<int> numbers { 1, 2 };
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(numbers, "numbers");
    }
};
} // namespace

TEST(JSONReadTest, EveryKindConvertsIntoEveryScalarByTheTable)
{
    for (const ConversionCase& row : kConversions)
    {
        SCOPED_TRACE(row.json);
        const std::string v = row.json;
        ReadTarget target;
        ASSERT_TRUE(
            ReadJSONInto("{\"i\":" + v + ",\"u\":" + v + ",\"f\":" + v + ",\"b\":" + v + ",\"s\":" + v + "}", target));
        EXPECT_EQ(row.i, target.i);
        EXPECT_EQ(row.u, target.u);
        EXPECT_FLOAT_EQ(row.f, target.f);
        EXPECT_EQ(row.b, target.b);
        EXPECT_EQ(row.s, target.s);
    }
}

TEST(JSONReadTest, MissingMembersKeepTheirValuesAndDidReadTellsWhichWasFound)
{
    std::string text = "{\"i\":1}";
    JSONRead reader(&text[0], text.size(), 0, kMemDefault, true);
    int i = 5;
    int missing = 6;
    reader.Transfer(i, "i");
    EXPECT_TRUE(reader.DidReadLastProperty());
    reader.Transfer(missing, "missing");
    EXPECT_FALSE(reader.DidReadLastProperty());
    EXPECT_EQ(1, i);
    EXPECT_EQ(6, missing);
    int skipped = 3;
    reader.Transfer(skipped, "i", kJSONSkipMetaFlag);
    EXPECT_EQ(3, skipped);
    EXPECT_FALSE(reader.DidReadLastProperty());
}

// Each field is the first member of its name wherever it sits; lengths and shared first bytes
// tell no two names apart on their own.
TEST(JSONReadTest, FieldsAreTheFirstMemberOfTheirNameInAnyOrder)
{
    struct Case
    {
        const char* json;
        int i, i2, ab, ac;
        const char* s;
    };
    const Case cases[] = {
        { "{\"i\":1,\"i2\":2,\"ab\":3,\"ac\":4,\"s\":\"x\"}", 1, 2, 3, 4, "x" },
        { "{\"s\":\"x\",\"ac\":4,\"ab\":3,\"i2\":2,\"i\":1}", 1, 2, 3, 4, "x" },
        { "{\"i2\":2,\"ac\":4}", 9, 2, 9, 4, "old" },
        { "{\"i\":1,\"i\":5,\"ab\":3,\"ab\":6}", 1, 9, 3, 9, "old" },
        { "{\"ac\":4,\"i\":1,\"ac\":7,\"s\":\"x\",\"i\":8}", 1, 9, 9, 4, "x" },
        { "{\"a\":1,\"abc\":2,\"I\":3,\"i22\":4}", 9, 9, 9, 9, "old" },
        { "{}", 9, 9, 9, 9, "old" },
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.json);
        ReadNamed target;
        ASSERT_TRUE(ReadJSONInto(row.json, target));
        EXPECT_EQ(row.i, target.i);
        EXPECT_EQ(row.i2, target.i2);
        EXPECT_EQ(row.ab, target.ab);
        EXPECT_EQ(row.ac, target.ac);
        EXPECT_EQ(row.s, target.s);
    }
}

TEST(JSONReadTest, AFieldsFlagsEndWithTheField)
{
    ReadHexScope holder;
    ASSERT_TRUE(ReadJSONInto("{\"hex\":{\"v\":\"0200000000000000\"},\"after\":3}", holder));
    EXPECT_EQ(2, holder.hex.v);
    EXPECT_EQ(3, holder.after);
}

TEST(JSONReadTest, SixtyFourBitFieldsTakeIntegersOrExactlySixteenHexDigits)
{
    struct Case
    {
        const char* hex;
        const char* plain;
        long long expectedHex;
        long long expectedPlain;
    };
    const Case cases[] = {
        { "\"0100000000000000\"", "1", 1, 1 },
        { "\"FFFFFFFFFFFFFFFF\"", "-9223372036854775808", -1, (-9223372036854775807LL - 1) },
        { "\"010000000000000\"", "1.5", 0, 0 },
        { "\"01000000000000000\"", "\"5\"", 0, 0 },
        { "\"01000000000000zz\"", "true", 0, 0 },
        { "1", "null", 0, 0 },
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.hex);
        ReadTarget target;
        ASSERT_TRUE(ReadJSONInto(std::string("{\"hex\":") + row.hex + ",\"plain\":" + row.plain + "}", target));
        EXPECT_EQ(row.expectedHex, target.hex);
        EXPECT_EQ(row.expectedPlain, target.plain);
    }
}

TEST(JSONReadTest, ValueTypesReadTheirMembersAndKeepTheOnesMissing)
{
    ReadVectorAndColour holder;
    ASSERT_TRUE(ReadJSONInto("{\"v\":{\"x\":1,\"z\":3},\"c\":{\"r\":1,\"g\":2,\"b\":3,\"a\":300}}", holder));
    EXPECT_EQ(Vector3f(1, 9, 3), holder.v);
    EXPECT_EQ(ColorRGBA32(1, 2, 3, 44), holder.c); // 300 keeps its low eight bits
}

TEST(JSONReadTest, ALayerMaskWithoutAVersionIsOldDataAndGetsTheHighBits)
{
    ReadMasks old;
    ASSERT_TRUE(ReadJSONInto("{\"mask\":{\"m_Bits\":32}}", old));
    EXPECT_EQ(0xFFFF0020u, old.mask.m_Bits);
    ReadMasks current;
    ASSERT_TRUE(ReadJSONInto("{\"mask\":{\"serializedVersion\":\"2\",\"m_Bits\":32}}", current));
    EXPECT_EQ(32u, current.mask.m_Bits);
    // The version is settled once for an array, from its first element.
    ReadMasks list;
    ASSERT_TRUE(ReadJSONInto("{\"list\":[{\"m_Bits\":32},{\"serializedVersion\":\"2\",\"m_Bits\":32}]}", list));
    ASSERT_EQ(2u, list.list.size());
    EXPECT_EQ(0xFFFF0020u, list.list[0].m_Bits);
    EXPECT_EQ(0xFFFF0020u, list.list[1].m_Bits);
}

TEST(JSONReadTest, ARenamedFieldIsFoundUnderAFormerNameOfItsContainingType)
{
    RegisterAllowNameConversion("Vector3f", "oldX", "x");
    ReadRenamed holder;
    ASSERT_TRUE(ReadJSONInto("{\"v\":{\"oldX\":4},\"oldX\":5}", holder));
    EXPECT_EQ(4.0f, holder.v.x);
    // The root has no type name: no former names there.
    EXPECT_EQ(0, holder.oldRoot);
    ClearGlobalAllowNameConversions();
}

TEST(JSONReadTest, TwoArraysReadByPositionEachStartAtTheirFirstElement)
{
    ReadPositional holder;
    ASSERT_TRUE(ReadJSONInto("{\"a\":[1,2,3],\"b\":[4,5,6],\"shortOne\":[8]}", holder));
    EXPECT_EQ(Vector3f(1, 2, 3), holder.a);
    EXPECT_EQ(Vector3f(4, 5, 6), holder.b);
    // Past the end nothing is found: the members keep their values.
    EXPECT_EQ(Vector3f(8, 7, 7), holder.shortOne);
    // Read by position from an array, each field takes the next element, past the elements the
    // field before read inside its own.
    ReadPositional nested;
    ASSERT_TRUE(ReadJSONInto("[[1,2,3],[4,5,6],[8]]", nested));
    EXPECT_EQ(Vector3f(1, 2, 3), nested.a);
    EXPECT_EQ(Vector3f(4, 5, 6), nested.b);
    EXPECT_EQ(Vector3f(8, 7, 7), nested.shortOne);
}

TEST(JSONReadTest, ContainersFollowNullArraysAndRefuseOtherKinds)
{
    ReadNumbers grown;
    ASSERT_TRUE(ReadJSONInto("{\"numbers\":[5,6,7]}", grown));
    EXPECT_EQ((std::vector<int> { 5, 6, 7 }), grown.numbers);
    ReadNumbers emptied;
    ASSERT_TRUE(ReadJSONInto("{\"numbers\":null}", emptied));
    EXPECT_TRUE(emptied.numbers.empty());
    ReadNumbers kept;
    ConsoleCapture console;
    ASSERT_TRUE(ReadJSONInto("{\"numbers\":5}", kept));
    EXPECT_TRUE(console.Contains("Unexpected node type."));
    EXPECT_EQ((std::vector<int> { 1, 2 }), kept.numbers);
}

TEST(JSONReadTest, AGradientWithOneColourKeyEndsWithTwo)
{
    GradientNEW gradient;
    ASSERT_TRUE(ReadJSONInto("{\"key0\":{\"r\":10,\"g\":20,\"b\":30,\"a\":255},\"m_NumColorKeys\":1}", gradient));
    EXPECT_EQ(2, gradient.m_NumColorKeys);
    EXPECT_EQ(0, gradient.m_ColorTimes[0]);
    EXPECT_EQ(65535, gradient.m_ColorTimes[1]);
    EXPECT_EQ(10, gradient.m_Keys[1].r);
    EXPECT_EQ(30, gradient.m_Keys[1].b);
}

TEST(JSONReadTest, ANumberPastTheFloatRangeIsTheLargestFloatAndSurvivesARoundTrip)
{
    // The nearest float to such a number is the largest one of its sign; an infinity would be
    // written as null and read back as 0.
    const float largest = std::numeric_limits<float>::max();
    const struct
    {
        const char* json;
        float f;
    } cases[] = {
        { "{\"f\":777777777777777777777777777777777011612}", largest },
        { "{\"f\":-3.5e38}", -largest },
        { "{\"f\":1e300}", largest },
        { "{\"f\":3.4028234e38}", largest },
        { "{\"f\":\"-7777777777777777777777777777777777777777\"}", -largest },
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.json);
        ReadTarget target;
        ASSERT_TRUE(ReadJSONInto(row.json, target));
        EXPECT_EQ(row.f, target.f);
        ReadTarget back;
        ASSERT_TRUE(ReadJSONInto(WriteJSONOf(target), back));
        EXPECT_EQ(row.f, back.f);
    }
}

// A double is the one nearest to its text, as the C library reads it, whatever its digits: the
// writer gives the shortest text that reads back to the same double only to a reader that rounds
// so, and a number of many digits read otherwise came back a unit or two off.
TEST(JSONReadTest, ADoubleIsTheNearestToItsTextAndSurvivesARoundTrip)
{
    const char* const numbers[] = { "-4444222222422444222222", "-4.4442222224224438e21", "0.1",
        "2.2250738585072014e-308", "1.7976931348623157e308", "9007199254740993", "123456789012345678901234567890" };
    for (const char* number : numbers)
    {
        SCOPED_TRACE(number);
        const std::string json = std::string("{\"d\":") + number + "}";
        ReadTarget target;
        ASSERT_TRUE(ReadJSONInto(json.c_str(), target));
        EXPECT_EQ(std::strtod(number, nullptr), target.d);
        ReadTarget back;
        ASSERT_TRUE(ReadJSONInto(WriteJSONOf(target), back));
        EXPECT_EQ(target.d, back.d);
    }
}

// Every number text reads to the double nearest it, bit for bit as the C library reads it: zero
// or infinity, of the number's sign, only past the doubles' range, whatever the digits and the
// exponent say apart. A long fraction of zeros once read as an infinity.
TEST(JSONReadTest, EveryNumberReadsAsTheCLibraryRoundsItsText)
{
    const std::string zeros(400, '0');
    const std::string numbers[] = {
        // Past the range by the digits alone, by the exponent alone, and back inside by both.
        "0." + zeros + "1",
        "-0." + zeros + "1",
        "0." + zeros + "1e401",
        "0." + std::string(330, '0') + "1",
        "17976931348623159" + std::string(292, '0'),
        "-17976931348623159" + std::string(292, '0'),
        "1e-400",
        "-1e-400",
        "2e308",
        "-2E+308",
        "-1e-99999999999999999999",
        // Subnormals and the halfway points around the smallest.
        "0." + std::string(322, '0') + "5",
        "4.9406564584124654e-324",
        "2.4703282292062327e-324",
        "2.4703282292062328e-324",
        "2.470328229206232720882538e-324",
        "12345e-330",
        "2.2250738585072011e-308",
        "2.2250738585072012e-308",
        // The largest double, and the halfway point above it that rounds to infinity.
        "1.7976931348623157e308",
        "1.7976931348623158e308",
        "1.797693134862315807937289714053e308",
        "1.797693134862315807937289714052e308",
        // Halfway between two doubles, and just past it far down the digits.
        "9007199254740993.0",
        "9007199254740993.00000000000000000001",
        "9007199254740995e0",
        // Long mantissas and trailing zeros.
        "1." + std::string(500, '0') + "1",
        "0.1" + std::string(800, '1'),
        "3." + std::string(700, '9'),
        "123456789012345678901234567890e-30",
        "1.5" + zeros + "e-20",
    };
    for (const std::string& number : numbers)
    {
        SCOPED_TRACE(number.substr(0, 60));
        std::string text = "[" + number + "]";
        JSONRead reader(&text[0], text.size(), 0, kMemDefault, false);
        ASSERT_FALSE(reader.HasParseError());
        const double read = reader.GetRoot()[0].GetDouble();
        const double expected = std::strtod(number.c_str(), nullptr);
        EXPECT_EQ(0, std::memcmp(&expected, &read, sizeof(read))) << read << " where the C library reads " << expected;
    }
}

// An integer is kept in the narrowest of the parser's kinds that holds it, and one past them all
// is a double, as the library itself would keep them.
TEST(JSONReadTest, IntegersTakeTheKindsTheirRangesGive)
{
    enum Kind
    {
        kUint,
        kInt,
        kUint64,
        kInt64,
        kDouble
    };
    const struct
    {
        const char* number;
        Kind kind;
    } cases[] = {
        { "0", kUint },
        { "4294967295", kUint },
        { "4294967296", kUint64 },
        { "-2147483648", kInt },
        { "-2147483649", kInt64 },
        { "18446744073709551615", kUint64 },
        { "18446744073709551616", kDouble },
        { "-9223372036854775808", kInt64 },
        { "-9223372036854775809", kDouble },
        { "1.0", kDouble },
        { "1e2", kDouble },
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.number);
        std::string text = std::string("[") + row.number + "]";
        JSONRead reader(&text[0], text.size(), 0, kMemDefault, false);
        ASSERT_FALSE(reader.HasParseError());
        const JSONValue& value = reader.GetRoot()[0];
        const Kind kind = value.IsDouble() ? kDouble
            : value.IsUint()               ? kUint
            : value.IsInt()                ? kInt
            : value.IsUint64()             ? kUint64
                                           : kInt64;
        EXPECT_EQ(row.kind, kind);
        EXPECT_EQ(std::strtod(row.number, nullptr), value.GetDouble());
    }
}

TEST(JSONReadTest, GradientKeysReadOutOfOrderAreSortedByTime)
{
    // Evaluation finds a key's segment by walking the times upwards.
    GradientNEW gradient;
    ASSERT_TRUE(ReadJSONInto("{\"key0\":{\"r\":200,\"g\":0,\"b\":0,\"a\":10},\"key1\":{\"r\":10,\"g\":0,\"b\":0,"
                             "\"a\":250},\"ctime0\":65535,\"ctime1\":0,\"atime0\":60000,\"atime1\":1000,"
                             "\"m_NumColorKeys\":2,\"m_NumAlphaKeys\":2}",
        gradient));
    EXPECT_EQ(0, gradient.m_ColorTimes[0]);
    EXPECT_EQ(65535, gradient.m_ColorTimes[1]);
    EXPECT_EQ(10, gradient.m_Keys[0].r);
    EXPECT_EQ(200, gradient.m_Keys[1].r);
    EXPECT_EQ(1000, gradient.m_AlphaTimes[0]);
    EXPECT_EQ(250, gradient.m_Keys[0].a);
    EXPECT_EQ(10, gradient.m_Keys[1].a);
    EXPECT_EQ(10, gradient.Evaluate(0.0f).r);
    EXPECT_EQ(200, gradient.Evaluate(1.0f).r);
    EXPECT_EQ(10, gradient.Evaluate(1.0f).a);
}

TEST(JSONReadTest, ACurveRoundTripsItsKeysAndTakesTheNewLength)
{
    AnimationCurve curve;
    curve.GetKeys().push_back(AnimationCurve::Keyframe(0.0f, 1.0f));
    curve.GetKeys().push_back(AnimationCurve::Keyframe(1.0f, 2.0f));
    const std::string text = WriteJSONOf(curve);
    EXPECT_EQ(0u, text.find("{\"serializedVersion\":\"2\",\"m_Curve\":[{\"time\":0.0,\"value\":1.0")) << text;
    AnimationCurve back;
    ASSERT_TRUE(ReadJSONInto(text, back));
    ASSERT_EQ(2u, back.GetKeys().size());
    EXPECT_EQ(2.0f, back.GetKeys()[1].value);
    EXPECT_EQ(2.0f, back.Evaluate(1.0f));
}

TEST(JSONReadTest, ParseErrorsCarryTheLibrarysCodes)
{
    struct Case
    {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        { "   ", "The document is empty." },
        { "{} []", "The document root must not be followed by other values." },
        { "x", "Invalid value." },
        { "{\"a\":", "Invalid value." },
    };
    for (const Case& row : cases)
    {
        std::string text = row.text;
        JSONRead reader(&text[0], text.size(), 0, kMemDefault, true);
        ASSERT_TRUE(reader.HasParseError()) << row.text;
        EXPECT_STREQ(row.message, rapidjson::GetParseError_En(reader.GetParseErrorCode())) << row.text;
    }
}

// NaN and the infinities are no JSON numbers: text holding them does not parse, in place or
// copied, and the field keeps its value.
TEST(JSONReadTest, NaNAndInfinitiesAreRefusedAsInvalidValues)
{
    const char* const documents[] = {
        "[NaN]",
        "[-NaN]",
        "[Infinity]",
        "[-Infinity]",
        "[Inf]",
        "[-Inf]",
        "{\"f\":Infinity}",
        "{\"f\":Inf}",
        "{\"f\":-Infinity}",
        "{\"f\":NaN}",
        "{\"d\":-NaN}",
    };
    for (const char* document : documents)
    {
        SCOPED_TRACE(document);
        for (const bool inSitu : { true, false })
        {
            std::string text = document;
            JSONRead reader(&text[0], text.size(), 0, kMemDefault, inSitu);
            ASSERT_TRUE(reader.HasParseError());
            EXPECT_STREQ("Invalid value.", rapidjson::GetParseError_En(reader.GetParseErrorCode()));
        }
        ReadTarget target;
        EXPECT_FALSE(ReadJSONInto(document, target));
        EXPECT_EQ(99.0f, target.f);
        EXPECT_EQ(99.0, target.d);
    }
}

namespace
{
// Every kind of deep text, read on the thread that calls it.
struct DeepTexts
{
    bool tooDeepRefused = false;
    bool atLimitRead = false;
    bool overLimitRefused = false;

    void Read()
    {
        std::string deep(100000, '[');
        JSONRead tooDeep(&deep[0], deep.size(), 0, kMemDefault, true);
        tooDeepRefused = tooDeep.HasParseError()
            && std::string("Terminate parsing due to Handler error.")
                == rapidjson::GetParseError_En(tooDeep.GetParseErrorCode());
        std::string limit
            = "{\"a\":" + std::string(JSONRead::kMaxDepth - 1, '[') + std::string(JSONRead::kMaxDepth - 1, ']') + "}";
        JSONRead atLimit(&limit[0], limit.size(), 0, kMemDefault, false);
        atLimitRead = !atLimit.HasParseError();
        std::string over
            = "{\"a\":" + std::string(JSONRead::kMaxDepth, '[') + std::string(JSONRead::kMaxDepth, ']') + "}";
        JSONRead overLimit(&over[0], over.size(), 0, kMemDefault, false);
        overLimitRefused = overLimit.HasParseError();
    }
};
} // namespace

// The parser descends once a level, and the limit stops it before the level past it: a text a
// hundred thousand levels deep is refused, one at the limit read. On a thread with the engine's
// smallest stack (the preload thread's 128 KB) the deepest text fits too.
TEST(JSONReadTest, DeepNestingStopsAtTheLimitWithinASmallStack)
{
    DeepTexts onMain;
    onMain.Read();
    EXPECT_TRUE(onMain.tooDeepRefused);
    EXPECT_TRUE(onMain.atLimitRead);
    EXPECT_TRUE(onMain.overLimitRefused);

    DeepTexts onSmallStack;
    Thread thread;
    thread.Run(
        [](void* texts) -> void*
        {
            static_cast<DeepTexts*>(texts)->Read();
            return nullptr;
        },
        &onSmallStack, 128 * 1024);
    thread.WaitForExit(false);
    EXPECT_TRUE(onSmallStack.tooDeepRefused);
    EXPECT_TRUE(onSmallStack.atLimitRead);
    EXPECT_TRUE(onSmallStack.overLimitRefused);
}

TEST(JSONReadTest, CopyingParseStopsAtTheGivenLength)
{
    std::string text = "{\"i\":12}garbage";
    JSONRead reader(&text[0], 8, 0, kMemDefault, false);
    ASSERT_FALSE(reader.HasParseError());
    int i = 0;
    reader.Transfer(i, "i");
    EXPECT_EQ(12, i);
    EXPECT_EQ("{\"i\":12}garbage", text);
}

TEST(JSONReadTest, CachedWritersAndReadersCarryTheSameTextAsStrings)
{
    ReadNumbers source;
    source.numbers = { 4, 5 };
    dynamic_array<uint8_t> bytes(kMemDefault);
    {
        MemoryCacheWriter memory(bytes);
        CachedWriter cached;
        cached.InitWrite(memory);
        JSONWrite writer(0);
        source.Transfer(writer);
        writer.OutputToCachedWriter(cached);
        cached.CompleteWriting();
    }
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ("{\"numbers\":[4,5]}", text);
    // A reader over a part of the bytes: after them nothing is read.
    const std::string framed = "xx" + text + "{";
    MemoryCacheReader reader(framed.data(), framed.size());
    JSONRead json(reader, 2, 2 + text.size(), 0, kMemDefault);
    ASSERT_FALSE(json.HasParseError());
    ReadNumbers target;
    target.Transfer(json);
    EXPECT_EQ(source.numbers, target.numbers);
}
