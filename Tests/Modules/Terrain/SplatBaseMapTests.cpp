#include "Modules/Terrain/SplatBaseMap.h"

#include <gtest/gtest.h>

#include <vector>

TEST(SplatBaseMapTest, ResolutionsAndTheSpecularMapSizeKeepToTheirRanges)
{
    EXPECT_EQ(16, SplatBaseMap::ClampResolution(8));
    EXPECT_EQ(2048, SplatBaseMap::ClampResolution(5000));
    EXPECT_EQ(512, SplatBaseMap::ClampResolution(512));
    EXPECT_EQ(4, SplatBaseMap::SpecularMetallicMapSize(16, 512));
    EXPECT_EQ(256, SplatBaseMap::SpecularMetallicMapSize(2048, 256));
}

TEST(SplatBaseMapTest, ALayerIsReadFromTheMipNearestOneTexelPerBaseMapTexel)
{
    // 1024 x 1024 tiled 10 times over a 512 base map: 51 base texels a tile, a ratio of 403.
    EXPECT_EQ(4, SplatBaseMap::ChooseMip(1024, 1024, 512, 10.0f, 10.0f, 11));
    EXPECT_EQ(0, SplatBaseMap::ChooseMip(64, 64, 512, 1.0f, 1.0f, 7)) << "a ratio of 0";
    EXPECT_EQ(2, SplatBaseMap::ChooseMip(1024, 1024, 512, 10.0f, 10.0f, 3)) << "held to the last mip";
}

TEST(SplatBaseMapTest, TheByteBlendScalesAFullWeightTo255Over256)
{
    const ColorRGBA32 flat(200, 100, 50, 255);
    SplatBaseMap::Sampler sampler = SplatBaseMap::MakeSampler(&flat, 1, 1, 1.0f, 1.0f, 0.0f, 0.0f, 16);
    const std::vector<uint8_t> weights(16 * 16, 255);
    dynamic_array<ColorRGBA32> out(kMemTempAlloc);
    SplatBaseMap::Blend(&sampler, 1, weights.data(), 16, 16, false, out);
    ASSERT_EQ(256u, out.size());
    for (const ColorRGBA32& texel : out)
        ASSERT_EQ(ColorRGBA32(199, 99, 49, 254).AsUInt32(), texel.AsUInt32());

    SplatBaseMap::Blend(nullptr, 0, nullptr, 16, 4, false, out);
    ASSERT_EQ(16u, out.size());
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255).AsUInt32(), out[7].AsUInt32()) << "no layers: white";
}

TEST(SplatBaseMapTest, LayersBlendByTheirAlphamapWeightsWhereTheyLie)
{
    // Two layers over a 2 x 2 alphamap: the left column all layer 0, the right all layer 1; a
    // missing texture blends as white.
    const ColorRGBA32 red(255, 0, 0, 255);
    SplatBaseMap::Sampler samplers[]
        = { SplatBaseMap::MakeSampler(&red, 1, 1, 1.0f, 1.0f, 0.0f, 0.0f, 4), SplatBaseMap::MakeWhiteSampler() };
    const uint8_t weights[] = { 255, 0, 0, 255, 255, 0, 0, 255 };
    dynamic_array<ColorRGBA32> out(kMemTempAlloc);
    SplatBaseMap::Blend(samplers, 2, weights, 2, 4, false, out);
    EXPECT_EQ(ColorRGBA32(254, 0, 0, 254).AsUInt32(), out[0].AsUInt32());
    EXPECT_EQ(ColorRGBA32(254, 0, 0, 254).AsUInt32(), out[1 * 4 + 1].AsUInt32());
    EXPECT_EQ(ColorRGBA32(254, 254, 254, 254).AsUInt32(), out[2].AsUInt32());
    EXPECT_EQ(ColorRGBA32(254, 254, 254, 254).AsUInt32(), out[3 * 4 + 3].AsUInt32());
}
