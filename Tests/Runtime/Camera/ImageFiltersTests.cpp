#include "Runtime/Camera/ImageFilters.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"
#include "Tools/DataWriter/BuiltinShaders.h"

#include <gtest/gtest.h>

namespace
{
std::vector<std::string>* s_EffectLog = nullptr;

void LogEffect(void* userData, RenderTexture*, RenderTexture*)
{
    s_EffectLog->push_back(static_cast<CameraEventRecorder*>(userData)->m_Name);
}

// Effects need render textures of any size; the fake device is told it has them.
struct EffectCapsScope
{
    EffectCapsScope()
        : renderToTexture(GetGraphicsCaps().hasRenderToTexture)
        , npotRT(GetGraphicsCaps().npotRT)
    {
        GetGraphicsCaps().hasRenderToTexture = true;
        GetGraphicsCaps().npotRT = 1;
    }
    ~EffectCapsScope()
    {
        GetGraphicsCaps().hasRenderToTexture = renderToTexture;
        GetGraphicsCaps().npotRT = npotRT;
    }
    bool renderToTexture;
    int npotRT;
};

ImageFilter Effect(CameraEventRecorder& owner, bool afterOpaque = false)
{
    ImageFilter filter;
    filter.userData = &owner;
    filter.renderFunction = &LogEffect;
    filter.afterOpaque = afterOpaque;
    return filter;
}
} // namespace

TEST(ImageFiltersTest, EffectsRunInTheOrderOfTheirComponentsWhateverTheOrderTheyCameIn)
{
    EffectCapsScope caps;
    CameraTestScene scene;
    RecordingSceneRenderer renderer;
    std::vector<std::string> messages;
    Camera& camera = scene.MakeCamera("Main");
    CameraEventRecorder& first = scene.AddRecorder(camera, messages);
    CameraEventRecorder& second = scene.AddRecorder(camera, messages);
    CameraEventRecorder& third = scene.AddRecorder(camera, messages);
    first.m_Name = "first";
    second.m_Name = "second";
    third.m_Name = "third";
    ImageFilters& filters = camera.GetImageFilters();
    filters.AddImageFilter(Effect(third));
    filters.AddImageFilter(Effect(first));
    filters.AddImageFilter(Effect(second, true));
    filters.AddImageFilter(Effect(second));
    ASSERT_EQ(1u, filters.GetOpaqueFilters().size());
    EXPECT_TRUE(camera.CalculateNeedsToRenderIntoRT());

    std::vector<std::string> log;
    s_EffectLog = &log;
    CullResults results;
    camera.Cull(results);
    camera.Render(results, GetSharedPassContext(), Camera::kRenderFlagSetRenderTarget);
    // The opaque chain belongs to the render loop; the camera runs the final one.
    EXPECT_EQ((std::vector<std::string> { "first", "second", "third" }), log);

    // Removing takes the owner's function from both arrays.
    filters.RemoveImageFilter(Effect(second));
    EXPECT_TRUE(filters.GetOpaqueFilters().empty());
    ASSERT_EQ(2u, filters.GetFinalFilters().size());
    EXPECT_FALSE(camera.CalculateNeedsToRenderIntoRT());
    log.clear();
    camera.Cull(results);
    camera.Render(results, GetSharedPassContext(), Camera::kRenderFlagSetRenderTarget);
    EXPECT_EQ((std::vector<std::string> { "first", "third" }), log);
    s_EffectLog = nullptr;
}

TEST(ImageFiltersTest, ADisabledCameraRunsItsEffectsOnlyInAnExplicitRender)
{
    EffectCapsScope caps;
    CameraTestScene scene;
    RecordingSceneRenderer renderer;
    std::vector<std::string> messages;
    Camera& camera = scene.MakeCamera("Main");
    CameraEventRecorder& owner = scene.AddRecorder(camera, messages);
    camera.GetImageFilters().AddImageFilter(Effect(owner));
    std::vector<std::string> log;
    s_EffectLog = &log;
    CullResults results;
    camera.Cull(results);
    camera.SetEnabled(false);
    camera.Render(results, GetSharedPassContext(), Camera::kRenderFlagSetRenderTarget);
    EXPECT_TRUE(log.empty());
    camera.Render(results, GetSharedPassContext(), Camera::kRenderFlagSetRenderTarget | Camera::kRenderFlagExplicit);
    EXPECT_EQ(1u, log.size());
    s_EffectLog = nullptr;
}

// The built-in copy shader (one pass) on the recording device.
class ImageFilterBlitTest : public ShaderAssetTest
{
protected:
    void SetUp() override
    {
        ShaderAssetTest::SetUp();
        Shader& shader = Read(BuiltinShaders::MakeBlitCopyShader());
        shader.AwakeFromLoad(kDefaultAwakeFromLoad);
        m_Material = Velto::Material::CreateMaterial(&shader, 0);
        m_Material->SetName("Copy");
    }
    void TearDown() override
    {
        DestroySingleObject(m_Material);
        ShaderAssetTest::TearDown();
    }
    Velto::Material* m_Material = nullptr;
};

TEST_F(ImageFilterBlitTest, OnlyAPassOfTheMaterialOrAllOfThemAreDrawn)
{
    ASSERT_EQ(1, m_Material->GetPassCount());
    struct Case
    {
        int pass;
        const char* error;
    };
    const Case cases[] = {
        { -1, nullptr },
        { 0, nullptr },
        { 1, "Invalid pass number (1) for Graphics.Blit. Material=Copy, npasses=1" },
        { -2, "Invalid pass number (-2) for Graphics.Blit. Material=Copy, npasses=1" },
    };
    ShaderRecordingGfxDevice& device = static_cast<ShaderRecordingGfxDevice&>(GetGfxDevice());
    device.SetThreadable(false);
    for (const Case& c : cases)
    {
        device.mainThreadCalls.clear();
        ConsoleCapture console;
        ImageFilters::Blit(
            nullptr, nullptr, m_Material, c.pass, false, kCubeFaceUnknown, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
        if (c.error != nullptr)
        {
            EXPECT_TRUE(console.Contains(c.error)) << c.pass;
            EXPECT_TRUE(device.mainThreadCalls.empty()) << c.pass;
        }
        else
        {
            EXPECT_FALSE(console.Contains("Invalid pass number")) << c.pass;
            EXPECT_EQ(1u, device.mainThreadCalls.size()) << c.pass;
        }
    }
}

// The built-in resources without a script mapper, as a built game without one has them; the
// copy material made from them goes with the scope.
struct BuiltinResourcesWithoutMapper
{
    BuiltinResourcesWithoutMapper()
    {
        SetManagerPtrInContext(kScriptMapper, nullptr);
        InitPathNamePersistentManager(2);
        GetBuiltinResourceManager().InitializeResources();
        ImageFilters::CleanupClass();
    }
    ~BuiltinResourcesWithoutMapper()
    {
        ImageFilters::CleanupClass();
        GetBuiltinResourceManager().DestroyAllResources();
        CleanupPersistentManager();
        SetManagerPtrInContext(kScriptMapper, previousMapper);
    }
    Object* previousMapper = GetManagerPtrFromContext(kScriptMapper);
};

// A built game's mapper lists only the game's shaders, and a game may have none: the copy material
// then comes from the engine's built-in copy shader.
TEST_F(ImageFilterBlitTest, WithoutAMapperTheCopyMaterialTakesTheBuiltinCopyShader)
{
    BuiltinResourcesWithoutMapper resources;
    // Destroyed with the built-in resources.
    Shader* shader = VELTO_NEW(Shader, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    shader->SetInstanceID(
        GetBuiltinResourceManager().GetResourceInstanceID(kClassIDShader, "Internal-BlitCopy.shader"));
    Object::CalculateCachedClassID(shader);
    Object::RegisterInstanceID(shader);
    ShaderDataWriter::StoredShader stored = BuiltinShaders::MakeBlitCopyShader();
    ASSERT_TRUE(ReadObjectStream(*shader, WriteStoredStream(stored)));
    shader->AwakeFromLoad(kDefaultAwakeFromLoad);

    ConsoleCapture console;
    Velto::Material* material = ImageFilters::GetBlitCopyMaterial();
    ASSERT_NE(nullptr, material);
    EXPECT_EQ(shader, material->GetShader());
    EXPECT_FALSE(console.Contains("Unable to use Blit"));
}
