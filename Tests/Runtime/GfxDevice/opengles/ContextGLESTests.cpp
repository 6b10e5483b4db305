#include "Runtime/GfxDevice/opengles/ContextGLES.h"
#include "Runtime/GfxDevice/opengles/DeviceTexturesGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxContextGLES.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Tests/Runtime/GfxDevice/opengles/GLESDeviceTestFixture.h"

namespace
{
class ContextGLESTest : public FakeGLESDeviceTest
{
protected:
    void TearDown() override
    {
        ContextGLES::Destroy();
        FakeGLESDeviceTest::TearDown();
    }
};

TEST_F(ContextGLESTest, AsksTheHostForTheDefaultModeWithDepthAndAlpha)
{
    // Without player settings: a 32-bit buffer with depth and stencil at the default size.
    ASSERT_TRUE(ContextGLES::Create(2));
    EXPECT_TRUE(ContextGLES::IsValid());
    EXPECT_TRUE(console.Contains("using 32 bit\n"));
    EXPECT_TRUE(console.Contains("using 24 bit depth\n"));
    const HostSDL::Surface requested = HostSDLTest::GetLastVideoModeRequest();
    EXPECT_EQ(1280, requested.width);
    EXPECT_EQ(720, requested.height);
    EXPECT_EQ(32, requested.bitsPerPixel);
    EXPECT_EQ(8u, requested.flags);
    struct Attribute
    {
        int attribute;
        int value;
    };
    const Attribute expected[] = { { 0, 32 }, { 1, 8 }, { 2, 8 }, { 3, 8 }, { 4, 8 }, { 5, 0 }, { 6, 24 }, { 7, 8 },
        { 12, 0 }, { 13, 0 }, { 14, 2 } };
    for (const Attribute& row : expected)
        EXPECT_EQ(row.value, HostSDL::GLES_GetAttribute(row.attribute)) << row.attribute;
    EXPECT_EQ(1280, PlayerPrefs::GetInt("Screenmanager Resolution Width"));
    EXPECT_EQ(720, PlayerPrefs::GetInt("Screenmanager Resolution Height"));
    bool reload = true;
    EXPECT_TRUE(ContextGLES::HandleInvalidState(&reload));
    EXPECT_TRUE(reload);
    ContextGLES::Destroy();
    EXPECT_FALSE(ContextGLES::IsValid());
}

TEST_F(ContextGLESTest, SavesTheSizeTheHostReports)
{
    HostSDLTest::SetReportedVideoSize(1920, 1080);
    ASSERT_TRUE(ContextGLES::Create(2));
    EXPECT_EQ(1920, PlayerPrefs::GetInt("Screenmanager Resolution Width"));
    EXPECT_EQ(1080, PlayerPrefs::GetInt("Screenmanager Resolution Height"));
}

TEST_F(ContextGLESTest, PresentForcesAnOpaqueImageThenSwaps)
{
    StartDevice();
    const int swaps = HostSDLTest::GetSwapCount();
    device->PresentFrame();
    EXPECT_EQ(swaps + 1, HostSDLTest::GetSwapCount());
    const std::vector<FakeGL::Call> masks = fake.CallsOf("glColorMask");
    ASSERT_EQ(2u, masks.size());
    EXPECT_EQ((std::vector<int64_t> { 0, 0, 0, 1 }), masks[0].args);
    EXPECT_EQ((std::vector<int64_t> { 1, 1, 1, 1 }), masks[1].args);
    ASSERT_EQ(1, fake.Count("glClear"));
    EXPECT_EQ(GL_COLOR_BUFFER_BIT, fake.CallsOf("glClear")[0].args[0]);
}

TEST_F(ContextGLESTest, ContextHandleOneIsThePrimaryContext)
{
    StartDevice();
    GfxContextGLES contexts;
    void* const one = reinterpret_cast<void*>(1);
    GfxContextGLES::Instance* first = contexts.MakeCurrent(device->GetApi(), one);
    ASSERT_NE(nullptr, first);
    GfxContextGLES::Instance* other = contexts.MakeCurrent(device->GetApi(), reinterpret_cast<void*>(0x42));
    EXPECT_NE(first, other);
    EXPECT_EQ(first, contexts.MakeCurrent(device->GetApi(), one));
}

TEST_F(ContextGLESTest, AfterAContextLossFramebuffersAreMadeAgain)
{
    StartDevice();
    const TextureID texture = device->CreateTextureID();
    RenderSurfaceHandle color = device->CreateRenderColorSurface(texture, 16, 16, 1, 1, kTexDim2D, kRTFormatARGB32, 0);
    GfxRenderTargetSetup setup;
    setup.color[0] = color;
    GfxFramebufferGLES& framebuffers = device->GetFramebuffer();
    framebuffers.GetFramebufferName(setup);
    const int made = fake.Count("glGenFramebuffers");
    framebuffers.GetFramebufferName(setup);
    EXPECT_EQ(made, fake.Count("glGenFramebuffers"));
    framebuffers.Invalidate();
    framebuffers.GetFramebufferName(setup);
    EXPECT_EQ(made + 1, fake.Count("glGenFramebuffers"));
    device->DestroyRenderSurface(color);
}

TEST_F(ContextGLESTest, TrilinearWithoutMipmapsSamplesBilinear)
{
    StartDevice();
    device->SetTextureParams(
        40, kTexDim2D, kTexFilterTrilinear, kTexWrapClamp, 1, 0, false, kTexColorSpaceLinear, kShadowSamplingNone);
    bool linearMin = false;
    for (const FakeGL::Call& call : fake.CallsOf("glTexParameteri"))
    {
        if (call.args[1] == GL_TEXTURE_MIN_FILTER)
            linearMin = call.args[2] == GL_LINEAR;
    }
    EXPECT_TRUE(linearMin);
    device->DeleteTexture(40);
}

TEST_F(ContextGLESTest, CancellingAMipGenerationRemovesEveryEntry)
{
    RenderSurfaceBase a = {}, b = {};
    gles::AddPendingMipGen(&a);
    gles::AddPendingMipGen(&b);
    gles::AddPendingMipGen(&a);
    gles::CancelPendingMipGen(&a);
    EXPECT_EQ(1, gles::GetPendingMipGenCount());
    gles::CancelPendingMipGen(&b);
    EXPECT_EQ(0, gles::GetPendingMipGenCount());
}
} // namespace
