#include "Modules/TextRendering/Font.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/IMGUI/GUIResources.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/TextRendering/FontTestSupport.h"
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

namespace
{
// The built-in resources' table with objects put where the player would load them: a font at
// "Arial.ttf" and a behaviour at "GameSkin/GameSkin.guiskin".
class GUIBuiltinResourcesTest : public FontTest
{
protected:
    void SetUp() override
    {
        FontTest::SetUp();
        InitPathNamePersistentManager(2);
        GetBuiltinResourceManager().InitializeResources();
    }
    void TearDown() override
    {
        CleanupGUIResources();
        // Destroys what sits at the table's ids, before the fonts' faces close.
        GetBuiltinResourceManager().DestroyAllResources();
        CleanupPersistentManager();
        FontTest::TearDown();
    }

    TextRenderingPrivate::Font* PutFont()
    {
        TextRenderingPrivate::Font* font
            = VELTO_NEW(TextRenderingPrivate::Font, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        font->SetInstanceID(GetBuiltinResourceManager().GetResourceInstanceID(kClassIDFont, "Arial.ttf"));
        Object::CalculateCachedClassID(font);
        Object::RegisterInstanceID(font);
        font->Reset();
        return font;
    }
};
} // namespace

TEST_F(GUIBuiltinResourcesTest, ADestroyedBuiltinFontIsLoadedAgainByTheNextQuery)
{
    TextRenderingPrivate::Font* first = PutFont();
    EXPECT_EQ(first, GUIStyle::GetBuiltinFont());
    EXPECT_EQ(first, GUIStyle::GetDefaultFont());
    DestroySingleObject(first);
    {
        ConsoleCapture console;
        EXPECT_EQ(nullptr, GUIStyle::GetBuiltinFont());
        EXPECT_TRUE(console.Contains("Couldn't load default font or font material!")) << console.Get();
        EXPECT_EQ(nullptr, GUIStyle::GetDefaultFont());
    }
    TextRenderingPrivate::Font* second = PutFont();
    EXPECT_EQ(second, GUIStyle::GetBuiltinFont());
    EXPECT_EQ(second, GUIStyle::GetDefaultFont());
}

TEST_F(GUIBuiltinResourcesTest, OnlySkinModeZeroHasASkinEvenAfterTheGameSkinLoads)
{
    const int instanceID
        = GetBuiltinResourceManager().GetResourceInstanceID(kClassIDMonoBehaviour, "GameSkin/GameSkin.guiskin");
    ASSERT_NE(0, instanceID);
    // A behaviour of the engine's own class, whatever stand-in the test process registered for it:
    // the skin is taken as one.
    MonoBehaviour* skin = VELTO_NEW(MonoBehaviour, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    skin->SetInstanceID(instanceID);
    Object::CalculateCachedClassID(skin);
    Object::RegisterInstanceID(skin);
    // The skin's script is not there: its look-up is reported and the skin still loads.
    ConsoleCapture console;
    EXPECT_EQ(skin, GetBuiltinSkin(0));
    for (int mode : { 1, 2, 7, -1 })
    {
        EXPECT_EQ(nullptr, GetBuiltinSkin(mode)) << mode;
        EXPECT_EQ(skin, GetDefaultSkin(mode)) << mode;
    }
    EXPECT_EQ(skin, GetBuiltinSkin(0));
}
