// The halo manager drawing on the system's driver with the builder's halo shader: a soft disc,
// brightest at its centre, nothing outside it.
#include "Runtime/Lighting/HaloManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/GfxDevice/opengles/MaterialDrawGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/ScreenGLESTestFixture.h"
#include "Tools/DataWriter/LightingShaders.h"

#include <memory>
#include <vector>

namespace
{
// A camera at the origin looking down +z with a 90° view, the builder's halo shader listed in a
// script mapper of the test's own and the built-in halo falloff texture.
class HaloGLESTest : public ScreenGLESTest
{
protected:
    void SetUpScene() override
    {
        m_Scene.reset(new CameraTestScene(false));
        m_Camera = &m_Scene->MakeCamera("halo camera");
        m_Camera->SetFov(90.0f);
        m_Camera->SetNear(0.5f);
        m_Camera->SetFar(100.0f);
        Velto::Material* material = MakeStoredShaderMaterial(LightingShaders::MakeHaloShader(), objects);
        m_Mapper = VELTO_NEW(ScriptMapper, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(m_Mapper);
        objects.push_back(m_Mapper->GetInstanceID());
        m_Mapper->AddBuiltinShader("Hidden/Internal-Halo", material->GetShader());
        m_PreviousMapper = GetManagerPtrFromContext(kScriptMapper);
        SetManagerPtrInContext(kScriptMapper, m_Mapper);
        m_MadeTextures = builtintex::GetHaloTexture() == nullptr;
        if (m_MadeTextures)
            builtintex::GenerateBuiltinTextures();
    }
    void TearDownScene() override
    {
        // The halo material made from the test's shader goes with it.
        if (Velto::Material* material = GetHaloMaterial())
            DestroySingleObject(material);
        SetManagerPtrInContext(kScriptMapper, m_PreviousMapper);
        if (m_MadeTextures)
            builtintex::DestroyBuiltinTexturesForTests();
        m_Scene.reset();
    }

    std::unique_ptr<CameraTestScene> m_Scene;
    Camera* m_Camera = nullptr;
    ScriptMapper* m_Mapper = nullptr;
    Object* m_PreviousMapper = nullptr;
    bool m_MadeTextures = false;
};
} // namespace

TEST_F(HaloGLESTest, AHaloIsBrighterAtItsCentreThanAtItsRimAndDrawsNothingBeyond)
{
    ASSERT_NE(nullptr, builtintex::GetHaloTexture());
    HaloManager manager;
    // At depth 10 with radius 4: the disc spans 0.4 of the half-screen, fully faded in.
    manager.UpdateHalo(manager.AddHalo(), Vector3f(0.0f, 0.0f, 10.0f), ColorRGBA32(255, 200, 100, 255), 4.0f, 1u);
    GfxDevice& gles = GetGfxDevice();
    gles.SetViewport(RectT<int>(0, 0, kScreenSize, kScreenSize));
    gles.Clear(7, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    gles.SetProjectionMatrix(m_Camera->GetProjectionMatrix());
    ShaderPassContext context;
    context.properties.SetTexture(RavidoDev::FastPropertyName("_HaloFalloff"), builtintex::GetHaloTexture());
    static_cast<Renderable&>(manager).RenderRenderable(*m_Camera, nullptr, context);

    const int middle = kScreenSize / 2;
    const std::vector<uint8_t> centre = ReadMaterialPixel(gles, middle, middle);
    // Three quarters of the way to the rim (the rim lies 0.4 × 32 pixels out).
    const std::vector<uint8_t> nearRim = ReadMaterialPixel(gles, middle + 9, middle);
    const std::vector<uint8_t> outside = ReadMaterialPixel(gles, 2, 2);
    EXPECT_GT(centre[0], 200);
    EXPECT_GT(centre[0], nearRim[0] + 40);
    EXPECT_GT(centre[1], nearRim[1]);
    EXPECT_TRUE(NearPixel({ 0, 0, 0, 255 }, outside, 2));
}
