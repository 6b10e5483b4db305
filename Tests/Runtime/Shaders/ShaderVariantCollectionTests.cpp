#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/RavidoDev/Pass.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderVariantCollection.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// One forward-base pass with a plain and a FOG_LINEAR variant in both stages, and a shadow caster.
const char* const kWarmupShaderText
    = "Shader \"Test/Warmup\" { SubShader { Pass { Tags { \"LightMode\"=\"ForwardBase\" } "
      "Program \"vp\" { SubProgram \"gles \" { GpuProgramIndex 0 } SubProgram \"gles \" { GpuProgramIndex 2 } } "
      "Program \"fp\" { SubProgram \"gles \" { GpuProgramIndex 1 } SubProgram \"gles \" { GpuProgramIndex 3 } } } "
      "Pass { Tags { \"LightMode\"=\"ShadowCaster\" } "
      "Program \"vp\" { SubProgram \"gles \" { GpuProgramIndex 0 } } "
      "Program \"fp\" { SubProgram \"gles \" { GpuProgramIndex 1 } } } } }";

std::vector<std::vector<uint8_t>> WarmupShaderEntries()
{
    std::vector<std::vector<uint8_t>> entries;
    const char* const codes[] = { "vertex", "fragment", "vertex fog", "fragment fog" };
    for (int i = 0; i < 4; ++i)
    {
        ShaderDataWriter::GpuProgramEntry entry;
        entry.code = codes[i];
        if (i >= 2)
            entry.keywords = { "FOG_LINEAR" };
        entries.push_back(ShaderDataWriter::WriteGpuProgramEntry(entry));
    }
    return entries;
}
} // namespace

class ShaderVariantCollectionTest : public ShaderAssetTest
{
protected:
    void SetUp() override
    {
        ShaderAssetTest::SetUp();
        // Finding loaded shaders by class needs the class table.
        RegisterClassTableForTests();
        m_Collection = CreateShaderVariantCollection();
    }
    void TearDown() override
    {
        DestroySingleObject(m_Collection);
        ShaderAssetTest::TearDown();
    }

    Shader& WarmupShader()
    {
        Shader& shader = Read(ShaderDataWriter::MakeStoredShader("asset", kWarmupShaderText, WarmupShaderEntries()));
        shader.AwakeFromLoad(kDefaultAwakeFromLoad);
        EXPECT_TRUE(shader.IsSupported());
        return shader;
    }

    ShaderVariantCollection* m_Collection = nullptr;
};

TEST_F(ShaderVariantCollectionTest, VariantsAreASetPerShaderAndBadRequestsAreRefused)
{
    Shader& shader = WarmupShader();
    ShaderVariantCollection& collection = *m_Collection;
    const std::vector<std::string> fog = { " FOG_LINEAR\t", "" };
    EXPECT_TRUE(collection.AddVariant(&shader, RavidoDev::kPassForwardBase, fog));
    EXPECT_FALSE(
        collection.AddVariant(&shader, RavidoDev::kPassForwardBase, std::vector<std::string> { "FOG_LINEAR" }));
    EXPECT_EQ(1, collection.GetVariantCount());
    ShaderKeywordSet onlyFog;
    onlyFog.Enable(keywords::Create("FOG_LINEAR"));
    EXPECT_TRUE(collection.ContainsVariant(&shader, RavidoDev::kPassForwardBase, onlyFog));
    for (int passType : { 12, -1 })
    {
        EXPECT_FALSE(collection.AddVariant(&shader, passType, onlyFog)) << passType;
        EXPECT_FALSE(collection.ContainsVariant(&shader, passType, onlyFog)) << passType;
        EXPECT_FALSE(collection.RemoveVariant(&shader, passType, onlyFog)) << passType;
    }
    EXPECT_FALSE(collection.AddVariant(nullptr, RavidoDev::kPassForwardBase, onlyFog));
    EXPECT_TRUE(collection.RemoveVariant(&shader, RavidoDev::kPassForwardBase, onlyFog));
    EXPECT_FALSE(collection.RemoveVariant(&shader, RavidoDev::kPassForwardBase, onlyFog));
    EXPECT_EQ(1, collection.GetShaderCount()) << "the shader's entry stays";
    EXPECT_EQ(0, collection.GetVariantCount());
    collection.ClearVariants();
    EXPECT_EQ(0, collection.GetShaderCount());
}

TEST_F(ShaderVariantCollectionTest, VariantsSortByPassTypeThenByTheirLastKeywordWord)
{
    ShaderVariantCollection::VariantInfo low, high, later;
    low.passType = 4;
    high.passType = 4;
    high.keywords.Enable(100);
    low.keywords.Enable(0);
    low.keywords.Enable(1);
    later.passType = 5;
    EXPECT_TRUE(low < high) << "bit 100 lies in the last word compared first";
    EXPECT_FALSE(high < low);
    EXPECT_TRUE(high < later);
}

TEST_F(ShaderVariantCollectionTest, ACollectionWarmsOnceUntilItChanges)
{
    Shader& shader = WarmupShader();
    ShaderVariantCollection& collection = *m_Collection;
    ShaderKeywordSet none;
    ASSERT_TRUE(collection.AddVariant(&shader, RavidoDev::kPassForwardBase, none));
    ASSERT_TRUE(collection.AddVariant(&shader, RavidoDev::kPassMeta, none)) << "a pass type the shader lacks";
    Device().ClearCalls();
    collection.WarmupShaders();
    EXPECT_TRUE(collection.IsWarmedUp());
    EXPECT_EQ(1, Device().CountCalls("DrawBuffers"));
    collection.WarmupShaders();
    EXPECT_EQ(1, Device().CountCalls("DrawBuffers"));
    ShaderKeywordSet fog;
    fog.Enable(keywords::Create("FOG_LINEAR"));
    ASSERT_TRUE(collection.AddVariant(&shader, RavidoDev::kPassShadowCaster, fog));
    EXPECT_FALSE(collection.IsWarmedUp());
    collection.WarmupShaders();
    EXPECT_EQ(3, Device().CountCalls("DrawBuffers"));
    EXPECT_EQ(0, GetSharedPassContext().keywords.CountEnabled()) << "the shared keywords are put back";
}

TEST_F(ShaderVariantCollectionTest, TheGlobalWarmupDrawsEachProgramsVariantsOnceAndReports)
{
    WarmupShader();
    Device().ClearCalls();
    ConsoleCapture console;
    WarmupAllShaders();
    // The forward pass's fragment program has two variants, the caster's one.
    EXPECT_TRUE(console.Contains("Shader warmup: 1 shaders 3 combinations ")) << console.Get();
    EXPECT_EQ(3, Device().CountCalls("DrawBuffers"));
}

TEST_F(ShaderVariantCollectionTest, OnTheNullDeviceNothingIsDrawnOrPrinted)
{
    Shader& shader = WarmupShader();
    GfxDevice* previous = GetUncheckedGfxDevice();
    std::unique_ptr<RecordingGfxDevice> null(new RecordingGfxDevice(kGfxRendererNull));
    SetGfxDevice(null.get());
    ASSERT_TRUE(m_Collection->AddVariant(&shader, RavidoDev::kPassForwardBase, ShaderKeywordSet()));
    ConsoleCapture console;
    m_Collection->WarmupShaders();
    WarmupAllShaders();
    SetGfxDevice(previous);
    EXPECT_TRUE(m_Collection->IsWarmedUp());
    EXPECT_EQ(0, null->CountCalls("DrawBuffers"));
    EXPECT_EQ("", console.Get());
}

TEST_F(ShaderVariantCollectionTest, VariantsRoundTripWithTheirKeywordsAsText)
{
    Shader& shader = WarmupShader();
    ASSERT_TRUE(m_Collection->AddVariant(
        &shader, RavidoDev::kPassForwardBase, std::vector<std::string> { "SHADOWS_SCREEN", "FOG_LINEAR" }));
    ASSERT_TRUE(m_Collection->AddVariant(&shader, RavidoDev::kPassAlways, ShaderKeywordSet()));
    ShaderVariantCollection* copy = CreateShaderVariantCollection();
    EXPECT_TRUE(ReadObjectStream(*copy, WriteObjectStream(*m_Collection)));
    EXPECT_EQ(2, copy->GetVariantCount());
    EXPECT_TRUE(copy->ContainsVariant(
        &shader, RavidoDev::kPassForwardBase, std::vector<std::string> { "FOG_LINEAR", "SHADOWS_SCREEN" }));
    EXPECT_FALSE(copy->IsWarmedUp());
    DestroySingleObject(copy);
}
