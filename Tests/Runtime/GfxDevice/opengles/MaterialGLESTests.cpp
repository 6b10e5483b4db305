#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RavidoDevModule.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Tests/Runtime/GfxDevice/opengles/MaterialDrawGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/ShaderGLESTestFixture.h"
#include "Tools/DataWriter/BuiltinShaders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

// Materials on the builder's colour shader drawn on the OpenGL ES 2.0 device.
class MaterialGLESTest : public ShaderGLESTest
{
protected:
    static bool Near(const std::vector<uint8_t>& expected, const std::vector<uint8_t>& actual)
    {
        for (size_t i = 0; i < expected.size(); ++i)
            if (i >= actual.size() || std::abs(int(expected[i]) - int(actual[i])) > 1)
                return false;
        return true;
    }
};

TEST_F(MaterialGLESTest, AMaterialDrawsItsColourAndItsKeywordsVariant)
{
    GfxDeviceGLES& gles = StartDevice();
    Velto::Material& material = *MakeColorMaterial(objects);
    material.SetColor(RavidoDev::FastPropertyName("_Color"), ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f));
    const int width = 64, height = 64;
    gles.BeginFrame();
    DrawMaterialQuad(gles, material, width, height);
    gles.EndFrame();
    const std::vector<uint8_t> centre = ReadMaterialPixel(gles, width / 2, height / 2);
    EXPECT_TRUE(Near({ 255, 128, 0, 255 }, centre))
        << int(centre[0]) << ", " << int(centre[1]) << ", " << int(centre[2]) << ", " << int(centre[3]);
    const std::vector<uint8_t> black = { 0, 0, 0, 255 };
    for (int x : { 0, width - 1 })
        for (int y : { 0, height - 1 })
            EXPECT_EQ(black, ReadMaterialPixel(gles, x, y)) << x << ", " << y;

    material.EnableKeyword("GREEN_ON");
    gles.BeginFrame();
    DrawMaterialQuad(gles, material, width, height);
    gles.EndFrame();
    EXPECT_EQ((std::vector<uint8_t> { 0, 255, 0, 255 }), ReadMaterialPixel(gles, width / 2, height / 2));
}

TEST_F(MaterialGLESTest, TheMaterialOfAShaderWithoutSubShadersDrawsTheErrorShader)
{
    GfxDeviceGLES& gles = StartDevice();
    // The error shader as the player finds it: the built-in resources' entry 17.
    struct BuiltinResources
    {
        BuiltinResources()
        {
            InitPathNamePersistentManager(2);
            GetBuiltinResourceManager().InitializeResources();
        }
        ~BuiltinResources()
        {
            GetBuiltinResourceManager().DestroyAllResources();
            CleanupPersistentManager();
        }
        BuiltinResources(const BuiltinResources&) = delete;
        BuiltinResources& operator=(const BuiltinResources&) = delete;
    } scoped;
    BuiltinResourceManager& resources = GetBuiltinResourceManager();
    // The table answers objects of the class it lists.
    Object::RegisterInitializeClassCallback(kClassIDShader, &Shader::RegisterClass, nullptr, nullptr, nullptr);
    Object::InitializeAllClasses();
    Shader* error = VELTO_NEW(Shader, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    error->SetInstanceID(resources.GetResourceInstanceID(kClassIDShader, "Internal-ErrorShader.shader"));
    Object::CalculateCachedClassID(error);
    Object::RegisterInstanceID(error);
    Keep(error);
    ShaderDataWriter::StoredShader stored = BuiltinShaders::MakeErrorShader();
    ASSERT_TRUE(ReadObjectStream(*error, WriteStoredStream(stored)));
    error->AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_EQ(error, Shader::GetDefault()) << console.Get();

    Shader* broken = VELTO_NEW(Shader, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(broken);
    Keep(broken);
    console.Clear();
    EXPECT_FALSE(broken->SetScript(VeltoStr("Shader \"Broken\" { }")));
    EXPECT_TRUE(console.Contains("ERROR: Shader Broken - Has No SubShaders - Setting to default shader."))
        << console.Get();
    Velto::Material* material = Keep(Velto::Material::CreateMaterial(broken, 0));
    EXPECT_TRUE(material->ShaderHasErrors());
    const int width = 64, height = 64;
    gles.BeginFrame();
    DrawMaterialQuad(gles, *material, width, height);
    gles.EndFrame();
    EXPECT_EQ((std::vector<uint8_t> { 255, 0, 255, 255 }), ReadMaterialPixel(gles, width / 2, height / 2));
    DestroyObjects(objects);
}
