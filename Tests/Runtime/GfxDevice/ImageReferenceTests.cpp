#include "Runtime/GfxDevice/ImageReference.h"

#include "Runtime/GfxDevice/ImageOperations.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ImageReferenceTest, ViewsKeepDataOnlyForFormatsThatHoldPixels)
{
    uint8_t pixels[64] = {};
    EXPECT_TRUE(ImageReference(2, 2, 8, kTexFormatRGBA32, pixels).IsValidImage());
    for (TextureFormat refused :
        std::initializer_list<TextureFormat> { kTexFormatAlpha16, 22, kTexFormatDXT1, kTexFormatLuminance8, 0 })
        EXPECT_EQ(nullptr, ImageReference(2, 2, 8, refused, pixels).GetImageData()) << refused;
    EXPECT_EQ(nullptr, ImageReference(0, 2, 8, kTexFormatRGBA32, pixels).GetImageData());
    EXPECT_TRUE(ImageReference(2, 2, 8, kTexFormatRGBA32, pixels).NeedsReformat(2, 2, kTexFormatARGB32));
}

TEST(ImageReferenceTest, ClipStaysInsideTheView)
{
    uint8_t pixels[100] = {};
    const ImageReference view(10, 10, 10, kTexFormatAlpha8, pixels);
    const ImageReference clip = view.ClipImage(-5, 2, 100, 100);
    EXPECT_EQ(pixels + 20, clip.GetImageData());
    EXPECT_EQ(10, clip.GetWidth());
    EXPECT_EQ(8, clip.GetHeight());
    EXPECT_EQ(nullptr, view.ClipImage(10, 0, 5, 5).GetImageData());
    EXPECT_EQ(nullptr, ImageReference(4, 4, kTexFormatAlpha8).ClipImage(0, 0, 2, 2).GetImageData());
}

TEST(ImageReferenceTest, EqualityComparesSizeFormatAndContents)
{
    uint8_t a[4] = { 1, 2, 3, 4 }, b[4] = { 1, 2, 3, 4 };
    EXPECT_TRUE(ImageReference(1, 1, 4, kTexFormatRGBA32, a) == ImageReference(1, 1, 4, kTexFormatRGBA32, b));
    b[3] = 5;
    EXPECT_FALSE(ImageReference(1, 1, 4, kTexFormatRGBA32, a) == ImageReference(1, 1, 4, kTexFormatRGBA32, b));
    EXPECT_FALSE(ImageReference(1, 1, 4, kTexFormatRGBA32, a) == ImageReference(1, 1, kTexFormatRGBA32));
    EXPECT_TRUE(ImageReference(1, 1, kTexFormatRGBA32) == ImageReference(1, 1, kTexFormatRGBA32));
}

TEST(ImageReferenceTest, ImagesOwnTheirBufferAndKeepItWhenShrinking)
{
    Image image(8, 8, kTexFormatRGBA32);
    ASSERT_TRUE(image.IsValidImage());
    EXPECT_EQ(32, image.GetRowBytes());
    uint8_t* buffer = image.GetImageData();
    image.SetImage(4, 4, kTexFormatRGBA32, false);
    EXPECT_EQ(buffer, image.GetImageData());
    EXPECT_EQ(16, image.GetRowBytes());
    image.SetImage(2, 2, kTexFormatRGBA32, true);
    EXPECT_TRUE(image.IsValidImage());
    image.SetImage(2, 2, kTexFormatDXT5, true);
    EXPECT_EQ(nullptr, image.GetImageData());

    const uint8_t pixels[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
    Image copy(1, 2, 4, kTexFormatRGBA32, pixels);
    EXPECT_EQ(5, copy.GetRowPtr(1)[0]);
    copy.ReformatImage(1, 2, kTexFormatARGB32);
    EXPECT_EQ(kTexFormatARGB32, copy.GetFormat());
    EXPECT_EQ(
        (std::vector<uint8_t> { 4, 1, 2, 3 }), std::vector<uint8_t>(copy.GetImageData(), copy.GetImageData() + 4));
}

TEST(ImageReferenceTest, HighQualityResamplingKeepsAUniformColour)
{
    struct Case
    {
        const char* what;
        TextureFormat from, to;
    };
    // 565 to 565 runs through two RGB24 temporaries; RGBA32 to ARGB32 resamples in RGBA32 and converts.
    const Case cases[] = {
        { "565 both sides", kTexFormatRGB565, kTexFormatRGB565 },
        { "RGBA32 into ARGB32", kTexFormatRGBA32, kTexFormatARGB32 },
        { "ARGB4444 into RGB565", kTexFormatARGB4444, kTexFormatRGB565 },
        { "RGBA32 grown", kTexFormatRGBA32, kTexFormatRGBA32 },
    };
    for (const Case& c : cases)
    {
        Image source(8, 8, kTexFormatRGBA32);
        source.ClearImage(ColorRGBA32(255, 0, 255, 255));
        Image from(8, 8, c.from);
        from.BlitImage(source);
        const int size = c.from == c.to ? 16 : 3;
        Image to(size, size, c.to);
        to.ClearImage(ColorRGBA32(0, 0, 0, 0));
        to.BlitImage(from, ImageReference::kBlitHighQuality);
        Image check(size, size, kTexFormatRGBA32);
        check.BlitImage(to);
        for (int i = 0; i < size * size; ++i)
        {
            const uint8_t* p = check.GetImageData() + i * 4;
            EXPECT_EQ((std::vector<uint8_t> { 255, 0, 255, 255 }), std::vector<uint8_t>(p, p + 4))
                << c.what << " " << i;
        }
    }
}

TEST(ImageReferenceTest, HighQualityResamplingWithoutAWorkingFormatWritesNothing)
{
    uint16_t source[4] = { 1, 2, 3, 4 };
    uint16_t destination[1] = { 77 };
    const ImageReference from(2, 2, 4, kTexFormatRHalf, source);
    ImageReference to(1, 1, 2, kTexFormatRHalf, destination);
    to.BlitImage(from, ImageReference::kBlitHighQuality);
    EXPECT_EQ(77, destination[0]);
}

TEST(ImageOperationsTest, MipMapsOfVolumesAverageTwoSlices)
{
    // 4 x 4 x 4 Alpha8: slice s is filled with 40 s.
    std::vector<uint8_t> chain(64 + 8 + 1 + 16, 0);
    for (int i = 0; i < 64; ++i)
        chain[i] = static_cast<uint8_t>(40 * (i / 16));
    CreateMipMap(chain.data(), 4, 4, 4, kTexFormatAlpha8);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(20, chain[64 + i]); // slices 0 and 1
    for (int i = 4; i < 8; ++i)
        EXPECT_EQ(100, chain[64 + i]); // slices 2 and 3
    EXPECT_EQ(60, chain[72]);
}

TEST(ImageOperationsTest, PaddingRepeatsTheLastUsedColumnAndRow)
{
    uint8_t pixels[16] = { 1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 0, 0, 0, 0 };
    ImageReference image(4, 4, 4, kTexFormatAlpha8, pixels);
    PadImageBorder(image, 3, 3);
    EXPECT_EQ((std::vector<uint8_t> { 1, 2, 3, 3, 4, 5, 6, 6, 7, 8, 9, 9, 7, 8, 9, 9 }),
        std::vector<uint8_t>(pixels, pixels + 16));
}

TEST(ImageOperationsTest, CompressedCopiesKeepWholeBlocks)
{
    std::vector<uint8_t> source(8, 0x11);
    std::vector<uint8_t> destination(4 * 8, 0x77);
    BlitCopyCompressedImage(kTexFormatDXT1, source.data(), 4, 4, destination.data(), 8, 8, true);
    EXPECT_EQ(0x11, destination[7]);
    EXPECT_EQ(0, destination[8]);
    EXPECT_EQ(0, destination[31]);
    std::vector<uint8_t> dxt5(16);
    BlitCopyCompressedDXT1ToDXT5(source.data(), 4, 4, dxt5.data(), 4, 4);
    EXPECT_EQ(0xFF, dxt5[0]);
    EXPECT_EQ(0x11, dxt5[8]);
}

// Only images stored as whole rows of blocks can be copied row by row; the others would be read
// past their data (an interleaved 2-bit image of 1025 x 255 holds a quarter of the bytes).
TEST(ImageOperationsTest, BlockRowLayoutIsKnownPerFormatAndSize)
{
    struct Case
    {
        TextureFormat format;
        int width, height;
        bool blockRows;
    };
    const Case cases[] = {
        { kTexFormatDXT1, 8, 8, true },
        { kTexFormatDXT5, 5, 3, true },
        { kTexFormatETC_RGB4, 8, 4, true },
        { kTexFormatETC_RGB4, 5, 4, false },
        { kTexFormatASTC_RGBA_5x5, 11, 7, true },
        { kTexFormatPVRTC_RGB2, 1025, 255, false },
        { kTexFormatPVRTC_RGBA4, 8, 8, false },
        { kTexFormatRGBA32, 4, 4, false },
        { kTexFormatDXT1, 0, 4, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.blockRows, IsBlockRowCompressedImage(c.format, c.width, c.height))
            << c.format << " " << c.width << "x" << c.height;
}

TEST(ImageOperationsTest, PremultiplyAndChannelOperations)
{
    uint8_t rgba[4] = { 255, 128, 0, 128 };
    ImageReference image(1, 1, 4, kTexFormatRGBA32, rgba);
    Premultiply(image);
    EXPECT_EQ((std::vector<uint8_t> { 128, 64, 0, 128 }), std::vector<uint8_t>(rgba, rgba + 4));
    uint8_t other[2] = { 1, 2 };
    ImageReference unsupported(1, 1, 2, kTexFormatRGB565, other);
    ConsoleCapture console;
    Premultiply(unsupported);
    EXPECT_TRUE(console.Contains("Unsupported"));

    uint8_t argb[4] = { 9, 200, 1, 2 };
    SetAlphaToRedChannel(1, 1, argb, 4, kTexFormatARGB32);
    EXPECT_EQ(200, argb[0]);
    SetAlphaChannel(1, 1, argb, 4, kTexFormatARGB32, 17);
    EXPECT_EQ(17, argb[0]);
    uint8_t rgbm[4] = { 100, 50, 255, 102 };
    DecodeRGBM(1, 1, rgbm, 4, kTexFormatRGBA32, 5);
    EXPECT_EQ((std::vector<uint8_t> { 100, 50, 255, 255 }), std::vector<uint8_t>(rgbm, rgbm + 4));
}

TEST(ImageOperationsTest, TextureWrapRepeatsOrClamps)
{
    EXPECT_EQ(3, TextureWrap(-1, 4, kWrapCoordinateRepeat));
    EXPECT_EQ(0, TextureWrap(-4, 4, kWrapCoordinateRepeat));
    EXPECT_EQ(1, TextureWrap(9, 4, kWrapCoordinateRepeat));
    EXPECT_EQ(0, TextureWrap(5, 0, kWrapCoordinateRepeat));
    EXPECT_EQ(3, TextureWrap(7, 4, kWrapCoordinateClamp));
    EXPECT_EQ(0, TextureWrap(-2, 4, kWrapCoordinateClamp));
}
