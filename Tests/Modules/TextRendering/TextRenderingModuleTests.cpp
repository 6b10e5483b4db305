#include "Modules/TextRendering/TextRenderingModule.h"

#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/TextMeshGenerator.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Tests/Modules/TextRendering/FontTestSupport.h"

using namespace TextRenderingPrivate;

namespace
{
class TextRenderingModuleTest : public FontTest
{
protected:
    void SetUp() override
    {
        FontTest::SetUp();
        InitializeTextRenderingModule();
    }
    void TearDown() override
    {
        CleanupTextRenderingModule();
        FontTest::TearDown();
    }
};
} // namespace

TEST_F(TextRenderingModuleTest, TheInterfaceReachesTheCacheAndGoesAtCleanup)
{
    Font& font = MakeDynamicFont(kDejaVuSansPath, 16);
    TextRendering::ITextRendering* text = TextRendering::GetITextRendering();
    ASSERT_NE(nullptr, text);
    TextRendering::TextMeshGenerator* generator = text->TMGenGet(UTF16String("Hi"), &font, kUpperLeft, kLeft, 0.0f,
        4.0f, 1.0f, true, false, ColorRGBA32(255, 255, 255, 255), 1.0f, 0, 0);
    ASSERT_NE(nullptr, generator);
    EXPECT_EQ(1u, TextMeshGenerator::GetCacheSize());
    EXPECT_EQ(2, text->FontGetNumCharactersThatFitWithinWidth(&font, UTF16String("Hi"), 1000.0f, 0, 0));
    EXPECT_EQ(&TextMeshGenerator::GarbageCollect, gPlayerLoopCallbacks.slots[kPlayerLoopTextMeshGarbageCollect]);
    text->TMGenFlush();
    EXPECT_EQ(0u, TextMeshGenerator::GetCacheSize());
    CleanupTextRenderingModule();
    EXPECT_EQ(nullptr, TextRendering::GetITextRendering());
    EXPECT_EQ(nullptr, gPlayerLoopCallbacks.slots[kPlayerLoopTextMeshGarbageCollect]);
    InitializeTextRenderingModule();
}

TEST_F(TextRenderingModuleTest, ASceneLoadEmptiesTheCache)
{
    Font& font = MakeDynamicFont(kDejaVuSansPath, 16);
    TextMeshGenerator::Get(UTF16String("Hi"), &font, kUpperLeft, kLeft, 0.0f, 4.0f, 1.0f, true, false,
        ColorRGBA32(255, 255, 255, 255), 1.0f, 0, 0);
    GlobalCallbacks::Get().afterLoadCleanup.Invoke();
    EXPECT_EQ(0u, TextMeshGenerator::GetCacheSize());
}

TEST_F(TextRenderingModuleTest, ADeviceResetEmptiesEveryDynamicAtlasAndLeavesBitmapFonts)
{
    Font& font = MakeDynamicFont(kDejaVuSansPath, 16);
    Font& bitmap = MakeBitmapFont();
    Font::CharacterInfo info;
    info.index = 'a';
    info.advance = 5.0f;
    bitmap.GetCharacterInfos().push_back(info);
    bitmap.CacheRects();
    const uint16_t text[2] = { 'H', 'i' };
    ASSERT_TRUE(font.CacheFontForText(text, 2));
    TextMeshGenerator::Get(UTF16String("Hi"), &font, kUpperLeft, kLeft, 0.0f, 4.0f, 1.0f, true, false,
        ColorRGBA32(255, 255, 255, 255), 1.0f, 0, 0);
    GfxDevice::CleanupGfxDeviceResourcesCallbacks.Invoke();
    EXPECT_EQ(0u, TextMeshGenerator::GetCacheSize());
    GfxDevice::InitializeGfxDeviceResourcesCallbacks.Invoke();
    EXPECT_TRUE(font.GetCharacterInfos().empty());
    EXPECT_FALSE(font.HasCharacterInTexture('H', 0, 0));
    EXPECT_EQ(1u, bitmap.GetCharacterInfos().size());
    // Refilled on the next request.
    ASSERT_TRUE(font.CacheFontForText(text, 2));
    EXPECT_TRUE(font.HasCharacterInTexture('H', 0, 0));
}
