#include "Runtime/Meshes/Sprites/TextureAtlas.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Runtime/Meshes/Sprites/SpriteTestFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class TextureAtlasTest : public SpriteTest
{
protected:
    Texture2D& Make(int width, int height, TextureFormat format, bool mipmaps)
    {
        Texture2D& texture = MakeTexture();
        EXPECT_TRUE(texture.InitTexture(width, height, format, mipmaps ? Texture2D::kMipmapMask : 0));
        return texture;
    }
};
} // namespace

TEST_F(TextureAtlasTest, OneTextureGrowsTheAtlasHeightFirstAndLandsAtTheOrigin)
{
    std::vector<ColorRGBA32> pixels(300 * 200, ColorRGBA32(10, 20, 30, 255));
    pixels[size_t(5 + 7 * 300)] = ColorRGBA32(200, 100, 50, 255);
    Texture2D& source = MakeTextureWithPixels(300, 200, pixels);
    Texture2D& atlas = MakeTexture();
    Texture2D* inputs[1] = { &source };
    Rectf rects[1];
    ASSERT_TRUE(PackTextureAtlas(&atlas, 4096, 1, inputs, rects, 0, false));
    EXPECT_EQ(512, atlas.GetDataWidth());
    EXPECT_EQ(512, atlas.GetDataHeight());
    EXPECT_EQ(Rectf(0, 0, 300.0f / 512, 200.0f / 512), rects[0]);
    EXPECT_EQ(kTexFormatARGB32, atlas.GetTextureFormat());
    ColorRGBA32 copied[1];
    ASSERT_TRUE(atlas.GetPixels(5, 7, 1, 1, 0, copied));
    EXPECT_EQ(ColorRGBA32(200, 100, 50, 255), copied[0]);
    ASSERT_TRUE(atlas.GetPixels(400, 400, 1, 1, 0, copied));
    EXPECT_EQ(ColorRGBA32(0, 0, 0, 0), copied[0]);
}

TEST_F(TextureAtlasTest, CompressedInputsStayCompressedWhenAllOfThemAllowIt)
{
    Texture2D& dxt1 = Make(64, 64, kTexFormatDXT1, true);
    Texture2D& dxt5 = Make(64, 64, kTexFormatDXT5, true);
    Texture2D& plain = Make(64, 64, kTexFormatRGBA32, true);
    struct Case
    {
        std::vector<Texture2D*> inputs;
        TextureFormat format;
    };
    const Case cases[] = { { { &dxt1 }, kTexFormatDXT1 }, { { &dxt1, &dxt5 }, kTexFormatDXT5 },
        { { &dxt1, &dxt5, &plain }, kTexFormatARGB32 } };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.inputs.size());
        Texture2D& atlas = MakeTexture();
        std::vector<Rectf> rects(row.inputs.size());
        ASSERT_TRUE(PackTextureAtlas(&atlas, 4096, int(row.inputs.size()), row.inputs.data(), rects.data(), 0, false));
        EXPECT_EQ(row.format, atlas.GetTextureFormat());
        EXPECT_TRUE(atlas.HasMipMap());
    }
}

TEST_F(TextureAtlasTest, TexturesWiderThanTheAtlasAreHalvedAndLoseCompression)
{
    Texture2D& wide = Make(256, 16, kTexFormatDXT1, false);
    Texture2D& atlas = MakeTexture();
    Texture2D* inputs[1] = { &wide };
    Rectf rects[1];
    ASSERT_TRUE(PackTextureAtlas(&atlas, 64, 1, inputs, rects, 0, false));
    EXPECT_EQ(kTexFormatARGB32, atlas.GetTextureFormat());
    EXPECT_EQ(64, atlas.GetDataWidth());
    EXPECT_FLOAT_EQ(1.0f, rects[0].width);
}

TEST_F(TextureAtlasTest, RepeatedTexturesShareARectangleAndNullEntriesGetNone)
{
    Texture2D& a = MakeFilledTexture(32, 32, 255);
    Texture2D& b = MakeFilledTexture(16, 16, 255);
    Texture2D& atlas = MakeTexture();
    Texture2D* inputs[4] = { &a, nullptr, &b, &a };
    Rectf rects[4];
    ASSERT_TRUE(PackTextureAtlasSimple(&atlas, 2048, 4, inputs, rects, 2, true, true));
    EXPECT_EQ(rects[0], rects[3]);
    EXPECT_EQ(Rectf(0, 0, 0, 0), rects[1]);
    EXPECT_NE(rects[0], rects[2]);
    EXPECT_FALSE(atlas.IsReadable());
}

TEST_F(TextureAtlasTest, NoRoomAfterEveryShrinkPassFails)
{
    // Shrinking stops at 4 pixels: sixteen 5 x 5 inputs at their smallest do not fit an 8 x 8 atlas.
    std::vector<Texture2D*> inputs;
    for (int i = 0; i < 16; ++i)
        inputs.push_back(&MakeFilledTexture(5, 5, 255));
    Texture2D& atlas = MakeTexture();
    std::vector<Rectf> rects(inputs.size());
    EXPECT_FALSE(PackTextureAtlas(&atlas, 8, int(inputs.size()), inputs.data(), rects.data(), 0, false));
}
