#include "Runtime/Core/Math/Color.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GLIncludes.h"
#include "Runtime/GfxDevice/opengles/ReadbackGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/GLESDeviceTestFixture.h"

#include <vector>

namespace
{
const RenderTextureFormat kRTFormatR8 = 16;
const RenderTextureFormat kRTFormatARGBInt = 17;

void BindColorTarget(GfxDevice& device, RenderSurfaceHandle color)
{
    GfxRenderTargetSetup setup;
    setup.color[0] = color;
    setup.colorCount = 1;
    device.SetRenderTargets(setup);
}

// Reads and grabs counted on the recording GL, which reads back GL_RGBA / GL_UNSIGNED_BYTE.
class ReadbackFakeGLESTest : public FakeGLESDeviceTest
{
protected:
    void SetUp() override
    {
        FakeGLESDeviceTest::SetUp();
        fake.integers[GL_IMPLEMENTATION_COLOR_READ_FORMAT] = GL_RGBA;
        fake.integers[GL_IMPLEMENTATION_COLOR_READ_TYPE] = GL_UNSIGNED_BYTE;
        StartDevice();
    }
    void TearDown() override
    {
        for (RenderSurfaceHandle& surface : surfaces)
            device->DestroyRenderSurface(surface);
        FakeGLESDeviceTest::TearDown();
    }
    RenderSurfaceHandle Target(bool texture, RenderTextureFormat format, int size = 64)
    {
        const TextureID id = texture ? device->CreateTextureID() : 0;
        surfaces.push_back(device->CreateRenderColorSurface(id, size, size, 1, 1, kTexDim2D, format, 0));
        return surfaces.back();
    }
    void Bind(RenderSurfaceHandle color)
    {
        BindColorTarget(*device, color);
        device->GetFramebuffer().Prepare();
        fake.ClearCalls();
    }

    std::vector<RenderSurfaceHandle> surfaces;
};

TEST_F(ReadbackFakeGLESTest, OnlyAFullWidthRGBA32ImageIsReadStraightIntoItsPixels)
{
    struct Case
    {
        TextureFormat format;
        int imageWidth;
        int bytesPerPixel;
        bool direct;
    };
    const Case cases[] = {
        { kTexFormatRGBA32, 4, 4, true },
        { kTexFormatRGBA32, 8, 4, false },
        { kTexFormatARGB32, 4, 4, false },
        { kTexFormatRGB565, 4, 2, false },
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.format);
        SCOPED_TRACE(row.imageWidth);
        std::vector<uint8_t> pixels(static_cast<size_t>(row.imageWidth) * 4 * row.bytesPerPixel, 0);
        ImageReference image(row.imageWidth, 4, row.imageWidth * row.bytesPerPixel, row.format, pixels.data());
        fake.ClearCalls();
        ASSERT_TRUE(device->ReadbackImage(image, 0, 0, 4, 4, 0, 0));
        const std::vector<FakeGL::Call> reads = fake.CallsOf("glReadPixels");
        ASSERT_EQ(1u, reads.size());
        // Either way GL is asked for 8-bit RGBA; only the straight read hands it the image.
        EXPECT_EQ(GL_RGBA, reads[0].args[4]);
        EXPECT_EQ(GL_UNSIGNED_BYTE, reads[0].args[5]);
        EXPECT_EQ(row.direct, reads[0].args[6] == reinterpret_cast<intptr_t>(pixels.data()));
    }
}

TEST_F(ReadbackFakeGLESTest, AGrabFromAnIntegerTargetReadsBackIntoTheTexturesOwnStorage)
{
    const RenderSurfaceHandle source = Target(true, kRTFormatARGBInt);
    const RenderSurfaceHandle destination = Target(true, kRTFormatARGB32);
    Bind(source);
    device->GrabIntoRenderTexture(destination, RenderSurfaceHandle(), 8, 4, 16, 12);
    EXPECT_EQ(0, fake.Count("glCopyTexSubImage2D"));
    EXPECT_EQ(0, fake.Count("glBlitFramebuffer"));
    const std::vector<FakeGL::Call> reads = fake.CallsOf("glReadPixels");
    ASSERT_EQ(1u, reads.size());
    EXPECT_EQ((std::vector<int64_t> { 8, 4, 16, 12, GL_RGBA, GL_UNSIGNED_BYTE }),
        std::vector<int64_t>(reads[0].args.begin(), reads[0].args.begin() + 6));
    // The rectangle lands at the texture's origin; the 64x64 texture is not re-specified.
    EXPECT_EQ(0, fake.Count("glTexImage2D"));
    const std::vector<FakeGL::Call> writes = fake.CallsOf("glTexSubImage2D");
    ASSERT_EQ(1u, writes.size());
    EXPECT_EQ((std::vector<int64_t> { GL_TEXTURE_2D, 0, 0, 0, 16, 12 }),
        std::vector<int64_t>(writes[0].args.begin(), writes[0].args.begin() + 6));
}

TEST_F(ReadbackFakeGLESTest, AGrabWithNoPathIntoAFloatTextureLogsAndLeavesItAlone)
{
    const RenderSurfaceHandle source = Target(true, kRTFormatARGBInt);
    const RenderSurfaceHandle destination = Target(true, kRTFormatARGBHalf);
    Bind(source);
    console.Clear();
    device->GrabIntoRenderTexture(destination, RenderSurfaceHandle(), 0, 0, 16, 16);
    EXPECT_TRUE(console.Contains("Unsupported render texture format :21"));
    EXPECT_EQ(0, fake.Count("glReadPixels"));
    EXPECT_EQ(0, fake.Count("glTexSubImage2D"));
    EXPECT_EQ(0, fake.Count("glTexImage2D"));
}

TEST_F(ReadbackFakeGLESTest, ARenderbufferIsCopiedWhenItHasEveryChannelOfTheDestination)
{
    const RenderSurfaceHandle source = Target(false, kRTFormatARGB32);
    const RenderSurfaceHandle destination = Target(true, kRTFormatR8);
    Bind(source);
    device->GrabIntoRenderTexture(destination, RenderSurfaceHandle(), 2, 3, 10, 11);
    const std::vector<FakeGL::Call> copies = fake.CallsOf("glCopyTexSubImage2D");
    ASSERT_EQ(1u, copies.size());
    EXPECT_EQ((std::vector<int64_t> { GL_TEXTURE_2D, 0, 0, 0, 2, 3, 10, 11 }), copies[0].args);
    EXPECT_EQ(0, fake.Count("glReadPixels"));

    struct Case
    {
        gl::TexFormat source;
        gl::TexFormat destination;
        bool copies;
    };
    // 3 RGBA8, 12 R8, 13 alpha, 21 RGBA16F, 28 RGBA32I.
    const Case cases[] = {
        { 3, 12, true },
        { 12, 13, false },
        { 3, 3, true },
        { 28, 3, false },
        { 21, 3, false },
        { 28, 28, true },
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.source);
        SCOPED_TRACE(row.destination);
        EXPECT_EQ(row.copies, gles::CanCopyTexSubImage(device->GetApi(), row.source, row.destination));
    }
}

TEST_F(ReadbackFakeGLESTest, ResolvesRefuseWhatTheyCannotCopy)
{
    const RenderSurfaceHandle texture = Target(true, kRTFormatARGB32);
    const RenderSurfaceHandle renderbuffer = Target(false, kRTFormatARGB32);
    RenderSurfaceHandle depth
        = device->CreateRenderDepthSurface(device->CreateTextureID(), 64, 64, 1, kTexDim2D, kDepthFormat24, 0);
    surfaces.push_back(depth);
    Bind(renderbuffer);
    struct Case
    {
        RenderSurfaceHandle source;
        RenderSurfaceHandle destination;
        const char* warning;
    };
    const Case cases[] = {
        { depth, texture, "RenderTexture: Resolving non-color surfaces." },
        { RenderSurfaceHandle(), texture, "RenderTexture: Resolving non-color surfaces." },
        // A texture has no multisample buffer to resolve from.
        { texture, texture, "RenderTexture: Resolving NULL buffers." },
        { renderbuffer, renderbuffer, "RenderTexture: Resolving NULL buffers." },
    };
    for (const Case& row : cases)
    {
        console.Clear();
        device->ResolveColorSurface(row.source, row.destination);
        EXPECT_TRUE(console.Contains(row.warning)) << row.warning;
    }
    // Without framebuffer blits (OpenGL ES 2.0 here) a depth copy does nothing.
    ASSERT_FALSE(GetGraphicsCaps().gles.hasBlitFramebuffer);
    device->ResolveDepthIntoTexture(RenderSurfaceHandle(), depth);
    EXPECT_EQ(0, fake.Count("glBlitFramebuffer"));
}

// Grabs and resolves on the driver, at OpenGL ES 3.0 where multisampled targets exist.
class ReadbackGLES3Test : public GLESDeviceTest
{
protected:
    void StartES3Device()
    {
        ASSERT_TRUE(StartDeviceAt(kGfxLevelES3));
        device->BeginFrame();
    }
    void TearDown() override
    {
        for (RenderSurfaceHandle& surface : surfaces)
            device->DestroyRenderSurface(surface);
        GLESDeviceTest::TearDown();
    }
    RenderSurfaceHandle Target(TextureID texture, int samples)
    {
        surfaces.push_back(
            device->CreateRenderColorSurface(texture, 64, 64, samples, 1, kTexDim2D, kRTFormatARGB32, 0));
        return surfaces.back();
    }
    void Bind(RenderSurfaceHandle color) { BindColorTarget(*device, color); }
    std::vector<uint8_t> ReadPixel(int x, int y)
    {
        std::vector<uint8_t> pixel(4, 0);
        EXPECT_TRUE(device->CaptureScreenshot(x, y, 1, 1, pixel.data()));
        return pixel;
    }

    std::vector<RenderSurfaceHandle> surfaces;
};

TEST_F(ReadbackGLES3Test, AWholeMultisampledGrabResolvesWithoutATemporary)
{
    StartES3Device();
    if (!GetGraphicsCaps().hasMultiSample || GetGraphicsCaps().hasMultiSampleAutoResolve)
        GTEST_SKIP() << "the driver has no explicit multisample resolve";
    const RenderSurfaceHandle samples = Target(0, 4);
    ASSERT_EQ(4, samples.object->samples);
    const RenderSurfaceHandle whole = Target(device->CreateTextureID(), 1);
    const RenderSurfaceHandle part = Target(device->CreateTextureID(), 1);
    Bind(samples);
    device->Clear(1, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);

    // A temporary surface would take a texture id of its own.
    const TextureID before = device->CreateTextureID();
    device->GrabIntoRenderTexture(whole, RenderSurfaceHandle(), 0, 0, 64, 64);
    EXPECT_EQ(before + 1, device->CreateTextureID());
    device->GrabIntoRenderTexture(part, RenderSurfaceHandle(), 0, 0, 32, 32);
    EXPECT_EQ(before + 3, device->CreateTextureID()) << "a part is copied out of a resolved temporary";

    Bind(whole);
    EXPECT_EQ((std::vector<uint8_t> { 0, 255, 0, 255 }), ReadPixel(40, 40));
    Bind(part);
    EXPECT_EQ((std::vector<uint8_t> { 0, 255, 0, 255 }), ReadPixel(10, 10));
}

TEST_F(ReadbackGLES3Test, AGrabOfTheBackBufferKeepsTheRestOfTheTexture)
{
    StartES3Device();
    const RenderSurfaceHandle texture = Target(device->CreateTextureID(), 1);
    Bind(texture);
    device->Clear(1, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    device->BeginFrame();
    device->Clear(1, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    // The back buffer itself is no destination.
    device->GrabIntoRenderTexture(
        RenderSurfaceHandle(device->GetFramebuffer().GetDefaultColor()), RenderSurfaceHandle(), 0, 0, 16, 16);
    device->GrabIntoRenderTexture(texture, RenderSurfaceHandle(), 100, 100, 16, 16);

    Bind(texture);
    EXPECT_EQ((std::vector<uint8_t> { 255, 0, 0, 255 }), ReadPixel(5, 5));
    EXPECT_EQ((std::vector<uint8_t> { 0, 0, 255, 255 }), ReadPixel(40, 40));
    EXPECT_EQ(64, device->GetActiveRenderSurfaceWidth());
}
} // namespace

namespace
{
TEST_F(ReadbackGLES3Test, AResolveLeavesLaterDrawsOnTheMultisampledTarget)
{
    StartES3Device();
    if (!GetGraphicsCaps().hasMultiSample || GetGraphicsCaps().hasMultiSampleAutoResolve)
        GTEST_SKIP() << "the driver has no explicit multisample resolve";
    const RenderSurfaceHandle samples = Target(0, 4);
    const RenderSurfaceHandle first = Target(device->CreateTextureID(), 1);
    const RenderSurfaceHandle second = Target(device->CreateTextureID(), 1);
    Bind(samples);
    device->Clear(1, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    device->ResolveColorSurface(samples, first);
    device->Clear(1, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    device->ResolveColorSurface(samples, second);

    Bind(first);
    EXPECT_EQ((std::vector<uint8_t> { 0, 255, 0, 255 }), ReadPixel(20, 20));
    Bind(second);
    EXPECT_EQ((std::vector<uint8_t> { 255, 0, 0, 255 }), ReadPixel(20, 20));
}
} // namespace
