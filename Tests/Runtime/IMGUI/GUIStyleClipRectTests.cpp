#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/IMGUI/GUIClipState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Player/InputEvent.h"
#include "Runtime/Player/ScreenManager.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestFixture.h"

#include <gtest/gtest.h>

namespace
{
class GUIClipRectTest : public GfxDeviceTest
{
};
} // namespace

TEST_F(GUIClipRectTest, TheRectMapsInsideTheClipTexturesBorder)
{
    int index = -1;
    ASSERT_TRUE(IsMatrixBuiltinParam("_GUIClipTextureMatrix", &index));
    ASSERT_EQ(kShaderMatGUIClipTexture, index);

    GUIStyle::SetGUIClipRect(Rectf(10.0f, 20.0f, 100.0f, 50.0f));
    const Matrix4x4f& m = Device().GetBuiltinParamValues().GetMatrixParam(kShaderMatGUIClipTexture);
    // Products of exact binary fractions and short decimals: a few ulps at most.
    const float tolerance = 1e-6f;
    EXPECT_NEAR(0.00875f, m.Get(0, 0), tolerance);
    EXPECT_NEAR(0.0175f, m.Get(1, 1), tolerance);
    EXPECT_NEAR(-0.025f, m.Get(0, 3), tolerance);
    EXPECT_NEAR(-0.2875f, m.Get(1, 3), tolerance);
    EXPECT_EQ(0.0f, m.Get(2, 2));
    EXPECT_EQ(1.0f, m.Get(2, 3));
    EXPECT_EQ(1.0f, m.Get(3, 3));
    EXPECT_EQ(0.0f, m.Get(0, 1));
    EXPECT_FLOAT_EQ(100.0f, GUIStyle::GetGUIClipRect().width);
}

namespace
{
// A 1280x720 screen under the recording device.
class GUIClipRepaintTest : public GfxDeviceTest
{
protected:
    void SetUp() override
    {
        GfxDeviceTest::SetUp();
        InitScreenManager();
        GetScreenManager().SetResolutionImmediate(1280, 720, true, 0);
    }
    void TearDown() override
    {
        ReleaseScreenManager();
        GfxDeviceTest::TearDown();
    }

    // Where the device's projection puts a point of the innermost region, in screen pixels with y
    // growing downwards.
    Vector2f ScreenPixel(float localX, float localY)
    {
        const Vector3f clip = Device().GetProjectionMatrix().MultiplyPoint3(Vector3f(localX, localY, 0.0f));
        return Vector2f((clip.x + 1.0f) * 0.5f * 1280.0f, (1.0f - clip.y) * 0.5f * 720.0f);
    }
};
} // namespace

TEST_F(GUIClipRepaintTest, ARepaintPlacesDrawingInTheRegionAndClipsToIt)
{
    InputEvent event;
    event.type = InputEvent::kRepaint;
    GUIClipState clip;
    clip.BeginOnGUI(event);
    // The root: local coordinates are screen pixels.
    EXPECT_NEAR(0.0f, ScreenPixel(0.0f, 0.0f).x, 0.01f);
    EXPECT_NEAR(720.0f, ScreenPixel(0.0f, 720.0f).y, 0.01f);

    clip.Push(event, Rectf(100.0f, 50.0f, 64.0f, 64.0f), Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), false);
    const RectT<int> viewport = Device().GetViewport();
    EXPECT_EQ(0, viewport.x);
    EXPECT_EQ(1280, viewport.width);
    EXPECT_EQ(720, viewport.height);
    // Pixel positions of up to a few thousand through single-precision matrices: well under 0.01.
    EXPECT_NEAR(100.0f, ScreenPixel(0.0f, 0.0f).x, 0.01f);
    EXPECT_NEAR(50.0f, ScreenPixel(0.0f, 0.0f).y, 0.01f);
    EXPECT_NEAR(164.0f, ScreenPixel(64.0f, 64.0f).x, 0.01f);
    EXPECT_NEAR(114.0f, ScreenPixel(64.0f, 64.0f).y, 0.01f);
    const Rectf clipRect = GUIStyle::GetGUIClipRect();
    EXPECT_FLOAT_EQ(0.0f, clipRect.x);
    EXPECT_FLOAT_EQ(64.0f, clipRect.width);

    // Scrolled by 10 to the left: local x 10 is the region's left edge.
    clip.Push(event, Rectf(0.0f, 0.0f, 32.0f, 32.0f), Vector2f(-10.0f, 0.0f), Vector2f(0.0f, 0.0f), false);
    EXPECT_NEAR(100.0f, ScreenPixel(10.0f, 0.0f).x, 0.01f);
    EXPECT_FLOAT_EQ(10.0f, GUIStyle::GetGUIClipRect().x);
    clip.Pop(event);
    clip.Pop(event);
    clip.EndOnGUI(event);
}
