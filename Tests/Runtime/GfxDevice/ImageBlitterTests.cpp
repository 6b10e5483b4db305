#include "Runtime/GfxDevice/ImageBlitter.h"

#include "Runtime/GfxDevice/ImageReference.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Runs one direct converter over a row of pixels.
std::vector<uint8_t> ConvertRowWith(TextureFormat from, TextureFormat to, const std::vector<uint8_t>& pixels, int count)
{
    prcore::RowFunction convert = prcore::GetIntegerBlitter(from, to, prcore::kBlitCopy);
    std::vector<uint8_t> out(static_cast<size_t>(count) * 4 + 4, 0xEE);
    if (convert == nullptr)
        return {};
    const prcore::InnerInfo info = { out.data(), pixels.data(), nullptr, count, 0, 0, 0 };
    convert(&info);
    return out;
}

uint16_t Word(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
} // namespace

TEST(ImageBlitterTest, LuminanceWeighsTheWidenedChannels)
{
    // ARGB32 bytes: A, R, G, B.
    const std::vector<uint8_t> out
        = ConvertRowWith(kTexFormatARGB32, kTexFormatLuminance8, { 255, 255, 255, 255, 255, 128, 128, 128 }, 2);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(254, out[0]);
    EXPECT_EQ(127, out[1]);
    // Luminance into RGB565 narrows each channel, alpha is dropped.
    const std::vector<uint8_t> narrow = ConvertRowWith(kTexFormatLuminance8, kTexFormatRGB565, { 0xFF }, 1);
    EXPECT_EQ(0xFFFF, Word(narrow.data()));
}

TEST(ImageBlitterTest, ChannelWidthsChangeByTopBits)
{
    struct Case
    {
        const char* what;
        TextureFormat from, to;
        std::vector<uint8_t> source;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        { "565 widens by replication", kTexFormatRGB565, kTexFormatARGB32, { 0xFF, 0xFF }, { 255, 255, 255, 255 } },
        { "565 red 16", kTexFormatRGB565, kTexFormatRGB24, { 0x00, 0x80 }, { 132, 0, 0 } },
        { "4444 times 17", kTexFormatARGB4444, kTexFormatARGB32, { 0x21, 0x43 }, { 0x44, 0x33, 0x22, 0x11 } },
        { "8 to 4 keeps the top", kTexFormatARGB32, kTexFormatARGB4444, { 0xFF, 0x8F, 0x4F, 0x1F }, { 0x41, 0xF8 } },
        { "alpha only", kTexFormatAlpha8, kTexFormatARGB32, { 0x7F }, { 0x7F, 0, 0, 0 } },
        { "no source alpha is opaque", kTexFormatRGB24, kTexFormatARGB32, { 1, 2, 3 }, { 255, 1, 2, 3 } },
        { "byte order", kTexFormatARGB32, kTexFormatBGRA32, { 4, 1, 2, 3 }, { 3, 2, 1, 4 } },
    };
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> out = ConvertRowWith(c.from, c.to, c.source, 1);
        ASSERT_FALSE(out.empty()) << c.what;
        EXPECT_EQ(c.expected, std::vector<uint8_t>(out.begin(), out.begin() + c.expected.size())) << c.what;
    }
    EXPECT_EQ(nullptr, prcore::GetIntegerBlitter(kTexFormatRGB24, kTexFormatBGR24, prcore::kBlitCopy));
    EXPECT_EQ(nullptr, prcore::GetIntegerBlitter(kTexFormatAlpha16, kTexFormatARGB32, prcore::kBlitCopy));
}

TEST(ImageBlitterTest, PairsWithoutADirectConverterGoThroughARGB32)
{
    // RGB24 to BGR24 has no converter of its own.
    uint8_t source[6] = { 1, 2, 3, 4, 5, 6 };
    uint8_t destination[6] = {};
    const ImageReference from(2, 1, 6, kTexFormatRGB24, source);
    ImageReference to(2, 1, 6, kTexFormatBGR24, destination);
    to.BlitImage(from);
    EXPECT_EQ((std::vector<uint8_t> { 3, 2, 1, 6, 5, 4 }), std::vector<uint8_t>(destination, destination + 6));
}

TEST(ImageBlitterTest, BilinearShrinkStartsHalfASourcePixelIn)
{
    // RGBA32 red values 0, 100, 200, 40: a 4 to 2 shrink samples x = 0.5 and 2.5.
    uint8_t source[16] = { 0, 0, 0, 255, 100, 0, 0, 255, 200, 0, 0, 255, 40, 0, 0, 255 };
    uint8_t destination[8] = {};
    const ImageReference from(4, 1, 16, kTexFormatRGBA32, source);
    ImageReference to(2, 1, 8, kTexFormatRGBA32, destination);
    to.BlitImage(from, ImageReference::kBlitBilinearScale);
    EXPECT_EQ(50, destination[0]);
    EXPECT_EQ(120, destination[4]);
    EXPECT_EQ(255, destination[7]);
}

TEST(ImageBlitterTest, BilinearHalvingMixesEachChannelOfFourPixelsAtHalfWeight)
{
    // An 8 x 8 RGBA32 image of every byte value halved to 4 x 4, as a mip level is made: each pixel
    // lies halfway between two source pixels across and two rows down, mixed across first.
    std::vector<uint8_t> source(8 * 8 * 4);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<uint8_t>(i * 97 + 31);
    std::vector<uint8_t> destination(4 * 4 * 4);
    const ImageReference from(8, 8, 32, kTexFormatRGBA32, source.data());
    ImageReference to(4, 4, 16, kTexFormatRGBA32, destination.data());
    to.BlitImage(from, ImageReference::kBlitBilinearScale);
    const auto mix = [](uint32_t a, uint32_t b) { return ((256 - 128) * a + 128 * b) >> 8; };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            for (int c = 0; c < 4; ++c)
            {
                const auto at = [&](int sx, int sy) { return uint32_t(source[size_t((sy * 8 + sx) * 4 + c)]); };
                const uint32_t upper = mix(at(2 * x, 2 * y), at(2 * x + 1, 2 * y));
                const uint32_t lower = mix(at(2 * x, 2 * y + 1), at(2 * x + 1, 2 * y + 1));
                ASSERT_EQ(mix(upper, lower), destination[size_t((y * 4 + x) * 4 + c)])
                    << "pixel " << x << ", " << y << ", channel " << c;
            }
}

TEST(ImageBlitterTest, BilinearGrowthSpansTheWholeSourceRow)
{
    // Alpha8 0 and 200 grown to 5 pixels: x = 0, 0.25, 0.5, 0.75, 1.
    uint8_t source[2] = { 0, 200 };
    uint8_t destination[5] = {};
    const ImageReference from(2, 1, 2, kTexFormatAlpha8, source);
    ImageReference to(5, 1, 5, kTexFormatAlpha8, destination);
    to.BlitImage(from, ImageReference::kBlitBilinearScale);
    EXPECT_EQ((std::vector<uint8_t> { 0, 50, 100, 150, 200 }), std::vector<uint8_t>(destination, destination + 5));
}

TEST(ImageBlitterTest, ScalingConvertsOnTheSideThePreferenceListNames)
{
    // Alpha8 into RGB565 works in RGB565 through ARGB32: alpha is lost and the colour is black.
    uint8_t source[4] = { 255, 255, 255, 255 };
    uint8_t destination[2] = { 0xAA, 0xAA };
    const ImageReference from(4, 1, 4, kTexFormatAlpha8, source);
    ImageReference to(1, 1, 2, kTexFormatRGB565, destination);
    to.BlitImage(from, ImageReference::kBlitBilinearScale);
    EXPECT_EQ(0, Word(destination));
    // RGB565 to ARGB32 converts the source rows first and filters with 8-bit weights.
    uint8_t white565[8] = { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF };
    uint8_t argb[4] = {};
    const ImageReference from565(2, 2, 4, kTexFormatRGB565, white565);
    ImageReference toArgb(1, 1, 4, kTexFormatARGB32, argb);
    toArgb.BlitImage(from565, ImageReference::kBlitBilinearScale);
    EXPECT_EQ((std::vector<uint8_t> { 255, 255, 255, 255 }), std::vector<uint8_t>(argb, argb + 4));
}

TEST(ImageBlitterTest, PointScalingPicksWholePixels)
{
    uint8_t source[4] = { 10, 20, 30, 40 };
    uint8_t destination[2] = {};
    const ImageReference from(4, 1, 4, kTexFormatAlpha8, source);
    ImageReference to(2, 1, 2, kTexFormatAlpha8, destination);
    to.BlitImage(from, ImageReference::kBlitPointScale);
    EXPECT_EQ(20, destination[0]);
    EXPECT_EQ(40, destination[1]);
}

TEST(ImageBlitterTest, PositionedCopyClipsToBothImages)
{
    std::vector<uint8_t> source(100);
    for (int i = 0; i < 100; ++i)
        source[i] = static_cast<uint8_t>(i); // pixel (x, y) holds 10 y + x
    uint8_t destination[16] = {};
    const ImageReference from(10, 10, 10, kTexFormatAlpha8, source.data());
    ImageReference to(4, 4, 4, kTexFormatAlpha8, destination);
    to.BlitImage(-2, -3, from);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(10 * (y + 3) + (x + 2), destination[y * 4 + x]) << x << "," << y;
    uint8_t untouched[16] = {};
    ImageReference outside(4, 4, 4, kTexFormatAlpha8, untouched);
    outside.BlitImage(4, 0, from);
    EXPECT_EQ(0, untouched[0]);
}

TEST(ImageBlitterTest, ClearWritesTheSelectedChannelsOnly)
{
    uint8_t pixels[4] = {};
    ImageReference image(2, 1, 4, kTexFormatRGB565, pixels);
    image.ClearImage(ColorRGBA32(255, 128, 0, 255), ImageReference::kClearAlpha);
    EXPECT_EQ(0, Word(pixels));
    image.ClearImage(ColorRGBA32(255, 128, 0, 255), ImageReference::kClearColorAndAlpha);
    EXPECT_EQ(0xFC00, Word(pixels));
    EXPECT_EQ(0xFC00, Word(pixels + 2));

    uint8_t argb[4] = { 1, 2, 3, 4 };
    ImageReference alphaOnly(1, 1, 4, kTexFormatARGB32, argb);
    alphaOnly.ClearImage(ColorRGBA32(9, 9, 9, 200), ImageReference::kClearAlpha);
    EXPECT_EQ((std::vector<uint8_t> { 200, 2, 3, 4 }), std::vector<uint8_t>(argb, argb + 4));

    float floats[4] = { 1, 2, 3, 4 };
    ImageReference floatImage(1, 1, 16, kTexFormatRGBAFloat, floats);
    ConsoleCapture console;
    floatImage.ClearImage(ColorRGBA32(0, 0, 0, 0), ImageReference::kClearColorAndAlpha);
    EXPECT_TRUE(console.Contains("Clearing float images not supported in player"));
    EXPECT_EQ(1.0f, floats[0]);
}

TEST(ImageBlitterTest, FlipExchangesRowsAroundTheMiddle)
{
    uint8_t pixels[6] = { 1, 1, 2, 2, 3, 3 };
    ImageReference image(1, 3, 2, kTexFormatRGB565, pixels);
    image.FlipImageY();
    EXPECT_EQ((std::vector<uint8_t> { 3, 3, 2, 2, 1, 1 }), std::vector<uint8_t>(pixels, pixels + 6));
    uint8_t single[2] = { 7, 8 };
    ImageReference row(1, 1, 2, kTexFormatRGB565, single);
    row.FlipImageY();
    EXPECT_EQ(7, single[0]);
}

TEST(ImageBlitterTest, FloatBlitsGoThroughTheFloatConverters)
{
    float source[4] = { 1, 1, 1, 1 };
    uint8_t destination[4] = { 9, 9, 9, 9 };
    const ImageReference from(1, 1, 16, kTexFormatRGBAFloat, source);
    ImageReference to(1, 1, 4, kTexFormatRGBA32, destination);
    to.BlitImage(from);
    EXPECT_EQ(255, destination[0]);
    // Equal float formats still copy.
    float copy[4] = {};
    ImageReference floatTo(1, 1, 16, kTexFormatRGBAFloat, copy);
    floatTo.BlitImage(from);
    EXPECT_EQ(1.0f, copy[3]);
}
