#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
std::vector<int32_t> AsInts(const GpuParameterBuffer& buffer)
{
    std::vector<int32_t> ints(buffer.size() / 4);
    memcpy(ints.data(), buffer.data(), ints.size() * 4);
    return ints;
}

float FloatAt(const GpuParameterBuffer& buffer, size_t word)
{
    float value;
    memcpy(&value, buffer.data() + word * 4, 4);
    return value;
}
} // namespace

using GpuProgramParametersTest = GfxDeviceTest;

TEST_F(GpuProgramParametersTest, ProgramWithoutParametersPreparesTheEmptyBuffer)
{
    GpuProgramParameters params;
    GpuParameterBuffer buffer;
    params.PrepareValues(nullptr, nullptr, buffer);
    EXPECT_EQ((std::vector<int32_t> { -1, 0, -1 }), AsInts(buffer));
}

TEST_F(GpuProgramParametersTest, FloatWritesItsValueAndThreeZeros)
{
    GpuProgramParameters params;
    params.AddVectorParam(7, kShaderParamFloat, 1, "_Cutoff", -1, nullptr);
    ShaderPropertySheet local;
    local.SetFloat(RavidoDev::FastPropertyName("_Cutoff"), 0.25f);
    GpuParameterBuffer buffer;
    params.PrepareValues(&local, nullptr, buffer);
    const std::vector<int32_t> ints = AsInts(buffer);
    ASSERT_EQ(8u, ints.size());
    EXPECT_EQ(0, ints[0]);
    EXPECT_EQ(0.25f, FloatAt(buffer, 1));
    EXPECT_EQ(0, ints[2]);
    EXPECT_EQ(0, ints[3]);
    EXPECT_EQ(0, ints[4]);
    EXPECT_EQ((std::vector<int32_t> { -1, 0, -1 }), std::vector<int32_t>(ints.begin() + 5, ints.end()));
}

TEST_F(GpuProgramParametersTest, ArrayOfTwoVectorsWritesAMatrixPayload)
{
    GpuProgramParameters params;
    GpuProgramParameters::ValueParameter array
        = { RavidoDev::FastPropertyName("_Pair"), 2, 2, kShaderParamFloat, 1, 4, 0, 0 };
    params.AddValueParam(array);
    GpuParameterBuffer buffer;
    params.PrepareValues(nullptr, nullptr, buffer);
    // Position, 64 bytes, then -1, 0, -1. An absent matrix is the identity.
    ASSERT_EQ(4u + 64u + 12u, buffer.size());
    EXPECT_EQ(1.0f, FloatAt(buffer, 1));
    EXPECT_EQ(0.0f, FloatAt(buffer, 2));
}

TEST_F(GpuProgramParametersTest, ValuesComeFromLocalThenGlobalThenBuiltinsWithPatches)
{
    Device().SetLODFade(0.5f);
    GpuProgramParameters params;
    params.AddVectorParam(0, kShaderParamFloat, 4, "_LocalColor", -1, nullptr);
    params.AddVectorParam(1, kShaderParamFloat, 4, "_GlobalColor", -1, nullptr);
    params.AddVectorParam(2, kShaderParamFloat, 4, "velto_LODFade", -1, nullptr);
    params.AddVectorParam(3, kShaderParamFloat, 4, "_MissingColor", -1, nullptr);
    ShaderPropertySheet local;
    ShaderPropertySheet global;
    local.SetVector(RavidoDev::FastPropertyName("_LocalColor"), Vector4f(1, 2, 3, 4));
    global.SetVector(RavidoDev::FastPropertyName("_GlobalColor"), Vector4f(5, 6, 7, 8));
    global.SetVector(RavidoDev::FastPropertyName("_LocalColor"), Vector4f(9, 9, 9, 9));
    GpuParameterBuffer buffer;
    GfxPatchInfo patches;
    params.PrepareValues(&local, &global, buffer, 100, &patches);

    // Each record: position, then four floats; the list is in name order, so find each by name.
    const GpuProgramParameters::ValueParameterArray& list = params.GetValueParams();
    ASSERT_EQ(4u, list.size());
    for (uint32_t i = 0; i < list.size(); ++i)
    {
        const std::string name = list[i].name.GetName();
        const float x = FloatAt(buffer, i * 5 + 1);
        if (name == "_LocalColor")
            EXPECT_EQ(1.0f, x);
        else if (name == "_GlobalColor")
            EXPECT_EQ(5.0f, x);
        else if (name == "velto_LODFade")
            EXPECT_EQ(0.5f, x);
        else
            EXPECT_EQ(0.0f, x) << name;
    }
    // The local value gets no patch; global, built-in and missing ones do.
    ASSERT_EQ(3u, patches.patches[GfxPatchInfo::kVector].size());
    for (const GfxPatch& patch : patches.patches[GfxPatchInfo::kVector])
    {
        EXPECT_NE(RavidoDev::FastPropertyName("_LocalColor").index, patch.name);
        EXPECT_EQ(4, (patch.bufferOffset - 100) % 20);
        if (patch.name == RavidoDev::FastPropertyName("_MissingColor").index)
        {
            EXPECT_EQ(-1, patch.source);
        }
        if (patch.name == RavidoDev::FastPropertyName("velto_LODFade").index)
        {
            EXPECT_EQ(kShaderVecLODFade, patch.source);
        }
    }
}

TEST_F(GpuProgramParametersTest, TexturesAndMissingTextureFlag)
{
    GpuProgramParameters params;
    params.AddTextureParam(3, 1, "_MainTex", kTexDim2D, nullptr);
    params.AddTextureParam(4, 2, "_Absent", kTexDim2D, nullptr);
    ShaderPropertySheet local;
    local.SetTextureWithNoAuxiliaryProperties(RavidoDev::FastPropertyName("_MainTex"), 77, kTexDim2D);
    GpuParameterBuffer buffer;
    bool missing = false;
    params.PrepareValues(&local, nullptr, buffer, 0, nullptr, &missing);
    const std::vector<int32_t> ints = AsInts(buffer);
    // -1 (no values), count 2, {3, 1, 77}, {4, 2, 0}, -1.
    EXPECT_EQ((std::vector<int32_t> { -1, 2, 3, 1, 77, 4, 2, 0, -1 }), ints);
    EXPECT_TRUE(missing);

    Device().ClearCalls();
    const uint8_t* after = SetTextureParametersOnGfxDevice(buffer.data() + 4, Device(), kShaderFragment, params);
    EXPECT_EQ(buffer.data() + 32, after);
    ASSERT_EQ(1u, Device().GetCalls().size());
    EXPECT_EQ("SetTextures(2, 2, {3, 1, 77}, {4, 2, 0})", Device().GetCalls()[0]);
}

TEST_F(GpuProgramParametersTest, OverridingValuesHoldOnlyWhatTheSheetHas)
{
    GpuProgramParameters params;
    params.AddVectorParam(0, kShaderParamFloat, 1, "_A", -1, nullptr);
    params.AddVectorParam(1, kShaderParamFloat, 1, "_B", -1, nullptr);
    params.AddTextureParam(3, 1, "_Tex", kTexDim2D, nullptr);
    params.AddBufferParam(0, "_Buf", nullptr, 0, 0);
    ShaderPropertySheet sheet;
    sheet.SetFloat(RavidoDev::FastPropertyName("_B"), 3.0f);
    GpuParameterBuffer buffer;
    params.PrepareOverridingValues(sheet, buffer);
    const std::vector<int32_t> ints = AsInts(buffer);
    ASSERT_EQ(8u, ints.size());
    const int bIndex = params.GetValueParams()[0].name == RavidoDev::FastPropertyName("_B") ? 0 : 1;
    EXPECT_EQ(bIndex, ints[0]);
    EXPECT_EQ(3.0f, FloatAt(buffer, 1));
    EXPECT_EQ((std::vector<int32_t> { -1, 0, -1 }), std::vector<int32_t>(ints.begin() + 5, ints.end()));
}

TEST_F(GpuProgramParametersTest, FindParamAndBuiltinMatrices)
{
    GpuProgramParameters params;
    PropertyNamesSet names;
    params.AddMatrixParam(5, kShaderParamFloat, "glstate_matrix_mvp", 4, 4, -1, &names);
    EXPECT_EQ(5, params.GetBuiltinParams().mat[kShaderInstanceMatMVP].gpuIndex);
    EXPECT_EQ(0u, params.GetValueParams().size());
    EXPECT_TRUE(names.names.empty());
    params.AddVectorParam(2, kShaderParamFloat, 4, "_Tint", -1, &names);
    params.AddVectorParam(1, kShaderParamFloat, 4, "velto_LODFade", -1, &names);
    EXPECT_EQ(1u, names.names.size());
    int cb = 5;
    const GpuProgramParameters::ValueParameter* found = params.FindParam(RavidoDev::FastPropertyName("_Tint"), &cb);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(2, found->index);
    EXPECT_EQ(-1, cb);
    EXPECT_EQ(nullptr, params.FindParam(RavidoDev::FastPropertyName("_Nothing")));
    EXPECT_EQ(GpuProgramParameters::kStatusReady, params.GetStatus());
}

TEST(ShaderParameterArray, NameSuffixOrSize)
{
    bool flag = false;
    EXPECT_TRUE(IsShaderParameterArray("_Arr[0]", 7, 1, &flag));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(IsShaderParameterArray("_Ab", 3, 1, &flag));
    EXPECT_FALSE(flag);
    EXPECT_TRUE(IsShaderParameterArray("_Ab", 3, 2, &flag));
    EXPECT_FALSE(flag);
}

TEST(GlslDefineBlock, ExtractsBlocksAndLeavesTheRest)
{
    struct Case
    {
        const char* name;
        const char* source;
        const char* result;
        const char* rest;
    };
    const Case cases[] = {
        { "VERTEX", "a #ifdef VERTEX x #endif b", " x ", "a b" },
        { "VERTEXX", "a #ifdef VERTEX x #endif b", "", "a #ifdef VERTEX x #endif b" },
        { "VERTEX", "a #ifdef VERTEXX x #endif b", "", "a #ifdef VERTEXX x #endif b" },
        { "VERTEX", "#ifdef VERTEX #if A y #endif z #endif w", " #if A y #endif z ", "w" },
        { "VERTEX", "a #ifdef VERTEX x", "", "a #ifdef VERTEX x" },
        { "VERTEX", "#ifdef VERTEX\tp #endif q #ifdef VERTEX r #endif s", "\tp  r ", "q s" },
    };
    for (const Case& c : cases)
    {
        std::string rest = "stale";
        EXPECT_EQ(c.result, glsl::ExtractDefineBlock(c.name, c.source, &rest)) << c.source;
        EXPECT_EQ(c.rest, rest) << c.source;
    }
}

class GpuProgramUsableTest : public GfxDeviceTest
{
protected:
    void SetUp() override
    {
        GfxDeviceTest::SetUp();
        m_SavedLevel = GetGraphicsCaps().glLevel;
        GetGraphicsCaps().glLevel = kGfxLevelES2;
    }
    void TearDown() override
    {
        GetGraphicsCaps().glLevel = m_SavedLevel;
        GfxDeviceTest::TearDown();
    }

private:
    GfxDeviceLevelGL m_SavedLevel = kGfxLevelUninitialized;
};

TEST_F(GpuProgramUsableTest, ByTypeOnAnES2Device)
{
    struct Case
    {
        ShaderGpuProgramType type;
        int usable;
    };
    const Case cases[] = { { 5, 0 }, { 4, 1 }, { 2, 1 }, { 6, 1 }, { 1, 1 }, { 9, 1 }, { 24, 1 }, { 0, 0 }, { 25, 0 } };
    for (const Case& c : cases)
        EXPECT_EQ(c.usable, CheckGpuProgramUsable(c.type)) << c.type;
}

TEST_F(GpuProgramUsableTest, EveryTypeIsUsableOnTheNullRenderer)
{
    Device().SetRenderer(kGfxRendererNull);
    for (ShaderGpuProgramType type = 0; type <= 26; ++type)
        EXPECT_EQ(0, CheckGpuProgramUsable(type)) << type;
}

TEST_F(GpuProgramUsableTest, CreationGoesToTheInstalledFactoryOrWarns)
{
    static int s_Created = 0;
    s_Created = 0;
    SetGlslGpuProgramFactory(
        [](ShaderGpuProgramType, const dynamic_array<uint8_t, 1>&, CreateGpuProgramOutput&)
        {
            ++s_Created;
            return static_cast<GpuProgram*>(nullptr);
        });
    dynamic_array<uint8_t, 1> source;
    CreateGpuProgramOutput output;
    {
        ConsoleCapture console;
        EXPECT_EQ(nullptr, Device().CreateGpuProgram(5, source, output));
        EXPECT_EQ(nullptr, Device().CreateGpuProgram(4, source, output));
        EXPECT_EQ(nullptr, Device().CreateGpuProgram(12, source, output));
        EXPECT_TRUE(console.Logged(kNothingLogged));
    }
    EXPECT_EQ(1, s_Created);
    ConsoleCapture console;
    EXPECT_EQ(nullptr, Device().CreateGpuProgram(0, source, output));
    EXPECT_TRUE(console.Logged("GpuProgram creation error: shader program type is unrecognised. You might have a "
                               "precompiled shader asset from an old Velto version."));
    SetGlslGpuProgramFactory(nullptr);
}
