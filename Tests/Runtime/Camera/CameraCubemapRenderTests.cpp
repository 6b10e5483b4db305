#include "Runtime/Camera/Camera.h"

#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Textures/RenderTextureTestFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// What a camera looks like while one face renders.
struct FaceView
{
    Matrix4x4f worldToCamera;
    float fieldOfView;
    float aspect;
    int renderingPath;
};
} // namespace

// A camera at (1, 2, 3) on the recording device with render textures, cube targets and the
// process's texture pool.
class CameraCubemapRenderTest : public RenderTextureTest
{
protected:
    void SetUp() override
    {
        RenderTextureTest::SetUp();
        RenderBufferManager::InitRenderBufferManager();
        m_Scene.reset(new CameraTestScene(false));
        m_Renderer.reset(new RecordingSceneRenderer());
        m_Camera = &m_Scene->MakeCamera("Probe");
        m_Scene->TransformOf(*m_Camera).SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
        m_Renderer->onRender = [this](Camera& camera)
        {
            m_Faces.push_back(FaceView { camera.GetWorldToCameraMatrix(), camera.GetFov(), camera.GetAspect(),
                camera.CalculateRenderingPath() });
        };
    }
    void TearDown() override
    {
        for (Object* object : m_Cubemaps)
            DestroySingleObject(object);
        m_Renderer.reset();
        m_Scene.reset();
        RenderBufferManager::CleanupRenderBufferManager();
        RenderTextureTest::TearDown();
    }

    Cubemap& MakeCubemap(TextureFormat format, bool readable)
    {
        Cubemap* cube = VELTO_NEW(Cubemap, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(cube);
        m_Cubemaps.push_back(cube);
        cube->InitTexture(16, 16, format, 0);
        cube->SetIsReadable(readable);
        return *cube;
    }

    std::unique_ptr<CameraTestScene> m_Scene;
    std::unique_ptr<RecordingSceneRenderer> m_Renderer;
    Camera* m_Camera = nullptr;
    std::vector<FaceView> m_Faces;
    std::vector<Object*> m_Cubemaps;
};

TEST_F(CameraCubemapRenderTest, TargetsThatCannotTakeTheFacesAreRefusedWithTheirReason)
{
    RenderTexture& flat = Make(16, 16);
    struct Case
    {
        Texture* target;
        const char* error;
    };
    const Case cases[] = {
        { &MakeCubemap(kTexFormatARGB32, false), "Unable to render to cubemap, make sure it's marked as'Readable'" },
        { &MakeCubemap(kTexFormatRGBA32, true), "Unsupported cubemap format - needs to be ARGB32 or RGB24" },
        { &flat, "Render texture must be a cubemap" },
        { nullptr, "A valid Cubemap texture or render texture must be provided" },
    };
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        EXPECT_FALSE(m_Camera->StandaloneRenderToCubemap(c.target, 63)) << c.error;
        EXPECT_TRUE(console.Contains(c.error)) << c.error;
    }
    EXPECT_TRUE(m_Faces.empty());
    EXPECT_FLOAT_EQ(60.0f, m_Camera->GetFov());
}

TEST_F(CameraCubemapRenderTest, EachFaceIsAQuarterTurnViewAlongItsAxisAndTheCameraIsPutBack)
{
    Cubemap& cube = MakeCubemap(kTexFormatARGB32, true);
    m_Camera->SetRenderingPath(3);
    ASSERT_TRUE(m_Camera->StandaloneRenderToCubemap(&cube, 63));
    ASSERT_EQ(6u, m_Faces.size());
    // Faces +X, -X, +Y, -Y, +Z, -Z: a point five units along the face's axis lies straight ahead.
    const Vector3f axes[6] = { Vector3f(1, 0, 0), Vector3f(-1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, -1, 0),
        Vector3f(0, 0, 1), Vector3f(0, 0, -1) };
    const Vector3f position(1.0f, 2.0f, 3.0f);
    for (int face = 0; face < 6; ++face)
    {
        const Vector3f ahead = m_Faces[face].worldToCamera.MultiplyPoint3(position + axes[face] * 5.0f);
        EXPECT_NEAR(0.0f, ahead.x, 1e-5f) << face;
        EXPECT_NEAR(0.0f, ahead.y, 1e-5f) << face;
        EXPECT_NEAR(-5.0f, ahead.z, 1e-5f) << face;
        EXPECT_FLOAT_EQ(90.0f, m_Faces[face].fieldOfView) << face;
        EXPECT_FLOAT_EQ(1.0f, m_Faces[face].aspect) << face;
        EXPECT_LE(m_Faces[face].renderingPath, 1) << face;
    }
    EXPECT_FLOAT_EQ(60.0f, m_Camera->GetFov());
    EXPECT_EQ(3, m_Camera->GetRenderingPath());
    EXPECT_TRUE(m_Camera->IsImplicitWorldToCameraMatrix());
    EXPECT_EQ(nullptr, m_Camera->GetTargetTexture());
    EXPECT_FALSE(Device().GetUserBackfaceMode());
}

TEST_F(CameraCubemapRenderTest, AFaceMaskOfZeroRendersNothingAndLeavesTheCameraAsItWas)
{
    Cubemap& cube = MakeCubemap(kTexFormatRGB24, true);
    const float aspect = m_Camera->GetAspect();
    EXPECT_TRUE(m_Camera->StandaloneRenderToCubemap(&cube, 0));
    EXPECT_TRUE(m_Faces.empty());
    EXPECT_FLOAT_EQ(60.0f, m_Camera->GetFov());
    EXPECT_FLOAT_EQ(aspect, m_Camera->GetAspect());
    EXPECT_TRUE(m_Camera->IsImplicitWorldToCameraMatrix());
    EXPECT_EQ(nullptr, m_Camera->GetTargetTexture());
}

TEST_F(CameraCubemapRenderTest, ACameraThatAsksForDepthDrawsItIntoTheCameraDepthTextureFirst)
{
    std::vector<std::string> depthTargets;
    m_Renderer->onDepthPass = [&depthTargets](Camera&)
    {
        RenderTexture* active = RenderTexture::GetActive();
        depthTargets.push_back(active != nullptr ? active->GetName() : "screen");
    };
    CullResults results;
    m_Camera->Cull(results);
    m_Camera->Render(results, GetSharedPassContext(), Camera::kRenderFlagSetRenderTarget);
    EXPECT_TRUE(depthTargets.empty());

    m_Camera->SetDepthTextureMode(1);
    m_Camera->Cull(results);
    m_Camera->Render(results, GetSharedPassContext(), Camera::kRenderFlagSetRenderTarget);
    EXPECT_EQ((std::vector<std::string> { "Camera DepthTexture" }), depthTargets);
    // The render gives it back to the pool when it is done.
    EXPECT_EQ(nullptr, m_Camera->GetDepthTexture());
    EXPECT_EQ(2, m_Renderer->renderLoops);
}
