#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/IMGUI/GUIStyle.h"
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
