#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/RenderTextureMap.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"
#include "Tests/Runtime/Serialization/ObjectStreamBytes.h"
#include "Tests/Runtime/Textures/RenderTextureTestFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

TEST_F(RenderTextureTest, SettersRefuseACreatedTextureAndWorkAgainAfterRelease)
{
    struct Case
    {
        const char* message;
        std::function<void(RenderTexture&)> change;
        std::function<bool(const RenderTexture&)> changed;
    };
    const Case cases[] = {
        { "Setting width of already created render texture is not supported!",
            [](RenderTexture& t) { t.SetWidth(512); }, [](const RenderTexture& t) { return t.GetWidth() == 512; } },
        { "Setting height of already created render texture is not supported!",
            [](RenderTexture& t) { t.SetHeight(128); }, [](const RenderTexture& t) { return t.GetHeight() == 128; } },
        { "Setting anti-aliasing of already created render texture is not supported!",
            [](RenderTexture& t) { t.SetAntiAliasing(4); },
            [](const RenderTexture& t) { return t.GetAntiAliasing() == 4; } },
        { "Setting color format of already created render texture is not supported!",
            [](RenderTexture& t) { t.SetColorFormat(2); },
            [](const RenderTexture& t) { return t.GetColorFormat() == 2; } },
        { "Setting depth format of already created render texture is not supported!",
            [](RenderTexture& t) { t.SetDepthFormat(kDepthFormatNone); },
            [](const RenderTexture& t) { return t.GetDepthFormat() == kDepthFormatNone; } },
        { "Setting mipmap mode of already created render texture is not supported!",
            [](RenderTexture& t) { t.SetMipMap(true); }, [](const RenderTexture& t) { return t.GetMipMap(); } },
    };
    for (const Case& c : cases)
    {
        RenderTexture& texture = Make();
        ASSERT_TRUE(texture.Create());
        {
            ConsoleCapture console;
            c.change(texture);
            EXPECT_TRUE(console.Contains(c.message)) << c.message;
        }
        EXPECT_FALSE(c.changed(texture)) << c.message;
        texture.Release();
        EXPECT_FALSE(texture.IsCreated());
        c.change(texture);
        EXPECT_TRUE(c.changed(texture)) << c.message;
    }
}

TEST_F(RenderTextureTest, InvalidValuesAreRefusedEvenBeforeCreation)
{
    RenderTexture& texture = Make();
    ConsoleCapture console;
    texture.SetAntiAliasing(3);
    EXPECT_TRUE(console.Contains("Invalid antiAliasing value (must be 1, 2, 4 or 8)"));
    EXPECT_EQ(1, texture.GetAntiAliasing());
    texture.SetDepthFormat(static_cast<DepthBufferFormat>(3));
    EXPECT_TRUE(console.Contains("Invalid DepthBufferFormat!"));
    EXPECT_EQ(kDepthFormat24, texture.GetDepthFormat());
    texture.SetColorFormat(22);
    EXPECT_TRUE(console.Contains("Invalid RenderTextureFormat!"));
    EXPECT_EQ(kRTFormatARGB32, texture.GetColorFormat());

    texture.SetColorFormat(2);
    texture.SetColorFormat(RenderTexture::kRTFormatDefault);
    EXPECT_EQ(Device().GetDefaultRTFormat(), texture.GetColorFormat());
}

TEST_F(RenderTextureTest, CreateFailsWithTheReasonAndStaysUncreated)
{
    struct Case
    {
        int width, height;
        TextureDimension dimension;
        std::function<void(GraphicsCaps&)> limit;
        const char* message;
    };
    const Case cases[] = {
        { 0, 64, kTexDim2D, [](GraphicsCaps&) {}, "RenderTexture.Create failed: width & height must be larger than 0" },
        { 300, 300, kTexDimCUBE, [](GraphicsCaps&) {},
            "RenderTexture.Create failed: cube maps must be power of two and width must match height" },
        { 256, 128, kTexDimCUBE, [](GraphicsCaps&) {},
            "RenderTexture.Create failed: cube maps must be power of two and width must match height" },
        { 3000, 100, kTexDim2D, [](GraphicsCaps& caps) { caps.maxRenderTextureSize = 2048; },
            "RenderTexture.Create failed: requested size is too large." },
        { 64, 64, kTexDim2D, [](GraphicsCaps& caps) { caps.maxRenderTextureSize = 2; },
            "RenderTexture.Create failed: maxRenderTextureSize is too small" },
        { 64, 64, kTexDim2D, [](GraphicsCaps& caps) { caps.supportsRenderTextureFormat[0] = false; },
            "RenderTexture.Create failed: format unsupported." },
        { 100, 60, kTexDim2D, [](GraphicsCaps& caps) { caps.npotRT = 0; },
            "RenderTexture.Create failed: non-power-of-two sizes not supported." },
        { 64, 64, kTexDimCUBE, [](GraphicsCaps& caps) { caps.hasRenderToCubemap = false; },
            "RenderTexture.Create failed: cubemap not supported." },
        { 64, 64, kTexDim3D, [](GraphicsCaps& caps) { caps.has3DTexture = false; },
            "RenderTexture.Create failed: volume texture not supported." },
    };
    for (const Case& c : cases)
    {
        const GraphicsCaps saved = GetGraphicsCaps();
        c.limit(GetGraphicsCaps());
        RenderTexture& texture = Make(c.width, c.height);
        texture.SetDimension(c.dimension);
        ConsoleCapture console;
        EXPECT_FALSE(texture.Create()) << c.message;
        EXPECT_TRUE(console.Contains(c.message)) << c.message << "\n" << console.Get();
        EXPECT_FALSE(texture.IsCreated());
        GetGraphicsCaps() = saved;
    }
}

TEST_F(RenderTextureTest, WithoutRenderTargetSupportCreateAnswersFalseQuietly)
{
    GetGraphicsCaps().hasRenderToTexture = false;
    RenderTexture& texture = Make();
    ConsoleCapture console;
    EXPECT_FALSE(texture.Create());
    EXPECT_EQ("", console.Get());
    EXPECT_EQ(nullptr, EnsureRenderTextureIsCreated(&texture));
}

TEST_F(RenderTextureTest, ATooLargePowerOfTwoTargetIsHalvedToTheDeviceLimit)
{
    GetGraphicsCaps().maxRenderTextureSize = 2048;
    RenderTexture& texture = Make(4096, 4096);
    ASSERT_TRUE(texture.Create());
    EXPECT_EQ(2048, texture.GetWidth());
    EXPECT_EQ(2048, texture.GetHeight());
    EXPECT_EQ(2048, texture.GetColorSurfaceHandle().object->width);
}

TEST_F(RenderTextureTest, ANativeDepthTextureWithoutADepthBufferGetsSixteenBits)
{
    GetGraphicsCaps().hasNativeDepthTexture = true;
    RenderTexture& texture = Make();
    texture.SetColorFormat(kRTFormatDepth);
    texture.SetDepthFormat(kDepthFormatNone);
    ConsoleCapture console;
    ASSERT_TRUE(texture.Create());
    EXPECT_TRUE(console.Contains("Changing to a 16 bit depth buffer."));
    EXPECT_EQ(kDepthFormat16, texture.GetDepthFormat());
    // The depth surface is what gets sampled; the colour surface carries no texture.
    EXPECT_EQ(texture.GetTextureID(), texture.GetDepthSurfaceHandle().object->textureID);
    EXPECT_EQ(0u, texture.GetColorSurfaceHandle().object->textureID);
    EXPECT_EQ(0, texture.GetSettings().m_Aniso);
}

TEST_F(RenderTextureTest, AMultisampledTargetResolvesIntoASampledSurface)
{
    RenderTexture& texture = Make();
    texture.SetAntiAliasing(4);
    texture.SetMipMap(true);
    ASSERT_TRUE(texture.Create());
    ASSERT_TRUE(texture.GetResolveSurfaceHandle().IsValid());
    EXPECT_EQ(4, texture.GetColorSurfaceHandle().object->samples);
    EXPECT_EQ(0u, texture.GetColorSurfaceHandle().object->textureID);
    EXPECT_EQ(texture.GetTextureID(), texture.GetResolveSurfaceHandle().object->textureID);
    EXPECT_EQ(1, texture.GetResolveSurfaceHandle().object->samples);
    // A multisampled target keeps no mip chain.
    EXPECT_EQ(1, texture.CountMipmaps());
    Device().ClearCalls();
    texture.ResolveAntiAliasedSurface();
    EXPECT_EQ(1, Device().CountCalls("ResolveColorSurface"));

    GetGraphicsCaps().hasMultiSample = false;
    RenderTexture& single = Make();
    single.SetAntiAliasing(8);
    ASSERT_TRUE(single.Create());
    EXPECT_EQ(1, single.GetColorSurfaceHandle().object->samples);
    EXPECT_FALSE(single.GetResolveSurfaceHandle().IsValid());
}

TEST_F(RenderTextureTest, MemoryIsEstimatedFromFormatDepthAndSamples)
{
    EXPECT_EQ(256 * 256 * 8, EstimateRenderTextureSize(256, 256, 1, 0, kDepthFormat24, kTexDim2D, false));
    EXPECT_EQ(64 * 64 * 4 * 6 + 64 * 64 * 4 * 6 / 3,
        EstimateRenderTextureSize(64, 64, 1, 0, kDepthFormatNone, kTexDimCUBE, true));
    EXPECT_EQ(
        32 * 32 * 16 * 4 + 32 * 32 * 2, EstimateRenderTextureSize(32, 32, 4, 11, kDepthFormat16, kTexDim3D, false));
    GetGraphicsCaps().hasNativeShadowMap = true;
    EXPECT_EQ(16 * 16 * 2, EstimateRenderTextureSize(16, 16, 1, 3, kDepthFormat16, kTexDim2D, false));

    RenderTexture& texture = Make();
    texture.SetAntiAliasing(4);
    EXPECT_EQ(static_cast<size_t>(256 * 256 * 8 * 4), texture.GetRuntimeMemorySize());
    const int64_t before = RenderTexture::GetCreatedRenderTextureMemory();
    ASSERT_TRUE(texture.Create());
    EXPECT_EQ(before + 256 * 256 * 8 * 4, RenderTexture::GetCreatedRenderTextureMemory());
    texture.Release();
    EXPECT_EQ(before, RenderTexture::GetCreatedRenderTextureMemory());
}

TEST_F(RenderTextureTest, ReleasingTheActiveTargetMakesTheBackBufferActive)
{
    RenderTexture& texture = Make();
    ASSERT_TRUE(texture.Create());
    GfxRenderTargetSetup setup;
    setup.color[0] = texture.GetColorSurfaceHandle();
    setup.depth = texture.GetDepthSurfaceHandle();
    Device().SetRenderTargets(setup);
    ConsoleCapture console;
    texture.Release();
    EXPECT_TRUE(console.Contains("Releasing render texture that is set to be RenderTexture.active!"));
    EXPECT_EQ(Device().GetBackBufferColorSurface(), Device().GetActiveRenderColorSurface(0));
    EXPECT_FALSE(texture.IsCreated());
}

TEST_F(RenderTextureTest, ReleaseAllDestroysTheSurfacesOfEveryAwakeTexture)
{
    const int before = RenderTexture::GetLiveRenderTextureCount();
    RenderTexture& first = Make();
    RenderTexture& second = Make(64, 64);
    EXPECT_EQ(before + 2, RenderTexture::GetLiveRenderTextureCount());
    ASSERT_TRUE(first.Create());
    ASSERT_TRUE(second.Create());
    EXPECT_EQ(&first, Texture::TextureIDMapFind(first.GetTextureID()));
    RenderTexture::ReleaseAll();
    EXPECT_FALSE(first.IsCreated());
    EXPECT_FALSE(second.IsCreated());
    DestroySingleObject(&second);
    m_Textures.pop_back();
    EXPECT_EQ(before + 1, RenderTexture::GetLiveRenderTextureCount());
}

TEST_F(RenderTextureTest, TheDeviceLearnsTheColourFormatOfARenderTexturesIdOnly)
{
    const GfxDeviceHooks& hooks = GetGfxDeviceHooks();
    ASSERT_NE(nullptr, hooks.renderTextureFormat);
    RenderTexture& texture = Make(64, 64);
    texture.SetColorFormat(kRTFormatARGBHalf);
    texture.SetDepthFormat(kDepthFormat24);
    GetGraphicsCaps().hasNativeDepthTexture = true;
    ASSERT_TRUE(texture.Create());
    EXPECT_EQ(kRTFormatARGBHalf, hooks.renderTextureFormat(texture.GetTextureID()));
    EXPECT_EQ(-1, hooks.renderTextureFormat(texture.GetDepthTextureID()));
    EXPECT_EQ(-1, hooks.renderTextureFormat(texture.GetTextureID() + 1000));
}

TEST_F(RenderTextureTest, GrabPixelsClipsToTheTextureAndCreatesIt)
{
    RenderTexture& texture = Make(64, 32);
    Device().ClearCalls();
    texture.GrabPixels(-10, 5, 100, 100);
    EXPECT_TRUE(texture.IsCreated());
    bool found = false;
    for (const std::string& call : Device().GetCalls())
        if (call.rfind("GrabIntoRenderTexture(", 0) == 0)
        {
            found = true;
            EXPECT_NE(std::string::npos, call.find(", 0, 5, 64, 32)")) << call;
        }
    EXPECT_TRUE(found);
}

TEST_F(RenderTextureTest, AwakeFromLoadMendsStoredValues)
{
    RenderTexture& texture = Make(0, 100);
    texture.SetDimension(kTexDimCUBE);
    texture.SetColorFormat(kRTFormatDepth);
    texture.GetSettings().m_WrapMode = kTexWrapRepeat;
    texture.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(1, texture.GetWidth());
    EXPECT_EQ(1, texture.GetHeight());
    EXPECT_EQ(kTexWrapClamp, texture.GetSettings().m_WrapMode);
    EXPECT_FALSE(texture.GetMipMap());
}

TEST_F(RenderTextureTest, TheStoredFormKeepsTheSettingsAndRefusesOutOfRangeFormats)
{
    RenderTexture& texture = Make(128, 64);
    texture.SetAntiAliasing(2);
    texture.SetColorFormat(11);
    texture.SetDepthFormat(kDepthFormat16);
    texture.SetMipMap(true);
    const dynamic_array<uint8_t> bytes = WriteObjectStream(texture);

    RenderTexture& copy = Make();
    ASSERT_TRUE(ReadObjectStream(copy, bytes));
    EXPECT_EQ(128, copy.GetWidth());
    EXPECT_EQ(64, copy.GetHeight());
    EXPECT_EQ(2, copy.GetAntiAliasing());
    EXPECT_EQ(11, copy.GetColorFormat());
    EXPECT_EQ(kDepthFormat16, copy.GetDepthFormat());
    EXPECT_TRUE(copy.GetMipMap());
    EXPECT_EQ(kTexWrapClamp, copy.GetSettings().m_WrapMode);

    // An empty name, then width, height, anti-aliasing, depth format and colour format.
    dynamic_array<uint8_t> corrupt = bytes;
    const int32_t badDepth = 9, badColor = 99;
    memcpy(corrupt.data() + 16, &badDepth, 4);
    memcpy(corrupt.data() + 20, &badColor, 4);
    RenderTexture& mended = Make();
    ASSERT_TRUE(ReadObjectStream(mended, corrupt));
    EXPECT_EQ(kDepthFormat24, mended.GetDepthFormat());
    EXPECT_EQ(kRTFormatARGB32, mended.GetColorFormat());
}

namespace
{
bool CameraRectForTests(RectT<int>& rect)
{
    rect = RectT<int>(10, 20, 300, 200);
    return true;
}

void ExpectViewport(const RectT<int>& expected, const RectT<int>& actual)
{
    EXPECT_EQ(expected.x, actual.x);
    EXPECT_EQ(expected.y, actual.y);
    EXPECT_EQ(expected.width, actual.width);
    EXPECT_EQ(expected.height, actual.height);
}

class RenderTargetActivationTest : public RenderTextureTest
{
protected:
    void TearDown() override
    {
        RenderTexture::SetActive(nullptr, 0, kCubeFaceUnknown, 0);
        RenderTextureTest::TearDown();
    }
};
} // namespace

TEST_F(RenderTargetActivationTest, TheViewportFollowsTheMipLevelWithinTheChain)
{
    struct Case
    {
        bool mipMap;
        int level, expectedLevel, side;
    };
    const Case cases[] = { { true, 3, 3, 8 }, { true, 10, 6, 1 }, { true, -2, 0, 64 }, { false, 3, 0, 64 } };
    for (const Case& c : cases)
    {
        RenderTexture& texture = Make(64, 64);
        texture.SetMipMap(c.mipMap);
        ASSERT_TRUE(RenderTexture::SetActive(&texture, c.level, kCubeFaceUnknown, 0));
        EXPECT_EQ(c.expectedLevel, Device().GetActiveTargets().mipLevel) << c.level;
        ExpectViewport(RectT<int>(0, 0, c.side, c.side), Device().GetViewport());
        EXPECT_EQ(&texture, RenderTexture::GetActive(0));
        EXPECT_TRUE(Device().GetInvertProjectionMatrix());
    }
}

TEST_F(RenderTargetActivationTest, TheBackBufferTakesTheCameraRectangleWhileACameraRenders)
{
    RenderTexture& texture = Make();
    ASSERT_TRUE(RenderTexture::SetActive(&texture, 0, kCubeFaceUnknown, 0));
    RenderTexture::SetCurrentCameraRectQuery(&CameraRectForTests);
    ASSERT_TRUE(RenderTexture::SetActive(nullptr, 0, kCubeFaceUnknown, 0));
    ExpectViewport(RectT<int>(10, 20, 300, 200), Device().GetViewport());
    EXPECT_EQ(nullptr, RenderTexture::GetActive(0));
    EXPECT_EQ(Device().GetBackBufferColorSurface(), Device().GetActiveRenderColorSurface(0));

    // Keeping the viewport leaves it as it was.
    Device().SetViewport(RectT<int>(1, 2, 3, 4));
    ASSERT_TRUE(RenderTexture::SetActive(&texture, 0, kCubeFaceUnknown, RenderTexture::kFlagKeepViewport));
    ExpectViewport(RectT<int>(1, 2, 3, 4), Device().GetViewport());
}

TEST_F(RenderTargetActivationTest, AMultisampledTargetIsResolvedOnceWhenItStopsBeingActive)
{
    RenderTexture& texture = Make();
    texture.SetAntiAliasing(4);
    ASSERT_TRUE(RenderTexture::SetActive(&texture, 0, kCubeFaceUnknown, 0));
    Device().ClearCalls();
    ASSERT_TRUE(RenderTexture::SetActive(&texture, 0, kCubeFaceUnknown, 0));
    EXPECT_EQ(0, Device().CountCalls("ResolveColorSurface"));
    ASSERT_TRUE(RenderTexture::SetActive(nullptr, 0, kCubeFaceUnknown, 0));
    EXPECT_EQ(1, Device().CountCalls("ResolveColorSurface"));
    ASSERT_TRUE(RenderTexture::SetActive(nullptr, 0, kCubeFaceUnknown, 0));
    EXPECT_EQ(1, Device().CountCalls("ResolveColorSurface"));
}

TEST_F(RenderTargetActivationTest, AReleasedTargetIsNoLongerActiveAndAVolumeTargetIsRefused)
{
    RenderTexture& texture = Make();
    ASSERT_TRUE(RenderTexture::SetActive(&texture, 0, kCubeFaceUnknown, 0));
    {
        ConsoleCapture console;
        texture.Release();
    }
    EXPECT_EQ(nullptr, RenderTexture::GetActive(0));

    GetGraphicsCaps().has3DTexture = true;
    GetGraphicsCaps().hasRenderTo3D = true;
    RenderTexture& volume = Make(16, 16);
    volume.SetDimension(kTexDim3D);
    volume.SetVolumeDepth(4);
    ConsoleCapture console;
    EXPECT_FALSE(RenderTexture::SetActive(&volume, 0, kCubeFaceUnknown, 0));
    EXPECT_EQ(nullptr, RenderTexture::GetActive(0));
}

TEST_F(RenderTargetActivationTest, TheFlagsDropContentsAndBecomeSetupFlags)
{
    RenderTexture& texture = Make();
    ASSERT_TRUE(texture.Create());
    texture.GetColorSurfaceHandle().object->loadAction = 1;
    texture.GetDepthSurfaceHandle().object->loadAction = 1;
    ASSERT_TRUE(RenderTexture::SetActive(&texture, 0, kCubeFaceUnknown,
        RenderTexture::kFlagDontRestoreColor | RenderTexture::kFlagDontRestoreDepth
            | RenderTexture::kFlagForceResolve));
    EXPECT_EQ(1u | 2u | 8u, Device().GetActiveTargets().flags);
    EXPECT_EQ(2, Device().GetActiveTargets().colorLoadAction[0]);
    EXPECT_EQ(2, Device().GetActiveTargets().depthLoadAction);
    EXPECT_EQ(0, texture.GetColorSurfaceHandle().object->loadAction);
}

TEST_F(RenderTargetActivationTest, TheSurfaceMapAnswersTheTextureUntilItsSurfacesAreRemoved)
{
    RenderTexture& texture = Make();
    ASSERT_TRUE(texture.Create());
    RenderSurfaceBase* color = texture.GetColorSurfaceHandle().object;
    EXPECT_EQ(&texture, RenderTextureMap::Query(color));
    EXPECT_EQ(&texture, RenderTextureMap::Query(texture.GetDepthSurfaceHandle().object));
    RenderTextureMap::Update(nullptr, &texture);
    EXPECT_EQ(nullptr, RenderTextureMap::Query(nullptr));
    texture.Release();
    EXPECT_EQ(nullptr, RenderTextureMap::Query(color));
}
