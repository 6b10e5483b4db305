#include "Modules/UI/Canvas.h"

#include "Modules/UI/CanvasManager.h"
#include "Tests/Modules/UI/CanvasTestSupport.h"

#include <cmath>
#include <limits>

using UI::Canvas;
using UI::RectTransform;

namespace
{
// Tolerance of values that went through a float matrix or a float tan: a few ulps of the result.
const float kPlacementTolerance = 1e-5f;

bool Listed(const Canvas& canvas)
{
    const UI::CanvasManager::Canvases& list = UI::GetCanvasManager().GetCanvases();
    return std::find(list.begin(), list.end(), &canvas) != list.end();
}

bool Nested(const Canvas& parent, const Canvas& child)
{
    const std::vector<Canvas*>& nested = parent.GetNestedCanvases();
    return std::find(nested.begin(), nested.end(), &child) != nested.end();
}
} // namespace

TEST_F(CanvasTest, ANewCanvasReadsItsDefaults)
{
    RectTransform& node = MakeNode("canvas");
    Canvas& canvas = Attach<Canvas>(node);
    EXPECT_EQ(Canvas::kWorldSpace, canvas.GetRenderMode());
    EXPECT_EQ(100.0f, canvas.GetPlaneDistance());
    EXPECT_EQ(1.0f, canvas.GetScaleFactor());
    EXPECT_EQ(100.0f, canvas.GetReferencePixelsPerUnit());
    EXPECT_FLOAT_EQ(0.1f, canvas.GetSortingBucketNormalizedSize());
    // 0.1 is only how a stored 0 reads: writing 0 changes nothing, writing 0.1 stores it.
    canvas.ClearDirtyFlags(0xffff);
    canvas.SetSortingBucketNormalizedSize(0.0f);
    EXPECT_EQ(0, canvas.GetDirtyFlags());
    canvas.SetSortingBucketNormalizedSize(0.1f);
    EXPECT_EQ(UI::kCanvasDataRebuildBatches | UI::kCanvasDataRebuildOrder, canvas.GetDirtyFlags());
    EXPECT_TRUE(canvas.IsRootCanvas());
    EXPECT_FALSE(canvas.GetPixelPerfect());
}

TEST_F(CanvasTest, SettersStoreTheirRangesAndIgnoreWhatIsNotAValue)
{
    Canvas& canvas = MakeCanvas("canvas");
    canvas.SetSortingOrder(40000);
    EXPECT_EQ(-25536, canvas.GetSortingOrder());

    canvas.SetScaleFactor(0.0f);
    EXPECT_EQ(0.0001f, canvas.GetScaleFactor());
    canvas.SetScaleFactor(3.0f);
    canvas.SetScaleFactor(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(3.0f, canvas.GetScaleFactor());

    canvas.SetReferencePixelsPerUnit(-5.0f);
    EXPECT_EQ(0.0001f, canvas.GetReferencePixelsPerUnit());
    canvas.SetReferencePixelsPerUnit(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isnan(canvas.GetReferencePixelsPerUnit()));

    canvas.SetSortingBucketNormalizedSize(7.0f);
    EXPECT_EQ(1.0f, canvas.GetSortingBucketNormalizedSize());
    canvas.SetSortingBucketNormalizedSize(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(1.0f, canvas.GetSortingBucketNormalizedSize());
    // 1280 wide at scale 3: the grid cell is the whole larger side.
    EXPECT_EQ(static_cast<int>(1280.0f / 3.0f), canvas.CalculateMinBucketSize());
}

TEST_F(CanvasTest, ANestedCanvasForwardsRootSettingsAndReadsSortingThroughItsParent)
{
    Canvas& root = MakeCanvas("root");
    root.SetSortingOrder(7);
    Canvas& child = MakeCanvas("child", &RectOf(root), Canvas::kWorldSpace);
    ASSERT_EQ(&root, child.GetParentCanvas());
    EXPECT_EQ(Canvas::kScreenSpaceOverlay, child.GetRenderMode());

    child.SetScaleFactor(2.0f);
    EXPECT_EQ(2.0f, root.GetScaleFactor());
    child.SetSortingOrder(3);
    EXPECT_EQ(7, child.GetSortingOrder());
    child.SetTargetDisplay(4);
    EXPECT_EQ(0, root.GetTargetDisplay());
    EXPECT_EQ(static_cast<int>(UI::GetCanvasManager().GetCanvases().size()), child.GetRenderOrder());

    root.SetPixelPerfect(true);
    EXPECT_TRUE(child.GetPixelPerfect());
    child.SetOverridePixelPerfect(true);
    EXPECT_FALSE(child.GetPixelPerfect());
}

TEST_F(CanvasTest, AnOverlayCanvasDrivesItsRectToTheScreen)
{
    Canvas& canvas = MakeCanvas("overlay");
    RectTransform& rect = RectOf(canvas);
    rect.SetLocalRotation(Quaternionf(0.0f, 0.0f, 0.3826834f, 0.9238795f));
    canvas.SetScaleFactor(2.0f);
    EXPECT_EQ(Vector2f(640.0f, 360.0f), rect.GetSizeDelta());
    EXPECT_EQ(Vector3f(2.0f, 2.0f, 1.0f), rect.GetLocalScale());
    EXPECT_EQ(Vector2f(640.0f, 360.0f), rect.GetAnchoredPosition());
    EXPECT_EQ(Vector2f(0.0f, 0.0f), rect.GetAnchorMin());
    EXPECT_EQ(Vector2f(0.0f, 0.0f), rect.GetAnchorMax());
    EXPECT_EQ(Vector2f(0.5f, 0.5f), rect.GetPivot());
    EXPECT_TRUE(rect.GetLocalRotation() == Quaternionf::identity());
    EXPECT_NEAR(-320.0f, rect.GetRect().x, kPlacementTolerance);
}

TEST_F(CanvasTest, ACameraCanvasScalesToTheFrustumAtItsPlaneDistanceAndFacesTheCamera)
{
    Camera& camera = MakeCamera("camera");
    camera.SetFov(60.0f);
    camera.SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    m_Cameras->TransformOf(camera).SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    Canvas& canvas = MakeCanvas("camera canvas", nullptr, Canvas::kScreenSpaceCamera);
    canvas.SetCamera(&camera);
    ASSERT_EQ(Canvas::kScreenSpaceCamera, canvas.GetRenderMode());
    ASSERT_EQ(720.0f, canvas.GetPixelRect().height);
    canvas.UpdateCanvasRectTransform(true);
    const float expected = static_cast<float>(2.0 * 100.0 * std::tan(30.0 / 180.0 * 3.14159265358979323846) / 720.0);
    const Vector3f scale = RectOf(canvas).GetLocalScale();
    EXPECT_NEAR(0.1604f, expected, 1e-4f);
    EXPECT_NEAR(expected, scale.x, kPlacementTolerance);
    EXPECT_NEAR(expected, scale.y, kPlacementTolerance);
    EXPECT_NEAR(expected, scale.z, kPlacementTolerance);
    const Vector3f position = RectOf(canvas).GetPosition();
    EXPECT_NEAR(103.0f, position.z, 1e-3f);
    EXPECT_NEAR(1.0f, position.x, 1e-3f);

    // Without a live camera the canvas counts as an overlay and ignores sorting layers.
    canvas.SetCamera(nullptr);
    EXPECT_EQ(Canvas::kScreenSpaceOverlay, canvas.GetRenderMode());
    canvas.SetSortingLayerID(5);
    EXPECT_EQ(0, canvas.GetSortingLayerID());
}

TEST_F(CanvasTest, ACameraCanvasUnderItsOwnCameraIsNotMoved)
{
    Canvas& canvas = MakeCanvas("camera canvas", nullptr, Canvas::kScreenSpaceCamera);
    Camera& camera = MakeCamera("camera");
    m_Cameras->TransformOf(camera).SetParent(&RectOf(canvas));
    m_Cameras->TransformOf(camera).SetLocalPosition(Vector3f(0.0f, 0.0f, -10.0f));
    canvas.SetCamera(&camera);
    RectOf(canvas).SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
    canvas.AlignCanvasRectTransformWithCamera();
    EXPECT_EQ(Vector3f(5.0f, 0.0f, 0.0f), RectOf(canvas).GetPosition());
    // The camera scene outlives the canvas's game objects: its camera leaves the canvas first.
    m_Cameras->TransformOf(camera).SetParent(nullptr);
}

TEST_F(CanvasTest, OverrideSortingMovesANestedCanvasBetweenItsParentAndTheManager)
{
    Canvas& root = MakeCanvas("root");
    Canvas& child = MakeCanvas("child", &RectOf(root));
    EXPECT_TRUE(Nested(root, child));
    EXPECT_FALSE(Listed(child));

    child.SetOverrideSorting(true);
    EXPECT_FALSE(Nested(root, child));
    EXPECT_TRUE(Listed(child));
    child.SetSortingOrder(9);
    EXPECT_EQ(9, child.GetSortingOrder());
    EXPECT_EQ(0, root.GetSortingOrder());

    child.SetOverrideSorting(false);
    EXPECT_TRUE(Nested(root, child));
    EXPECT_FALSE(Listed(child));
}

TEST_F(CanvasTest, CanvasesBelowADisabledCanvasAttachToTheNextEnabledOneAbove)
{
    Canvas& top = MakeCanvas("top");
    Canvas& middle = MakeCanvas("middle", &RectOf(top));
    Canvas& bottom = MakeCanvas("bottom", &RectOf(middle));
    ASSERT_EQ(&middle, bottom.GetParentCanvas());

    middle.SetEnabled(false);
    EXPECT_EQ(&top, bottom.GetParentCanvas());
    EXPECT_TRUE(Nested(top, bottom));
    EXPECT_FALSE(Listed(middle));

    middle.SetEnabled(true);
    EXPECT_EQ(&middle, bottom.GetParentCanvas());
    EXPECT_EQ(&top, middle.GetParentCanvas());
    EXPECT_FALSE(Nested(top, bottom));
}

TEST_F(CanvasTest, ReparentingAnEnabledCanvasMovesItIntoTheNewTree)
{
    Canvas& first = MakeCanvas("first");
    Canvas& second = MakeCanvas("second");
    Canvas& moving = MakeCanvas("moving", &RectOf(first));
    RectOf(moving).SetParent(&RectOf(second));
    EXPECT_EQ(&second, moving.GetParentCanvas());
    EXPECT_TRUE(Nested(second, moving));
    EXPECT_FALSE(Nested(first, moving));
    RectOf(moving).SetParent(nullptr);
    EXPECT_TRUE(moving.IsRootCanvas());
    EXPECT_TRUE(Listed(moving));
}
