#include "Modules/UI/CanvasManager.h"

#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Modules/UI/CanvasTestSupport.h"

using UI::Canvas;
using UI::RectTransform;

namespace
{
class CanvasManagerTest : public CanvasTest
{
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        InstallFakePipeline();
    }

    std::vector<std::string> ListedNames() const
    {
        std::vector<std::string> names;
        for (Canvas* canvas : UI::GetCanvasManager().GetCanvases())
            names.push_back(canvas->GetGameObject().GetName());
        return names;
    }

    static void CallSlot(PlayerLoopSlot slot)
    {
        ASSERT_NE(nullptr, gPlayerLoopCallbacks.slots[slot]);
        gPlayerLoopCallbacks.slots[slot]();
    }
};
} // namespace

TEST_F(CanvasManagerTest, OverlayCanvasesAreListedAndDrawnBySortingOrder)
{
    MakeCanvas("five").SetSortingOrder(5);
    Canvas& one = MakeCanvas("one");
    one.SetSortingOrder(1);
    EXPECT_EQ((std::vector<std::string> { "one", "five" }), ListedNames());
    Canvas& other = MakeCanvas("other display");
    other.SetTargetDisplay(1);

    CallSlot(kPlayerLoopCanvasRenderOverlays);
    EXPECT_EQ((std::vector<std::string> { "one:overlay", "five:overlay" }), m_Log.steps);
    m_Log.steps.clear();
    UI::GetCanvasManager().RenderOverlays(1);
    EXPECT_EQ((std::vector<std::string> { "other display:overlay" }), m_Log.steps);
}

TEST_F(CanvasManagerTest, CameraCanvasesSortFarthestFirstAndModesStandGrouped)
{
    Camera& camera = MakeCamera("camera");
    Canvas& world = MakeCanvas("world", nullptr, Canvas::kWorldSpace);
    Canvas& nearCanvas = MakeCanvas("near", nullptr, Canvas::kScreenSpaceCamera);
    nearCanvas.SetCamera(&camera);
    Canvas& farCanvas = MakeCanvas("far", nullptr, Canvas::kScreenSpaceCamera);
    farCanvas.SetCamera(&camera);
    MakeCanvas("overlay");
    nearCanvas.SetPlaneDistance(10.0f);
    farCanvas.SetPlaneDistance(100.0f);
    EXPECT_EQ((std::vector<std::string> { "overlay", "far", "near", "world" }), ListedNames());
    (void)world;

    CallSlot(kPlayerLoopCanvasEmitScreenSpaceCameraGeometry);
    ASSERT_EQ(2u, m_Log.emitted.size());
    EXPECT_EQ(&farCanvas, m_Log.emitted[0].canvas);
    EXPECT_EQ(&nearCanvas, m_Log.emitted[1].canvas);
}

TEST_F(CanvasManagerTest, WorldCanvasesAreEmittedForEveryActiveOnScreenCameraWithOneCounter)
{
    Camera& first = MakeCamera("first");
    MakeCamera("disabled", false);
    Camera& second = MakeCamera("second");
    Camera& third = MakeCamera("third");
    // A camera that renders into a texture is not on screen: it gets nothing from the world pass.
    RenderTexture* texture = VELTO_NEW(RenderTexture, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(texture);
    Camera& offscreen = MakeCamera("offscreen");
    offscreen.SetTargetTexture(texture);
    ASSERT_EQ(texture, offscreen.GetTargetTexture());
    Canvas& a = MakeCanvas("a", nullptr, Canvas::kWorldSpace);
    Canvas& b = MakeCanvas("b", nullptr, Canvas::kWorldSpace);
    MakeCanvas("overlay");

    CallSlot(kPlayerLoopCanvasEmitWorldGeometry);
    ASSERT_EQ(6u, m_Log.emitted.size());
    const Camera* cameras[] = { &first, &second, &third };
    for (unsigned i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(i < 3 ? &a : &b, m_Log.emitted[i].canvas);
        EXPECT_EQ(cameras[i % 3], m_Log.emitted[i].camera);
        EXPECT_EQ(i + 1, m_Log.emitted[i].counter);
    }
    offscreen.SetTargetTexture(nullptr);
    DestroySingleObject(texture);
}

TEST_F(CanvasManagerTest, ACameraRenderedOnItsOwnPicksUpWorldCanvasesAndTheCanvasesNamingIt)
{
    Camera& camera = MakeCamera("camera", false);
    Camera& other = MakeCamera("other");
    Canvas& world = MakeCanvas("world", nullptr, Canvas::kWorldSpace);
    Canvas& mine = MakeCanvas("mine", nullptr, Canvas::kScreenSpaceCamera);
    mine.SetCamera(&camera);
    MakeCanvas("theirs", nullptr, Canvas::kScreenSpaceCamera).SetCamera(&other);

    UI::EmitDataForCamera(camera);
    ASSERT_EQ(2u, m_Log.emitted.size());
    EXPECT_EQ(&world, m_Log.emitted[0].canvas);
    EXPECT_EQ(&mine, m_Log.emitted[1].canvas);
    EXPECT_EQ(&camera, m_Log.emitted[1].camera);
}

TEST_F(CanvasManagerTest, TheFrameBuildsEveryCanvasTreeAtItsAlpha)
{
    Canvas& faded = MakeCanvas("faded");
    AddGroup(RectOf(faded), 0.0f);
    MakeCanvas("inside", &RectOf(faded));
    MakeCanvas("plain");

    CallSlot(kPlayerLoopCanvasWillRenderCanvases);
    EXPECT_EQ((std::vector<std::string> { "faded:build", "inside:build", "plain:build" }), m_Log.steps);
    EXPECT_EQ((std::vector<float> { 0.0f, 0.0f, 1.0f }), m_Log.alphas);

    m_Log.steps.clear();
    CallSlot(kPlayerLoopCanvasWillRenderCanvases);
    EXPECT_TRUE(m_Log.steps.empty()) << "nothing changed, nothing is rebuilt";
}

TEST_F(CanvasManagerTest, DirtyRenderersQueueOnlyForActiveCanvasesAndLeaveWithTheirCanvas)
{
    Canvas& canvas = MakeCanvas("canvas");
    UI::CanvasManager& manager = UI::GetCanvasManager();
    UI::CanvasRenderer* renderer = reinterpret_cast<UI::CanvasRenderer*>(&canvas);
    manager.AddDirtyRenderer(&canvas, renderer);
    manager.AddDirtyRenderer(&canvas, renderer);
    EXPECT_EQ(1u, manager.GetDirtyRendererCount(&canvas));
    manager.AddDirtyRenderer(nullptr, renderer);

    manager.RemoveCanvas(canvas);
    EXPECT_EQ(0u, manager.GetDirtyRendererCount(&canvas));

    Canvas& hidden = MakeCanvas("hidden");
    hidden.GetGameObject().Deactivate(Velto::kNormalDeactivate);
    manager.AddDirtyRenderer(&hidden, renderer);
    EXPECT_EQ(0u, manager.GetDirtyRendererCount(&hidden));
}
