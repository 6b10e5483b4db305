#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/TextureUploadGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/GLESDeviceTestFixture.h"

#include <vector>

namespace
{
class TextureUploadGLESTest : public FakeGLESDeviceTest
{
protected:
    unsigned NewTexture() { return device->GetApi().GenTexture(kTexDim2D); }
};

TEST_F(TextureUploadGLESTest, ConvertsARGB32LevelByLevel)
{
    StartDevice();
    std::vector<uint8_t> pixels(4 * 87381, 7);
    const unsigned texture = NewTexture();
    fake.ClearCalls();
    const int uploaded = gles::UploadTexture(&device->GetApi(), texture, kTexDim2D, kTexFormatARGB32, pixels.data(), 0,
        256, 256, 1, 9, 0, kTexColorSpaceLinear, kTexUsageNone);
    EXPECT_EQ(349524, uploaded);
    const std::vector<FakeGL::Call> images = fake.CallsOf("glTexImage2D");
    ASSERT_EQ(9u, images.size());
    for (int level = 0; level < 9; ++level)
    {
        EXPECT_EQ(level, images[level].args[1]);
        EXPECT_EQ(256 >> level, images[level].args[3]);
        EXPECT_EQ(GL_RGBA, images[level].args[6]);
        // The converted pixels, not the caller's.
        EXPECT_NE(reinterpret_cast<intptr_t>(pixels.data()), images[level].args[8]);
    }
}

TEST_F(TextureUploadGLESTest, ACubeUploadsSixFacesFromTheirOffsets)
{
    StartDevice();
    std::vector<uint8_t> pixels(6 * 16 * 4, 1);
    const unsigned texture = device->GetApi().GenTexture(kTexDimCUBE);
    fake.ClearCalls();
    gles::UploadTexture(&device->GetApi(), texture, kTexDimCUBE, kTexFormatRGBA32, pixels.data(), 64, 4, 4, 1, 1, 0,
        kTexColorSpaceLinear, kTexUsageNone);
    const std::vector<FakeGL::Call> images = fake.CallsOf("glTexImage2D");
    ASSERT_EQ(6u, images.size());
    for (int face = 0; face < 6; ++face)
    {
        EXPECT_EQ(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, images[face].args[0]);
        EXPECT_EQ(reinterpret_cast<intptr_t>(pixels.data() + 64 * face), images[face].args[8]);
    }
}

TEST_F(TextureUploadGLESTest, SubRectanglesConvertOnlyWhatGLCannotTake)
{
    StartDevice();
    const unsigned texture = NewTexture();
    std::vector<uint8_t> pixels(8 * 8 * 3, 9);
    fake.ClearCalls();
    EXPECT_TRUE(gles::UploadTexture2DSubData(
        &device->GetApi(), texture, kTexFormatRGB24, pixels.data(), 0, 2, 2, 8, 8, kTexColorSpaceLinear));
    EXPECT_TRUE(gles::UploadTexture2DSubData(
        &device->GetApi(), texture, kTexFormatBGR24, pixels.data(), 0, 2, 2, 8, 8, kTexColorSpaceLinear));
    const std::vector<FakeGL::Call> uploads = fake.CallsOf("glTexSubImage2D");
    ASSERT_EQ(2u, uploads.size());
    EXPECT_EQ(reinterpret_cast<intptr_t>(pixels.data()), uploads[0].args[8]);
    EXPECT_NE(reinterpret_cast<intptr_t>(pixels.data()), uploads[1].args[8]);
    EXPECT_EQ(GL_RGB, uploads[1].args[6]);
}

TEST_F(TextureUploadGLESTest, FormatsTheDeviceCannotSampleAreDecodedAndUploadedAsRGBA32)
{
    // No DXT and no ATC on this driver; ATC has no decoder and uploads cleared pixels.
    StartDevice();
    for (TextureFormat format : { kTexFormatDXT5, kTexFormatATC_RGB4 })
    {
        SCOPED_TRACE(format);
        ASSERT_TRUE(NeedToDecompressTextureFormat(format));
        const unsigned texture = NewTexture();
        // Three levels: 16, 8 and 4 texels wide.
        std::vector<uint8_t> blocks(
            CalculateImageSize(16, 16, format) + CalculateImageSize(8, 8, format) + CalculateImageSize(4, 4, format),
            3);
        fake.ClearCalls();
        console.Clear();
        EXPECT_TRUE(gles::UploadTexture2DSubData(
            &device->GetApi(), texture, format, blocks.data(), 0, 0, 0, 16, 16, kTexColorSpaceLinear));
        EXPECT_EQ(1024 + 256 + 64,
            gles::UploadTexture(&device->GetApi(), texture, kTexDim2D, format, blocks.data(), 0, 16, 16, 1, 3, 0,
                kTexColorSpaceLinear, kTexUsageNone));
        EXPECT_EQ(2, console.Count("texture format is not supported, decompressing texture\n"));
        EXPECT_EQ(0, fake.Count("glCompressedTexImage2D") + fake.Count("glCompressedTexSubImage2D"));
        const std::vector<FakeGL::Call> images = fake.CallsOf("glTexImage2D");
        ASSERT_EQ(3u, images.size());
        EXPECT_EQ(GL_RGBA, images[0].args[6]);
        EXPECT_EQ(4, images[2].args[3]);
        ASSERT_EQ(1, fake.Count("glTexSubImage2D"));
        EXPECT_EQ(GL_RGBA, fake.CallsOf("glTexSubImage2D")[0].args[6]);
    }
}

TEST_F(TextureUploadGLESTest, UploadFormatsFollowTheDevice)
{
    StartDevice();
    struct Case
    {
        TextureFormat format;
        TextureFormat upload;
    };
    const Case cases[] = { { kTexFormatARGB32, kTexFormatRGBA32 }, { kTexFormatBGR24, kTexFormatRGB24 },
        { kTexFormatARGB4444, kTexFormatRGBA4444 }, { kTexFormatAlpha8, kTexFormatAlpha8 },
        { kTexFormatRGB24, kTexFormatRGB24 }, { kTexFormatDXT1, kTexFormatRGBA32 } };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.format);
        EXPECT_EQ(row.upload, gles::GetUploadFormat(row.format));
    }
}

TEST_F(TextureUploadGLESTest, SamplesAreClampedToTheDeviceMaximum)
{
    fake.extensions = "GL_EXT_multisampled_render_to_texture";
    fake.integers[GL_MAX_SAMPLES] = 4;
    StartDevice();
    RenderSurfaceHandle color = device->CreateRenderColorSurface(0, 32, 32, 8, 1, kTexDim2D, kRTFormatARGB32, 0);
    EXPECT_EQ(4, color.object->samples);
    const std::vector<FakeGL::Call> storage = fake.CallsOf("glRenderbufferStorageMultisample");
    ASSERT_EQ(1u, storage.size());
    EXPECT_EQ(4, storage[0].args[1]);
    device->DestroyRenderSurface(color);
}

TEST_F(TextureUploadGLESTest, BlitsSampleTheSourceRectangle)
{
    struct Case
    {
        int x, y, width, height;
        float expected[4];
    };
    const Case cases[] = { { 16, 8, 32, 32, { 0.25f, 0.125f, 0.5f, 0.5f } }, { 0, 0, 64, 64, { 0, 0, 1, 1 } } };
    for (const Case& row : cases)
    {
        float uv[4];
        gles::GetBlitUVOffsetAndScale(64, 64, row.x, row.y, row.width, row.height, uv);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(row.expected[i], uv[i]);
    }
}

TEST(ImageReferenceTest, ConvertsBetweenUncompressedFormats)
{
    struct Case
    {
        TextureFormat from;
        std::vector<uint8_t> source;
        TextureFormat to;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        { kTexFormatARGB32, { 10, 20, 30, 40 }, kTexFormatRGBA32, { 20, 30, 40, 10 } },
        { kTexFormatBGRA32, { 10, 20, 30, 40 }, kTexFormatRGBA32, { 30, 20, 10, 40 } },
        { kTexFormatBGR24, { 10, 20, 30 }, kTexFormatRGB24, { 30, 20, 10 } },
        // The integer converters give an alpha-only pixel black colour channels.
        { kTexFormatAlpha8, { 99 }, kTexFormatRGBA32, { 0, 0, 0, 99 } },
        { kTexFormatARGB4444, { 0x34, 0x12 }, kTexFormatRGBA4444, { 0x41, 0x23 } },
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.from);
        std::vector<uint8_t> source = row.source;
        std::vector<uint8_t> result(row.expected.size(), 0);
        ImageReference from(1, 1, static_cast<int>(source.size()), row.from, source.data());
        ImageReference to(1, 1, static_cast<int>(result.size()), row.to, result.data());
        to.BlitImage(from);
        EXPECT_EQ(row.expected, result);
    }
}

TEST(ImageReferenceTest, SizesCountWholeBlocks)
{
    struct Case
    {
        int width, height;
        TextureFormat format;
        int bytes;
    };
    const Case cases[] = { { 256, 256, kTexFormatARGB32, 262144 }, { 1, 1, kTexFormatDXT1, 8 },
        { 5, 5, kTexFormatDXT5, 64 }, { 1, 1, 30, 32 }, { 0, 4, kTexFormatRGBA32, 0 }, { 3, 2, kTexFormatRGB24, 18 } };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.format);
        EXPECT_EQ(row.bytes, CalculateImageSize(row.width, row.height, row.format));
    }
}
} // namespace
