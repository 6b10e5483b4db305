#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/TextureDecodeValues.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/GfxDevice/ScopedColorSpace.h"
#include "Tests/Runtime/GfxDevice/ShaderPropertySheetTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using RavidoDev::FastPropertyName;

namespace
{
class TestTexture : public Texture
{
public:
    TestTexture(TextureID id, int width, int height, TextureDimension dimension = kTexDim2D)
        : Texture(kMemBaseObject, kCreateObjectDefault)
        , m_Width(width)
        , m_Height(height)
        , m_Dimension(dimension)
    {
        SetTextureID(id);
        SetTexelSize(1.0f / width, 1.0f / height);
    }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    TextureDimension GetDimension() const override { return m_Dimension; }
    void UnloadFromGfxDevice(bool) override { }
    void UploadToGfxDevice() override { }
    bool ExtractImageImpl(ImageReference*, ImageReference::BlitMode, bool, int) const override { return false; }

private:
    int m_Width;
    int m_Height;
    TextureDimension m_Dimension;
};

Vector4f VectorOf(const ShaderPropertySheet& sheet, const char* name)
{
    const int offset = sheet.FindPropertyOffset(FastPropertyName(name), ShaderPropertySheet::kPropVector);
    EXPECT_GE(offset, 0) << name;
    return offset >= 0 ? sheet.GetValueAt<Vector4f>(offset) : Vector4f(-9, -9, -9, -9);
}

void ExpectVector(const Vector4f& expected, const Vector4f& actual, const char* what)
{
    EXPECT_FLOAT_EQ(expected.x, actual.x) << what;
    EXPECT_FLOAT_EQ(expected.y, actual.y) << what;
    EXPECT_FLOAT_EQ(expected.z, actual.z) << what;
    EXPECT_FLOAT_EQ(expected.w, actual.w) << what;
}

// A sheet holding every kind, the texture with its companions.
void FillEveryKind(ShaderPropertySheet& sheet)
{
    sheet.SetVector(FastPropertyName("_Color"), Vector4f(0.5f, 0.25f, 1, 1), true);
    sheet.SetFloat(FastPropertyName("_Glossiness"), 0.75f);
    Matrix4x4f matrix(Matrix4x4f::kIdentity);
    matrix.m_Data[3] = 7;
    sheet.SetMatrix(FastPropertyName("_Warp"), matrix);
    const TestTexture texture(42, 64, 32);
    sheet.SetTexture(FastPropertyName("_MainTex"), &texture);
    sheet.SetComputeBuffer(FastPropertyName("_Points"), 9);
    sheet.SetFloat(FastPropertyName("_Cutoff"), 0.5f);
}

} // namespace

TEST(ShaderPropertySheet, PropertiesAreGroupedByKindAndOffsetsNeverMove)
{
    ShaderPropertySheet sheet;
    sheet.SetVector(FastPropertyName("_V0"), Vector4f(1, 2, 3, 4));
    sheet.SetVector(FastPropertyName("_V1"), Vector4f(5, 6, 7, 8));
    const int v0 = sheet.FindPropertyOffset(FastPropertyName("_V0"), ShaderPropertySheet::kPropVector);
    EXPECT_EQ(0, sheet.FindPropertyIndex(FastPropertyName("_V0"), ShaderPropertySheet::kPropVector));
    sheet.SetFloat(FastPropertyName("_F0"), 0.5f);
    EXPECT_EQ(0, sheet.FindPropertyIndex(FastPropertyName("_F0"), ShaderPropertySheet::kPropFloat));
    EXPECT_EQ(1, sheet.FindPropertyIndex(FastPropertyName("_V0"), ShaderPropertySheet::kPropVector));
    EXPECT_EQ(2, sheet.FindPropertyIndex(FastPropertyName("_V1"), ShaderPropertySheet::kPropVector));
    EXPECT_EQ(v0, sheet.FindPropertyOffset(FastPropertyName("_V0"), ShaderPropertySheet::kPropVector));
    EXPECT_EQ(32, sheet.FindPropertyOffset(FastPropertyName("_F0"), ShaderPropertySheet::kPropFloat));
    EXPECT_EQ(1, sheet.GetKindBegin(ShaderPropertySheet::kPropVector));
    EXPECT_EQ(3, sheet.GetKindBegin(ShaderPropertySheet::kPropMatrix));
    // The same name may live under two kinds; each kind finds its own.
    sheet.SetFloat(FastPropertyName("_V0"), 2.0f);
    EXPECT_EQ(2.0f, sheet.GetValueAt<float>(sheet.FindPropertyOffset(FastPropertyName("_V0"), 0)));
    ExpectVector(Vector4f(1, 2, 3, 4), VectorOf(sheet, "_V0"), "the vector stays");
    EXPECT_EQ(-1, sheet.FindPropertyOffset(FastPropertyName("_V0"), ShaderPropertySheet::kPropMatrix));
    EXPECT_TRUE(sheet.HasProperty(FastPropertyName("_V1")));
    EXPECT_FALSE(sheet.HasProperty(FastPropertyName("_Nowhere")));
}

namespace
{
// A sheet filled one way and an index hint to start from.
struct HintCase
{
    const char* what;
    void (*fill)(ShaderPropertySheet&);
    int hint;
};

// Each case's sheet written twice through the hinted setter and, beside it, through the plain one:
// both end byte for byte alike, flags included, and the hint names the property of that kind.
template<size_t kCount, typename Value, typename Hinted, typename Plain>
void ExpectHintedWritesMatchPlain(const HintCase (&cases)[kCount], FastPropertyName name, int type,
    const Value (&values)[2], Hinted hinted, Plain plain)
{
    for (const HintCase& c : cases)
    {
        ShaderPropertySheet hintedSheet;
        ShaderPropertySheet plainSheet;
        c.fill(hintedSheet);
        c.fill(plainSheet);
        int hint = c.hint;
        for (const Value& value : values)
        {
            hinted(hintedSheet, name, value, hint);
            plain(plainSheet, name, value);
            EXPECT_EQ(plainSheet.FindPropertyIndex(name, type), hint) << c.what;
            ASSERT_EQ(plainSheet.GetPropertyCount(), hintedSheet.GetPropertyCount()) << c.what;
            for (int i = 0; i < plainSheet.GetPropertyCount(); ++i)
                EXPECT_EQ(plainSheet.GetFlags(i), hintedSheet.GetFlags(i)) << c.what;
            ASSERT_EQ(plainSheet.GetValueSize(), hintedSheet.GetValueSize()) << c.what;
            EXPECT_EQ(0, memcmp(plainSheet.GetValueBytes(), hintedSheet.GetValueBytes(), plainSheet.GetValueSize()))
                << c.what;
        }
    }
}

// The flat form of a sheet filled one way, and borrowed reading it in place.
bool ReadFlatFormInPlace(void (*fill)(ShaderPropertySheet&), std::vector<uint8_t>& flat, ShaderPropertySheet& borrowed)
{
    ShaderPropertySheet source;
    fill(source);
    flat.resize(source.GetSerializeSize());
    source.SerializeTo(flat.data());
    return borrowed.SerializeFromExternal(flat.data(), unsigned(flat.size()));
}
} // namespace

// An index hint is only a shortcut: whatever it holds, the sheet ends as SetFloat leaves it and the
// hint names the float afterwards.
TEST(ShaderPropertySheet, AFloatIndexHintNeverChangesWhatIsWritten)
{
    ScopedColorSpace colorSpace(kLinearColorSpace);
    struct Fill
    {
        static void LevelFirst(ShaderPropertySheet& sheet)
        {
            sheet.SetFloat(FastPropertyName("_Level"), 1.0f);
            sheet.SetFloat(FastPropertyName("_Other"), 2.0f);
            sheet.SetVector(FastPropertyName("_Tint"), Vector4f(1, 2, 3, 4));
        }
        static void LevelSecond(ShaderPropertySheet& sheet)
        {
            sheet.SetFloat(FastPropertyName("_Other"), 2.0f);
            sheet.SetFloat(FastPropertyName("_Level"), 1.0f);
        }
        static void NoLevel(ShaderPropertySheet& sheet) { sheet.SetFloat(FastPropertyName("_Other"), 2.0f); }
        static void LevelInSRGB(ShaderPropertySheet& sheet)
        {
            sheet.SetFloat(FastPropertyName("_Level"), 0.5f, true);
            sheet.SetFloat(FastPropertyName("_Other"), 2.0f);
        }
    };
    const HintCase cases[] = {
        { "no hint yet", &Fill::LevelFirst, -1 },
        { "the hint names the float", &Fill::LevelFirst, 0 },
        { "the hint names another float", &Fill::LevelSecond, 0 },
        { "the hint names a vector", &Fill::LevelFirst, 2 },
        { "the hint is past every property", &Fill::LevelFirst, 99 },
        { "a negative hint", &Fill::LevelFirst, -7 },
        { "the float is missing", &Fill::NoLevel, 0 },
        { "the float is marked sRGB", &Fill::LevelInSRGB, 0 },
    };
    const FastPropertyName level("_Level");
    const float values[2] = { 0.25f, 0.75f };
    ExpectHintedWritesMatchPlain(
        cases, level, ShaderPropertySheet::kPropFloat, values,
        [](ShaderPropertySheet& sheet, FastPropertyName name, float value, int& hint)
        { sheet.SetFloatWithHint(name, value, hint); },
        [](ShaderPropertySheet& sheet, FastPropertyName name, float value) { sheet.SetFloat(name, value); });

    // Values read in place from a flat form are copied before the first write, hint or not.
    std::vector<uint8_t> flat;
    ShaderPropertySheet borrowed;
    ASSERT_TRUE(ReadFlatFormInPlace(&Fill::LevelFirst, flat, borrowed));
    const std::vector<uint8_t> original = flat;
    int hint = 0;
    borrowed.SetFloatWithHint(level, 0.25f, hint);
    EXPECT_EQ(0, hint);
    EXPECT_EQ(0.25f, borrowed.GetValueAt<float>(borrowed.GetValueOffset(0)));
    EXPECT_TRUE(flat == original) << "the external bytes stay as they were";
}

// The same for a vector hint: the sheet ends as SetVector leaves it, flags included.
TEST(ShaderPropertySheet, AVectorIndexHintNeverChangesWhatIsWritten)
{
    ScopedColorSpace colorSpace(kLinearColorSpace);
    struct Fill
    {
        static void TintFirst(ShaderPropertySheet& sheet)
        {
            sheet.SetFloat(FastPropertyName("_Level"), 1.0f);
            sheet.SetVector(FastPropertyName("_Tint"), Vector4f(1, 2, 3, 4));
            sheet.SetVector(FastPropertyName("_Other"), Vector4f(5, 6, 7, 8));
        }
        static void TintSecond(ShaderPropertySheet& sheet)
        {
            sheet.SetFloat(FastPropertyName("_Level"), 1.0f);
            sheet.SetVector(FastPropertyName("_Other"), Vector4f(5, 6, 7, 8));
            sheet.SetVector(FastPropertyName("_Tint"), Vector4f(1, 2, 3, 4));
        }
        static void NoTint(ShaderPropertySheet& sheet)
        {
            sheet.SetFloat(FastPropertyName("_Level"), 1.0f);
            sheet.SetVector(FastPropertyName("_Other"), Vector4f(5, 6, 7, 8));
        }
        static void TintInSRGB(ShaderPropertySheet& sheet)
        {
            sheet.SetFloat(FastPropertyName("_Level"), 1.0f);
            sheet.SetVector(FastPropertyName("_Tint"), Vector4f(0.5f, 0.5f, 0.5f, 1), true);
        }
    };
    const HintCase cases[] = {
        { "no hint yet", &Fill::TintFirst, -1 },
        { "the hint names the vector", &Fill::TintFirst, 1 },
        { "the hint names another vector", &Fill::TintSecond, 1 },
        { "the hint names a float", &Fill::TintFirst, 0 },
        { "the hint is past every property", &Fill::TintFirst, 99 },
        { "a negative hint", &Fill::TintFirst, -7 },
        { "the vector is missing", &Fill::NoTint, 1 },
        { "the vector is marked sRGB", &Fill::TintInSRGB, 1 },
    };
    const Vector4f values[2] = { Vector4f(0.25f, 0.5f, 0.75f, 1), Vector4f(1, 0.75f, 0.5f, 0.25f) };
    ExpectHintedWritesMatchPlain(
        cases, FastPropertyName("_Tint"), ShaderPropertySheet::kPropVector, values,
        [](ShaderPropertySheet& sheet, FastPropertyName name, const Vector4f& value, int& hint)
        { sheet.SetVectorWithHint(name, value, hint); },
        [](ShaderPropertySheet& sheet, FastPropertyName name, const Vector4f& value) { sheet.SetVector(name, value); });

    // The values read in place are copied before the hinted write.
    std::vector<uint8_t> flat;
    ShaderPropertySheet borrowed;
    ASSERT_TRUE(ReadFlatFormInPlace(&Fill::TintFirst, flat, borrowed));
    const std::vector<uint8_t> original = flat;
    int hint = 1;
    borrowed.SetVectorWithHint(FastPropertyName("_Tint"), Vector4f(9, 8, 7, 6), hint);
    EXPECT_EQ(1, hint);
    EXPECT_EQ(Vector4f(9, 8, 7, 6), borrowed.GetValueAt<Vector4f>(borrowed.GetValueOffset(1)));
    EXPECT_TRUE(flat == original) << "the external bytes stay as they were";
}

TEST(ShaderPropertySheet, TheFlatFormReadsBackEqualInPlace)
{
    ScopedColorSpace colorSpace(kLinearColorSpace);
    ShaderPropertySheet sheet;
    FillEveryKind(sheet);
    const uint32_t hash = sheet.ComputeHash();
    EXPECT_NE(0u, hash);
    const unsigned n = sheet.GetPropertyCount();
    EXPECT_EQ(28 + 8 * n + ((n + 3) & ~3u) + sheet.GetValueSize(), sheet.GetSerializeSize());
    std::vector<uint8_t> flat = Flatten(sheet);
    const std::vector<uint8_t> untouched = flat;

    ShaderPropertySheet read;
    ASSERT_TRUE(read.SerializeFromExternal(flat.data(), static_cast<unsigned>(flat.size())));
    EXPECT_EQ(hash, read.GetHash());
    EXPECT_EQ(read.GetHash(), read.ComputeHash());
    ASSERT_EQ(sheet.GetPropertyCount(), read.GetPropertyCount());
    for (int kind = 0; kind <= ShaderPropertySheet::kPropTypeCount; ++kind)
        EXPECT_EQ(sheet.GetKindBegin(kind), read.GetKindBegin(kind));
    for (int i = 0; i < sheet.GetPropertyCount(); ++i)
    {
        EXPECT_EQ(sheet.GetName(i), read.GetName(i));
        EXPECT_EQ(sheet.GetValueOffset(i), read.GetValueOffset(i));
        EXPECT_EQ(sheet.GetFlags(i), read.GetFlags(i));
    }
    ASSERT_EQ(sheet.GetValueSize(), read.GetValueSize());
    EXPECT_EQ(0, memcmp(sheet.GetValueBytes(), read.GetValueBytes(), sheet.GetValueSize()));
    EXPECT_EQ(flat.data() + 24 + 8 * n + ((n + 3) & ~3u), read.GetValueBytes()) << "read in place, not copied";
    EXPECT_EQ(9u,
        read.GetValueAt<ComputeBufferID>(
            read.FindPropertyOffset(FastPropertyName("_Points"), ShaderPropertySheet::kPropComputeBuffer)));

    // Growing or writing the read-back sheet copies out of the buffer and leaves it as it was.
    read.SetFloat(FastPropertyName("_Added"), 3.0f);
    read.SetFloat(FastPropertyName("_Cutoff"), 0.125f);
    EXPECT_EQ(untouched, flat);
    EXPECT_EQ(0.125f, read.GetValueAt<float>(read.FindPropertyOffset(FastPropertyName("_Cutoff"), 0)));
    EXPECT_EQ(0.75f, read.GetValueAt<float>(read.FindPropertyOffset(FastPropertyName("_Glossiness"), 0)));

    const ShaderPropertySheet copy(kMemShader, sheet);
    EXPECT_EQ(Flatten(sheet), Flatten(copy));
}

TEST(ShaderPropertySheet, EmptySheetsHashToZeroAndClearKeepsOrFreesMemory)
{
    ShaderPropertySheet sheet;
    EXPECT_EQ(0u, sheet.ComputeHash());
    EXPECT_EQ(28u, sheet.GetSerializeSize());
    sheet.SetFloat(FastPropertyName("_F0"), 1.0f);
    EXPECT_NE(0u, sheet.ComputeHash());
    sheet.Clear(true);
    EXPECT_EQ(0, sheet.GetPropertyCount());
    EXPECT_EQ(0u, sheet.GetHash());
    EXPECT_EQ(-1, sheet.FindPropertyOffset(FastPropertyName("_F0"), 0));
    sheet.SetFloat(FastPropertyName("_F1"), 1.0f);
    EXPECT_EQ(0, sheet.FindPropertyOffset(FastPropertyName("_F1"), 0));
    sheet.Clear(false);
    EXPECT_EQ(0u, sheet.GetValueSize());
}

TEST(ShaderPropertySheet, SRGBValuesAreStoredLinearOnlyInLinearSpace)
{
    const Vector4f color(0.5f, 0.25f, 0.75f, 0.5f);
    {
        ScopedColorSpace colorSpace(kLinearColorSpace);
        ShaderPropertySheet sheet;
        sheet.SetVector(FastPropertyName("_Tint"), color, true);
        ExpectVector(Vector4f(GammaToLinearSpace(0.5f), GammaToLinearSpace(0.25f), GammaToLinearSpace(0.75f), 0.5f),
            VectorOf(sheet, "_Tint"), "stored linear");
        const int index = sheet.FindPropertyIndex(FastPropertyName("_Tint"), ShaderPropertySheet::kPropVector);
        EXPECT_TRUE(sheet.IsPropertysRGB(index));
        ExpectVector(color, sheet.GetVectorValueInsRGBSpace(index), "read back in gamma");

        // The mark is sticky: a later unmarked set still converts; a marked set marks.
        sheet.SetFloat(FastPropertyName("_Level"), 0.5f);
        sheet.SetFloat(FastPropertyName("_Level"), 0.5f, true);
        sheet.SetFloat(FastPropertyName("_Level"), 0.5f, false);
        const int level = sheet.FindPropertyIndex(FastPropertyName("_Level"), ShaderPropertySheet::kPropFloat);
        EXPECT_FLOAT_EQ(GammaToLinearSpace(0.5f), sheet.GetValueAt<float>(sheet.GetValueOffset(level)));
        EXPECT_NEAR(0.5f, sheet.GetFloatValueInsRGBSpace(level), 1e-6f);

        sheet.SetVectorIndexed(FastPropertyName("_Fresh"), 1, 0.5f, Vector4f(0.25f, 0.25f, 0.25f, 0.25f), true);
        ExpectVector(Vector4f(GammaToLinearSpace(0.25f), GammaToLinearSpace(0.5f), GammaToLinearSpace(0.25f), 0.25f),
            VectorOf(sheet, "_Fresh"), "indexed on a missing vector");
        sheet.SetVectorIndexed(FastPropertyName("_Fresh"), 3, 0.5f, Vector4f(), true);
        EXPECT_EQ(0.5f, VectorOf(sheet, "_Fresh").w) << "alpha is never converted";
    }
    for (int space : { kGammaColorSpace, kUninitializedColorSpace })
    {
        ScopedColorSpace colorSpace(space);
        ShaderPropertySheet sheet;
        sheet.SetVector(FastPropertyName("_Tint"), color, true);
        ExpectVector(color, VectorOf(sheet, "_Tint"), "nothing converts");
        ExpectVector(color, sheet.GetVectorValueInsRGBSpace(0), "nothing converts back");
    }
}

TEST(ShaderPropertySheet, ScaleAndOffsetSnapOnlyWhenBothComponentsQualify)
{
    struct Case
    {
        Vector2f scale;
        Vector2f offset;
        Vector4f stored;
    };
    const Case cases[] = {
        { Vector2f(1.0000005f, 0.9999995f), Vector2f(0.0000005f, 0.3f), Vector4f(1, 1, 0.0000005f, 0.3f) },
        { Vector2f(1.0000005f, 2), Vector2f(0.0000005f, -0.0000005f), Vector4f(1.0000005f, 2, 0, 0) },
    };
    for (const Case& c : cases)
    {
        ShaderPropertySheet sheet;
        sheet.SetTextureScaleAndOffset(FastPropertyName("_MainTex"), c.scale, c.offset);
        const Vector4f stored = VectorOf(sheet, "_MainTex_ST");
        EXPECT_EQ(c.stored.x, stored.x);
        EXPECT_EQ(c.stored.y, stored.y);
        EXPECT_EQ(c.stored.z, stored.z);
        EXPECT_EQ(c.stored.w, stored.w);
    }
    ShaderPropertySheet sheet;
    sheet.SetTextureScaleAndOffsetIndexed(FastPropertyName("_Detail"), 2, 0.5f);
    ExpectVector(Vector4f(1, 1, 0.5f, 0), VectorOf(sheet, "_Detail_ST"), "indexed placement");
}

TEST(ShaderPropertySheet, TexturesWriteTheirCompanions)
{
    ShaderPropertySheet sheet;
    const FastPropertyName mainTex("_MainTex");
    const int entry = sheet.AddTextureFromInfo(mainTex, kTexDim2D, FastPropertyName("white"));
    ExpectVector(Vector4f(1, 1, 0, 0), VectorOf(sheet, "_MainTex_ST"), "default placement");
    ExpectVector(Vector4f(1, 1, 1, 1), VectorOf(sheet, "_MainTex_TexelSize"), "default texel size");
    ExpectVector(GetTextureDecodeValues(0, 0), VectorOf(sheet, "_MainTex_HDR"), "default decode");
    ExpectVector(GetTextureDecodeValues(0, 0), ShaderPropertySheet::kNoTextureDecodeValues, "the same table");

    TestTexture texture(42, 64, 32);
    texture.SetUsageMode(2);
    sheet.SetTextureWithPlacement(mainTex, &texture, Vector2f(2, 2), Vector2f(0.5f, 0));
    const ShaderPropertySheet::TextureProperty& stored = sheet.GetValueAt<ShaderPropertySheet::TextureProperty>(entry);
    EXPECT_EQ(42u, stored.texEnv.textureID);
    EXPECT_EQ(kTexDim2D, stored.texEnv.dimension);
    EXPECT_EQ(kTexDim2D, stored.texEnv.declaredDimension);
    ExpectVector(Vector4f(1.0f / 64, 1.0f / 32, 64, 32), VectorOf(sheet, "_MainTex_TexelSize"), "texel size");
    ExpectVector(Vector4f(5, 1, 0, 0), VectorOf(sheet, "_MainTex_HDR"), "decode of the usage mode");
    ExpectVector(Vector4f(2, 2, 0.5f, 0), VectorOf(sheet, "_MainTex_ST"), "placement");

    sheet.SetTexture(mainTex, nullptr);
    EXPECT_EQ(0u, sheet.GetValueAt<ShaderPropertySheet::TextureProperty>(entry).texEnv.textureID);
    ExpectVector(Vector4f(1, 1, 1, 1), VectorOf(sheet, "_MainTex_TexelSize"), "no texture");
    ExpectVector(Vector4f(2, 2, 0.5f, 0), VectorOf(sheet, "_MainTex_ST"), "placement stays");

    ConsoleCapture console;
    const TestTexture cube(43, 8, 8, kTexDimCUBE);
    sheet.SetTexture(mainTex, &cube);
    EXPECT_TRUE(
        console.Contains("Error assigning Cube texture to 2D texture property '_MainTex': Dimensions must match"));
    EXPECT_EQ(43u, sheet.GetValueAt<ShaderPropertySheet::TextureProperty>(entry).texEnv.textureID) << "still stored";
}

TEST(ShaderPropertySheet, ABareTextureEntryGrowsOnlyTheCompanionsItIsGiven)
{
    ShaderPropertySheet sheet;
    const FastPropertyName name("_BareTex");
    sheet.SetTextureWithNoAuxiliaryProperties(name, 5, kTexDim2D);
    EXPECT_EQ(1, sheet.GetPropertyCount());
    const TestTexture texture(6, 16, 16);
    sheet.SetTexture(name, &texture);
    EXPECT_GE(sheet.FindPropertyOffset(FastPropertyName("_BareTex_TexelSize"), ShaderPropertySheet::kPropVector), 0);
    EXPECT_GE(sheet.FindPropertyOffset(FastPropertyName("_BareTex_HDR"), ShaderPropertySheet::kPropVector), 0);
    EXPECT_EQ(-1, sheet.FindPropertyOffset(FastPropertyName("_BareTex_ST"), ShaderPropertySheet::kPropVector));
    const int texel = sheet.FindPropertyIndex(FastPropertyName("_BareTex_TexelSize"), ShaderPropertySheet::kPropVector);
    EXPECT_EQ(ShaderPropertySheet::kPropFlagTextureCompanion, sheet.GetFlags(texel));
    ExpectVector(
        Vector4f(1.0f / 16, 1.0f / 16, 16, 16), VectorOf(sheet, "_BareTex_TexelSize"), "written at its offset");
    sheet.SetTextureScaleAndOffset(name, Vector2f(3, 3), Vector2f(0, 0));
    ExpectVector(Vector4f(3, 3, 0, 0), VectorOf(sheet, "_BareTex_ST"), "made on demand");
    const int entry = sheet.FindPropertyOffset(name, ShaderPropertySheet::kPropTexture);
    EXPECT_EQ(6u, sheet.GetValueAt<ShaderPropertySheet::TextureProperty>(entry).texEnv.textureID);
}

TEST(ShaderPropertySheet, LerpMixesFloatsAndVectorsOfTheFirstSheet)
{
    ShaderPropertySheet a, b, result;
    a.SetFloat(FastPropertyName("_Both"), 2.0f);
    a.SetFloat(FastPropertyName("_OnlyA"), 4.0f);
    a.SetVector(FastPropertyName("_Vec"), Vector4f(0, 0, 0, 0));
    b.SetFloat(FastPropertyName("_Both"), 6.0f);
    b.SetFloat(FastPropertyName("_OnlyB"), 1.0f);
    b.SetVector(FastPropertyName("_Vec"), Vector4f(4, 8, 12, 16));
    result.LerpProperties(a, b, 0.25f);
    EXPECT_FLOAT_EQ(3.0f, result.GetValueAt<float>(result.FindPropertyOffset(FastPropertyName("_Both"), 0)));
    EXPECT_FLOAT_EQ(3.0f, result.GetValueAt<float>(result.FindPropertyOffset(FastPropertyName("_OnlyA"), 0)));
    EXPECT_EQ(-1, result.FindPropertyOffset(FastPropertyName("_OnlyB"), 0));
    ExpectVector(Vector4f(1, 2, 3, 4), VectorOf(result, "_Vec"), "vector lerp");
}
