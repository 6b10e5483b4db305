#include "Runtime/IMGUI/GUIResources.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestFixture.h"

#include <gtest/gtest.h>

namespace
{
class GUIResourcesTest : public GfxDeviceTest
{
protected:
    // The resources outlive a case otherwise, and later cases count the textures alive.
    void TearDown() override
    {
        CleanupGUIResources();
        GfxDeviceTest::TearDown();
    }
};
} // namespace

TEST_F(GUIResourcesTest, TheClipTextureIsOpaqueInsideATransparentOnePixelBorder)
{
    InitializeGUIClipTexture();
    Texture2D* texture = dynamic_cast<Texture2D*>(GUIStyle::GetClipTexture());
    ASSERT_NE(nullptr, texture);
    EXPECT_STREQ("VeltoGUIClip", texture->GetName());
    EXPECT_EQ(16, texture->GetDataWidth());
    EXPECT_EQ(16, texture->GetDataHeight());
    EXPECT_EQ(kTexFormatAlpha8, texture->GetTextureFormat());
    EXPECT_EQ(61, texture->GetHideFlags());
    EXPECT_EQ(0, texture->GetSettings().m_FilterMode);
    EXPECT_EQ(1, texture->GetSettings().m_WrapMode);
    const uint8_t* pixels = texture->GetWritableImageData(0);
    ASSERT_NE(nullptr, pixels);
    auto at = [pixels](int x, int y) { return static_cast<int>(pixels[y * 16 + x]); };
    EXPECT_EQ(0, at(0, 0));
    EXPECT_EQ(0, at(15, 7));
    EXPECT_EQ(0, at(7, 15));
    EXPECT_EQ(255, at(1, 1));
    EXPECT_EQ(255, at(14, 14));
    // Made once for the process.
    InitializeGUIClipTexture();
    EXPECT_EQ(texture, GUIStyle::GetClipTexture());
}

TEST_F(GUIResourcesTest, WithoutTheBuiltInResourcesThereIsNoSkinAndTheFontIsReported)
{
    EXPECT_EQ(nullptr, GetBuiltinSkin(0));
    EXPECT_EQ(nullptr, GetBuiltinSkin(1));
    EXPECT_EQ(nullptr, GetDefaultSkin(0));
    ConsoleCapture console;
    EXPECT_EQ(nullptr, GUIStyle::GetBuiltinFont());
    EXPECT_TRUE(console.Contains("Couldn't load default font or font material!")) << console.Get();
    EXPECT_EQ(nullptr, GetGUIBlendMaterial());
}
