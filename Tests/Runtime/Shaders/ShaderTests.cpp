#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/null/GfxDeviceNull.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Shaders/RavidoDev/IntShader.h"
#include "Runtime/Shaders/RavidoDev/Pass.h"
#include "Runtime/Shaders/RavidoDevModule.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderFormerNames.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Serialization/ObjectStreamBytes.h"
#include "Tests/Runtime/Shaders/RavidoDev/ShaderProgramTestSupport.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"
#include "Tools/DataWriter/BuiltinShaders.h"
#include "Tools/DataWriter/LightingShaders.h"
#include "Tools/DataWriter/ShaderDataWriter.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
const std::string kColorShaderText = ColorShaderText("Test/Color");
} // namespace

TEST_F(ShaderAssetTest, AStoredShaderDecompressesParsesAndDropsItsBlob)
{
    Shader& shader = Read(ShaderDataWriter::MakeStoredShader("asset", kColorShaderText, ColorShaderEntries()));
    const uint8_t* data = nullptr;
    unsigned length = 0;
    ASSERT_TRUE(shader.GetBlobData(1, data, length));
    EXPECT_EQ(ColorShaderEntries()[1].size(), length);
    EXPECT_FALSE(shader.GetBlobData(2, data, length));
    EXPECT_EQ(nullptr, data);
    EXPECT_EQ(0u, length);
    shader.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_TRUE(shader.IsSupported());
    EXPECT_STREQ("Test/Color", shader.GetName());
    EXPECT_FALSE(shader.GetBlobData(0, data, length));
    ASSERT_NE(nullptr, shader.GetRuntimeShader());
    EXPECT_EQ(1, shader.GetRuntimeShader()->GetSubShaderCount());
}

// A shader whose stored fields are read again (or one made after the error shader, which starts
// with the error shader's model) parses the text it read when it is awoken.
TEST_F(ShaderAssetTest, AShaderReadAgainParsesTheTextItReadWhenAwoken)
{
    Shader& shader = Read(ShaderDataWriter::MakeStoredShader("asset", kColorShaderText, ColorShaderEntries()));
    shader.AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_STREQ("Test/Color", shader.GetName());
    ShaderDataWriter::StoredShader other
        = ShaderDataWriter::MakeStoredShader("asset", ColorShaderText("Test/Other"), ColorShaderEntries());
    ASSERT_TRUE(ReadObjectStream(shader, WriteStoredStream(other)));
    shader.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_STREQ("Test/Other", shader.GetName());
    EXPECT_TRUE(shader.IsSupported());
}

// A headless player never compiles or draws: its shaders keep their programs' blob as read and
// make their sub-programs from the text, and an entry asked for later still decodes.
TEST_F(ShaderAssetTest, OnTheNullDeviceTheBlobIsDecodedOnlyWhenAnEntryIsAskedFor)
{
    GfxDevice* previous = GetUncheckedGfxDevice();
    std::unique_ptr<GfxDeviceNull> null(new GfxDeviceNull());
    SetGfxDevice(null.get());
    Shader& parsed = Read(ShaderDataWriter::MakeStoredShader("asset", kColorShaderText, ColorShaderEntries()));
    ConsoleCapture console;
    parsed.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_TRUE(parsed.IsSupported());
    ASSERT_NE(nullptr, parsed.GetRuntimeShader());
    EXPECT_EQ(1, parsed.GetRuntimeShader()->GetSubShaderCount());
    EXPECT_EQ("", console.Get()) << "no entry is looked for, so none is missing";

    Shader& read = Read(ShaderDataWriter::MakeStoredShader("asset", kColorShaderText, ColorShaderEntries()));
    const uint8_t* data = nullptr;
    unsigned length = 0;
    ASSERT_TRUE(read.GetBlobData(1, data, length));
    EXPECT_EQ(ColorShaderEntries()[1].size(), length);
    EXPECT_FALSE(read.GetDecompressedBlob().empty());
    SetGfxDevice(previous);
}

TEST_F(ShaderAssetTest, AWrittenShaderCarriesNoProgramsAndIsBaked)
{
    ShaderDataWriter::StoredShader stored
        = ShaderDataWriter::MakeStoredShader("asset", kColorShaderText, ColorShaderEntries());
    stored.m_ShaderIsBaked = false;
    Shader& shader = Read(stored);
    EXPECT_FALSE(shader.IsBaked());
    shader.AwakeFromLoad(kDefaultAwakeFromLoad);
    Shader& copy = Make();
    ASSERT_TRUE(ReadObjectStream(copy, WriteObjectStream(shader)));
    EXPECT_TRUE(copy.GetDecompressedBlob().empty());
    EXPECT_TRUE(copy.IsBaked());
    EXPECT_EQ(shader.GetScript(), copy.GetScript());
}

// The blob comes from outside; one that does not decode to its stated size, or whose table
// points outside it, is taken as empty, and its programs are reported missing.
TEST_F(ShaderAssetTest, ABlobThatDoesNotHoldTogetherIsDropped)
{
    struct Case
    {
        const char* what;
        int sizeChange;
        uint32_t tableWord;
        uint32_t tableValue;
    };
    const Case cases[] = {
        { "larger stated size", 8, 0, 0 },
        { "smaller stated size", -4, 0, 0 },
        { "count past the end", 0, 0, 0x10000000 },
        { "entry past the end", 0, 2, 0xFFFFFFF0 },
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> blob = ShaderDataWriter::WriteSubProgramBlob(ColorShaderEntries());
        if (c.tableValue != 0)
            memcpy(&blob[4 * c.tableWord], &c.tableValue, 4);
        const std::vector<uint8_t> compressed = ShaderDataWriter::CompressBlob(blob);
        ShaderDataWriter::StoredShader stored;
        stored.m_Name = "asset";
        stored.m_Script = kColorShaderText;
        stored.decompressedSize = uint32_t(int(blob.size()) + c.sizeChange);
        stored.m_SubProgramBlob.assign(compressed.data(), compressed.data() + compressed.size());
        Shader& shader = Read(stored);
        EXPECT_TRUE(shader.GetDecompressedBlob().empty()) << c.what;
        ConsoleCapture console;
        shader.AwakeFromLoad(kDefaultAwakeFromLoad);
        EXPECT_TRUE(console.Contains("Failed to find expected binary shader data in 'asset'.")) << c.what;
    }
    Shader& whole = Read(ShaderDataWriter::MakeStoredShader("asset", kColorShaderText, ColorShaderEntries()));
    EXPECT_FALSE(whole.GetDecompressedBlob().empty());
}

TEST_F(ShaderAssetTest, AShaderWithoutSubShadersIsReportedAndUnsupported)
{
    Shader& shader = Make();
    ConsoleCapture console;
    EXPECT_FALSE(shader.SetScript("Shader \"Broken\" { }"));
    EXPECT_TRUE(console.Contains("ERROR: Shader Broken - Has No SubShaders - Setting to default shader.\n"));
    EXPECT_TRUE(console.Contains("No valid subshaders in 'Broken'.shader"));
    EXPECT_FALSE(shader.IsSupported());
    EXPECT_STREQ("Broken", shader.GetName());
}

TEST_F(ShaderAssetTest, ShadersWithErrorsGoToTheDefaultModelOnce)
{
    Shader& shader = Read(ShaderDataWriter::MakeStoredShader("asset", kColorShaderText, ColorShaderEntries()));
    shader.AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_TRUE(shader.IsSupported());
    Shader::MarkShaderHasErrors(&shader);
    Shader::MarkShaderHasErrors(&shader);
    Shader::HandleShadersWithErrors();
    EXPECT_FALSE(shader.IsSupported());
    EXPECT_EQ(Shader::GetDefaultRuntimeShader(), shader.GetRuntimeShader());
    Shader::HandleShadersWithErrors();
}

TEST_F(ShaderAssetTest, WithoutBuiltinResourcesThereIsNoErrorShader)
{
    EXPECT_EQ(nullptr, Shader::GetDefault());
    EXPECT_EQ(nullptr, Shader::GetScreenClearShader());
}

TEST_F(ShaderAssetTest, TheBuildersBuiltinShadersParse)
{
    Shader& errorShader = Read(BuiltinShaders::MakeErrorShader());
    errorShader.AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_TRUE(errorShader.IsSupported());
    EXPECT_STREQ("Hidden/InternalErrorShader", errorShader.GetName());
    EXPECT_EQ(1, errorShader.GetRuntimeShader()->GetActiveSubShader().GetPassCount());

    Shader& clearShader = Read(BuiltinShaders::MakeClearShader());
    clearShader.AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_TRUE(clearShader.IsSupported());
    const RavidoDev::SubShader& passes = clearShader.GetRuntimeShader()->GetActiveSubShader();
    ASSERT_EQ(8, passes.GetPassCount());
    // Pass 0 writes nothing, pass 1 colour, pass 2 depth, pass 4 stencil.
    EXPECT_TRUE(passes.GetPass(0)->GetState().m_Blend.colorWriteMask.IsConstant(0.0f));
    EXPECT_TRUE(passes.GetPass(1)->GetState().m_Blend.colorWriteMask.IsConstant(15.0f));
    EXPECT_TRUE(passes.GetPass(2)->GetState().m_Depth.depthWrite.IsConstant(1.0f));
    EXPECT_TRUE(passes.GetPass(4)->GetState().m_StencilRef.ref.IsValid());

    // The depth-normals pass is picked by "RenderType", so only opaque objects find it.
    Shader& depthNormals = Read(BuiltinShaders::MakeDepthNormalsShader());
    depthNormals.AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_TRUE(depthNormals.IsSupported());
    EXPECT_STREQ("Hidden/Camera-DepthNormalTexture", depthNormals.GetName());
    EXPECT_EQ(1, depthNormals.GetRuntimeShader()->GetActiveSubShader().GetPassCount());
    EXPECT_EQ(shadertag::GetShaderTagID("Opaque"),
        depthNormals.GetRuntimeShader()->GetTag(shadertag::GetShaderTagID("RenderType"), true));
}

// The flare and halo shaders draw additively without writing depth; the flare over everything.
TEST_F(ShaderAssetTest, TheBuildersFlareAndHaloShadersParse)
{
    struct Case
    {
        ShaderDataWriter::StoredShader stored;
        const char* name;
        bool depthTestAlways;
    };
    Case cases[] = { { LightingShaders::MakeFlareShader(), "Hidden/Internal-Flare", true },
        { LightingShaders::MakeHaloShader(), "Hidden/Internal-Halo", false } };
    for (Case& c : cases)
    {
        Shader& shader = Read(c.stored);
        shader.AwakeFromLoad(kDefaultAwakeFromLoad);
        ASSERT_TRUE(shader.IsSupported()) << c.name;
        EXPECT_STREQ(c.name, shader.GetName());
        const RavidoDev::SubShader& passes = shader.GetRuntimeShader()->GetActiveSubShader();
        ASSERT_EQ(1, passes.GetPassCount()) << c.name;
        EXPECT_TRUE(passes.GetPass(0)->GetState().m_Depth.depthWrite.IsConstant(0.0f)) << c.name;
        EXPECT_EQ(c.depthTestAlways, passes.GetPass(0)->GetState().m_Depth.depthFunc.IsConstant(8.0f)) << c.name;
    }
}

TEST(ShaderFormerNames, OldNamesGiveTheCurrentOnes)
{
    EXPECT_STREQ("Legacy Shaders/Diffuse", FindShaderCurrentName("Diffuse"));
    EXPECT_STREQ("Legacy Shaders/Specular", FindShaderCurrentName(" Glossy"));
    EXPECT_STREQ("Nature/Terrain/Diffuse", FindShaderCurrentName("Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass"));
    EXPECT_EQ(nullptr, FindShaderCurrentName("Glossy"));
    EXPECT_EQ(nullptr, FindShaderCurrentName("Legacy Shaders/Diffuse"));
}

TEST_F(ShaderAssetTest, ABakedLookupFindsADependencyByItsFormerNameAndKeepsTheLastParsedName)
{
    const std::string text = kColorShaderText;
    const std::string renamed = "Shader \"Legacy Shaders/Diffuse\"" + text.substr(text.find(" {"));
    Shader& dependency = Read(ShaderDataWriter::MakeStoredShader("dependency", renamed, ColorShaderEntries()));
    dependency.AwakeFromLoadThreaded();
    ASSERT_TRUE(dependency.NeedsParsing());
    std::vector<PPtr<Shader>> dependencies { PPtr<Shader>(&dependency) };
    RavidoDev::g_LastParsedShaderName = "Outer";
    EXPECT_EQ(&dependency, FindRavidoDevShader("Diffuse", dependencies, true));
    EXPECT_EQ(VeltoStr("Outer"), RavidoDev::g_LastParsedShaderName);
    EXPECT_TRUE(dependency.IsSupported());
    EXPECT_EQ(&dependency, FindRavidoDevShader("Legacy Shaders/Diffuse", dependencies, true));
    EXPECT_EQ(nullptr, FindRavidoDevShader("Diffuse", dependencies, false));
    EXPECT_EQ(nullptr, FindRavidoDevShader("Specular", dependencies, true));
    EXPECT_EQ(1u, dependencies.size());
}
