// The builder's built-in shaders on an OpenGL ES 3 device, which runs only their "gles3 " programs:
// each one's programs are made there, and the blit copy the camera's image effects use copies a
// render texture's pixels.
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/ManagerContextSlots.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Runtime/GfxDevice/opengles/MaterialDrawGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/ShaderGLESTestFixture.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"
#include "Tools/DataWriter/BuiltinShaders.h"
#include "Tools/DataWriter/CollectShadowsShader.h"
#include "Tools/DataWriter/LightingShaders.h"
#include "Tools/DataWriter/TerrainShaders.h"

#include <string>
#include <vector>

namespace
{
const int kBuiltinES3Size = 32;

// A device at OpenGL ES 3 with the screen and a script mapper of the test's own; everything is put
// back and the test's objects destroyed before the device.
class BuiltinShadersES3GLESTest : public ShaderGLESTest
{
protected:
    void SetUp() override
    {
        ShaderGLESTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(StartDeviceAt(kGfxLevelES3));
        PrepareManagerContextForTests();
        Texture::InitializeClass();
        InitScreenManager();
        GetScreenManager().SetResolutionImmediate(kBuiltinES3Size, kBuiltinES3Size, true, 0);
        m_Mapper = VELTO_NEW(ScriptMapper, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(m_Mapper);
        Keep(m_Mapper);
        m_PreviousMapper = GetManagerPtrFromContext(kScriptMapper);
        SetManagerPtrInContext(kScriptMapper, m_Mapper);
        m_Started = true;
    }
    void TearDown() override
    {
        if (m_Started)
        {
            ImageFilters::CleanupClass();
            SetManagerPtrInContext(kScriptMapper, m_PreviousMapper);
            ReleaseScreenManager();
            DestroyObjects(objects);
            Texture::CleanupClass();
        }
        ShaderGLESTest::TearDown();
    }

    RenderTexture* MakeTarget()
    {
        RenderTexture* texture = VELTO_NEW(RenderTexture, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(texture);
        objects.push_back(texture->GetInstanceID());
        texture->AwakeFromLoad(kDefaultAwakeFromLoad);
        texture->SetWidth(kBuiltinES3Size);
        texture->SetHeight(kBuiltinES3Size);
        return texture;
    }

    ScriptMapper* m_Mapper = nullptr;
    Object* m_PreviousMapper = nullptr;
    bool m_Started = false;
};

struct BuiltinES3ShaderCase
{
    const char* name;
    ShaderDataWriter::StoredShader (*make)();
};
} // namespace

TEST_F(BuiltinShadersES3GLESTest, EveryBuiltinShaderHasProgramsAtThisLevel)
{
    const BuiltinES3ShaderCase cases[] = { { "error", &BuiltinShaders::MakeErrorShader },
        { "clear", &BuiltinShaders::MakeClearShader }, { "GUI texture", &BuiltinShaders::MakeGUITextureShader },
        { "blit copy", &BuiltinShaders::MakeBlitCopyShader },
        { "depth normals", &BuiltinShaders::MakeDepthNormalsShader },
        { "collect shadows", &BuiltinShaders::MakeCollectShadowsShader },
        { "flare", &LightingShaders::MakeFlareShader }, { "halo", &LightingShaders::MakeHaloShader } };
    for (const BuiltinES3ShaderCase& c : cases)
    {
        console.Clear();
        Velto::Material* material = MakeStoredShaderMaterial(c.make(), objects);
        EXPECT_TRUE(material->GetShader()->IsSupported()) << c.name;
        EXPECT_FALSE(console.Contains("failed")) << c.name << ": " << console.Get();
    }
}

TEST_F(BuiltinShadersES3GLESTest, TheTerrainShadersHavePrograms)
{
    // The first pass names the other two as dependencies: they are found first.
    const std::vector<std::string>& names = TerrainShaders::ShaderNames();
    for (auto name = names.rbegin(); name != names.rend(); ++name)
    {
        console.Clear();
        Velto::Material* material = MakeStoredShaderMaterial(TerrainShaders::MakeShader(*name), objects);
        m_Mapper->AddShader(*material->GetShader());
        EXPECT_TRUE(material->GetShader()->IsSupported()) << *name;
        EXPECT_FALSE(console.Contains("failed")) << *name << ": " << console.Get();
    }
}

TEST_F(BuiltinShadersES3GLESTest, TheBlitCopyCopiesARenderTexturesPixels)
{
    m_Mapper->AddBuiltinShader(
        "Hidden/BlitCopy", MakeStoredShaderMaterial(BuiltinShaders::MakeBlitCopyShader(), objects)->GetShader());
    device->BeginFrame();
    RenderTexture* source = MakeTarget();
    RenderTexture* destination = MakeTarget();
    ASSERT_TRUE(RenderTexture::SetActive(destination, 0, kCubeFaceUnknown, 0));
    device->Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
    ASSERT_TRUE(RenderTexture::SetActive(source, 0, kCubeFaceUnknown, 0));
    device->Clear(kGfxClearAll, ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f), 1.0f, 0);

    ImageFilters::Blit(source, destination);
    ASSERT_EQ(destination, RenderTexture::GetActive(0));
    const std::vector<uint8_t> orange { 255, 128, 0, 255 };
    for (int at : { 1, kBuiltinES3Size / 2, kBuiltinES3Size - 2 })
    {
        const std::vector<uint8_t> pixel = ReadMaterialPixel(*device, at, at);
        EXPECT_TRUE(NearPixel(orange, pixel, 1))
            << at << ": " << int(pixel[0]) << " " << int(pixel[1]) << " " << int(pixel[2]);
    }
    RenderTexture::SetActive(nullptr, 0, kCubeFaceUnknown, 0);
    device->EndFrame();
}
