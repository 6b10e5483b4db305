// A camera whose target render texture goes away, on the system's driver: whether the camera is
// enabled or not, it lets go of the texture's surfaces and renders to the screen afterwards.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/GfxDevice/opengles/ScreenGLESTestFixture.h"

#include <memory>
#include <string>

namespace
{
class CameraTargetTextureGLESTest : public ScreenGLESTest
{
protected:
    void SetUpScene() override
    {
        m_Scene.reset(new CameraTestScene(false));
        m_Renderer.reset(new RecordingSceneRenderer());
    }
    void TearDownScene() override
    {
        m_Renderer.reset();
        m_Scene.reset();
    }

    RenderTexture* MakeCreatedTexture()
    {
        RenderTexture* texture = VELTO_NEW(RenderTexture, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(texture);
        Keep(texture);
        texture->AwakeFromLoad(kDefaultAwakeFromLoad);
        texture->SetWidth(16);
        texture->SetHeight(16);
        EXPECT_TRUE(texture->Create());
        return texture;
    }

    std::unique_ptr<CameraTestScene> m_Scene;
    std::unique_ptr<RecordingSceneRenderer> m_Renderer;
};

struct LostTargetCase
{
    const char* what;
    bool cameraEnabled;
    // Destroyed as an object, or only its surfaces released.
    bool destroyTexture;
};

const LostTargetCase kLostTargetCases[] = {
    { "disabled camera, texture destroyed", false, true },
    { "enabled camera, texture destroyed", true, true },
    { "disabled camera, texture released", false, false },
    { "enabled camera, texture released", true, false },
};
} // namespace

TEST_F(CameraTargetTextureGLESTest, ACameraDropsATargetTextureThatGoesAndRendersToTheScreen)
{
    for (const LostTargetCase& c : kLostTargetCases)
    {
        SCOPED_TRACE(c.what);
        Camera& camera = m_Scene->MakeCamera(c.what, c.cameraEnabled);
        RenderTexture* texture = MakeCreatedTexture();
        camera.SetTargetTexture(texture);
        const RenderSurfaceHandle color = camera.GetTargetColorBuffer(0);
        ASSERT_TRUE(color.IsValid());
        ASSERT_EQ(texture->GetColorSurfaceHandle(), color);

        console.Clear();
        if (c.destroyTexture)
            DestroySingleObject(texture);
        else
            texture->Release();

        EXPECT_EQ(nullptr, camera.GetTargetTexture());
        // Compared, never followed: the old handle's surface is freed memory now.
        EXPECT_NE(color, camera.GetTargetColorBuffer(0));
        EXPECT_TRUE(console.Contains("Releasing render texture that is set as Camera.targetTexture!"));
        // The sanitizer build stops here when the camera still follows the freed surface.
        // Flags as the script's Camera.Render gives them.
        camera.StandaloneRender(Camera::kRenderFlagSetRenderTarget, nullptr, std::string());
        EXPECT_EQ(nullptr, camera.GetTargetTexture());
    }
}

// A camera aiming at another texture is left alone.
TEST_F(CameraTargetTextureGLESTest, ACameraKeepsItsTargetWhenAnotherTextureGoes)
{
    Camera& camera = m_Scene->MakeCamera("Kept", false);
    RenderTexture* kept = MakeCreatedTexture();
    RenderTexture* other = MakeCreatedTexture();
    camera.SetTargetTexture(kept);
    console.Clear();
    DestroySingleObject(other);
    EXPECT_EQ(kept, camera.GetTargetTexture());
    EXPECT_EQ(kept->GetColorSurfaceHandle(), camera.GetTargetColorBuffer(0));
    EXPECT_TRUE(console.Logged(kNothingLogged));
}
