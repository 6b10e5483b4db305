#include "Runtime/Core/Math/Half.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
template<class T>
ImageReference FloatBlitView(int width, int height, TextureFormat format, std::vector<T>& pixels)
{
    return ImageReference(width, height, static_cast<int>(pixels.size() * sizeof(T) / height), format, pixels.data());
}

TEST(ImageBlitterFloatTest, ChannelsMatchByNameAndMissingOnesAreOne)
{
    std::vector<float> rg = { 0.25f, 2.0f };
    std::vector<uint8_t> argb(4, 0);
    ImageReference to = FloatBlitView(1, 1, kTexFormatARGB32, argb);
    to.BlitImage(FloatBlitView(1, 1, kTexFormatRGFloat, rg));
    EXPECT_EQ((std::vector<uint8_t> { 255, 64, 255, 255 }), argb);

    std::vector<uint8_t> bytes = { 0, 255, 0, 128 };
    std::vector<float> rgba(4, -1);
    ImageReference floats = FloatBlitView(1, 1, kTexFormatRGBAFloat, rgba);
    floats.BlitImage(FloatBlitView(1, 1, kTexFormatARGB32, bytes));
    EXPECT_EQ((std::vector<float> { 1.0f, 0.0f, 128 * 0.0039215688f, 0.0f }), rgba);

    // RFloat into ARGBFloat: alpha first, G and B missing.
    std::vector<float> r = { 0.5f };
    std::vector<float> argbFloat(4, 0);
    ImageReference wide = FloatBlitView(1, 1, kTexFormatARGBFloat, argbFloat);
    wide.BlitImage(FloatBlitView(1, 1, kTexFormatRFloat, r));
    EXPECT_EQ((std::vector<float> { 1.0f, 0.5f, 1.0f, 1.0f }), argbFloat);
}

TEST(ImageBlitterFloatTest, HalvesRoundToTheNearest)
{
    // 1 + 2^-11 lies just above halfway between the halves 1.0 (0x3C00) and 0x3C01: nearest is
    // 0x3C01, where truncation would give 0x3C00.
    std::vector<float> source = { 1.0f + 1.0f / 2048.0f + 1.0f / 65536.0f, 0.5f, -2.0f, 1.0f };
    std::vector<uint16_t> halves(4, 0);
    ImageReference to = FloatBlitView(1, 1, kTexFormatRGBAHalf, halves);
    to.BlitImage(FloatBlitView(1, 1, kTexFormatRGBAFloat, source));
    EXPECT_EQ((std::vector<uint16_t> { 0x3C01, 0x3800, 0xC000, 0x3C00 }), halves);

    std::vector<float> back(4, 0);
    ImageReference floats = FloatBlitView(1, 1, kTexFormatRGBAFloat, back);
    floats.BlitImage(FloatBlitView(1, 1, kTexFormatRGBAHalf, halves));
    EXPECT_EQ((std::vector<float> { 1.0f + 1.0f / 1024.0f, 0.5f, -2.0f, 1.0f }), back);

    // Half to half copies the patterns; the missing channels are 0x3C00.
    std::vector<uint16_t> rg(2, 0);
    ImageReference pair = FloatBlitView(1, 1, kTexFormatRGHalf, rg);
    std::vector<uint16_t> single = { 0x7E01 };
    pair.BlitImage(FloatBlitView(1, 1, kTexFormatRHalf, single));
    EXPECT_EQ((std::vector<uint16_t> { 0x7E01, 0x3C00 }), rg);
}

TEST(ImageBlitterFloatTest, IntegerFormatsConvertByWayOfARGB32)
{
    // RGB565 white into RGBAHalf, and RGBAFloat into RGB24 with rounding.
    std::vector<uint8_t> white = { 0xFF, 0xFF };
    std::vector<uint16_t> halves(4, 0);
    ImageReference to = FloatBlitView(1, 1, kTexFormatRGBAHalf, halves);
    to.BlitImage(FloatBlitView(1, 1, kTexFormatRGB565, white));
    EXPECT_EQ((std::vector<uint16_t> { 0x3C00, 0x3C00, 0x3C00, 0x3C00 }), halves);

    std::vector<float> source = { 0.5f, 0.002f, 1.5f, 0.0f };
    std::vector<uint8_t> rgb(3, 0);
    ImageReference bytes = FloatBlitView(1, 1, kTexFormatRGB24, rgb);
    bytes.BlitImage(FloatBlitView(1, 1, kTexFormatRGBAFloat, source));
    EXPECT_EQ((std::vector<uint8_t> { 128, 1, 255 }), rgb);
}

TEST(ImageBlitterFloatTest, ShrinkingFourFloatImagesAveragesNeighbours)
{
    std::vector<float> source(4 * 4 * 4);
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 4; ++c)
            source[i * 4 + c] = static_cast<float>(i);
    std::vector<float> scaled(2 * 2 * 4, -1);
    ImageReference to = FloatBlitView(2, 2, kTexFormatRGBAFloat, scaled);
    to.BlitImage(FloatBlitView(4, 4, kTexFormatRGBAFloat, source), ImageReference::kBlitBilinearScale);
    // Destination (0, 0) samples (0.5, 0.5): texels 0, 1, 4, 5.
    EXPECT_FLOAT_EQ(2.5f, scaled[0]);
    // Destination (1, 1) samples (2.5, 2.5): texels 10, 11, 14, 15.
    EXPECT_FLOAT_EQ(12.5f, scaled[12]);

    // Into RGBA32: filtered in floats at the destination's size, then rounded.
    std::vector<float> ramp(4 * 1 * 4, 1.0f);
    ramp[0] = ramp[4] = 0.0f;
    std::vector<uint8_t> bytes(2 * 4, 0);
    ImageReference narrow = FloatBlitView(2, 1, kTexFormatRGBA32, bytes);
    narrow.BlitImage(FloatBlitView(4, 1, kTexFormatRGBAFloat, ramp), ImageReference::kBlitBilinearScale);
    EXPECT_EQ(0, bytes[0]);
    EXPECT_EQ(255, bytes[4]);
}

TEST(ImageBlitterFloatTest, GrowingReadsNeighboursInsideTheRow)
{
    std::vector<float> source = { 0, 0, 0, 0, 1, 1, 1, 1 };
    std::vector<float> grown(3 * 4 * 1, -1);
    ImageReference to = FloatBlitView(3, 1, kTexFormatARGBFloat, grown);
    to.BlitImage(FloatBlitView(2, 1, kTexFormatARGBFloat, source), ImageReference::kBlitBilinearScale);
    EXPECT_EQ((std::vector<float> { 0, 0, 0, 0, 0.5f, 0.5f, 0.5f, 0.5f, 1, 1, 1, 1 }), grown);
}

TEST(ImageBlitterFloatTest, UnsupportedScalingLogsAndLeavesTheDestination)
{
    struct Case
    {
        TextureFormat from, to;
        const char* message;
    };
    const Case cases[] = {
        { kTexFormatRGBAHalf, kTexFormatRGBAHalf,
            "Bilinear floating-point blitter is only supported for RGBA float formats" },
        { kTexFormatRFloat, kTexFormatRFloat,
            "Bilinear floating-point blitter is only supported for RGBA float formats" },
        { kTexFormatRGBAFloat, kTexFormatARGBFloat,
            "Bilinear floating-point blitter is not supported for different pixel formats" },
        { kTexFormatRGBAHalf, kTexFormatRGBAFloat,
            "Bilinear floating-point blitter is not supported for different pixel formats" },
        { kTexFormatRGBA32, kTexFormatRGBAHalf,
            "Bilinear floating-point blitter is only supported for RGBA float formats" },
        { kTexFormatRGBAHalf, kTexFormatRGBA32,
            "Bilinear floating-point blitter is only supported for RGBA float formats" },
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.message);
        std::vector<uint8_t> source(4 * 4 * 16, 0x3C);
        std::vector<uint8_t> destination(2 * 2 * 16, 0x77);
        ImageReference to = FloatBlitView(2, 2, row.to, destination);
        ConsoleCapture console;
        to.BlitImage(FloatBlitView(4, 4, row.from, source), ImageReference::kBlitBilinearScale);
        EXPECT_TRUE(console.Logged(row.message));
        for (uint8_t byte : destination)
            ASSERT_EQ(0x77, byte);
    }
}
} // namespace
