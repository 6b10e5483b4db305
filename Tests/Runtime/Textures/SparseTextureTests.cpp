#include "Runtime/Textures/SparseTexture.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Serialization/ObjectStreamBytes.h"
#include "Tests/Runtime/Textures/TextureKindTestFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class SparseTextureTest : public TextureKindTest
{
protected:
    void SetUp() override
    {
        TextureKindTest::SetUp();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasSparseTextures = 1;
        for (TextureFormat format : { kTexFormatRGBA32, kTexFormatARGB32, kTexFormatDXT1, kTexFormatAlpha8 })
            caps.supportsTextureFormat[format] = true;
        caps.supportsTextureFormat[kTexFormatRGB565] = false;
        Device().SetSparseTileSize(128, 128);
    }

    // A 1000 x 1000 texture of 128 x 128 tiles and four levels.
    SparseTexture& MakeTiled(TextureFormat format = kTexFormatRGBA32)
    {
        SparseTexture& texture = Make<SparseTexture>();
        EXPECT_TRUE(texture.InitTexture(1000, 1000, format, 4, true));
        Device().ClearCalls();
        return texture;
    }

    std::string Tile(const SparseTexture& texture, int x, int y, int level, int firstByte, int size, int pitch)
    {
        char text[120];
        snprintf(text, sizeof text, "UploadSparseTextureTile(%u, %d, %d, %d, %d, %d, %d)", texture.GetTextureID(), x, y,
            level, firstByte, size, pitch);
        return text;
    }
};
} // namespace

TEST_F(SparseTextureTest, RefusedCreationsLogWhyAndMakeNoDeviceTexture)
{
    struct Case
    {
        int width, height;
        TextureFormat format;
        bool deviceHasSparse;
        const char* error;
    };
    const Case cases[] = {
        { 16, 16, -5, true, "Invalid texture format for SparseTexture" },
        { 16, 16, kTexFormatRGBA32, false, "Sparse textures are not supported" },
        { 0, 16, kTexFormatRGBA32, true, "SparseTexture has out of range width / height" },
        { 16385, 16, kTexFormatRGBA32, true, "SparseTexture has out of range width / height" },
        { 16, -1, kTexFormatRGBA32, true, "SparseTexture has out of range width / height" },
        { 16, 16, kTexFormatRGB565, true, "SparseTexture format is not supported on this platform" },
    };
    for (const Case& c : cases)
    {
        GetGraphicsCaps().hasSparseTextures = c.deviceHasSparse ? 1 : 0;
        SparseTexture& texture = Make<SparseTexture>();
        ConsoleCapture console;
        EXPECT_FALSE(texture.InitTexture(c.width, c.height, c.format, -1, false)) << c.error;
        EXPECT_TRUE(console.Logged(c.error));
        EXPECT_FALSE(texture.IsCreated());
        EXPECT_TRUE(Calls("CreateSparseTexture(").empty());
    }
}

TEST_F(SparseTextureTest, MipCountsAreLimitedToTheChainAndTheDeviceChoosesTheTiles)
{
    struct Case
    {
        int requested, made;
    };
    const Case cases[] = { { 5, 5 }, { -1, 13 }, { 20, 13 }, { 0, 1 } };
    for (const Case& c : cases)
    {
        SparseTexture& texture = Make<SparseTexture>();
        Device().ClearCalls();
        ASSERT_TRUE(texture.InitTexture(4096, 4096, kTexFormatRGBA32, c.requested, true));
        EXPECT_EQ(c.made, texture.CountMipmaps()) << c.requested;
        char expected[100];
        snprintf(
            expected, sizeof expected, "CreateSparseTexture(%u, 4096, 4096, 4, %d, 0)", texture.GetTextureID(), c.made);
        EXPECT_EQ(std::vector<std::string> { expected }, Calls("CreateSparseTexture("));
        EXPECT_EQ(128, texture.GetTileWidth());
        EXPECT_EQ(kTexColorSpaceLinear, texture.GetStoredColorSpace());
        EXPECT_EQ(&texture, Texture::TextureIDMapFind(texture.GetTextureID()));
    }
    SparseTexture& srgb = Make<SparseTexture>();
    ASSERT_TRUE(srgb.InitTexture(16, 16, kTexFormatRGBA32, 1, false));
    EXPECT_EQ(kTexColorSpaceSRGB, srgb.GetStoredColorSpace());
}

TEST_F(SparseTextureTest, TileIndicesAreCheckedAgainstTheTopLevelAtEveryLevel)
{
    SparseTexture& uncreated = Make<SparseTexture>();
    SparseTexture& texture = MakeTiled();
    struct Case
    {
        SparseTexture* texture;
        int x, y, level;
        const char* error;
    };
    const Case cases[] = {
        { &texture, 7, 7, 0, kNothingLogged },
        { &texture, 7, 7, 3, kNothingLogged },
        { &texture, 8, 0, 0, "Invalid tile X index for sparse texture tile upload" },
        { &texture, 8, 0, 3, "Invalid tile X index for sparse texture tile upload" },
        { &texture, -1, 0, 0, "Invalid tile X index for sparse texture tile upload" },
        { &texture, 0, 8, 2, "Invalid tile Y index for sparse texture tile upload" },
        { &texture, 0, 0, 4, "Invalid mip level for sparse texture tile upload" },
        { &texture, 0, 0, -1, "Invalid mip level for sparse texture tile upload" },
        { &uncreated, 0, 0, 0, "Uploading sparse texture tile before the texture is initialized!" },
    };
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        EXPECT_EQ(c.error == kNothingLogged, c.texture->TileUploadErrorCheck(c.x, c.y, c.level))
            << c.x << ", " << c.y << " at " << c.level;
        EXPECT_TRUE(console.Logged(c.error));
    }
    // Without device support the checks refuse silently.
    GetGraphicsCaps().hasSparseTextures = 0;
    ConsoleCapture console;
    EXPECT_FALSE(texture.TileUploadErrorCheck(0, 0, 0));
    EXPECT_TRUE(console.Logged(kNothingLogged));
}

TEST_F(SparseTextureTest, TilesUploadWithTheirLevelsSizeAndRowPitch)
{
    SparseTexture& texture = MakeTiled();
    int width = 0, height = 0;
    texture.GetUploadTileSize(3, width, height);
    EXPECT_EQ(125, width);
    EXPECT_EQ(125, height);
    std::vector<uint8_t> bytes(128 * 128 * 4, 9);
    ConsoleCapture console;
    EXPECT_FALSE(texture.UploadTile(0, 0, 0, bytes.data(), 128 * 128 * 4 - 1));
    EXPECT_TRUE(console.Contains("Not enough data passed for sparse texture tile upload"));
    EXPECT_TRUE(texture.UploadTile(1, 2, 0, bytes.data(), 128 * 128 * 4));
    EXPECT_TRUE(texture.UploadTile(0, 0, 3, bytes.data(), 125 * 125 * 4));
    EXPECT_TRUE(texture.UploadTile(0, 0, 0, nullptr, 0));
    EXPECT_EQ((std::vector<std::string> { Tile(texture, 1, 2, 0, 9, 65536, 512), Tile(texture, 0, 0, 3, 9, 62500, 500),
                  Tile(texture, 0, 0, 0, -1, 0, 512) }),
        Calls("UploadSparseTextureTile("));
}

TEST_F(SparseTextureTest, ColourTilesAreConvertedToTheFormatAndRefusedForCompressedOnes)
{
    std::vector<ColorRGBA32> colors(128 * 128, ColorRGBA32(10, 20, 30, 40));
    SparseTexture& rgba = MakeTiled(kTexFormatRGBA32);
    EXPECT_TRUE(rgba.UploadTileColor32(0, 0, 0, colors.data(), static_cast<unsigned>(colors.size())));
    EXPECT_EQ(Tile(rgba, 0, 0, 0, 10, 65536, 512), Calls("UploadSparseTextureTile(").back());
    SparseTexture& argb = MakeTiled(kTexFormatARGB32);
    EXPECT_TRUE(argb.UploadTileColor32(0, 0, 0, colors.data(), static_cast<unsigned>(colors.size())));
    EXPECT_EQ(Tile(argb, 0, 0, 0, 40, 65536, 512), Calls("UploadSparseTextureTile(").back());
    EXPECT_TRUE(argb.UploadTileColor32(0, 0, 0, nullptr, 0));
    EXPECT_EQ(Tile(argb, 0, 0, 0, -1, 0, 512), Calls("UploadSparseTextureTile(").back());
    ConsoleCapture console;
    EXPECT_FALSE(argb.UploadTileColor32(0, 0, 0, colors.data(), 128 * 128 - 1));
    EXPECT_TRUE(console.Contains("Not enough data passed for sparse texture tile upload"));
    SparseTexture& dxt = MakeTiled(kTexFormatDXT1);
    EXPECT_FALSE(dxt.UploadTileColor32(0, 0, 0, colors.data(), static_cast<unsigned>(colors.size())));
    EXPECT_TRUE(console.Contains("Can't upload color data into a compressed sparse texture"));
    EXPECT_TRUE(Calls("UploadSparseTextureTile(").empty());
}

TEST_F(SparseTextureTest, TheStoredFormRestoresTheFieldsButNoDeviceTexture)
{
    SparseTexture& texture = MakeTiled(kTexFormatAlpha8);
    texture.GetSettings().m_FilterMode = kTexFilterNearest;
    SparseTexture& copy = Make<SparseTexture>();
    Device().ClearCalls();
    ASSERT_TRUE(ReadObjectStream(copy, WriteObjectStream(texture)));
    EXPECT_EQ(1000, copy.GetDataWidth());
    EXPECT_EQ(1000, copy.GetDataHeight());
    EXPECT_EQ(4, copy.CountMipmaps());
    EXPECT_EQ(kTexFormatAlpha8, copy.GetTextureFormat());
    EXPECT_EQ(kTexColorSpaceLinear, copy.GetStoredColorSpace());
    EXPECT_EQ(kTexFilterNearest, copy.GetSettings().m_FilterMode);
    EXPECT_FALSE(copy.IsCreated());
    EXPECT_TRUE(Device().GetCalls().empty());
    texture.UnloadFromGfxDevice(false);
    EXPECT_FALSE(texture.IsCreated());
    EXPECT_EQ(1u, Calls("DeleteTexture(").size());
}
