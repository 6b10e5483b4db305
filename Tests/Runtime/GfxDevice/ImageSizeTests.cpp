#include "Runtime/GfxDevice/ImageSize.h"

#include "Runtime/GfxDevice/ImageBlitter.h"
#include "Runtime/GfxDevice/TextureFormat.h"

#include <gtest/gtest.h>

TEST(ImageSizeTest, SizesOfEveryFormatFamily)
{
    struct Case
    {
        int width, height;
        TextureFormat format;
        int64_t bytes;
    };
    const Case cases[] = {
        { 0, 16, kTexFormatRGBA32, 0 },
        { 1, 1, kTexFormatDXT1, 8 },
        { 1, 1, kTexFormatDXT5, 16 },
        { 1, 1, kTexFormatPVRTC_RGB2, 32 },
        { 1, 1, kTexFormatPVRTC_RGBA4, 32 },
        { 1, 1, kTexFormatETC_RGB4, 8 },
        { 1, 1, kTexFormatETC2_RGBA8, 16 },
        { 7, 7, kTexFormatASTC_RGB_6x6, 64 },
        { 5, 5, kTexFormatASTC_RGBA_4x4, 64 },
        { 3, 2, 21, 12 },
        { 3, 2, kTexFormatRGB24, 18 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.bytes, CalculateImageSize(c.width, c.height, c.format)) << c.format;
    EXPECT_EQ(24, CalculateImageSizeForTypicalGPU(3, 2, kTexFormatBGR24));
}

TEST(ImageSizeTest, MipChains)
{
    EXPECT_EQ(9, CalculateMipMapCount3D(256, 64, 1));
    EXPECT_EQ(8, CalculateMipMapCount3D(1, 1, 128));
    EXPECT_EQ(84, CalculateImageMipMapSize(4, 4, kTexFormatRGBA32));
    EXPECT_EQ(80, CalculateMipMapOffset(4, 4, kTexFormatRGBA32, 2));
    EXPECT_EQ(0, CalculateMipMapOffset(0, 4, kTexFormatRGBA32, 2));
    // Block formats keep a whole block at the small levels.
    EXPECT_EQ(16, CalculateImageMipLevelSize(16, 16, kTexFormatDXT5, 4));
    EXPECT_EQ(4, CalculateImageMipLevelSize(2, 2, kTexFormatRGBA32, 40));
}

// A 16384 x 16384 float image is 4 GiB: its size must not wrap in 32 bits.
TEST(ImageSizeTest, SizesBeyondFourGibibytesAreComputedWhole)
{
    const int64_t size = CalculateImageSize(16384, 16384, kTexFormatRGBAFloat);
    EXPECT_EQ(int64_t(4) << 30, size);
    EXPECT_FALSE(FitsImageSize(size));
    EXPECT_GT(CalculateImageMipMapSize(16384, 16384, kTexFormatRGBAFloat), size);
    EXPECT_TRUE(FitsImageSize(CalculateImageSize(8192, 8192, kTexFormatRGBA32)));
}

TEST(ImageSizeTest, HighestBit)
{
    EXPECT_EQ(0, HighestBit(1));
    EXPECT_EQ(31, HighestBit(0x80000000u));
    EXPECT_EQ(-1, HighestBit(0));
    EXPECT_EQ(8, HighestBit(256 + 255));
}
