#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/GfxDevice/ImageSize.h"
#include "Runtime/Textures/ImagePixels.h"
#include "Runtime/Textures/PixelAccess.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace
{
::testing::AssertionResult SameColor32(const ColorRGBA32& expected, const ColorRGBA32& actual)
{
    if (expected == actual)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected (" << int(expected.r) << ", " << int(expected.g) << ", "
                                         << int(expected.b) << ", " << int(expected.a) << "), got (" << int(actual.r)
                                         << ", " << int(actual.g) << ", " << int(actual.b) << ", " << int(actual.a)
                                         << ")";
}

TEST(PixelAccessTest, PackedFormatsReadAsBytes)
{
    struct Case
    {
        TextureFormat format;
        std::vector<uint8_t> stored;
        ColorRGBA32 expected;
    };
    const Case cases[] = {
        { kTexFormatARGB4444, { 0xC4, 0xF8 }, ColorRGBA32(136, 204, 68, 255) },
        { kTexFormatRGBA4444, { 0x4F, 0xC8 }, ColorRGBA32(204, 136, 68, 255) },
        { kTexFormatRGB565, { 0xFF, 0xFF }, ColorRGBA32(255, 255, 255, 255) },
        { kTexFormatRGB565, { 0x00, 0x00 }, ColorRGBA32(0, 0, 0, 255) },
        { kTexFormatAlpha8, { 77 }, ColorRGBA32(255, 255, 255, 77) },
        { kTexFormatARGB32, { 1, 2, 3, 4 }, ColorRGBA32(2, 3, 4, 1) },
        { kTexFormatBGR24, { 1, 2, 3 }, ColorRGBA32(3, 2, 1, 255) },
        { kTexFormatBGRA32, { 1, 2, 3, 4 }, ColorRGBA32(3, 2, 1, 4) },
        // Half 0.5 is 0x3800, 1.0 is 0x3C00; the missing channels read as 1.
        { kTexFormatRGHalf, { 0x00, 0x38, 0x00, 0x3C }, ColorRGBA32(128, 255, 255, 255) },
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.format);
        EXPECT_TRUE(SameColor32(row.expected, ReadPixel<ColorRGBA32>(row.stored.data(), row.format)));
    }
}

TEST(PixelAccessTest, FloatWritesRoundAndReadBack)
{
    uint8_t stored[16] = {};
    ASSERT_TRUE(WritePixel(stored, ColorRGBAf(1, 0.5f, 0, 1), kTexFormatRGB565));
    EXPECT_EQ(31 << 11 | 32 << 5, stored[0] | stored[1] << 8);

    ASSERT_TRUE(WritePixel(stored, ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f), kTexFormatARGBFloat));
    float floats[4];
    std::memcpy(floats, stored, 16);
    EXPECT_EQ(0.4f, floats[0]);
    EXPECT_EQ(0.1f, floats[1]);
    EXPECT_EQ((ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f)), ReadPixel<ColorRGBAf>(stored, kTexFormatARGBFloat));

    // Float formats keep values outside [0, 1].
    ASSERT_TRUE(WritePixel(stored, ColorRGBAf(2.5f, -1, 0, 0), kTexFormatRGFloat));
    EXPECT_EQ((ColorRGBAf(2.5f, -1, 1, 1)), ReadPixel<ColorRGBAf>(stored, kTexFormatRGFloat));
}

TEST(PixelAccessTest, NonFiniteChannelsWriteAsTheirLimitsAndNaNAsZero)
{
    // A script's colour may hold anything: NaN writes as 0 and the infinities as 0 and 1, as the
    // channel's byte conversion takes them, in every packed and byte format.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const TextureFormat formats[] = { kTexFormatRGB565, kTexFormatARGB4444, kTexFormatRGBA4444, kTexFormatRGBA32,
        kTexFormatARGB32, kTexFormatAlpha8 };
    for (TextureFormat format : formats)
    {
        SCOPED_TRACE(format);
        uint8_t written[16] = {}, expected[16] = {};
        ASSERT_TRUE(WritePixel(written, ColorRGBAf(nan, infinity, -infinity, nan), format));
        ASSERT_TRUE(WritePixel(expected, ColorRGBAf(0, 1, 0, 0), format));
        EXPECT_EQ(0, std::memcmp(written, expected, sizeof(written)));
    }
}

TEST(PixelAccessTest, RefusedFormatsLeaveThePixelAndReadWhite)
{
    uint8_t stored[16];
    std::memset(stored, 0x33, sizeof(stored));
    EXPECT_FALSE(WritePixel(stored, ColorRGBA32(1, 2, 3, 4), kTexFormatARGBFloat)) << "bytes into ARGBFloat";
    EXPECT_FALSE(WritePixel(stored, ColorRGBAf(1, 1, 1, 1), kTexFormatDXT1));
    EXPECT_FALSE(WritePixel(stored, ColorRGBAf(1, 1, 1, 1), kTexFormatAlpha16));
    for (uint8_t byte : stored)
        ASSERT_EQ(0x33, byte);
    ColorRGBAf color(0, 0, 0, 0);
    EXPECT_FALSE(ReadPixelImpl(stored, kTexFormatABGR32, color));
    EXPECT_EQ(ColorRGBAf(1, 1, 1, 1), color);
}

class ImagePixelsTest : public ::testing::Test
{
protected:
    ConsoleCapture console;
};

TEST_F(ImagePixelsTest, TexelsOutsideTheImageWrapOrClamp)
{
    // One row of four RGBA32 texels whose red is the column.
    const uint8_t row[16] = { 0, 0, 0, 255, 1, 0, 0, 255, 2, 0, 0, 255, 3, 0, 0, 255 };
    EXPECT_EQ(3, GetImagePixel<ColorRGBA32>(row, 4, 1, kTexFormatRGBA32, kTexWrapRepeat, -1, 0).r);
    EXPECT_EQ(0, GetImagePixel<ColorRGBA32>(row, 4, 1, kTexFormatRGBA32, kTexWrapClamp, -1, 0).r);
    EXPECT_EQ(1, GetImagePixel<ColorRGBA32>(row, 4, 1, kTexFormatRGBA32, kTexWrapRepeat, 5, 3).r);
}

TEST_F(ImagePixelsTest, RectangleChecksNameTheLastFailingBound)
{
    std::vector<uint8_t> pixels(4 * 4 * 4, 0);
    std::vector<ColorRGBA32> out(64);
    struct Case
    {
        int x, y, width, height;
        const char* message;
    };
    const Case cases[] = {
        { -1, 0, 8, 1, "Texture rectangle is out of bounds (-1 + 8 > 4)" },
        { -1, 0, 2, 1, "Texture rectangle is out of bounds (-1 < 0)" },
        { 0, 2, 1, 3, "Texture rectangle is out of bounds (2 + 3 > 4)" },
        { 0, 0, 0, 1, "Width and height must be positive" },
        // Past the range of int: a 32-bit sum would wrap to a negative and pass.
        { 2147483000, 0, 1000, 1, "Texture rectangle is out of bounds (2147483000 + 1000 > 4)" },
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.message);
        console.Clear();
        EXPECT_FALSE(
            GetImagePixelBlock(pixels.data(), 4, 4, kTexFormatRGBA32, row.x, row.y, row.width, row.height, out.data()));
        EXPECT_TRUE(console.Logged(row.message));
    }
}

TEST_F(ImagePixelsTest, RectangleWritesRefuseWhatDoesNotFit)
{
    std::vector<uint8_t> pixels(4 * 4 * 4, 0x44);
    std::vector<ColorRGBAf> colors(16, ColorRGBAf(1, 0, 0, 1));
    struct Case
    {
        TextureFormat format;
        int x, y, width, height, arraySize;
        const char* message;
    };
    const Case cases[] = {
        { kTexFormatDXT1, 0, 0, 4, 4, 16, kSetPixelUnsupportedFormatMessage },
        { kTexFormatBGRA32, 0, 0, 1, 1, 16, kSetPixelUnsupportedFormatMessage },
        { kTexFormatRGBA32, 0, 0, 4, 4, 15, "Array size must be at least width*height" },
        { kTexFormatRGBA32, 0, 0, 65536, 65536, 16, "Array size must be at least width*height" },
        { kTexFormatRGBA32, 1, 0, 4, 1, 16, "Texture rectangle is out of bounds" },
        { kTexFormatRGBA32, 0, 2147483000, 1, 10, 16, "Texture rectangle is out of bounds" },
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.message);
        console.Clear();
        EXPECT_FALSE(SetImagePixelBlock(
            pixels.data(), 4, 4, row.format, row.x, row.y, row.width, row.height, row.arraySize, colors.data()));
        EXPECT_TRUE(console.Logged(row.message));
        for (uint8_t byte : pixels)
            ASSERT_EQ(0x44, byte);
    }
    EXPECT_TRUE(SetImagePixelBlock(pixels.data(), 4, 4, kTexFormatRGBA32, 1, 1, 2, 2, 4, colors.data()));
    EXPECT_TRUE(SameColor32(ColorRGBA32(255, 0, 0, 255),
        GetImagePixel<ColorRGBA32>(pixels.data(), 4, 4, kTexFormatRGBA32, kTexWrapClamp, 2, 2)));
}

// A DXT1 image whose blocks are each one flat colour: block b has color0 = b + 1 (blue levels).
std::vector<uint8_t> FlatDXT1Blocks(int width, int height)
{
    const int blocks = static_cast<int>((width + 3) / 4 * ((height + 3) / 4));
    std::vector<uint8_t> data(blocks * 8, 0);
    for (int b = 0; b < blocks; ++b)
    {
        data[b * 8] = static_cast<uint8_t>(b + 1);
        data[b * 8 + 2] = 0;
    }
    return data;
}

TEST_F(ImagePixelsTest, CompressedReadsDecodeTheTouchedBlocks)
{
    // 12 x 8: three blocks a row, two rows. Blue 5-bit value b + 1 widens to (v << 3) | (v >> 2).
    const std::vector<uint8_t> data = FlatDXT1Blocks(12, 8);
    auto blue = [](int block) { return (block + 1) << 3 | (block + 1) >> 2; };
    EXPECT_EQ(blue(0), GetImagePixel<ColorRGBA32>(data.data(), 12, 8, kTexFormatDXT1, kTexWrapClamp, 1, 1).b);
    EXPECT_EQ(blue(5), GetImagePixel<ColorRGBA32>(data.data(), 12, 8, kTexFormatDXT1, kTexWrapClamp, 11, 7).b);
    std::vector<ColorRGBA32> out(6 * 2);
    ASSERT_TRUE(GetImagePixelBlock(data.data(), 12, 8, kTexFormatDXT1, 3, 3, 6, 2, out.data()));
    // Row y = 3 in block row 0, y = 4 in block row 1; x = 3 in block 0, 4..7 in 1, 8 in 2.
    const int expected[2][6] = { { 0, 1, 1, 1, 1, 2 }, { 3, 4, 4, 4, 4, 5 } };
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(blue(expected[j][i]), out[j * 6 + i].b) << i << "," << j;
}

TEST_F(ImagePixelsTest, PVRTCImagesAreReadOnlyWhole)
{
    std::vector<uint8_t> data(static_cast<size_t>(CalculateImageSize(8, 8, kTexFormatPVRTC_RGB4)), 0);
    std::vector<ColorRGBA32> out(64);
    EXPECT_TRUE(GetImagePixelBlock(data.data(), 8, 8, kTexFormatPVRTC_RGB4, 0, 0, 8, 8, out.data()));
    EXPECT_FALSE(GetImagePixelBlock(data.data(), 8, 8, kTexFormatPVRTC_RGB4, 0, 0, 4, 4, out.data()));
    EXPECT_TRUE(console.Logged(kGetPixelUnsupportedFormatMessage));
    console.Clear();
    EXPECT_TRUE(SameColor32(ColorRGBA32(255, 255, 255, 255),
        GetImagePixel<ColorRGBA32>(data.data(), 8, 8, kTexFormatPVRTC_RGB4, kTexWrapClamp, 0, 0)));
    EXPECT_TRUE(console.Logged(kGetPixelUnsupportedFormatMessage));
}

TEST_F(ImagePixelsTest, BilinearSamplesBetweenTexelCorners)
{
    // 2 x 2 RGBA32, red 0, 100 / 200, 250.
    const uint8_t pixels[16] = { 0, 0, 0, 255, 100, 0, 0, 255, 200, 0, 0, 255, 250, 0, 0, 255 };
    EXPECT_EQ(250 / 255.0f, GetImagePixelBilinear(pixels, 2, 2, kTexFormatRGBA32, kTexWrapClamp, 0.5f, 0.5f).r);
    const float mid = GetImagePixelBilinear(pixels, 2, 2, kTexFormatRGBA32, kTexWrapClamp, 0.25f, 0.25f).r;
    EXPECT_NEAR((0 + 100 + 200 + 250) / 4.0f / 255.0f, mid, 1e-6f);

    // A compressed sample inside the image reads one 2 x 2 rectangle.
    const std::vector<uint8_t> data = FlatDXT1Blocks(8, 8);
    const ColorRGBAf inside = GetImagePixelBilinear(data.data(), 8, 8, kTexFormatDXT1, kTexWrapClamp, 0.4375f, 0.4375f);
    EXPECT_NEAR((8 + 16 + 24 + 33) / 4.0f / 255.0f, inside.b, 1e-6f);
    EXPECT_FALSE(console.Logged(kGetPixelUnsupportedFormatMessage));
}
} // namespace
