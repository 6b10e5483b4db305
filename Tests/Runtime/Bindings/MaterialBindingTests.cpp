// The internal calls of Shader, Material and ShaderVariantCollection, called from C#.
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Bindings/RenderingBindingTestSupport.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A material of the test's own, named "Glass", without a shader of its own.
class MaterialBindingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Material = Velto::Material::CreateMaterial(static_cast<Shader*>(nullptr), 0);
        m_Material->SetName("Glass");
    }
    void TearDown() override { DestroySingleObject(m_Material); }
    std::string CallMaterial(const char* method)
    {
        void* arguments[] = { Scripting::ScriptingWrapperFor(m_Material) };
        return CallTestScriptForString("MaterialBindings", method, arguments);
    }

    Velto::Material* m_Material = nullptr;
};
} // namespace

TEST(MaterialBinding, EveryShaderAndMaterialCallIsBoundAndEachClassHasItsCount)
{
    ASSERT_TRUE(MonoStarted());
    const ClassCallCount classes[] = { { "VeltoEngine", "Shader", 21 }, { "VeltoEngine", "Material", 33 },
        { "VeltoEngine", "ShaderVariantCollection", 9 } };
    ExpectClassesBound(classes);
    MonoClass* collection
        = mono_class_from_name(TestMonoManager().GetImage(0), "VeltoEngine", "ShaderVariantCollection");
    ASSERT_NE(nullptr, collection);
    // The variant record's one call sits in the nested class.
    void* iterator = nullptr;
    MonoClass* variant = nullptr;
    while (MonoClass* nested = mono_class_get_nested_types(collection, &iterator))
        if (std::string(mono_class_get_name(nested)) == "ShaderVariant")
            variant = nested;
    ASSERT_NE(nullptr, variant);
    const InternalCallCount calls = CountInternalCalls(variant);
    EXPECT_EQ(1, calls.declared);
    EXPECT_TRUE(calls.unbound.empty());
}

// A game written without a script mapper finds no shader by name.
TEST(MaterialBinding, ShaderFindWithoutAMapperIsNull)
{
    ASSERT_TRUE(MonoStarted());
    Object* previousMapper = GetManagerPtrFromContext(kScriptMapper);
    SetManagerPtrInContext(kScriptMapper, nullptr);
    EXPECT_EQ("True", CallTestScriptForString("MaterialBindings", "FindUnknownShader", nullptr));
    SetManagerPtrInContext(kScriptMapper, previousMapper);
}

// The name and keyword calls are written from the descriptions: a string property and string
// arguments reach the material, and each call on a destroyed one raises before the script reads a result.
TEST_F(MaterialBindingTest, ForwardedStringCallsReachTheMaterialAndRaiseForADestroyedOne)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ("Frosted \xC3\xA9|[]|True,False|False", CallMaterial("ForwardedText"));
    EXPECT_STREQ("", m_Material->GetName());
    Velto::Material* gone = Velto::Material::CreateMaterial(static_cast<Shader*>(nullptr), 0);
    void* arguments[] = { Scripting::ScriptingWrapperFor(gone) };
    DestroySingleObject(gone);
    EXPECT_EQ("NullReferenceException|NullReferenceException|NullReferenceException|NullReferenceException|False,True",
        CallTestScriptForString("MaterialBindings", "ForwardedTextOfAGoneMaterial", arguments));
}

TEST_F(MaterialBindingTest, APassOutsideTheShaderIsLoggedWithTheMaterialsNameAndRefused)
{
    ASSERT_TRUE(MonoStarted());
    ConsoleCapture console;
    EXPECT_EQ("0,False,False", CallMaterial("Passes"));
    EXPECT_EQ(
        1, console.Count("Trying to access pass -1, but material 'Glass' subshader (0) has only 0 valid passes."));
    EXPECT_EQ(1, console.Count("Trying to access pass 0, but material 'Glass' subshader (0) has only 0 valid passes."));
}

TEST_F(MaterialBindingTest, LerpClampsItsFactorAndANullSourceIsLoggedWithoutCopying)
{
    ASSERT_TRUE(MonoStarted());
    ConsoleCapture console;
    EXPECT_EQ("1/0.5/0.25,0,0.5,0.5", CallMaterial("LerpAndCopy"));
    EXPECT_EQ(1, console.Count("Trying to copy properties from null material."));
}

TEST_F(MaterialBindingTest, TextureScaleAndOffsetEachKeepTheOther)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ("4/5,0.5/0.25", CallMaterial("TexturePlacement"));
}

TEST(MaterialBinding, PropertyIdsAreTheShaderPropertyNamesIds)
{
    ASSERT_TRUE(MonoStarted());
    // One id per name, the one shaders know the name by.
    EXPECT_EQ("True,True," + std::to_string(RavidoDev::FastPropertyName("_BindingGlow").index),
        CallTestScriptForString("MaterialBindings", "PropertyIds"));
}

TEST_F(MaterialBindingTest, AnOverrideTagIsFoundAndAMissingTagGivesTheDefault)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ("Opaque,fallback", CallMaterial("Tags"));
    EXPECT_EQ("Opaque", m_Material->GetTag("RenderType", false, "none"));
}

// A stored shader of two drawable subshaders on the recording device's fake programs; only the
// second carries the tag "BindingLayer".
class MaterialTagBindingTest : public ShaderAssetTest
{
protected:
    Velto::Material* MakeMaterial()
    {
        const std::string pass = "Pass { Program \"vp\" { SubProgram \"gles \" { GpuProgramIndex 0 } } "
                                 "Program \"fp\" { SubProgram \"gles \" { GpuProgramIndex 1 } } }";
        const std::string text = "Shader \"Test/TagsInFallback\" { SubShader { Tags { \"RenderType\"=\"Opaque\" } "
            + pass + " } SubShader { Tags { \"BindingLayer\"=\"Second\" } " + pass + " } }";
        Shader& shader = Read(ShaderDataWriter::MakeStoredShader("asset", text.c_str(), ColorShaderEntries()));
        shader.AwakeFromLoad(kDefaultAwakeFromLoad);
        m_Material = Velto::Material::CreateMaterial(&shader, 0);
        return m_Material;
    }
    void TearDown() override
    {
        if (m_Material != nullptr)
            DestroySingleObject(m_Material);
        ShaderAssetTest::TearDown();
    }
    Velto::Material* m_Material = nullptr;
};

// The script's flag asks to search the fallbacks, the material's to look at the active subshader
// only: the binding passes it inverted.
TEST_F(MaterialTagBindingTest, GetTagSearchesTheFallbacksOnlyWhenTheScriptAsks)
{
    ASSERT_TRUE(MonoStarted());
    Velto::Material* material = MakeMaterial();
    ASSERT_TRUE(material->GetShader()->IsSupported());
    void* arguments[] = { Scripting::ScriptingWrapperFor(material) };
    EXPECT_EQ("Second,none,Opaque", CallTestScriptForString("MaterialBindings", "TagsOfTheFallbacks", arguments));
}

TEST_F(MaterialBindingTest, GlobalAndMaterialKeywordsAndTheRenderQueue)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ("True,False,False,A_ON B_ON,True,0,2100,False,False", CallMaterial("Keywords"));
}
