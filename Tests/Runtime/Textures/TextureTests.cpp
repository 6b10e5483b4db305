#include "Runtime/Textures/Texture.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestFixture.h"
#include "Tests/Runtime/GfxDevice/ScopedColorSpace.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// A 2D texture of a fixed size that counts its reloads.
class CountingTexture : public Texture
{
public:
    CountingTexture(MemLabelIdentifier label, ObjectCreationMode mode)
        : Texture(label, mode)
    {
    }
    int GetDataWidth() const override { return 16; }
    int GetDataHeight() const override { return 16; }
    TextureDimension GetDimension() const override { return kTexDim2D; }
    void UnloadFromGfxDevice(bool) override { ++unloads; }
    void UploadToGfxDevice() override { ++uploads; }
    bool ExtractImageImpl(ImageReference*, ImageReference::BlitMode, bool, int) const override { return false; }
    void SetMips(int count) { SetMipCount(count); }

    int unloads = 0;
    int uploads = 0;
};

class TextureTest : public GfxDeviceTest
{
protected:
    void SetUp() override
    {
        GfxDeviceTest::SetUp();
        RegisterClassTableForTests();
        m_Quality = Texture::GetQualityState();
        Texture::InitializeClass();
    }

    void TearDown() override
    {
        for (CountingTexture* texture : m_Textures)
            DestroySingleObject(texture);
        Texture::CleanupClass();
        Texture::SetQualityState(m_Quality);
        GfxDeviceTest::TearDown();
    }

    CountingTexture& Make()
    {
        CountingTexture* texture = VELTO_NEW(CountingTexture, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(texture);
        m_Textures.push_back(texture);
        return *texture;
    }

    std::string LastParams()
    {
        const std::vector<std::string>& calls = Device().GetCalls();
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->rfind("SetTextureParams", 0) == 0)
                return *it;
        return "";
    }

    // "SetTextureParams(...)" for the texture with the given anisotropy, as the recording device writes it.
    static std::string Params(const Texture& texture, int filter, int wrap, int aniso, bool mips, int colorSpace = 0)
    {
        char text[160];
        snprintf(text, sizeof text, "SetTextureParams(%u, 2, %d, %d, %d, 0, %d, %d, 2)", texture.GetTextureID(), filter,
            wrap, aniso, mips ? 1 : 0, colorSpace);
        return text;
    }

    std::vector<CountingTexture*> m_Textures;
    Texture::QualityState m_Quality {};
};
} // namespace

TEST_F(TextureTest, EffectiveAnisotropyFollowsTheModeAndLimits)
{
    CountingTexture& texture = Make();
    struct Case
    {
        const char* what;
        Texture::AnisotropicFiltering mode;
        int minimum, maximum;
        int filter, aniso;
        int expected;
    };
    const Case cases[] = {
        { "forced mode lifts to the minimum", Texture::kForceEnableAniso, 9, 16, 1, 4, 9 },
        { "per texture caps at the maximum", Texture::kEnableAniso, 9, 16, 1, 20, 16 },
        { "off", Texture::kEnableAniso, 9, 16, 2, 0, 1 },
        { "point filtering never", Texture::kForceEnableAniso, 9, 16, 0, 8, 1 },
        { "disabled", Texture::kDisableAniso, 9, 16, 2, 8, 1 },
        { "forced with own limits", Texture::kForceEnableAniso, 3, 5, 2, 8, 5 },
    };
    for (const Case& c : cases)
    {
        Texture::SetGlobalAnisoLimits(c.minimum, c.maximum);
        Texture::SetAnisoLimit(c.mode);
        texture.GetSettings().m_FilterMode = c.filter;
        texture.GetSettings().m_Aniso = c.aniso;
        EXPECT_EQ(c.expected, texture.GetSettings().GetAniso()) << c.what;
        texture.ApplySettings();
        EXPECT_EQ(Params(texture, c.filter, 0, c.expected, false), LastParams()) << c.what;
    }
}

TEST_F(TextureTest, ChangingTheModeReappliesEveryTexture)
{
    CountingTexture& first = Make();
    CountingTexture& second = Make();
    Texture::SetAnisoLimit(Texture::kEnableAniso);
    Device().ClearCalls();
    Texture::SetAnisoLimit(Texture::kEnableAniso);
    EXPECT_EQ(0, Device().CountCalls("SetTextureParams"));
    Texture::SetAnisoLimit(Texture::kForceEnableAniso);
    EXPECT_EQ(2, Device().CountCalls("SetTextureParams"));
    (void)first, (void)second;
    // The defaults again: nothing to re-apply.
    Texture::SetGlobalAnisoLimits(-1, -1);
    Device().ClearCalls();
    Texture::SetGlobalAnisoLimits(9, 16);
    EXPECT_EQ(0, Device().CountCalls("SetTextureParams"));
    Texture::SetGlobalAnisoLimits(2, 4);
    EXPECT_EQ(2, Device().CountCalls("SetTextureParams"));
}

TEST_F(TextureTest, SettersCallTheDeviceOnlyOnAChange)
{
    CountingTexture& texture = Make();
    texture.SetMips(3);
    Device().ClearCalls();
    texture.SetFilterMode(1);
    texture.SetWrapMode(0);
    texture.SetMipMapBias(0.0f);
    texture.SetAnisoLevel(1);
    EXPECT_EQ(0, Device().CountCalls("SetTextureParams"));
    texture.SetWrapMode(1);
    EXPECT_EQ(Params(texture, 1, 1, 1, true), LastParams());
    texture.SetFilterMode(0);
    EXPECT_EQ(2, Device().CountCalls("SetTextureParams"));
}

TEST_F(TextureTest, GammaProjectsApplyLinearWhateverIsStored)
{
    CountingTexture& texture = Make();
    texture.SetStoredColorSpaceNoDirtyNoApply(kTexColorSpaceSRGB);
    {
        ScopedColorSpace gamma(kGammaColorSpace);
        texture.ApplySettings();
        EXPECT_EQ(Params(texture, 1, 0, 1, false, 0), LastParams());
    }
    ScopedColorSpace linear(kLinearColorSpace);
    texture.ApplySettings();
    EXPECT_EQ(Params(texture, 1, 0, 1, false, 1), LastParams());
}

TEST_F(TextureTest, MasterLimitReloadsEveryTextureOnlyWhenAsked)
{
    CountingTexture& texture = Make();
    Texture::SetMasterTextureLimit(2, false);
    EXPECT_EQ(2, Texture::GetMasterTextureLimit());
    EXPECT_EQ(0, texture.uploads);
    Texture::SetMasterTextureLimit(1, true);
    EXPECT_EQ(1, texture.unloads);
    EXPECT_EQ(1, texture.uploads);
    Texture::SetMasterTextureLimit(1, true);
    EXPECT_EQ(1, texture.uploads);
}

TEST_F(TextureTest, TheDeviceReloadsTexturesThroughItsHook)
{
    CountingTexture& texture = Make();
    ASSERT_NE(nullptr, GetGfxDeviceHooks().reloadAllTextures);
    GetGfxDeviceHooks().reloadAllTextures(true, false);
    EXPECT_EQ(1, texture.unloads);
    EXPECT_EQ(0, texture.uploads);
    GetGfxDeviceHooks().reloadAllTextures(false, true);
    EXPECT_EQ(1, texture.uploads);
}

// A game file's modes are outside data: the device gets modes it knows even when the load ran no
// consistency check, and the stored values stay as they were read.
TEST_F(TextureTest, StoredModesTheDeviceDoesNotKnowReachItInRange)
{
    CountingTexture& texture = Make();
    texture.GetSettings().m_FilterMode = 23809;
    texture.GetSettings().m_WrapMode = -7;
    texture.ApplySettings();
    EXPECT_EQ(Params(texture, 2, 0, texture.GetSettings().GetAniso(), false), LastParams());
    EXPECT_EQ(23809, texture.GetSettings().m_FilterMode);
}

TEST_F(TextureTest, SettingsKeepTheirRangesAndDefaults)
{
    TextureSettings settings;
    settings.m_FilterMode = 7;
    settings.m_WrapMode = -3;
    settings.CheckConsistency();
    EXPECT_EQ(2, settings.m_FilterMode);
    EXPECT_EQ(0, settings.m_WrapMode);
    settings.m_Aniso = 5;
    settings.Reset();
    EXPECT_EQ(1, settings.m_Aniso);
    EXPECT_EQ(1, settings.m_FilterMode);

    ConsoleCapture console;
    TextureSettings::SetAnisoLimits(0, 17);
    EXPECT_TRUE(console.Contains("gUserMinAniso < 1"));
    EXPECT_TRUE(console.Contains("gUserMaxAniso > 16"));
    int minimum, maximum;
    TextureSettings::GetAnisoLimits(minimum, maximum);
    EXPECT_EQ(0, minimum);
    EXPECT_EQ(17, maximum);
}

TEST_F(TextureTest, EveryTextureOwnsAnIdAndTheMapFindsIt)
{
    CountingTexture& first = Make();
    CountingTexture& second = Make();
    EXPECT_NE(0u, first.GetTextureID());
    EXPECT_NE(first.GetTextureID(), second.GetTextureID());
    Texture::TextureIDMapInsert(first.GetTextureID(), &first);
    Texture::TextureIDMapInsert(first.GetTextureID(), &second);
    EXPECT_EQ(&first, Texture::TextureIDMapFind(first.GetTextureID()));
    first.MainThreadCleanup();
    EXPECT_EQ(0u, first.GetTextureID());
    EXPECT_EQ(nullptr, Texture::TextureIDMapFind(first.GetTextureID()));
}

TEST_F(TextureTest, TheLastReleaseDestroysTheTexture)
{
    CountingTexture* texture = VELTO_NEW(CountingTexture, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(texture);
    const int id = texture->GetInstanceID();
    texture->Retain();
    texture->Retain();
    texture->Release();
    EXPECT_EQ(texture, Object::IDToPointer(id));
    texture->Release();
    EXPECT_EQ(nullptr, Object::IDToPointer(id));
}
