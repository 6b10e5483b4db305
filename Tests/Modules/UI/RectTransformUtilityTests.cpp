#include "Modules/UI/RectTransformUtility.h"

#include "Tests/Modules/UI/CanvasTestSupport.h"

using UI::Canvas;
using UI::RectTransform;

namespace
{
// The snapping arithmetic runs through float matrices of values near 10 to 1000.
const float kSnapTolerance = 1e-4f;

// An element of the given size directly under a 1280 x 720 overlay canvas at scale 2.
class RectTransformUtilityTest : public CanvasTest
{
protected:
    RectTransform& MakeElement(Canvas& canvas, const Vector2f& localPosition, const Vector2f& size)
    {
        RectTransform& element = MakeNode("element", &RectOf(canvas));
        element.SetAnchorMin(Vector2f(0.5f, 0.5f));
        element.SetAnchorMax(Vector2f(0.5f, 0.5f));
        element.SetSizeDelta(size);
        element.SetLocalPosition(Vector3f(localPosition.x, localPosition.y, 0.0f));
        return element;
    }
    Canvas& MakeScaledOverlay()
    {
        Canvas& canvas = MakeCanvas("overlay");
        canvas.SetScaleFactor(2.0f);
        return canvas;
    }
};
} // namespace

TEST_F(RectTransformUtilityTest, DistanceToARectangleIsZeroInsideAndTheEdgeDistanceOutside)
{
    const Vector3f corners[4] = { Vector3f(0, 0, 0), Vector3f(0, 10, 0), Vector3f(20, 10, 0), Vector3f(20, 0, 0) };
    struct Case
    {
        Vector2f point;
        float distance;
    };
    const Case cases[] = {
        { Vector2f(5, 5), 0.0f },
        { Vector2f(21, 5), 1.0f },
        { Vector2f(-3, 14), 5.0f },
        { Vector2f(10, -2), 2.0f },
        // On the left edge the strict test counts it inside, on the right edge outside.
        { Vector2f(0, 5), 0.0f },
        { Vector2f(20, 5), 0.0f },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        EXPECT_FLOAT_EQ(c.distance, UI::DistanceToRectangle(corners, c.point));
    }
    EXPECT_FLOAT_EQ(5.0f, UI::DistancePointToLineSegment(Vector3f(3, 4, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0)));
}

TEST_F(RectTransformUtilityTest, AnOverlayRectangleContainsTheScreenPointsItCovers)
{
    Canvas& canvas = MakeScaledOverlay();
    RectTransform& element = MakeElement(canvas, Vector2f(0, 0), Vector2f(100, 50));
    // The element covers screen pixels 540..740 by 310..410.
    EXPECT_TRUE(UI::PointInRectangle(Vector2f(640, 360), &element, nullptr));
    EXPECT_TRUE(UI::PointInRectangle(Vector2f(541, 311), &element, nullptr));
    EXPECT_FALSE(UI::PointInRectangle(Vector2f(539, 360), &element, nullptr));
    EXPECT_FALSE(UI::PointInRectangle(Vector2f(640, 411), &element, nullptr));
    EXPECT_FALSE(UI::PointInRectangle(Vector2f(640, 360), nullptr, nullptr));
}

TEST_F(RectTransformUtilityTest, APointSnapsToTheCanvasPixelGrid)
{
    Canvas& canvas = MakeScaledOverlay();
    ASSERT_NEAR(-320.0f, RectOf(canvas).GetRect().x, kSnapTolerance);
    RectTransform& element = MakeElement(canvas, Vector2f(10.3f, 0.0f), Vector2f(10, 10));
    const Vector2f snapped = UI::PixelAdjustPoint(Vector2f(0.0f, 0.0f), &element, &canvas);
    EXPECT_NEAR(0.2f, snapped.x, kSnapTolerance);
    EXPECT_NEAR(0.0f, snapped.y, kSnapTolerance);
}

TEST_F(RectTransformUtilityTest, ARectangleSnapsEdgeByEdge)
{
    Canvas& canvas = MakeScaledOverlay();
    RectTransform& element = MakeElement(canvas, Vector2f(10.3f, 0.0f), Vector2f(20.2f, 10.0f));
    // In canvas units the left edge sits at 0.2 and snaps to 0, the right at 20.4 snaps to 20.5
    // (whole pixels are halves at scale 2); back in the element's space that is -10.3 and 10.2.
    const Rectf snapped = UI::PixelAdjustRect(&element, &canvas);
    EXPECT_NEAR(-10.3f, snapped.x, kSnapTolerance);
    EXPECT_NEAR(20.5f, snapped.width, kSnapTolerance);
    EXPECT_NEAR(-5.0f, snapped.y, kSnapTolerance);
    EXPECT_NEAR(10.0f, snapped.height, kSnapTolerance);
}

TEST_F(RectTransformUtilityTest, WithoutASnappingCanvasValuesComeBackUnchanged)
{
    Canvas& world = MakeCanvas("world", nullptr, Canvas::kWorldSpace);
    RectTransform& element = MakeElement(world, Vector2f(10.3f, 0.0f), Vector2f(10, 10));
    const Vector2f point(0.3f, 0.7f);
    EXPECT_EQ(point, UI::PixelAdjustPoint(point, &element, &world));
    EXPECT_EQ(point, UI::PixelAdjustPoint(point, &element, nullptr));
    EXPECT_EQ(point, UI::PixelAdjustPoint(point, nullptr, &world));
    const Rectf rect = UI::PixelAdjustRect(&element, nullptr);
    EXPECT_EQ(element.GetRect().x, rect.x);
    EXPECT_EQ(element.GetRect().width, rect.width);
    const Rectf none = UI::PixelAdjustRect(nullptr, &world);
    EXPECT_EQ(0.0f, none.x);
    EXPECT_EQ(0.0f, none.y);
    EXPECT_EQ(0.0f, none.width);
    EXPECT_EQ(0.0f, none.height);
}
