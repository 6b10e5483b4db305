#include "Modules/JSONSerialize/JSONWrite.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Mono/SerializationFieldFunctions.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/JSONSerialize/JSONTestTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
struct OneInt
{
    int a = 1;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(a, "a");
    }
};

struct Scalars
{
    float f = 0.1f;
    double d = 0.1;
    long long hex = 1;
    long long plain = -5;
    unsigned long long big = 18446744073709551615ull;
    bool flag = true;
    signed char small = -3;
    unsigned short word = 65535;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(f, "f");
        transfer.Transfer(d, "d");
        transfer.Transfer(hex, "hex", kJSONHex64MetaFlag);
        transfer.Transfer(plain, "plain");
        transfer.Transfer(big, "big");
        transfer.Transfer(flag, "flag");
        transfer.Transfer(small, "small");
        transfer.Transfer(word, "word");
    }
};

struct SkippedAndTwice
{
    int hidden = 7;
    int first = 1;
    int second = 2;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(hidden, "hidden", kJSONSkipMetaFlag);
        transfer.Transfer(first, "x");
        transfer.Transfer(second, "x");
    }
};

struct Texts
{
    std::string cut = std::string("ab\0cd", 5);
    VeltoStr engine = "engine";
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(cut, "cut");
        transfer.Transfer(engine, "engine");
    }
};

struct Values
{
    Vector3f v = Vector3f(1, 2, 3);
    Rectf r = Rectf(1, 2, 3, 4);
    ColorRGBA32 c = ColorRGBA32(1, 2, 3, 255);
    BitField mask;
    Matrix4x4f m = Matrix4x4f::identity;
    MonoPPtr reference;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(v, "v");
        transfer.Transfer(r, "r");
        transfer.Transfer(c, "c");
        transfer.Transfer(mask, "mask");
        transfer.Transfer(m, "m");
        transfer.Transfer(reference, "reference");
    }
};

struct NonFinite
{
    float nan = std::numeric_limits<float>::quiet_NaN();
    float inf = std::numeric_limits<float>::infinity();
    double minusInf = -std::numeric_limits<double>::infinity();
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(nan, "nan");
        transfer.Transfer(inf, "inf");
        transfer.Transfer(minusInf, "minusInf");
    }
};

struct Sequence
{
    std::vector<int> numbers { 1, 2, 3 };
    std::vector<int> hidden { 4 };
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(numbers, "numbers");
        transfer.Transfer(hidden, "hidden", kJSONSkipMetaFlag);
    }
};

struct Empty
{
    template<class TransferFunction>
    void Transfer(TransferFunction&)
    {
    }
};
} // namespace

TEST(JSONWriteTest, CompactTextHasNoBlanksAndPrettyTextIndentsByFourSpaces)
{
    OneInt object;
    EXPECT_EQ("{\"a\":1}", WriteJSONOf(object));
    EXPECT_EQ("{\n    \"a\": 1\n}", WriteJSONOf(object, true));
    Empty empty;
    EXPECT_EQ("{}", WriteJSONOf(empty));
}

TEST(JSONWriteTest, ScalarsKeepTheirKindsAndSixtyFourBitHexIsInMemoryOrder)
{
    Scalars object;
    EXPECT_EQ("{\"f\":0.10000000149011612,\"d\":0.1,\"hex\":\"0100000000000000\",\"plain\":-5,"
              "\"big\":18446744073709551615,\"flag\":true,\"small\":-3,\"word\":65535}",
        WriteJSONOf(object));
}

TEST(JSONWriteTest, ASkippedFieldLeavesNoMemberAndARepeatedNameIsAppendedAgain)
{
    SkippedAndTwice object;
    EXPECT_EQ("{\"x\":1,\"x\":2}", WriteJSONOf(object));
    Sequence sequence;
    EXPECT_EQ("{\"numbers\":[1,2,3]}", WriteJSONOf(sequence));
}

TEST(JSONWriteTest, AStringIsCutAtItsFirstZeroByte)
{
    Texts object;
    EXPECT_EQ("{\"cut\":\"ab\",\"engine\":\"engine\"}", WriteJSONOf(object));
}

TEST(JSONWriteTest, ValueTypesWriteTheirOwnShapes)
{
    Values object;
    object.mask.m_Bits = 32;
    object.reference.m_InstanceID = 0;
    const std::string text = WriteJSONOf(object);
    EXPECT_NE(std::string::npos, text.find("\"v\":{\"x\":1.0,\"y\":2.0,\"z\":3.0}")) << text;
    EXPECT_NE(std::string::npos,
        text.find("\"r\":{\"serializedVersion\":\"2\",\"x\":1.0,\"y\":2.0,\"width\":3.0,\"height\":4.0}"))
        << text;
    EXPECT_NE(std::string::npos, text.find("\"c\":{\"r\":1,\"g\":2,\"b\":3,\"a\":255}")) << text;
    EXPECT_NE(std::string::npos, text.find("\"mask\":{\"serializedVersion\":\"2\",\"m_Bits\":32}")) << text;
    EXPECT_NE(std::string::npos,
        text.find("\"m\":{\"e00\":1.0,\"e01\":0.0,\"e02\":0.0,\"e03\":0.0,\"e10\":0.0,\"e11\":1.0,\"e12\":0.0,"
                  "\"e13\":0.0,\"e20\":0.0,\"e21\":0.0,\"e22\":1.0,\"e23\":0.0,\"e30\":0.0,\"e31\":0.0,\"e32\":0.0,"
                  "\"e33\":1.0}"))
        << text;
    EXPECT_NE(std::string::npos, text.find("\"reference\":{\"m_FileID\":0,\"m_PathID\":0}")) << text;
}

TEST(JSONWriteTest, MatrixMembersNameRowThenColumn)
{
    Matrix4x4f matrix = Matrix4x4f::identity;
    matrix.m_Data[12] = 5.0f; // row 0, column 3
    const std::string text = WriteJSONOf(matrix);
    EXPECT_NE(std::string::npos, text.find("\"e03\":5.0")) << text;
}

TEST(JSONWriteTest, NonFiniteFloatsPrintAsNullAndReadBackAsZero)
{
    NonFinite object;
    const std::string text = WriteJSONOf(object);
    EXPECT_EQ("{\"nan\":null,\"inf\":null,\"minusInf\":null}", text);
    EXPECT_EQ("{\n    \"nan\": null,\n    \"inf\": null,\n    \"minusInf\": null\n}", WriteJSONOf(object, true));
    NonFinite back;
    ASSERT_TRUE(ReadJSONInto(text, back));
    EXPECT_EQ(0.0f, back.nan);
    EXPECT_EQ(0.0f, back.inf);
    EXPECT_EQ(0.0, back.minusInf);
}

TEST(JSONWriteTest, AppendingIntoAScalarLogsAndDropsTheValue)
{
    JSONWrite writer(0);
    JSONValue scalar(5);
    JSONValue value(7);
    ConsoleCapture console;
    writer.AppendToNode(scalar, "x", value);
    EXPECT_TRUE(console.Contains("Unexpected node type."));
    EXPECT_TRUE(scalar.IsInt());
}

TEST(JSONWriteTest, MetaGroupsNestUnderTheirNames)
{
    JSONWrite writer(0);
    int value = 3;
    writer.BeginMetaGroup("outer");
    writer.BeginMetaGroup("inner");
    writer.Transfer(value, "v");
    writer.EndMetaGroup();
    writer.EndMetaGroup();
    VeltoStr text;
    writer.OutputToString(text, false);
    EXPECT_STREQ("{\"outer\":{\"inner\":{\"v\":3}}}", text.c_str());
}
