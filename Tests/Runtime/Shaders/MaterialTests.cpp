#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Shaders/RavidoDev/IntShader.h"
#include "Runtime/Shaders/RavidoDev/Pass.h"
#include "Runtime/Shaders/RavidoDev/ShaderProgram.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/SharedMaterialData.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/GfxDevice/ScopedColorSpace.h"
#include "Tests/Runtime/Shaders/MaterialTestSupport.h"

#include <gtest/gtest.h>

using Velto::Material;

namespace
{
// Declares a colour, a texture, a range and the cull mode's property; the first pass culls by
// _Cull and has a RED_ON variant in both stages, the second is the shadow caster.
const char* const kMaterialShaderText
    = "Shader \"Test/Material\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) "
      "_MainTex (\"Base\", 2D) = \"white\" {} _Cutoff (\"Cutoff\", Range(0,1)) = 0.5 "
      "_Cull (\"Cull\", Float) = 2 } "
      "SubShader { Tags { \"Queue\"=\"Transparent\" } Pass { Cull [_Cull] "
      "Program \"vp\" { SubProgram \"gles \" { GpuProgramIndex 0 } SubProgram \"gles \" { GpuProgramIndex 2 } } "
      "Program \"fp\" { SubProgram \"gles \" { GpuProgramIndex 1 } SubProgram \"gles \" { GpuProgramIndex 3 } } } "
      "Pass { Tags { \"LightMode\"=\"ShadowCaster\" } "
      "Program \"vp\" { SubProgram \"gles \" { GpuProgramIndex 0 } } "
      "Program \"fp\" { SubProgram \"gles \" { GpuProgramIndex 1 } } } } }";

std::vector<std::vector<uint8_t>> MaterialShaderEntries()
{
    std::vector<std::vector<uint8_t>> entries;
    const char* const codes[] = { "vertex", "fragment color", "vertex red", "fragment red color" };
    for (int i = 0; i < 4; ++i)
    {
        ShaderDataWriter::GpuProgramEntry entry;
        entry.code = codes[i];
        if (i >= 2)
            entry.keywords = { "RED_ON" };
        entries.push_back(ShaderDataWriter::WriteGpuProgramEntry(entry));
    }
    return entries;
}

RavidoDev::FastPropertyName PropertyName(const char* text)
{
    return RavidoDev::FastPropertyName(text);
}

ColorRGBAf SavedColor(const Material& material, const char* name)
{
    const VeltoPropertySheet::ColorMap& colors = material.GetSavedProperties().m_Colors;
    VeltoPropertySheet::ColorMap::const_iterator found = colors.find(PropertyName(name));
    return found != colors.end() ? found->second : ColorRGBAf(-1, -1, -1, -1);
}

Vector4f LiveVector(Material& material, const char* name)
{
    const ShaderPropertySheet& sheet = material.GetProperties();
    const int offset = sheet.FindPropertyOffset(PropertyName(name), ShaderPropertySheet::kPropVector);
    return offset >= 0 ? sheet.GetValueAt<Vector4f>(offset) : Vector4f(-1, -1, -1, -1);
}
} // namespace

class MaterialPropertyTest : public MaterialTest
{
protected:
    Shader* MaterialShader()
    {
        return MakeShader(ShaderDataWriter::MakeStoredShader("asset", kMaterialShaderText, MaterialShaderEntries()));
    }
};

TEST_F(MaterialPropertyTest, AMaterialStartsFromTheShadersDefaultsAndSavesEveryDeclaredProperty)
{
    Shader* shader = MaterialShader();
    ASSERT_TRUE(shader->IsSupported());
    Material* material = MakeMaterial(shader);
    EXPECT_STREQ("Test/Material", material->GetName());
    EXPECT_EQ(0.5f, material->GetFloat(PropertyName("_Cutoff")));
    EXPECT_EQ(ColorRGBAf(1, 1, 1, 1), material->GetColor(PropertyName("_Color")));
    EXPECT_EQ(Vector4f(1, 1, 0, 0), material->GetTextureScaleAndOffset(PropertyName("_MainTex")));
    const VeltoPropertySheet& saved = material->GetSavedProperties();
    EXPECT_EQ(2u, saved.m_Floats.size());
    EXPECT_EQ(1u, saved.m_Colors.size()) << "texture companions are not saved";
    EXPECT_EQ(1u, saved.m_TexEnvs.size());
    // Missing properties answer neutral values.
    EXPECT_EQ(0.0f, material->GetFloat(PropertyName("_Missing")));
    EXPECT_EQ(ColorRGBAf(0, 0, 0, 0), material->GetColor(PropertyName("_Missing")));
    const Matrix4x4f missingMatrix = material->GetMatrix(PropertyName("_Missing"));
    EXPECT_EQ(0, memcmp(&Matrix4x4f::identity, &missingMatrix, sizeof(Matrix4x4f)));
    EXPECT_EQ(nullptr, material->GetTexture(PropertyName("_Missing")));
    EXPECT_EQ(Vector4f(1, 1, 0, 0), material->GetTextureScaleAndOffset(PropertyName("_Missing")));
}

// Property changes keep the shader they found; one destroyed meanwhile is never touched again (the
// sanitizer build would stop at the dead pointer), and another shader set is found at once.
TEST_F(MaterialPropertyTest, TheShaderFoundIsKeptOnlyWhileItIsStillThere)
{
    Shader* doomed = VELTO_NEW(Shader, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(doomed);
    doomed->Reset();
    Material* material = MakeMaterial(doomed);
    material->SetFloat(PropertyName("_Cutoff"), 0.25f);
    EXPECT_EQ(doomed, material->GetShader());
    DestroySingleObject(doomed);
    EXPECT_EQ(Shader::GetDefault(), material->GetShader());
    material->SetFloat(PropertyName("_Cutoff"), 0.5f);
    EXPECT_EQ(Shader::GetDefault(), material->GetShader());
    EXPECT_TRUE(material->ShaderHasErrors());

    Shader* shader = MaterialShader();
    material->SetShader(shader);
    EXPECT_EQ(shader, material->GetShader());
    EXPECT_FALSE(material->ShaderHasErrors());
}

// Setters on a material whose shader has no program yet skip building the properties while that
// shader stays as it was; once it is given one, the next setter builds from it.
TEST_F(MaterialPropertyTest, PropertiesAreBuiltOnceTheShaderGetsAProgram)
{
    Shader& shader = Make();
    shader.Reset();
    Material* material = MakeMaterial(&shader);
    material->SetFloat(PropertyName("_Level"), 3.0f);
    material->SetFloat(PropertyName("_Cutoff"), 0.25f);
    material->SetFloat(PropertyName("_Cutoff"), 0.75f);
    EXPECT_FALSE(material->GetSharedMaterialData().propertiesBuilt);
    EXPECT_EQ(0.75f, material->GetFloat(PropertyName("_Cutoff")));

    // The same object, same id, now read with its programs.
    ShaderDataWriter::StoredShader stored
        = ShaderDataWriter::MakeStoredShader("asset", kMaterialShaderText, MaterialShaderEntries());
    ASSERT_TRUE(ReadObjectStream(shader, WriteStoredStream(stored)));
    shader.AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_TRUE(shader.IsSupported());
    material->SetFloat(PropertyName("_Cutoff"), 0.125f);
    EXPECT_TRUE(material->GetSharedMaterialData().propertiesBuilt);
    EXPECT_EQ(ColorRGBAf(1, 1, 1, 1), material->GetColor(PropertyName("_Color"))) << "the shader's default";
    EXPECT_EQ(0.125f, material->GetFloat(PropertyName("_Cutoff")));
    EXPECT_FALSE(material->HasProperty(PropertyName("_Level"))) << "values set before the build were live only";
}

TEST_F(MaterialPropertyTest, AnUndeclaredFloatIsLiveOnlyAndGoesWithTheNextShaderChange)
{
    Shader* shader = MaterialShader();
    Material* material = MakeMaterial(shader);
    material->SetFloat(PropertyName("_Undeclared"), 3.0f);
    material->SetFloat(PropertyName("_Cutoff"), 0.25f);
    EXPECT_EQ(3.0f, material->GetFloat(PropertyName("_Undeclared")));
    EXPECT_EQ(0u, material->GetSavedProperties().m_Floats.count(PropertyName("_Undeclared")));
    EXPECT_EQ(0.25f, material->GetSavedProperties().m_Floats.at(PropertyName("_Cutoff")));
    material->SetShader(shader);
    EXPECT_FALSE(material->HasProperty(PropertyName("_Undeclared")));
    EXPECT_EQ(0.25f, material->GetFloat(PropertyName("_Cutoff"))) << "saved values survive a shader change";
}

TEST_F(MaterialPropertyTest, InLinearSpaceAColourIsLiveLinearAndSavedAsGiven)
{
    ScopedColorSpace linear(kLinearColorSpace);
    Material* material = MakeMaterial(MaterialShader());
    const ColorRGBAf gamma(1.0f, 0.5f, 0.25f, 0.5f);
    material->SetColor(PropertyName("_Color"), gamma);
    const Vector4f live = LiveVector(*material, "_Color");
    EXPECT_NEAR(GammaToLinearSpace(0.5f), live.y, 1e-6f);
    EXPECT_NEAR(GammaToLinearSpace(0.25f), live.z, 1e-6f);
    EXPECT_EQ(0.5f, live.w) << "alpha is never converted";
    EXPECT_EQ(gamma, SavedColor(*material, "_Color"));
    const ColorRGBAf read = material->GetColor(PropertyName("_Color"));
    EXPECT_NEAR(0.5f, read.g, 1e-5f);
    EXPECT_NEAR(0.25f, read.b, 1e-5f);
    material->SetColorIndexed(PropertyName("_Color"), 1, 0.75f);
    EXPECT_EQ(0.75f, SavedColor(*material, "_Color").g);
    EXPECT_NEAR(GammaToLinearSpace(0.75f), LiveVector(*material, "_Color").y, 1e-6f);
}

TEST_F(MaterialPropertyTest, SavedTexturePlacementAnswersForTexturesTheShaderDoesNotDeclare)
{
    Material* material = MakeMaterial(MaterialShader());
    VeltoPropertySheet::VeltoTexEnv entry;
    entry.m_Scale = Vector2f(2, 3);
    entry.m_Offset = Vector2f(0.5f, 0.25f);
    material->GetSavedProperties().m_TexEnvs[PropertyName("_Detail")] = entry;
    EXPECT_EQ(Vector4f(2, 3, 0.5f, 0.25f), material->GetTextureScaleAndOffset(PropertyName("_Detail")));
    material->SetTextureScaleAndOffset(PropertyName("_MainTex"), Vector2f(4, 5), Vector2f(6, 7));
    material->SetTextureScaleAndOffsetIndexed(PropertyName("_MainTex"), 3, 8);
    EXPECT_EQ(Vector4f(4, 5, 6, 8), material->GetTextureScaleAndOffset(PropertyName("_MainTex")));
    const VeltoPropertySheet::VeltoTexEnv& saved
        = material->GetSavedProperties().m_TexEnvs.at(PropertyName("_MainTex"));
    EXPECT_EQ(Vector2f(4, 5), saved.m_Scale);
    EXPECT_EQ(Vector2f(6, 8), saved.m_Offset);
}

TEST_F(MaterialPropertyTest, SavedSheetsMergeWithoutOverwriting)
{
    Shader* shader = MaterialShader();
    const ShaderPropertySheet& defaults = *shader->GetRuntimeShader()->GetDefaultProperties();
    VeltoPropertySheet saved;
    saved.m_Floats[PropertyName("_Cutoff")] = 0.9f;
    // A colour saved under a name the shader declares as a texture.
    saved.m_Colors[PropertyName("_MainTex")] = ColorRGBAf(0, 1, 0, 1);
    EXPECT_TRUE(saved.AddNewRavidodevProps(defaults));
    EXPECT_EQ(0.9f, saved.m_Floats.at(PropertyName("_Cutoff")));
    EXPECT_FALSE(saved.AddNewRavidodevProps(defaults)) << "nothing is left to add";

    ShaderPropertySheet live(kMemShader);
    live.CopyFrom(defaults);
    saved.AssignDefinedPropertiesTo(live);
    EXPECT_EQ(0.9f,
        live.GetValueAt<float>(live.FindPropertyOffset(PropertyName("_Cutoff"), ShaderPropertySheet::kPropFloat)));
    EXPECT_LT(live.FindPropertyIndex(PropertyName("_MainTex"), ShaderPropertySheet::kPropVector), 0);
    EXPECT_EQ(1u, saved.m_Colors.count(PropertyName("_MainTex"))) << "kept to be written again";

    VeltoPropertySheet target;
    VeltoPropertySheet source;
    VeltoPropertySheet::VeltoTexEnv placed;
    placed.m_Scale = Vector2f(2, 2);
    placed.m_Offset = Vector2f(1, 0);
    placed.m_Texture.SetInstanceID(1234);
    source.m_TexEnvs[PropertyName("_Detail")] = placed;
    source.m_Floats[PropertyName("_Cutoff")] = 0.1f;
    target.m_Floats[PropertyName("_Cutoff")] = 0.2f;
    target.AddNewSerializedProps(source);
    EXPECT_EQ(0.2f, target.m_Floats.at(PropertyName("_Cutoff")));
    const VeltoPropertySheet::VeltoTexEnv& copied = target.m_TexEnvs.at(PropertyName("_Detail"));
    EXPECT_EQ(1234, copied.m_Texture.GetInstanceID());
    EXPECT_EQ(Vector2f(2, 2), copied.m_Scale);
    EXPECT_EQ(Vector2f(1, 0), copied.m_Offset);
}

TEST_F(MaterialPropertyTest, ShaderQueueAndTagOverrides)
{
    Shader* shader = MaterialShader();
    Material* material = MakeMaterial(shader);
    material->SetShader(shader);
    EXPECT_EQ(3000, material->GetCustomRenderQueue());
    EXPECT_EQ(3000, material->GetActualRenderQueue());
    material->SetShader(nullptr);
    EXPECT_EQ(-1, material->GetCustomRenderQueue());
    EXPECT_TRUE(material->ShaderHasErrors());
    material->SetShader(shader);

    EXPECT_EQ("Transparent", material->GetTag("Queue", false, "none"));
    material->SetOverrideTag("Queue", "Geometry");
    EXPECT_EQ("Geometry", material->GetTag("Queue", false, "none"));
    material->SetOverrideTag("Queue", "");
    EXPECT_EQ("Transparent", material->GetTag("Queue", false, "none")) << "an empty value removes the override";
    EXPECT_EQ("none", material->GetTag("RenderType", false, "none"));
}

TEST_F(MaterialPropertyTest, KeywordsChangeTheTextAndHashesOnlyWhenTheSetChanges)
{
    Material* material = MakeMaterial(MaterialShader());
    material->EnableKeyword("RED_ON");
    EXPECT_TRUE(material->IsKeywordEnabled("RED_ON"));
    EXPECT_EQ(VeltoStr("RED_ON"), material->GetShaderKeywordsText());
    material->UpdateHashes();
    material->EnableKeyword("RED_ON");
    EXPECT_FALSE(material->GetSharedMaterialData().hashesStale) << "the keyword was already on";
    material->SetShaderKeywordNames({ "B_ON", "A_ON" });
    EXPECT_EQ(VeltoStr("A_ON B_ON"), material->GetShaderKeywordsText());
    EXPECT_TRUE(material->GetSharedMaterialData().hashesStale);
    EXPECT_FALSE(material->IsKeywordEnabled("RED_ON"));
    material->DisableKeyword("A_ON");
    std::vector<std::string> names;
    material->GetShaderKeywordNames(names);
    EXPECT_EQ(std::vector<std::string> { "B_ON" }, names);
}

TEST_F(MaterialPropertyTest, OnlyPropertiesThatFeedAHashMarkTheHashesStale)
{
    Material* material = MakeMaterial(MaterialShader());
    const uint32_t cullBack = material->AcquireSharedMaterialData()->stateKey;
    material->GetSharedMaterialData().Release();
    material->SetFloat(PropertyName("_Cutoff"), 0.1f);
    EXPECT_FALSE(material->GetSharedMaterialData().hashesStale);
    material->SetFloat(PropertyName("_Cull"), 0.0f);
    EXPECT_TRUE(material->GetSharedMaterialData().hashesStale);
    SharedMaterialData* data = material->AcquireSharedMaterialData();
    EXPECT_FALSE(data->hashesStale);
    EXPECT_NE(cullBack, data->stateKey);
    data->Release();
}

TEST_F(MaterialPropertyTest, ASnapshotKeepsItsValuesWhileTheMaterialChanges)
{
    Material* material = MakeMaterial(MaterialShader());
    material->SetFloat(PropertyName("_Cutoff"), 0.2f);
    SharedMaterialData* snapshot = material->AcquireSharedMaterialData();
    EXPECT_EQ(2, snapshot->GetRefCount());
    material->SetFloat(PropertyName("_Cutoff"), 0.7f);
    material->EnableKeyword("RED_ON");
    const int offset
        = snapshot->properties.FindPropertyOffset(PropertyName("_Cutoff"), ShaderPropertySheet::kPropFloat);
    EXPECT_EQ(0.2f, snapshot->properties.GetValueAt<float>(offset));
    EXPECT_FALSE(snapshot->keywords.IsEnabled(keywords::Create("RED_ON")));
    EXPECT_EQ(1, snapshot->GetRefCount()) << "the material let go of it for its own copy";
    EXPECT_EQ(0.7f, material->GetFloat(PropertyName("_Cutoff")));
    snapshot->Release();
}

TEST_F(MaterialPropertyTest, InstancesAreCopiesPerOwner)
{
    Material* source = MakeMaterial(MaterialShader());
    source->SetName("Shiny");
    source->EnableKeyword("RED_ON");
    Material* owner = MakeMaterial(nullptr);
    Material* other = MakeMaterial(nullptr);
    const bool wasPlaying = IsWorldPlaying();
    SetIsWorldPlaying(false);
    ConsoleCapture log;
    Material* instance = Keep(Material::GetInstantiatedMaterial(source, owner, false));
    SetIsWorldPlaying(wasPlaying);
    EXPECT_NE(
        std::string::npos, log.Get().find("Instantiating material due to calling renderer.material during edit mode."));
    EXPECT_STREQ("Shiny (Instance)", instance->GetName());
    EXPECT_EQ(owner->GetInstanceID(), instance->GetOwnerInstanceID());
    EXPECT_TRUE(instance->IsKeywordEnabled("RED_ON"));
    EXPECT_EQ(instance, Material::GetInstantiatedMaterial(instance, owner, true));
    Material* again = Keep(Material::GetInstantiatedMaterial(source, owner, true));
    EXPECT_NE(instance, again) << "the shared source's owner id is 0";
    Material* forOther = Keep(Material::GetInstantiatedMaterial(instance, other, true));
    EXPECT_NE(instance, forOther);

    instance->SetFloat(PropertyName("_Cutoff"), 0.9f);
    EXPECT_EQ(0.5f, source->GetFloat(PropertyName("_Cutoff")));
    source->SetFloat(PropertyName("_Cutoff"), 0.1f);
    EXPECT_EQ(0.9f, instance->GetFloat(PropertyName("_Cutoff")));
}

TEST_F(MaterialPropertyTest, CopyingPropertiesKeepsTheShader)
{
    Shader* shader = MaterialShader();
    Material* source = MakeMaterial(shader);
    source->SetFloat(PropertyName("_Cutoff"), 0.3f);
    source->SetCustomRenderQueue(2100);
    Material* target = MakeMaterial(nullptr);
    target->CopyPropertiesFromMaterial(*source);
    EXPECT_EQ(0.3f, target->GetFloat(PropertyName("_Cutoff")));
    EXPECT_EQ(2100, target->GetCustomRenderQueue());
    EXPECT_EQ(0, target->GetShaderPPtr().GetInstanceID());
    Material* fromSource = Keep(Material::CreateMaterial(*source, 0));
    EXPECT_EQ(0.3f, fromSource->GetFloat(PropertyName("_Cutoff")));
    EXPECT_EQ(shader, fromSource->GetShader());
    EXPECT_EQ(source->ComputeCRC(), fromSource->ComputeCRC());
    fromSource->SetFloat(PropertyName("_Cutoff"), 0.4f);
    EXPECT_NE(source->ComputeCRC(), fromSource->ComputeCRC());
}

TEST_F(MaterialPropertyTest, SetPassFastDrawsTheMaterialsVariantAndRestoresTheContext)
{
    Material* material = MakeMaterial(MaterialShader());
    Shader* shader = material->GetShader();
    RavidoDev::Pass* pass = shader->GetRuntimeShader()->GetActiveSubShader().GetPass(0);
    Device().SetThreadable(false);
    ShaderPassContext context;
    const int before = Device().GetFrameStats().GetDrawStats().setPassCalls;
    ASSERT_NE(nullptr, material->SetPassFast(pass, context, shader, 0));
    material->EnableKeyword("RED_ON");
    ASSERT_NE(nullptr, material->SetPassFast(pass, context, shader, 0));
    EXPECT_EQ(before + 2, Device().GetFrameStats().GetDrawStats().setPassCalls);
    EXPECT_EQ(0, context.keywords.CountEnabled()) << "the material's keywords are only added for the call";
    ASSERT_EQ(2u, Device().mainThreadCalls.size());
    const RavidoDev::SubProgram* fragment = Device().lastMainThreadPrograms[kShaderFragment];
    ASSERT_NE(nullptr, fragment);
    EXPECT_EQ("fragment red color", static_cast<FakeShaderGpuProgram*>(fragment->GetGpuProgram())->source);
    EXPECT_NE(nullptr, material->SetPassSlow(1, context, 0));
    EXPECT_EQ(nullptr, material->SetPassSlow(2, context, 0)) << "no such pass";
}
