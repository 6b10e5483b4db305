#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/GfxDevice/ImageSize.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Textures/TexturePixelTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
class Texture2DPixelsTest : public TexturePixelTest
{
protected:
    Texture2D& Make(int width, int height, TextureFormat format, bool mipmaps)
    {
        Texture2D* texture = &MakeTexture();
        EXPECT_TRUE(texture->InitTexture(width, height, format, mipmaps ? Texture2D::kMipmapMask : 0));
        return *texture;
    }
    std::vector<std::string> Readbacks()
    {
        std::vector<std::string> calls;
        for (const std::string& call : Device().GetCalls())
            if (call.rfind("ReadbackImage(", 0) == 0)
                calls.push_back(call);
        return calls;
    }

    ConsoleCapture console;
};

TEST_F(Texture2DPixelsTest, GetPixels32NeedsRoomForTheWholeLevel)
{
    Texture2D& texture = Make(4, 4, kTexFormatRGBA32, false);
    std::vector<ColorRGBA32> out(16);
    EXPECT_FALSE(texture.GetPixels32(0, out.data(), 15));
    EXPECT_TRUE(console.Logged("GetPixels32 failed: insufficent pixel buffer size (15), must be at least 4 x 4"));
    texture.SetPixel(0, 1, 2, ColorRGBAf(1, 0, 0, 1));
    EXPECT_TRUE(texture.GetPixels32(0, out.data(), 16));
    EXPECT_EQ(ColorRGBA32(255, 0, 0, 255), out[2 * 4 + 1]);
}

TEST_F(Texture2DPixelsTest, CompressedLevelsDecodeAtTheirBlockSize)
{
    struct Case
    {
        int size, level, expected;
    };
    // 12 x 12 level 1 is 6 x 6, decoded through an 8 x 8 temporary; 16 x 16 level 2 is 4 x 4.
    const Case cases[] = { { 12, 1, 6 }, { 16, 2, 4 } };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.size);
        Texture2D& texture = Make(row.size, row.size, kTexFormatDXT1, true);
        uint8_t* level
            = texture.GetWritableImageData(0) + CalculateMipMapOffset(row.size, row.size, kTexFormatDXT1, row.level);
        // Every block of the level: color0 pure red, indices 0.
        const int blocks = (row.expected + 3) / 4 * ((row.expected + 3) / 4);
        for (int b = 0; b < blocks; ++b)
        {
            uint8_t* block = level + b * 8;
            std::fill(block, block + 8, 0);
            block[1] = 0xF8;
        }
        const int count = row.expected * row.expected;
        std::vector<ColorRGBA32> out(count + 1, ColorRGBA32(1, 2, 3, 4));
        EXPECT_FALSE(texture.GetPixels32(row.level, out.data(), count - 1));
        ASSERT_TRUE(texture.GetPixels32(row.level, out.data(), count));
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(ColorRGBA32(255, 0, 0, 255), out[i]) << i;
        EXPECT_EQ(ColorRGBA32(1, 2, 3, 4), out[count]) << "written past the level";
    }
}

TEST_F(Texture2DPixelsTest, ReadPixelsClipsTheRectangleToTheTexture)
{
    struct Case
    {
        int srcX, width, destX;
        const char* expected;
    };
    const Case cases[]
        = { { -10, 100, 0, "ReadbackImage(0, 0, 90, 8, 0, 0)" }, { 0, 300, 0, "ReadbackImage(0, 0, 256, 8, 0, 0)" } };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.expected);
        Texture2D& texture = Make(256, 8, kTexFormatARGB32, false);
        Device().BeginFrame();
        Device().ClearCalls();
        texture.ReadPixels(0, row.srcX, 0, row.width, 8, row.destX, 0, false, false);
        EXPECT_EQ(std::vector<std::string> { row.expected }, Readbacks());
    }
}

TEST_F(Texture2DPixelsTest, ReadPixelsRefusesWhatItCannotFill)
{
    Device().BeginFrame();
    Texture2D& rgba = Make(8, 8, kTexFormatRGBA32, false);
    rgba.ReadPixels(0, 0, 0, 8, 8, 0, 0, false, false);
    EXPECT_TRUE(
        console.Logged("Unsupported texture format for ReadPixels - needs to be ARGB32, RGB24, RGBAFloat or RGBAHalf"));
    console.Clear();
    Texture2D& argb = Make(8, 8, kTexFormatARGB32, false);
    argb.ReadPixels(0, 0, 0, 8, 8, 8, 0, false, false);
    EXPECT_TRUE(console.Logged("Trying to read pixels out of bounds"));
    console.Clear();
    argb.ReadPixels(0, 0, 0, -1, 8, 0, 0, false, false);
    EXPECT_TRUE(console.Logged("Negative read pixels rectangle width|height"));
    EXPECT_TRUE(Readbacks().empty());
}

TEST_F(Texture2DPixelsTest, RectanglesPastTheLevelWriteNothing)
{
    Texture2D& texture = Make(4, 4, kTexFormatRGBA32, false);
    std::vector<ColorRGBA32> red(16, ColorRGBA32(255, 0, 0, 255));
    texture.SetPixels32(1, 0, 4, 1, 0, red.data());
    EXPECT_EQ("", console.Get());
    std::vector<ColorRGBA32> out(16);
    ASSERT_TRUE(texture.GetPixels32(0, out.data(), 16));
    EXPECT_EQ(0, std::count(out.begin(), out.end(), ColorRGBA32(255, 0, 0, 255)));
    texture.SetPixels32(1, 1, 2, 2, 0, red.data());
    ASSERT_TRUE(texture.GetPixels32(0, out.data(), 16));
    EXPECT_EQ(4, std::count(out.begin(), out.end(), ColorRGBA32(255, 0, 0, 255)));
    texture.SetPixels32(0, red.data(), 16);
    ASSERT_TRUE(texture.GetPixels32(0, out.data(), 16));
    EXPECT_EQ(16, std::count(out.begin(), out.end(), ColorRGBA32(255, 0, 0, 255)));
}

TEST_F(Texture2DPixelsTest, ChecksNameTheirFault)
{
    Texture2D& texture = Make(4, 4, kTexFormatRGBA32, true);
    std::vector<ColorRGBAf> out(16);
    EXPECT_TRUE(texture.GetPixels(0, 0, 0, 4, 0, out.data())) << "nothing to read";
    EXPECT_FALSE(texture.GetPixels(0, 0, 4, 4, 5, out.data()));
    EXPECT_TRUE(console.Logged("Invalid mip level"));
    console.Clear();
    EXPECT_EQ(ColorRGBAf(1, 1, 1, 1), texture.GetPixel(1, 0, 0));
    EXPECT_TRUE(console.Logged("GetPixel called on an undefined image (valid values are 0 - 0"));
    console.Clear();
    Texture2D& blocks = Make(8, 8, kTexFormatDXT5, false);
    dynamic_array<uint8_t> png(kMemTempAlloc);
    EXPECT_FALSE(blocks.EncodeToPNG(png));
    EXPECT_TRUE(console.Logged(
        "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats"));
    EXPECT_TRUE(png.empty());
    EXPECT_TRUE(texture.EncodeToPNG(png));
    EXPECT_FALSE(png.empty());
}
} // namespace

TEST_F(Texture2DPixelsTest, CompressKeepsTheFormatAndNamesATextureItCannotRead)
{
    Texture2D& texture = Make(4, 4, kTexFormatRGBA32, false);
    texture.SetName("Sky");
    texture.Compress(true);
    EXPECT_EQ(kTexFormatRGBA32, texture.GetTextureFormat());
    EXPECT_FALSE(console.Logged("Compress will not work"));
    texture.SetIsReadable(false);
    texture.Compress(false);
    EXPECT_TRUE(console.Logged("Texture 'Sky' is not readable, Compress will not work. You can make the texture "
                               "readable in the Texture Import Settings."));
}
