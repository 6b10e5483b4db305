#include "Runtime/Camera/RenderManager.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

#include <gtest/gtest.h>

namespace
{
std::vector<std::string> PreRenders(const std::vector<std::string>& log)
{
    std::vector<std::string> names;
    for (const std::string& entry : log)
        if (entry.size() > 12 && entry.compare(entry.size() - 12, 12, ":OnPreRender") == 0)
            names.push_back(entry.substr(0, entry.size() - 12));
    return names;
}

std::vector<int> Ids(const RenderManager::CameraList& list)
{
    std::vector<int> ids;
    for (const PPtr<Camera>& camera : list)
        ids.push_back(camera.GetInstanceID());
    return ids;
}
} // namespace

TEST(RenderManagerTest, CamerasRenderInAscendingDepthAndEqualDepthsInTheOrderTheyWereEnabled)
{
    CameraTestScene scene;
    std::vector<std::string> log;
    Camera& first = scene.MakeCamera("First");
    Camera& second = scene.MakeCamera("Second");
    Camera& back = scene.MakeCamera("Back", false);
    back.SetDepth(-1.0f);
    back.SetEnabled(true);
    for (Camera* camera : { &first, &second, &back })
        scene.AddRecorder(*camera, log);
    GetRenderManager().RenderCameras(0);
    EXPECT_EQ((std::vector<std::string> { "Back", "First", "Second" }), PreRenders(log));
    EXPECT_EQ(&second, GetRenderManager().GetCurrentCamera());
}

TEST(RenderManagerTest, ACameraDisabledWhileTheLoopRunsLeavesTheListOnlyAfterIt)
{
    CameraTestScene scene;
    std::vector<std::string> log;
    Camera& first = scene.MakeCamera("First");
    Camera& second = scene.MakeCamera("Second");
    scene.AddRecorder(second, log);
    scene.AddRecorder(first, log).m_OnMessage = [&](const char* message)
    {
        if (std::string(message) == "OnPreRender")
        {
            second.SetEnabled(false);
            EXPECT_EQ(2u, GetRenderManager().GetOnscreenCameras().size());
        }
    };
    GetRenderManager().RenderCameras(0);
    // The disabled camera is skipped by its own enabled check, and leaves once the loop is over.
    EXPECT_EQ((std::vector<std::string> { "First" }), PreRenders(log));
    EXPECT_EQ((std::vector<int> { first.GetInstanceID() }), Ids(GetRenderManager().GetOnscreenCameras()));
}

TEST(RenderManagerTest, ACameraEnabledWhileTheLoopRunsJoinsAfterIt)
{
    CameraTestScene scene;
    std::vector<std::string> log;
    Camera& first = scene.MakeCamera("First");
    Camera& late = scene.MakeCamera("Late", false);
    scene.AddRecorder(late, log);
    scene.AddRecorder(first, log).m_OnMessage = [&](const char* message)
    {
        if (std::string(message) == "OnPreRender")
            late.SetEnabled(true);
    };
    GetRenderManager().RenderCameras(0);
    EXPECT_EQ((std::vector<std::string> { "First" }), PreRenders(log));
    EXPECT_EQ((std::vector<int> { first.GetInstanceID(), late.GetInstanceID() }),
        Ids(GetRenderManager().GetOnscreenCameras()));
}

TEST(RenderManagerTest, OnlyDisplayZeroRenders)
{
    CameraTestScene scene;
    std::vector<std::string> log;
    Camera& main = scene.MakeCamera("Main");
    Camera& other = scene.MakeCamera("Other");
    other.SetTargetDisplay(1);
    scene.AddRecorder(main, log);
    scene.AddRecorder(other, log);
    GetRenderManager().RenderCameras(1);
    EXPECT_TRUE(log.empty());
    GetRenderManager().RenderCameras(0);
    EXPECT_EQ((std::vector<std::string> { "Main" }), PreRenders(log));
    EXPECT_TRUE(GetRenderManager().IsDisplayReferencedByCameras(1));
}

TEST(RenderManagerTest, ADepthChangeReordersAndRemovingTheCurrentCameraMakesTheFirstCurrent)
{
    CameraTestScene scene;
    Camera& a = scene.MakeCamera("A");
    Camera& b = scene.MakeCamera("B");
    a.SetDepth(5.0f);
    EXPECT_EQ(
        (std::vector<int> { b.GetInstanceID(), a.GetInstanceID() }), Ids(GetRenderManager().GetOnscreenCameras()));
    GetRenderManager().SetCurrentCamera(&a);
    a.SetEnabled(false);
    EXPECT_EQ(&b, GetRenderManager().GetCurrentCamera());
}

TEST(RenderManagerTest, TheOffscreenLoopRendersOnlyCamerasWithATargetTexture)
{
    CameraTestScene scene;
    std::vector<std::string> log;
    Camera& screen = scene.MakeCamera("Screen");
    scene.AddRecorder(screen, log);
    GetRenderManager().RenderOffscreenCameras();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(GetRenderManager().GetOffscreenCameras().empty());
}

TEST(RenderManagerTest, RenderablesKeepTheirKeyOrderAndLeaveWhole)
{
    struct NamedRenderable : Renderable
    {
        void RenderRenderable(Camera&) override { }
    };
    CameraTestScene scene;
    NamedRenderable a, b, c;
    RenderManager& manager = GetRenderManager();
    manager.AddCameraRenderable(&a, 2);
    manager.AddCameraRenderable(&b, 1);
    manager.AddCameraRenderable(&c, 2);
    manager.AddCameraRenderable(&a, 0);
    // Only this test's entries: the manager may also hold the lighting's halos, installed by
    // whatever ran before.
    auto own = [&]()
    {
        std::vector<Renderable*> order;
        for (const auto& entry : manager.GetRenderables())
            if (entry.second == &a || entry.second == &b || entry.second == &c)
                order.push_back(entry.second);
        return order;
    };
    EXPECT_EQ((std::vector<Renderable*> { &a, &b, &a, &c }), own());
    manager.RemoveCameraRenderable(&a);
    EXPECT_EQ((std::vector<Renderable*> { &b, &c }), own());
    manager.RemoveCameraRenderable(&b);
    manager.RemoveCameraRenderable(&c);
}

namespace
{
int s_RendererUpdates = 0;
}

TEST(RenderManagerTest, TheCleanUpAfterASceneLoadUpdatesEveryRenderer)
{
    CameraTestScene scene;
    const RenderManager::FrameHooks saved = RenderManager::GetFrameHooks();
    RenderManager::FrameHooks hooks = saved;
    hooks.updateAllRenderers = []() { ++s_RendererUpdates; };
    RenderManager::SetFrameHooks(hooks);
    s_RendererUpdates = 0;
    GlobalCallbacks::Get().afterLoadCleanup.Invoke();
    RenderManager::SetFrameHooks(saved);
    EXPECT_EQ(1, s_RendererUpdates);
}
