#include "Runtime/Textures/Texture3D.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Serialization/ObjectStreamBytes.h"
#include "Tests/Runtime/Textures/TextureKindTestFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace
{
class Texture3DTest : public TextureKindTest
{
protected:
    void SetUp() override
    {
        TextureKindTest::SetUp();
        GetGraphicsCaps().has3DTexture = true;
    }
};

// Field offsets of a volume written with an empty name.
enum
{
    kVolumeWidthOffset = 4,
    kVolumeFormatOffset = 16,
    kVolumeMipCountOffset = 20
};

void PatchVolumeField(dynamic_array<uint8_t>& bytes, size_t offset, int32_t value)
{
    memcpy(bytes.data() + offset, &value, 4);
}
} // namespace

TEST_F(Texture3DTest, RefusedSizesAndFormatsLogWhyAndLeaveTheTextureAsItWas)
{
    struct Case
    {
        int width, height, depth;
        TextureFormat format;
        const char* error;
    };
    const Case cases[] = {
        { 16, 16, 12, kTexFormatRGBA32, "Texture3D has non-power of two size" },
        { 4096, 1, 1, kTexFormatRGBA32, "Texture3D has out of range width / height / depth" },
        { 1, 1, -2147483647 - 1, kTexFormatRGBA32, "Texture3D has out of range width / height / depth" },
        { 4, 4, 4, kTexFormatDXT1, "Invalid texture format for Texture3D" },
        { 4, 4, 4, 1000, "Invalid texture format for Texture3D" },
        { 2048, 2048, 2048, kTexFormatRGBAFloat, "Texture3D is too large" },
        { 2048, 2048, 1024, kTexFormatAlpha8, "Texture3D is too large" },
    };
    for (const Case& c : cases)
    {
        Texture3D& texture = Make<Texture3D>();
        ASSERT_TRUE(texture.InitTexture(2, 2, 2, kTexFormatAlpha8, false));
        const uint8_t* before = texture.GetImageData();
        ConsoleCapture console;
        EXPECT_FALSE(texture.InitTexture(c.width, c.height, c.depth, c.format, true)) << c.error;
        EXPECT_TRUE(console.Logged(c.error));
        EXPECT_EQ(before, texture.GetImageData());
        EXPECT_EQ(8u, texture.GetDataSize());
        EXPECT_EQ(2, texture.GetDepth());
    }
}

TEST_F(Texture3DTest, AMipmappedVolumeHoldsItsWholeChain)
{
    Texture3D& texture = Make<Texture3D>();
    ASSERT_TRUE(texture.InitTexture(32, 32, 32, kTexFormatRGBA32, true));
    EXPECT_EQ(6, texture.CountMipmaps());
    EXPECT_EQ(149796u, texture.GetDataSize());
    EXPECT_EQ(149796u, texture.GetRuntimeMemorySize());
    // Sides shrink separately, each to no less than 1.
    ASSERT_TRUE(texture.InitTexture(8, 2, 1, kTexFormatAlpha8, true));
    EXPECT_EQ(4, texture.CountMipmaps());
    EXPECT_EQ(16u + 4 + 2 + 1, texture.GetDataSize());
}

TEST_F(Texture3DTest, LevelsAreReadAndWrittenAsTallImagesAfterTheLevelsBeforeThem)
{
    Texture3D& texture = Make<Texture3D>();
    ASSERT_TRUE(texture.InitTexture(4, 4, 4, kTexFormatRGBA32, true));
    std::vector<ColorRGBA32> level1(2 * 2 * 2);
    for (size_t i = 0; i < level1.size(); ++i)
        level1[i] = ColorRGBA32(static_cast<uint8_t>(i), 10, 20, 30);
    ASSERT_TRUE(texture.SetPixels32(8, level1.data(), 1));
    // Level 1 starts after the 4 x 4 x 4 texels of level 0.
    EXPECT_EQ(7, texture.GetImageData()[4 * 64 + 7 * 4]);
    std::vector<ColorRGBA32> read(8);
    ASSERT_TRUE(texture.GetPixels32(read.data(), 1));
    EXPECT_EQ(0, memcmp(level1.data(), read.data(), 8 * 4));

    std::vector<ColorRGBAf> floats(8, ColorRGBAf(1, 0, 0, 1));
    ASSERT_TRUE(texture.SetPixels(8, floats.data(), 1));
    std::vector<ColorRGBAf> back(8);
    ASSERT_TRUE(texture.GetPixels(back.data(), 1));
    EXPECT_FLOAT_EQ(1.0f, back[7].r);
    EXPECT_FLOAT_EQ(0.0f, back[7].g);
}

TEST_F(Texture3DTest, PixelAccessRefusesMissingDataBadLevelsAndShortArrays)
{
    Texture3D& empty = Make<Texture3D>();
    Texture3D& flat = Make<Texture3D>();
    ASSERT_TRUE(flat.InitTexture(2, 2, 2, kTexFormatRGBA32, false));
    memset(flat.GetImageData(), 0x77, 32);
    std::vector<ColorRGBA32> colors(8, ColorRGBA32(1, 2, 3, 4));
    std::vector<ColorRGBAf> out(8);
    struct Case
    {
        const char* what;
        std::function<bool()> access;
        const char* error;
    };
    const Case cases[] = {
        { "no data", [&] { return empty.GetPixels(out.data(), 0); }, "Texture has no data" },
        { "level 1 without mips", [&] { return flat.GetPixels(out.data(), 1); }, "Invalid mip level" },
        { "level -1", [&] { return flat.SetPixels32(8, colors.data(), -1); }, "Invalid mip level" },
        { "one pixel too few", [&] { return flat.SetPixels32(7, colors.data(), 0); },
            "SetPixels32 called with invalid number of pixels in the array" },
        { "null colours", [&] { return flat.SetPixels32(8, nullptr, 0); }, kNothingLogged },
        { "no colours", [&] { return flat.SetPixels(0, nullptr, 0); }, kNothingLogged },
    };
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        EXPECT_FALSE(c.access()) << c.what;
        EXPECT_TRUE(console.Logged(c.error)) << c.what;
        EXPECT_EQ(0x77, flat.GetImageData()[31]) << c.what;
    }
}

TEST_F(Texture3DTest, TheWholeBlockUploadsAsOneVolumeWhereTheDeviceHasThem)
{
    Texture3D& texture = Make<Texture3D>();
    ASSERT_TRUE(texture.InitTexture(4, 2, 2, kTexFormatAlpha8, true));
    texture.UploadTexture(false);
    texture.UpdateImageData(false);
    char first[120], second[120];
    snprintf(first, sizeof first, "UploadTexture3D(%u, 19, 4, 2, 2, 1, 3, 2)", texture.GetTextureID());
    snprintf(second, sizeof second, "UploadTexture3D(%u, 19, 4, 2, 2, 1, 3, 0)", texture.GetTextureID());
    EXPECT_EQ((std::vector<std::string> { first, second }), Calls("UploadTexture3D("));
    EXPECT_EQ(&texture, Texture::TextureIDMapFind(texture.GetTextureID()));
    EXPECT_NE(nullptr, texture.GetImageData());

    GetGraphicsCaps().has3DTexture = false;
    Device().ClearCalls();
    texture.UploadTexture(true);
    EXPECT_TRUE(Calls("UploadTexture3D(").empty());
}

TEST_F(Texture3DTest, MipmapsAverageTexelsAcrossSlices)
{
    Texture3D& texture = Make<Texture3D>();
    ASSERT_TRUE(texture.InitTexture(2, 2, 2, kTexFormatAlpha8, true));
    const uint8_t texels[8] = { 0, 0, 0, 0, 200, 200, 200, 200 };
    memcpy(texture.GetImageData(), texels, 8);
    texture.RebuildMipMap();
    EXPECT_EQ(100, texture.GetImageData()[8]);
}

TEST_F(Texture3DTest, TheStoredFormKeepsItsTexelsAndRefusesDataShorterThanItsChain)
{
    Texture3D& texture = Make<Texture3D>();
    ASSERT_TRUE(texture.InitTexture(4, 4, 4, kTexFormatRGBA32, false));
    for (unsigned i = 0; i < texture.GetDataSize(); ++i)
        texture.GetImageData()[i] = static_cast<uint8_t>(i * 7);
    const dynamic_array<uint8_t> bytes = WriteObjectStream(texture);
    Texture3D& copy = Make<Texture3D>();
    ASSERT_TRUE(ReadObjectStream(copy, bytes));
    ASSERT_EQ(256u, copy.GetDataSize());
    EXPECT_EQ(0, memcmp(texture.GetImageData(), copy.GetImageData(), 256));
    EXPECT_EQ(4, copy.GetDepth());
    EXPECT_FLOAT_EQ(0.25f, copy.GetTexelSizeX());

    struct Case
    {
        const char* what;
        size_t offset;
        int32_t value;
    };
    const Case corruptions[] = {
        { "a chain larger than the bytes", kVolumeWidthOffset, 8 },
        { "a side that is not a power of two", kVolumeWidthOffset, 3 },
        { "a compressed format", kVolumeFormatOffset, kTexFormatDXT5 },
        { "more levels than the size has", kVolumeMipCountOffset, 4 },
        { "no levels", kVolumeMipCountOffset, 0 },
    };
    for (const Case& c : corruptions)
    {
        dynamic_array<uint8_t> corrupt = bytes;
        PatchVolumeField(corrupt, c.offset, c.value);
        Texture3D& read = Make<Texture3D>();
        ASSERT_TRUE(read.InitTexture(2, 2, 2, kTexFormatAlpha8, false));
        ReadObjectStream(read, corrupt);
        EXPECT_EQ(nullptr, read.GetImageData()) << c.what;
        EXPECT_EQ(0u, read.GetDataSize()) << c.what;
        EXPECT_EQ(0, read.GetDataWidth()) << c.what;
        ConsoleCapture console;
        read.UploadTexture(false);
        std::vector<ColorRGBA32> out(64);
        EXPECT_FALSE(read.GetPixels32(out.data(), 0)) << c.what;
    }
}
