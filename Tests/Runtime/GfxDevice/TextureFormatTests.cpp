#include "Runtime/GfxDevice/TextureFormat.h"

#include <gtest/gtest.h>

TEST(TextureFormatTest, DisplayNamesFollowTheTableAndUnnamedValuesAreUnsupported)
{
    EXPECT_STREQ("R FLoat", GetTextureFormatString(kTexFormatRFloat));
    EXPECT_STREQ("RGBA Compressed ASTC 12x12 block", GetTextureFormatString(kTexFormatASTC_RGBA_12x12));
    EXPECT_STREQ("RGB Crunched DXT1", GetTextureFormatString(kTexFormatDXT1Crunched));
    for (TextureFormat unnamed :
        std::initializer_list<TextureFormat> { 0, 21, 23, 24, 61, kTexFormatABGR32, kTexFormatLuminance8, 9999, -1 })
        EXPECT_STREQ("Unsupported", GetTextureFormatString(unnamed)) << unnamed;
    EXPECT_STREQ("Uncompressed", GetCompressionTypeString(23));
    EXPECT_STREQ("ETC1", GetCompressionTypeString(kTexFormatETC_RGB4));
    EXPECT_STREQ("Crunch", GetCompressionTypeString(kTexFormatDXT5Crunched));
    EXPECT_STREQ("Uncompressed", GetCompressionTypeString(-7));
}

TEST(TextureFormatTest, ValidityAndCompressionDisagreeForTheCrunchedFormats)
{
    for (TextureFormat invalid : std::initializer_list<TextureFormat> { 0, 23, 24, 27, 28, 29, 37, 40, 62, 1000 })
        EXPECT_FALSE(IsValidTextureFormat(invalid)) << invalid;
    for (TextureFormat valid : std::initializer_list<TextureFormat> { 1, 21, 22, 30, 36, 41, 60, 61 })
        EXPECT_TRUE(IsValidTextureFormat(valid)) << valid;
    EXPECT_TRUE(IsAnyCompressedTextureFormat(kTexFormatDXT1Crunched));
    EXPECT_FALSE(IsAnyCompressedTextureFormat(kTexFormatBGRA32));
}

TEST(TextureFormatTest, PixelSizesAndPredicates)
{
    EXPECT_EQ(0, GetBytesFromTextureFormat(kTexFormatDXT5));
    EXPECT_EQ(0, GetBytesFromTextureFormat(22));
    EXPECT_EQ(2, GetBytesFromTextureFormat(21));
    EXPECT_EQ(12, GetBytesFromTextureFormat(kTexFormatRGBFloat));
    EXPECT_EQ(4, GetBytesFromTextureFormat(kTexFormatABGR32));
    EXPECT_EQ(1, GetBytesFromTextureFormat(kTexFormatLuminance8));
    EXPECT_EQ(0, GetRowBytesFromWidthAndFormat(100, kTexFormatDXT5));
    EXPECT_TRUE(HasAlphaTextureFormat(kTexFormatAlpha16));
    EXPECT_FALSE(IsAlphaOnlyTextureFormat(kTexFormatAlpha16));
    EXPECT_TRUE(IsFloatTextureFormat(kTexFormatRGBFloat));
    EXPECT_FALSE(IsFloatTextureFormat(kTexFormatRGBAHalf));
    EXPECT_EQ(4, GetTextureSizeAllowedMultiple(kTexFormatETC2_RGBA8));
    EXPECT_EQ(1, GetTextureSizeAllowedMultiple(kTexFormatPVRTC_RGB4));
    EXPECT_EQ(16, GetMinimumTextureMipWidthForFormat(kTexFormatPVRTC_RGB2));
    EXPECT_EQ(8, GetMinimumTextureMipHeightForFormat(kTexFormatPVRTC_RGB2));
    EXPECT_EQ(1, GetMinimumTextureMipSizeForFormat(kTexFormatASTC_RGB_12x12));
    EXPECT_EQ(kTexFormatARGB4444, ConvertToAlphaTextureFormat(kTexFormatETC_RGB4));
    EXPECT_EQ(kTexFormatETC2_RGBA8, ConvertToAlphaTextureFormat(kTexFormatETC2_RGB4));
    EXPECT_EQ(kTexFormatAlpha16, ConvertToAlphaTextureFormat(kTexFormatAlpha16));
}

TEST(TextureFormatTest, LayoutRecordsPlaceEveryChannel)
{
    const TextureFormatInfo* argb = GetTextureFormatInfo(kTexFormatARGB32);
    EXPECT_EQ(1, argb->isInteger);
    EXPECT_EQ(0u, argb->alpha.shift);
    EXPECT_EQ(0xFF00u, argb->red.mask);
    const TextureFormatInfo* rgb565 = GetTextureFormatInfo(kTexFormatRGB565);
    EXPECT_EQ(0xF800u, rgb565->red.mask);
    EXPECT_EQ(0x07E0u, rgb565->green.mask);
    EXPECT_EQ(0u, rgb565->alpha.bits);
    const TextureFormatInfo* rgbaFloat = GetTextureFormatInfo(kTexFormatRGBAFloat);
    EXPECT_EQ(1, rgbaFloat->isFloat);
    EXPECT_EQ(3u, rgbaFloat->alpha.shift);
    EXPECT_EQ(8u, rgbaFloat->alpha.mask);
    // Formats without a layout of their own read the RGBA32 record.
    EXPECT_EQ(GetTextureFormatInfo(kTexFormatRGBA32), GetTextureFormatInfo(kTexFormatAlpha16));
    EXPECT_EQ(4, GetTextureFormatInfo(kTexFormatAlpha16)->bytesPerPixel);
    EXPECT_EQ(GetTextureFormatInfo(kTexFormatRGBA32), GetTextureFormatInfo(kTexFormatLuminance8));
}

TEST(TextureFormatTest, RenderTextureFormatAndColorSpaceMappings)
{
    EXPECT_TRUE(IsHalfRTFormat(1));
    EXPECT_TRUE(IsDepthRTFormat(3));
    EXPECT_FALSE(IsDepthRTFormat(2));
    EXPECT_TRUE(IsFloatRTFormat(14));
    EXPECT_FALSE(IsFloatRTFormat(13));
    EXPECT_STREQ("sRGB (Xenon)", GetTextureColorSpaceString(kTexColorSpaceSRGBXenon));
    EXPECT_STREQ("Unsupported", GetTextureColorSpaceString(static_cast<TextureColorSpace>(5)));
    EXPECT_EQ(kTexColorSpaceLinear, ColorSpaceToTextureColorSpace(11, kLinearColorSpace));
    EXPECT_EQ(kTexColorSpaceSRGBXenon, ColorSpaceToTextureColorSpace(11, kGammaColorSpace));
    EXPECT_EQ(kTexColorSpaceSRGB, ColorSpaceToTextureColorSpace(3, kGammaColorSpace));
    EXPECT_EQ(kLinearColorSpace, TextureColorSpaceToColorSpace(kTexColorSpaceLinear));
    EXPECT_EQ(kGammaColorSpace, TextureColorSpaceToColorSpace(static_cast<TextureColorSpace>(7)));
}
