#include "Runtime/GfxDevice/DXTDecompression.h"
#include "Runtime/GfxDevice/ETCDecompression.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ImageSize.h"
#include "Runtime/GfxDevice/PVRTCDecompression.h"
#include "Runtime/GfxDevice/TextureDecompression.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{
typedef std::array<uint8_t, 4> DecodedRGBA;

DecodedRGBA DecodedPixel(const std::vector<uint32_t>& pixels, int width, int x, int y)
{
    const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
    return { static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p >> 16),
        static_cast<uint8_t>(p >> 24) };
}

// One DXT colour block whose pixel row 0 uses indices 0, 1, 2, 3.
void PutDXTColorBlock(uint8_t* at, uint16_t color0, uint16_t color1)
{
    at[0] = static_cast<uint8_t>(color0);
    at[1] = static_cast<uint8_t>(color0 >> 8);
    at[2] = static_cast<uint8_t>(color1);
    at[3] = static_cast<uint8_t>(color1 >> 8);
    at[4] = 0xE4;
    at[5] = at[6] = at[7] = 0;
}

std::vector<uint32_t> DecodeOneBlock(TextureFormat format, const std::vector<uint8_t>& block)
{
    std::vector<uint32_t> pixels(16, 0xDEADBEEF);
    EXPECT_TRUE(DecompressTextureFormatChecked(format, 4, 4, block.data(), block.size(), 4, 4, pixels.data()));
    return pixels;
}

TEST(DXTDecompressionTest, ColorPalettesFollowTheFormat)
{
    struct Case
    {
        TextureFormat format;
        uint16_t color0, color1;
        DecodedRGBA index2, index3;
    };
    const Case cases[] = {
        { kTexFormatDXT1, 0xF800, 0x001F, { 170, 0, 85, 255 }, { 85, 0, 170, 255 } },
        // color0 not above color1: DXT1 has three colours and transparent black.
        { kTexFormatDXT1, 0x001F, 0xF800, { 127, 0, 127, 255 }, { 0, 0, 0, 0 } },
        { kTexFormatDXT1, 0x1234, 0x1234, { 16, 69, 165, 255 }, { 0, 0, 0, 0 } },
        // DXT3 and DXT5 colour blocks always have four colours.
        { kTexFormatDXT5, 0x001F, 0xF800, { 85, 0, 170, 0 }, { 170, 0, 85, 0 } },
        { kTexFormatDXT3, 0x001F, 0xF800, { 85, 0, 170, 0 }, { 170, 0, 85, 0 } },
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.format);
        const bool hasAlpha = row.format != kTexFormatDXT1;
        std::vector<uint8_t> block(hasAlpha ? 16 : 8, 0);
        PutDXTColorBlock(block.data() + (hasAlpha ? 8 : 0), row.color0, row.color1);
        const std::vector<uint32_t> pixels = DecodeOneBlock(row.format, block);
        EXPECT_EQ(row.index2, DecodedPixel(pixels, 4, 2, 0));
        EXPECT_EQ(row.index3, DecodedPixel(pixels, 4, 3, 0));
    }
}

TEST(DXTDecompressionTest, AlphaBlocksInterpolateEightOrSixValues)
{
    struct Case
    {
        uint8_t alpha0, alpha1;
        uint8_t expected[8];
    };
    const Case cases[]
        = { { 255, 0, { 255, 0, 219, 182, 146, 109, 73, 36 } }, { 0, 255, { 0, 255, 51, 102, 153, 204, 0, 255 } } };
    for (const Case& row : cases)
    {
        // Row 0 uses indices 0 to 3 and row 1 indices 4 to 7.
        std::vector<uint8_t> block(16, 0);
        block[0] = row.alpha0;
        block[1] = row.alpha1;
        const uint32_t bits = 0 | 1 << 3 | 2 << 6 | 3 << 9 | 4 << 12 | 5 << 15 | 6 << 18 | 7u << 21;
        block[2] = static_cast<uint8_t>(bits);
        block[3] = static_cast<uint8_t>(bits >> 8);
        block[4] = static_cast<uint8_t>(bits >> 16);
        PutDXTColorBlock(block.data() + 8, 0xFFFF, 0xFFFF);
        const std::vector<uint32_t> pixels = DecodeOneBlock(kTexFormatDXT5, block);
        for (int k = 0; k < 8; ++k)
        {
            const DecodedRGBA pixel = DecodedPixel(pixels, 4, k % 4, k / 4);
            EXPECT_EQ(row.expected[k], pixel[3]) << "index " << k;
            EXPECT_EQ(255, pixel[0]) << "the colour bytes are kept";
        }
    }
}

TEST(DXTDecompressionTest, ExplicitAlphaNibblesScaleToBytes)
{
    std::vector<uint8_t> block(16, 0);
    block[0] = 0xA0; // row 0: pixel 1 has 0xA
    PutDXTColorBlock(block.data() + 8, 0xF800, 0xF800);
    const std::vector<uint32_t> pixels = DecodeOneBlock(kTexFormatDXT3, block);
    EXPECT_EQ((DecodedRGBA { 255, 0, 0, 170 }), DecodedPixel(pixels, 4, 1, 0));
    EXPECT_EQ((DecodedRGBA { 255, 0, 0, 0 }), DecodedPixel(pixels, 4, 0, 0));
}

// An ETC2 block, most significant byte first.
void PutEtcWord(uint8_t* at, uint64_t word)
{
    for (int i = 0; i < 8; ++i)
        at[i] = static_cast<uint8_t>(word >> (56 - 8 * i));
}

TEST(ETCDecompressionTest, BlockModesDecodeToTheirColours)
{
    struct Case
    {
        const char* what;
        uint64_t word;
        int x, y;
        DecodedRGBA expected;
    };
    // Individual mode: left half 8 (136) and right half 4 (68), table 0 and index 0 add 2.
    const uint64_t individual = uint64_t(0x84) << 56 | uint64_t(0x84) << 48 | uint64_t(0x84) << 40;
    // Differential mode: base 16 (132), difference -1 (15 = 123), table 1; index 3 subtracts 17.
    const uint64_t differential = uint64_t(16 << 3 | 7) << 56 | uint64_t(16 << 3 | 7) << 48
        | uint64_t(16 << 3 | 7) << 40 | uint64_t(1 << 5 | 1 << 2 | 1 << 1) << 32 | 0xFFFFFFFFull;
    // Planar mode (blue overflows): origin black, horizontal and vertical white.
    const uint64_t planar
        = uint64_t(1) << 42 | uint64_t(31) << 34 | uint64_t(1) << 32 | uint64_t(1) << 33 | 0xFFFFFFFFull;
    const Case cases[] = {
        { "individual left", individual, 0, 0, { 138, 138, 138, 255 } },
        { "individual right", individual, 3, 3, { 70, 70, 70, 255 } },
        { "differential left", differential, 1, 2, { 115, 115, 115, 255 } },
        { "differential right", differential, 2, 1, { 106, 106, 106, 255 } },
        { "planar origin", planar, 0, 0, { 0, 0, 0, 255 } },
        { "planar one step", planar, 1, 0, { 64, 64, 64, 255 } },
        { "planar far corner", planar, 3, 3, { 255, 255, 255, 255 } },
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.what);
        std::vector<uint8_t> block(8);
        PutEtcWord(block.data(), row.word);
        const std::vector<uint32_t> pixels = DecodeOneBlock(kTexFormatETC2_RGB4, block);
        EXPECT_EQ(row.expected, DecodedPixel(pixels, 4, row.x, row.y));
    }
}

TEST(ETCDecompressionTest, PunchThroughIndexTwoIsTransparentBlack)
{
    // Differential bit clear: not opaque. Pixel (0, 0) has index 2 (most significant bit set).
    std::vector<uint8_t> block(8);
    PutEtcWord(block.data(), uint64_t(0x80) << 56 | uint64_t(1) << 16);
    const std::vector<uint32_t> pixels = DecodeOneBlock(kTexFormatETC2_RGB4_A1, block);
    EXPECT_EQ((DecodedRGBA { 0, 0, 0, 0 }), DecodedPixel(pixels, 4, 0, 0));
    EXPECT_EQ((DecodedRGBA { 132, 0, 0, 255 }), DecodedPixel(pixels, 4, 1, 0)) << "index 0 adds nothing";
}

TEST(ETCDecompressionTest, RGBA8ImagesAreClippedToTheDestination)
{
    for (const int size : { 6, 8 })
    {
        SCOPED_TRACE(size);
        const int blocks = (size + 3) / 4;
        std::vector<uint8_t> source(static_cast<size_t>(blocks) * blocks * 16, 0);
        for (int b = 0; b < blocks * blocks; ++b)
        {
            // Alpha: base 200, multiplier 0; colour: individual mode, all 0x8 (136).
            PutEtcWord(&source[b * 16], uint64_t(200) << 56);
            PutEtcWord(&source[b * 16 + 8], uint64_t(0x88) << 56 | uint64_t(0x88) << 48 | uint64_t(0x88) << 40);
        }
        const uint32_t kGuard = 0x5A5A5A5A;
        std::vector<uint32_t> pixels(size * size + 16, kGuard);
        EXPECT_TRUE(DecompressTextureFormatChecked(
            kTexFormatETC2_RGBA8, size, size, source.data(), source.size(), size, size, pixels.data()));
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                ASSERT_EQ((DecodedRGBA { 138, 138, 138, 200 }), DecodedPixel(pixels, size, x, y)) << x << "," << y;
        for (size_t i = size * size; i < pixels.size(); ++i)
            EXPECT_EQ(kGuard, pixels[i]) << "written past the destination at " << i;
    }
}

// A 4-bit PVRTC block: modulation word, then colour word with B in the top and A in the low half.
void PutPvrtcBlock(uint8_t* at, uint32_t modulation, uint32_t color)
{
    for (int i = 0; i < 4; ++i)
    {
        at[i] = static_cast<uint8_t>(modulation >> (8 * i));
        at[4 + i] = static_cast<uint8_t>(color >> (8 * i));
    }
}

TEST(PVRTCDecompressionTest, FlatBlocksGiveTheirColourAOrB)
{
    // Opaque A = red (R 31), opaque B = blue (B 31).
    const uint32_t color = 0x8000u | 31u << 10 | 0x80000000u | 31u << 16;
    struct Case
    {
        TextureFormat format;
        int width, height;
        uint32_t modulation;
        DecodedRGBA expected;
    };
    const Case cases[] = {
        { kTexFormatPVRTC_RGB4, 8, 8, 0x00000000, { 255, 0, 0, 255 } },
        { kTexFormatPVRTC_RGB4, 8, 8, 0xFFFFFFFF, { 0, 0, 255, 255 } },
        // Value 1 is 3/8 of B.
        { kTexFormatPVRTC_RGBA4, 16, 8, 0x55555555, { 159, 0, 95, 255 } },
        { kTexFormatPVRTC_RGB2, 16, 8, 0xFFFFFFFF, { 0, 0, 255, 255 } },
        { kTexFormatPVRTC_RGB2, 4, 4, 0x00000000, { 255, 0, 0, 255 } },
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.format);
        const int64_t bytes = GetDecompressionSourceSize(row.format, row.width, row.height);
        std::vector<uint8_t> source(static_cast<size_t>(bytes));
        for (int64_t b = 0; b < bytes / 8; ++b)
            PutPvrtcBlock(&source[b * 8], row.modulation, color);
        std::vector<uint32_t> pixels(row.width * row.height + 1, 0x12345678);
        ASSERT_TRUE(DecompressTextureFormatChecked(
            row.format, row.width, row.height, source.data(), source.size(), row.width, row.height, pixels.data()));
        for (int y = 0; y < row.height; ++y)
            for (int x = 0; x < row.width; ++x)
                ASSERT_EQ(row.expected, DecodedPixel(pixels, row.width, x, y)) << x << "," << y;
        EXPECT_EQ(0x12345678u, pixels.back()) << "exactly width x height pixels";
    }
}

TEST(PVRTCDecompressionTest, PunchThroughPixelsLoseTheirAlpha)
{
    const uint32_t color = 1u | 0x8000u | 31u << 10 | 0x80000000u | 31u << 16;
    std::vector<uint8_t> source(32);
    for (int b = 0; b < 4; ++b)
        PutPvrtcBlock(&source[b * 8], 0xAAAAAAAA, color);
    std::vector<uint32_t> pixels(64);
    ASSERT_TRUE(
        DecompressTextureFormatChecked(kTexFormatPVRTC_RGBA4, 8, 8, source.data(), source.size(), 8, 8, pixels.data()));
    EXPECT_EQ((DecodedRGBA { 127, 0, 127, 0 }), DecodedPixel(pixels, 8, 3, 5));
}

TEST(TextureDecompressionTest, TheCheckedEntryRefusesShortSourcesAndSmallDestinations)
{
    struct Case
    {
        const char* what;
        TextureFormat format;
        int width, height;
        size_t sourceBytes;
        int destinationWidth, destinationHeight;
        bool decodes;
    };
    const Case cases[] = {
        { "whole DXT1 grid", kTexFormatDXT1, 12, 12, 72, 12, 12, true },
        { "one DXT1 block short", kTexFormatDXT1, 12, 12, 64, 12, 12, false },
        { "DXT5 destination not a whole block", kTexFormatDXT5, 6, 6, 64, 6, 6, false },
        { "DXT5 destination of whole blocks", kTexFormatDXT5, 6, 6, 64, 8, 8, true },
        // Image size 36 bytes, yet the four blocks take 64.
        { "ETC2 RGBA8 smaller than its blocks", kTexFormatETC2_RGBA8, 6, 6, 36, 6, 6, false },
        { "PVRTC short", kTexFormatPVRTC_RGB4, 8, 8, 31, 8, 8, false },
        { "PVRTC not a power of two", kTexFormatPVRTC_RGB4, 12, 8, 1024, 12, 8, false },
        { "PVRTC small level reads a 2 x 2 grid", kTexFormatPVRTC_RGB4, 2, 2, 32, 2, 2, true },
        { "no ATC decoder", kTexFormatATC_RGB4, 4, 4, 64, 4, 4, false },
        { "uncompressed", kTexFormatRGBA32, 4, 4, 64, 4, 4, false },
        { "no width", kTexFormatDXT1, 0, 4, 64, 4, 4, false },
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.what);
        std::vector<uint8_t> source(row.sourceBytes, 0x11);
        const uint32_t kUntouched = 0xCDCDCDCD;
        std::vector<uint32_t> pixels(static_cast<size_t>(row.destinationWidth) * row.destinationHeight, kUntouched);
        EXPECT_EQ(row.decodes,
            DecompressTextureFormatChecked(row.format, row.width, row.height, source.data(), source.size(),
                row.destinationWidth, row.destinationHeight, pixels.data()));
        if (!row.decodes)
        {
            for (uint32_t pixel : pixels)
                ASSERT_EQ(kUntouched, pixel);
        }
    }
}

TEST(TextureDecompressionTest, OnlyCompressedFormatsTheDeviceLacksAreDecompressed)
{
    const GraphicsCaps saved = GetGraphicsCaps();
    GetGraphicsCaps() = GraphicsCaps();
    EXPECT_FALSE(NeedToDecompressTextureFormat(kTexFormatRGBA32));
    EXPECT_TRUE(NeedToDecompressTextureFormat(kTexFormatATC_RGB4));
    std::vector<uint32_t> pixels(16, 7);
    std::vector<uint8_t> source(64, 0);
    EXPECT_FALSE(DecompressNativeTextureFormat(
        kTexFormatATC_RGB4, 4, 4, reinterpret_cast<const uint32_t*>(source.data()), 4, 4, pixels.data()));
    GetGraphicsCaps().supportsTextureFormat[kTexFormatDXT1] = true;
    EXPECT_FALSE(NeedToDecompressTextureFormat(kTexFormatDXT1));
    GetGraphicsCaps() = saved;
}

TEST(TextureDecompressionTest, WarningsNameTheFormatFamily)
{
    struct Case
    {
        TextureFormat format;
        const char* text;
    };
    const Case cases[] = {
        { kTexFormatPVRTC_RGB4, "WARNING: PVRTC texture format is not supported, decompressing texture\n" },
        { kTexFormatETC2_RGBA8, "WARNING: ETC2 texture format is not supported, decompressing texture\n" },
        { 5, "WARNING: Compressed texture format (5) is not supported, decompressing texture\n" },
    };
    for (const Case& row : cases)
    {
        ConsoleCapture console;
        PrintWarningAboutDecompressingTexture(row.format);
        EXPECT_EQ(row.text, console.Get());
    }
}
} // namespace
