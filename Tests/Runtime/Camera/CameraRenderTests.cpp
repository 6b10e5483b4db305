#include "Runtime/Camera/Camera.h"

#include "Runtime/Camera/CameraShaderValues.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
int Count(const std::vector<std::string>& calls, const std::string& prefix)
{
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
        [&prefix](const std::string& call) { return call.compare(0, prefix.size(), prefix) == 0; }));
}

struct RoadHooksScope
{
    RoadHooksScope()
        : saved(Camera::GetRoadHooks())
    {
    }
    ~RoadHooksScope() { Camera::SetRoadHooks(saved); }
    Camera::RoadHooks saved;
};

int s_GUILayerRenders = 0;

// Other subsystems' per-camera callbacks, logged beside the camera's own messages.
std::vector<std::string>* s_CallbackLog = nullptr;
void LogBeforeCameraRender(Camera& camera)
{
    s_CallbackLog->push_back("before:" + std::string(camera.GetGameObject().GetName()));
}
void LogBeforeScriptRender(Camera& camera)
{
    s_CallbackLog->push_back("script:" + std::string(camera.GetGameObject().GetName()));
}
struct RenderCallbacksScope
{
    explicit RenderCallbacksScope(std::vector<std::string>& log)
    {
        s_CallbackLog = &log;
        GlobalCallbacks::Get().beforeCameraRender.Register(&LogBeforeCameraRender);
        GlobalCallbacks::Get().beforeStandaloneCameraRender.Register(&LogBeforeScriptRender);
    }
    ~RenderCallbacksScope()
    {
        GlobalCallbacks::Get().beforeCameraRender.Unregister(&LogBeforeCameraRender);
        GlobalCallbacks::Get().beforeStandaloneCameraRender.Unregister(&LogBeforeScriptRender);
        s_CallbackLog = nullptr;
    }
};
} // namespace

TEST(CameraRenderTest, CullingAgainFromInsideTheCullIsRefused)
{
    CameraTestScene scene;
    RecordingSceneRenderer renderer;
    Camera& camera = scene.MakeCamera("Main");
    ConsoleCapture console;
    renderer.onCull = [](Camera& culling)
    {
        CullResults inner;
        culling.Cull(inner);
        EXPECT_FALSE(inner.isCulled);
    };
    CullResults results;
    camera.Cull(results);
    EXPECT_TRUE(results.isCulled);
    EXPECT_FALSE(camera.IsCulling());
    EXPECT_EQ(1, renderer.culls);
    EXPECT_TRUE(console.Contains("Recursive culling with the same camera is not possible."));
}

TEST(CameraRenderTest, RenderingAgainFromOnPostRenderWarnsAndRendersOnce)
{
    CameraTestScene scene;
    RecordingSceneRenderer renderer;
    std::vector<std::string> log;
    Camera& camera = scene.MakeCamera("Main");
    CullResults results;
    camera.Cull(results);
    scene.AddRecorder(camera, log).m_OnMessage = [&](const char* message)
    {
        if (std::string(message) == "OnPostRender")
            camera.Render(results, GetSharedPassContext(), Camera::kRenderFlagSetRenderTarget);
    };
    ConsoleCapture console;
    camera.Render(results, GetSharedPassContext(), Camera::kRenderFlagSetRenderTarget);
    EXPECT_EQ(1, renderer.renderLoops);
    EXPECT_EQ((std::vector<std::string> { "Main:OnPreRender", "Main:OnPostRender" }), log);
    EXPECT_TRUE(console.Contains("Attempting to render from a camera that is currently rendering. Create a copy of the "
                                 "camera (Camera.CopyFrom) if you wish to do this."));
    EXPECT_FALSE(camera.IsCurrentlyRendering());
}

TEST(CameraRenderTest, AReplacementRenderSendsNoRenderMessagesAndDrawsNoGUILayer)
{
    RoadHooksScope hooks;
    Camera::RoadHooks road = hooks.saved;
    road.renderGUILayer = [](Camera&) { ++s_GUILayerRenders; };
    Camera::SetRoadHooks(road);
    CameraTestScene scene;
    std::vector<std::string> log;
    Camera& camera = scene.MakeCamera("Main");
    scene.AddRecorder(camera, log);
    s_GUILayerRenders = 0;
    CullResults results;
    camera.Cull(results);
    camera.Render(results, GetSharedPassContext(), Camera::kRenderFlagSetRenderTarget | Camera::kRenderFlagReplacement);
    EXPECT_EQ((std::vector<std::string> { "Main:OnPreCull" }), log);
    EXPECT_EQ(0, s_GUILayerRenders);
    camera.Render(results, GetSharedPassContext(), Camera::kRenderFlagSetRenderTarget);
    EXPECT_EQ(1, s_GUILayerRenders);
    EXPECT_EQ(3u, log.size());
}

TEST(CameraRenderTest, ADisabledCameraRendersOnlyThroughAStandaloneRender)
{
    RoadHooksScope hooks;
    Camera::RoadHooks road = hooks.saved;
    road.renderGUILayer = [](Camera&) { ++s_GUILayerRenders; };
    Camera::SetRoadHooks(road);
    CameraTestScene scene;
    std::vector<std::string> log;
    Camera& camera = scene.MakeCamera("Main", false);
    scene.AddRecorder(camera, log);
    s_GUILayerRenders = 0;
    CullResults results;
    camera.Cull(results);
    EXPECT_FALSE(results.isCulled);
    GetRenderManager().RenderCameras(0);
    EXPECT_EQ((std::vector<std::string> { "Main:OnPreCull" }), log);
    log.clear();
    camera.StandaloneRender(Camera::kRenderFlagSetRenderTarget, nullptr, std::string());
    EXPECT_EQ((std::vector<std::string> { "Main:OnPreCull", "Main:OnPreRender", "Main:OnPostRender" }), log);
    EXPECT_EQ(1, s_GUILayerRenders);
}

TEST(CameraRenderTest, TheZBufferAndProjectionValuesFollowNearAndFar)
{
    struct Case
    {
        float nearValue;
        float farValue;
        bool orthographic;
    };
    const Case cases[] = { { 0.3f, 1000.0f, false }, { 0.0f, 50.0f, true }, { 1.0f, 100.0f, false } };
    CameraTestScene scene;
    Camera& camera = scene.MakeCamera("Main");
    scene.SetTargetSize(camera, 200, 100);
    for (const Case& c : cases)
    {
        camera.SetOrthographic(c.orthographic);
        camera.SetNear(c.nearValue);
        camera.SetFar(c.farValue);
        camera.SetupRender(GetSharedPassContext(), 0);
        // Near 0 acts as near 1.
        const float r = c.nearValue != 0.0f ? c.farValue / c.nearValue : c.farValue;
        const Vector4f z = GetBuiltinCameraVector(scene.Device(), kCameraZBufferParams);
        EXPECT_NEAR(1.0f - r, z.x, 0.01f);
        EXPECT_NEAR(r, z.y, 0.01f);
        EXPECT_NEAR((1.0f - r) / c.farValue, z.z, 0.0001f);
        EXPECT_NEAR(r / c.farValue, z.w, 0.0001f);
        const Vector4f projection = GetBuiltinCameraVector(scene.Device(), kCameraProjectionParams);
        EXPECT_FLOAT_EQ(c.nearValue, projection.y);
        EXPECT_FLOAT_EQ(c.farValue, projection.z);
        EXPECT_FLOAT_EQ(1.0f / c.farValue, projection.w);
        const Vector4f screen = GetBuiltinCameraVector(scene.Device(), kCameraScreenParams);
        EXPECT_FLOAT_EQ(200.0f, screen.x);
        EXPECT_FLOAT_EQ(1.0f + 1.0f / 100.0f, screen.w);
        EXPECT_FLOAT_EQ(c.orthographic ? 1.0f : 0.0f, GetBuiltinCameraVector(scene.Device(), kCameraOrthoParams).w);
    }
}

// The camera-to-world and inverse projection shader values are kept between renders: after each
// change of the view or projection they must be the inverses of the values set beside them.
TEST(CameraRenderTest, TheInverseShaderMatricesFollowEveryChangeOfTheViewAndProjection)
{
    CameraTestScene scene;
    Camera& camera = scene.MakeCamera("Main");
    scene.SetTargetSize(camera, 200, 100);
    Matrix4x4f explicitProjection;
    explicitProjection.SetPerspective(35.0f, 2.0f, 1.0f, 80.0f);
    const std::function<void()> changes[] = {
        [] {},
        [&]
        {
            scene.TransformOf(camera).SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
            camera.TransformChanged();
        },
        [&] { camera.SetFov(30.0f); },
        [&] { camera.SetOrthographic(true); },
        [&] { camera.SetProjectionMatrix(explicitProjection); },
        [&] { camera.ResetProjectionMatrix(); },
    };
    int step = 0;
    for (const std::function<void()>& change : changes)
    {
        SCOPED_TRACE(step++);
        change();
        camera.SetupRender(GetSharedPassContext(), 0);
        Matrix4x4f cameraToWorld;
        Matrix4x4f::Invert_General3D(GetBuiltinCameraMatrix(scene.Device(), kCameraWorldToCamera), cameraToWorld);
        Matrix4x4f inverseProjection;
        Matrix4x4f::Invert_Full(GetBuiltinCameraMatrix(scene.Device(), kCameraProjection), inverseProjection);
        EXPECT_EQ(0,
            std::memcmp(cameraToWorld.GetPtr(), GetBuiltinCameraMatrix(scene.Device(), kCameraCameraToWorld).GetPtr(),
                sizeof(float) * 16));
        EXPECT_EQ(0,
            std::memcmp(inverseProjection.GetPtr(),
                GetBuiltinCameraMatrix(scene.Device(), kCameraInvProjection).GetPtr(), sizeof(float) * 16));
    }
}

TEST(CameraRenderTest, TheClearMaskFollowsTheClearFlagsAndTheSkybox)
{
    struct Case
    {
        unsigned clearFlags;
        bool skybox;
        unsigned mask;
    };
    const Case cases[] = {
        { Camera::kSkybox, false, 7 },
        { Camera::kSkybox, true, 6 },
        { Camera::kSolidColor, true, 7 },
        { Camera::kDepthOnly, false, 6 },
        { Camera::kDontClear, false, 0 },
    };
    RoadHooksScope hooks;
    CameraTestScene scene;
    Camera& camera = scene.MakeCamera("Main");
    const bool colorUnderSkybox = GetGraphicsCaps().needsColorClearUnderSkybox;
    GetGraphicsCaps().needsColorClearUnderSkybox = false;
    static int s_Material = 0;
    for (const Case& c : cases)
    {
        Camera::RoadHooks road = hooks.saved;
        road.getSkyboxMaterial = nullptr;
        if (c.skybox)
            road.getSkyboxMaterial = [](const Camera&) -> void* { return &s_Material; };
        Camera::SetRoadHooks(road);
        camera.SetClearFlags(c.clearFlags);
        EXPECT_EQ(c.mask, camera.GetClearMask()) << c.clearFlags << " " << c.skybox;
    }
    GetGraphicsCaps().needsColorClearUnderSkybox = true;
    camera.SetClearFlags(Camera::kSkybox);
    EXPECT_EQ(7u, camera.GetClearMask());
    GetGraphicsCaps().needsColorClearUnderSkybox = colorUnderSkybox;
}

TEST(CameraRenderTest, WithoutASceneRendererACameraClearsItsRectWithItsColour)
{
    CameraTestScene scene;
    Camera& camera = scene.MakeCamera("Main");
    scene.SetTargetSize(camera, 200, 100);
    camera.SetClearFlags(Camera::kSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f));
    camera.SetNormalizedViewportRect(Rectf(0.5f, 0.0f, 0.5f, 1.0f));
    scene.Device().ClearCalls();
    CullResults results;
    camera.Cull(results);
    camera.Render(results, GetSharedPassContext(), Camera::kRenderFlagSetRenderTarget);
    const std::vector<std::string>& calls = scene.Device().GetCalls();
    EXPECT_EQ(1, Count(calls, "Clear(7, 1, 0.5, 0.25, 1, 1, 0)"));
    EXPECT_EQ(1, Count(calls, "SetScissorRect(100, 0, 100, 100)"));
    EXPECT_EQ(1, Count(calls, "SetViewport(100, 0, 100, 100)"));
}

TEST(CameraRenderTest, EveryRenderCallsTheBeforeCameraListAndAScriptRenderTheBeforeScriptListFirst)
{
    CameraTestScene scene;
    std::vector<std::string> log;
    Camera& camera = scene.MakeCamera("Main");
    scene.AddRecorder(camera, log);
    RenderCallbacksScope callbacks(log);
    GetRenderManager().RenderCameras(0);
    EXPECT_EQ(
        (std::vector<std::string> { "Main:OnPreCull", "before:Main", "Main:OnPreRender", "Main:OnPostRender" }), log);

    log.clear();
    camera.StandaloneRender(Camera::kRenderFlagSetRenderTarget, nullptr, std::string());
    EXPECT_EQ((std::vector<std::string> {
                  "script:Main", "Main:OnPreCull", "before:Main", "Main:OnPreRender", "Main:OnPostRender" }),
        log);

    // A replacement render sends no messages, yet the camera list still prepares for it.
    log.clear();
    CullResults results;
    camera.Cull(results);
    camera.Render(results, GetSharedPassContext(), Camera::kRenderFlagSetRenderTarget | Camera::kRenderFlagReplacement);
    EXPECT_EQ((std::vector<std::string> { "Main:OnPreCull", "before:Main" }), log);
}
