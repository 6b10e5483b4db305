// The splat half of a terrain: the base map's arithmetic, the splat database's textures and the
// materials drawing them.
#include "Modules/Terrain/SplatBaseMap.h"
#include "Modules/Terrain/SplatDatabase.h"
#include "Modules/Terrain/SplatMaterials.h"
#include "Modules/Terrain/Terrain.h"
#include "Modules/Terrain/TerrainData.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"
#include "Tests/Runtime/Objects/SceneTestSupport.h"
#include "Tests/Runtime/Shaders/MaterialTestSupport.h"
#include "Tools/DataWriter/TerrainShaders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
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

TEST(SplatBaseMapTest, TilingsFromStoredTileSizesOfNoNumberOrNoSizeConvertWithinTheInts)
{
    // A stored tile size of 0, endless or no number makes the tiling (size / tile size) endless,
    // 0 or no number; a tiny one makes it huge.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float tiles;
        int mip;
    };
    // 256 x 256 over a 512 base map with 9 mips: a tiling of 0 spreads a tile over endless base
    // texels (mip 0), the others over less than one (the last mip).
    const Case cases[] = { { 0.0f, 0 }, { inf, 8 }, { nan, 8 }, { 1.0e30f, 8 }, { -1.0e30f, 8 }, { -inf, 8 } };
    const ColorRGBA32 texels[4] = { ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 255, 0, 255),
        ColorRGBA32(0, 0, 255, 255), ColorRGBA32(255, 255, 255, 255) };
    const std::vector<uint8_t> weights(8 * 8, 255);
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.mip, SplatBaseMap::ChooseMip(256, 256, 512, c.tiles, c.tiles, 9)) << c.tiles;
        SplatBaseMap::Sampler sampler = SplatBaseMap::MakeSampler(texels, 2, 2, c.tiles, c.tiles, c.tiles, c.tiles, 8);
        dynamic_array<ColorRGBA32> out(kMemTempAlloc);
        SplatBaseMap::Blend(&sampler, 1, weights.data(), 8, 8, false, out);
        ASSERT_EQ(64u, out.size());
        for (const ColorRGBA32& blended : out)
        {
            // A texel of the layer, scaled by 255 / 256.
            bool found = false;
            for (const ColorRGBA32& texel : texels)
                found = found
                    || blended.AsUInt32()
                        == ColorRGBA32(texel.r * 255 / 256, texel.g * 255 / 256, texel.b * 255 / 256, 254).AsUInt32();
            EXPECT_TRUE(found) << c.tiles;
        }
    }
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

namespace
{
// The byte blend of one base-map texel computed plainly: each layer's texel found by its own walk
// from the sampler's start, weighed channel by channel and summed, the sums held at 255.
ColorRGBA32 PlainByteBlend(
    const SplatBaseMap::Sampler* samplers, int layers, const uint8_t* weights, int side, int row, int column)
{
    int sums[4] = { 0, 0, 0, 0 };
    for (int k = 0; k < layers; ++k)
    {
        const SplatBaseMap::Sampler& s = samplers[k];
        unsigned y = static_cast<unsigned>(s.y);
        for (int r = 0; r < row; ++r)
            y = (y + static_cast<unsigned>(s.yStep)) & static_cast<unsigned>(s.yMask);
        unsigned x
            = (static_cast<unsigned>(s.xStart) + static_cast<unsigned>(s.xStep / 2)) & static_cast<unsigned>(s.xMask);
        for (int c = 0; c < column; ++c)
            x = (x + static_cast<unsigned>(s.xStep)) & static_cast<unsigned>(s.xMask);
        const ColorRGBA32& texel = s.pixels[s.width * static_cast<int>(y >> 16) + static_cast<int>(x >> 16)];
        const int w = weights[(static_cast<size_t>(row) * side + column) * layers + k];
        const int channels[4] = { texel.r, texel.g, texel.b, texel.a };
        for (int channel = 0; channel < 4; ++channel)
            sums[channel] += (channels[channel] * w) >> 8;
    }
    return ColorRGBA32(static_cast<uint8_t>(std::min(sums[0], 255)), static_cast<uint8_t>(std::min(sums[1], 255)),
        static_cast<uint8_t>(std::min(sums[2], 255)), static_cast<uint8_t>(std::min(sums[3], 255)));
}
} // namespace

TEST(SplatBaseMapTest, EveryLayerCountBlendsItsTiledLayersAsThePlainSumDoes)
{
    // Layer counts with a blend of their own (1 to 4) and past them, each layer tiled and offset
    // differently over 8 x 8 textures, with weights and texels of every byte value.
    const int kSide = 16;
    const int kTextureSide = 8;
    for (int layers : { 1, 2, 3, 4, 5, 7 })
    {
        std::vector<std::vector<ColorRGBA32>> textures(static_cast<size_t>(layers));
        std::vector<SplatBaseMap::Sampler> samplers;
        for (int k = 0; k < layers; ++k)
        {
            std::vector<ColorRGBA32>& texels = textures[static_cast<size_t>(k)];
            for (int i = 0; i < kTextureSide * kTextureSide; ++i)
                texels.push_back(ColorRGBA32(static_cast<uint8_t>(i * 37 + k * 11), static_cast<uint8_t>(i * 91 + k),
                    static_cast<uint8_t>(255 - i * 13), static_cast<uint8_t>(i * 7 + k * 50)));
            samplers.push_back(SplatBaseMap::MakeSampler(
                texels.data(), kTextureSide, kTextureSide, 1.0f + 0.75f * k, 2.5f - 0.5f * k, 0.125f * k, 0.3f, kSide));
        }
        std::vector<uint8_t> weights(static_cast<size_t>(kSide) * kSide * layers);
        for (size_t i = 0; i < weights.size(); ++i)
            weights[i] = static_cast<uint8_t>(i * 53 + 17);
        std::vector<SplatBaseMap::Sampler> blended = samplers;
        dynamic_array<ColorRGBA32> out(kMemTempAlloc);
        SplatBaseMap::Blend(blended.data(), layers, weights.data(), kSide, kSide, false, out);
        ASSERT_EQ(static_cast<size_t>(kSide * kSide), out.size());
        for (int r = 0; r < kSide; ++r)
            for (int c = 0; c < kSide; ++c)
                ASSERT_EQ(PlainByteBlend(samplers.data(), layers, weights.data(), kSide, r, c).AsUInt32(),
                    out[static_cast<size_t>(r) * kSide + c].AsUInt32())
                    << layers << " layers, row " << r << ", column " << c;
    }
}

TEST(SplatBaseMapTest, HundredsOfLayersSumWithoutOneChannelCarryingIntoAnother)
{
    // 600 layers of full red at full weight: every channel's sum passes 65,535, which two channels
    // sharing a word must not let into each other. Red holds at 255; the others stay 0.
    const int kLayers = 600;
    const ColorRGBA32 red(255, 0, 0, 0);
    std::vector<SplatBaseMap::Sampler> samplers(
        kLayers, SplatBaseMap::MakeSampler(&red, 1, 1, 1.0f, 1.0f, 0.0f, 0.0f, 2));
    const std::vector<uint8_t> weights(2 * 2 * kLayers, 255);
    dynamic_array<ColorRGBA32> out(kMemTempAlloc);
    SplatBaseMap::Blend(samplers.data(), kLayers, weights.data(), 2, 2, false, out);
    for (const ColorRGBA32& texel : out)
        ASSERT_EQ(ColorRGBA32(255, 0, 0, 0).AsUInt32(), texel.AsUInt32());
}

namespace
{
// A terrain data asset 100 x 10 x 100 and the textures a test makes for its layers.
class SplatDatabaseTest : public ::testing::Test
{
protected:
    // The database resolves its textures by class, so the class table must be there whichever
    // suites ran before this one in the shard.
    static void SetUpTestSuite() { RegisterClassTableForTests(); }

    void SetUp() override
    {
        m_Data = VELTO_NEW(TerrainData, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(m_Data);
        m_Data->GetHeightmap().SetResolution(0);
        m_Data->GetHeightmap().SetSize(Vector3f(100.0f, 10.0f, 100.0f));
    }
    void TearDown() override
    {
        for (const PPtr<Texture2D>& alphamap : Splats().m_AlphaTextures)
            DestroySingleObject(Object::IDToPointer(alphamap.GetInstanceID()));
        DestroySingleObject(m_Data);
        for (Texture2D* texture : m_Textures)
            DestroySingleObject(texture);
    }
    SplatDatabase& Splats() { return m_Data->GetSplatDatabase(); }
    // A side x side texture of one colour.
    Texture2D* FlatTexture(int side, const ColorRGBA32& color)
    {
        Texture2D* texture = VELTO_NEW(Texture2D, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(texture);
        texture->Reset();
        EXPECT_TRUE(texture->InitTexture(side, side, kTexFormatRGBA32));
        std::vector<ColorRGBA32> texels(static_cast<size_t>(side * side), color);
        texture->SetPixels32(0, texels.data(), side * side);
        texture->UpdateImageData();
        m_Textures.push_back(texture);
        return texture;
    }
    std::vector<SplatPrototype> Layers(int count, Texture2D* texture)
    {
        std::vector<SplatPrototype> layers(static_cast<size_t>(count));
        for (SplatPrototype& layer : layers)
            layer.texture = PPtr<Texture2D>(texture);
        return layers;
    }
    ColorRGBA32 BaseMapTexel(int x, int y)
    {
        Texture2D* baseMap = Splats().GetBasemap();
        std::vector<ColorRGBA32> texels(static_cast<size_t>(baseMap->GetDataWidth() * baseMap->GetDataHeight()));
        EXPECT_TRUE(baseMap->GetPixels32(0, texels.data(), static_cast<int>(texels.size())));
        return texels[static_cast<size_t>(y * baseMap->GetDataWidth() + x)];
    }

    TerrainData* m_Data = nullptr;
    std::vector<Texture2D*> m_Textures;
};
} // namespace

TEST_F(SplatDatabaseTest, NoLayersGiveAnOpaqueWhiteBaseMapAndATransparentBlackSpecularMap)
{
    Splats().SetSplatPrototypes({});
    Texture2D* baseMap = Splats().GetBasemap();
    ASSERT_NE(nullptr, baseMap);
    EXPECT_EQ(512, baseMap->GetDataWidth());
    EXPECT_EQ(61, baseMap->GetHideFlags());
    std::vector<ColorRGBA32> texels(512 * 512);
    ASSERT_TRUE(baseMap->GetPixels32(0, texels.data(), 512 * 512));
    for (const ColorRGBA32& texel : { texels.front(), texels[70000], texels.back() })
        EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), texel);
    Texture2D* specular = Splats().GetSpecularMetallicMap();
    ASSERT_NE(nullptr, specular);
    std::vector<ColorRGBA32> specularTexels(128 * 128);
    ASSERT_TRUE(specular->GetPixels32(0, specularTexels.data(), 128 * 128));
    EXPECT_EQ(ColorRGBA32(0, 0, 0, 0), specularTexels[500]);
    EXPECT_FALSE(Splats().IsBasemapDirty());
}

TEST_F(SplatDatabaseTest, TheSpecularMapIsAQuarterOfTheBaseMapAtMostTheAlphamap)
{
    const struct
    {
        int baseMap;
        int alphamap;
        int expected;
    } cases[] = { { 16, 512, 4 }, { 2048, 256, 256 }, { 512, 512, 128 } };
    for (const auto& c : cases)
    {
        Splats().Init(c.alphamap, c.baseMap);
        Splats().RecalculateBasemap(false);
        ASSERT_NE(nullptr, Splats().GetSpecularMetallicMap());
        EXPECT_EQ(c.expected, Splats().GetSpecularMetallicMap()->GetDataWidth()) << c.baseMap << " " << c.alphamap;
        EXPECT_EQ(c.baseMap, Splats().GetBasemap()->GetDataWidth());
    }
}

TEST_F(SplatDatabaseTest, ResolutionsClampAndANewAlphamapResolutionClearsThePainting)
{
    Splats().SetSplatPrototypes(Layers(2, FlatTexture(16, ColorRGBA32(10, 20, 30, 255))));
    std::vector<float> weights = { 0.0f, 1.0f };
    Splats().SetAlphamaps(3, 3, 1, 1, weights.data());
    Splats().SetAlphamapResolution(8);
    EXPECT_EQ(16, Splats().GetAlphamapResolution());
    EXPECT_EQ(16, Splats().GetAlphaTexture(0)->GetDataWidth());
    std::vector<float> read(2);
    Splats().GetAlphamaps(3, 3, 1, 1, read.data());
    EXPECT_FLOAT_EQ(1.0f, read[0]) << "painting goes back to layer 0";
    EXPECT_FLOAT_EQ(0.0f, read[1]);
    Splats().SetBaseMapResolution(5000);
    EXPECT_EQ(2048, Splats().GetBaseMapResolution());
    Splats().SetBaseMapResolution(512);
}

TEST_F(SplatDatabaseTest, AlphamapsFollowTheLayersFourToATexture)
{
    Texture2D* texture = FlatTexture(16, ColorRGBA32(10, 20, 30, 255));
    Splats().Init(16, 64);
    Splats().SetSplatPrototypes(Layers(3, texture));
    ASSERT_EQ(1, Splats().GetAlphamapCount());
    EXPECT_EQ(std::string("SplatAlpha 0"), Splats().GetAlphaTexture(0)->GetName());
    Splats().SetSplatPrototypes(Layers(5, texture));
    ASSERT_EQ(2, Splats().GetAlphamapCount());
    Texture2D* second = Splats().GetAlphaTexture(1);
    EXPECT_EQ(std::string("SplatAlpha 1"), second->GetName());
    EXPECT_EQ(16, second->GetDataWidth());
    std::vector<ColorRGBA32> texels(16 * 16);
    ASSERT_TRUE(second->GetPixels32(0, texels.data(), 16 * 16));
    EXPECT_EQ(ColorRGBA32(0, 0, 0, 0), texels[37]);
    // The first alphamap still gives layer 0 everything.
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    Splats().GetAlphamaps(bytes, true);
    ASSERT_EQ(5u * 16 * 16, bytes.size());
    EXPECT_EQ(255, bytes[0]);
    EXPECT_EQ(0, bytes[4]);

    const int secondID = second->GetInstanceID();
    Splats().SetSplatPrototypes(Layers(3, texture));
    EXPECT_EQ(1, Splats().GetAlphamapCount());
    EXPECT_EQ(nullptr, Object::IDToPointer(secondID)) << "the dropped alphamap is destroyed";
}

TEST_F(SplatDatabaseTest, AFlatLayerScalesItsColourBy255Over256)
{
    Splats().Init(16, 64);
    Splats().SetSplatPrototypes(Layers(1, FlatTexture(32, ColorRGBA32(200, 100, 50, 255))));
    EXPECT_EQ(ColorRGBA32(199, 99, 49, 254), BaseMapTexel(0, 0));
    EXPECT_EQ(ColorRGBA32(199, 99, 49, 254), BaseMapTexel(63, 40));
}

TEST_F(SplatDatabaseTest, TwoLayersBlendByTheirPaintedWeights)
{
    Splats().Init(16, 64);
    std::vector<SplatPrototype> layers = Layers(1, FlatTexture(32, ColorRGBA32(200, 0, 0, 255)));
    layers.push_back(Layers(1, FlatTexture(32, ColorRGBA32(0, 0, 200, 255)))[0]);
    Splats().SetSplatPrototypes(layers);
    // The right half of the alphamap belongs to the second layer.
    std::vector<float> weights;
    for (int i = 0; i < 16 * 8; ++i)
    {
        weights.push_back(0.0f);
        weights.push_back(1.0f);
    }
    for (int row = 0; row < 16; ++row)
        Splats().SetAlphamaps(8, row, 8, 1, weights.data());
    EXPECT_TRUE(Splats().IsBasemapDirty());
    Splats().RecalculateBasemapIfDirty();
    EXPECT_EQ(ColorRGBA32(199, 0, 0, 254), BaseMapTexel(5, 20));
    EXPECT_EQ(ColorRGBA32(0, 0, 199, 254), BaseMapTexel(50, 20));
}

TEST_F(SplatDatabaseTest, ALayerBlendsTheSameWhetherItsTexelsAreReadInPlaceOrConverted)
{
    // A 128 patterned layer over a 64 base map is read from its first mip: held as RGBA32 it is
    // sampled where it lies, held as ARGB32 it is converted first. Both give the same base map.
    Splats().Init(16, 64);
    std::vector<ColorRGBA32> pattern;
    for (int i = 0; i < 128 * 128; ++i)
        pattern.push_back(ColorRGBA32(static_cast<uint8_t>(i * 7), static_cast<uint8_t>(i >> 5),
            static_cast<uint8_t>(i * 13 + 5), static_cast<uint8_t>(255 - i % 256)));
    std::vector<std::vector<ColorRGBA32>> baseMaps;
    for (TextureFormat format : { kTexFormatRGBA32, kTexFormatARGB32 })
    {
        Texture2D* texture = VELTO_NEW(Texture2D, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(texture);
        texture->Reset();
        ASSERT_TRUE(texture->InitTexture(128, 128, format));
        m_Textures.push_back(texture);
        texture->SetPixels32(0, pattern.data(), static_cast<int>(pattern.size()));
        texture->RebuildMipMap();
        texture->UpdateImageData();
        std::vector<SplatPrototype> layers = Layers(1, texture);
        layers[0].tileSize = Vector2f(100.0f, 100.0f);
        Splats().SetSplatPrototypes(layers);
        Splats().RecalculateBasemap(false);
        Texture2D* baseMap = Splats().GetBasemap();
        ASSERT_NE(nullptr, baseMap);
        baseMaps.emplace_back(static_cast<size_t>(64 * 64));
        ASSERT_TRUE(baseMap->GetPixels32(0, baseMaps.back().data(), 64 * 64));
    }
    for (size_t i = 0; i < baseMaps[0].size(); ++i)
        ASSERT_EQ(baseMaps[1][i].AsUInt32(), baseMaps[0][i].AsUInt32()) << "texel " << i;
}

TEST_F(SplatDatabaseTest, AMissingLayerTextureIsReportedAndBlendsWhite)
{
    Splats().Init(16, 64);
    ConsoleCapture console;
    Splats().SetSplatPrototypes(std::vector<SplatPrototype>(1));
    EXPECT_TRUE(console.Contains("TerrainData is missing splat texture 0."));
    EXPECT_EQ(ColorRGBA32(254, 254, 254, 254), BaseMapTexel(10, 10));
}

TEST_F(SplatDatabaseTest, SmoothnessFillsTheAlphaOfATextureWithoutOne)
{
    Texture2D* texture = VELTO_NEW(Texture2D, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(texture);
    texture->Reset();
    ASSERT_TRUE(texture->InitTexture(16, 16, kTexFormatRGB24));
    std::vector<ColorRGBA32> texels(16 * 16, ColorRGBA32(40, 80, 120, 255));
    texture->SetPixels32(0, texels.data(), 16 * 16);
    m_Textures.push_back(texture);
    Splats().Init(16, 64);
    std::vector<SplatPrototype> layers = Layers(1, texture);
    layers[0].smoothness = 0.5f;
    Splats().SetSplatPrototypes(layers);
    EXPECT_EQ(127 * 255 >> 8, BaseMapTexel(3, 3).a);
    Splats().SetMaterialRequiresSmoothness(false);
    EXPECT_TRUE(Splats().IsBasemapDirty());
    Splats().RecalculateBasemapIfDirty();
    EXPECT_EQ(254, BaseMapTexel(3, 3).a);
}

TEST_F(SplatDatabaseTest, AwakeReplacesAMissingAlphamapAndComputesTheBaseMap)
{
    Splats().m_Splats = Layers(2, FlatTexture(16, ColorRGBA32(60, 60, 60, 255)));
    Splats().m_AlphaTextures.push_back(PPtr<Texture2D>());
    Splats().m_AlphamapResolution = 8;
    Splats().m_BaseMapResolution = 32;
    m_Data->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(16, Splats().GetAlphamapResolution()) << "a stored side outside 16 .. 2048 is clamped";
    ASSERT_NE(nullptr, Splats().GetAlphaTexture(0));
    EXPECT_EQ(ColorRGBA32(59, 59, 59, 254), BaseMapTexel(0, 0));
}

namespace
{
RavidoDev::FastPropertyName SplatProperty(const char* name)
{
    return RavidoDev::FastPropertyName(name);
}

// A terrain data asset with the builder's terrain shaders found by name, on the recording device.
class SplatMaterialsTest : public MaterialTest
{
protected:
    void SetUp() override
    {
        MaterialTest::SetUp();
        // The mapper is found by its class.
        InitializeSceneTestEnvironment();
        m_SavedMapper = GetManagerPtrFromContext(kScriptMapper);
        m_Mapper = VELTO_NEW(ScriptMapper, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(m_Mapper);
        SetManagerPtrInContext(kScriptMapper, m_Mapper);
        m_Data = VELTO_NEW(TerrainData, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(m_Data);
        m_Data->GetHeightmap().SetResolution(0);
        m_Data->GetHeightmap().SetSize(Vector3f(100.0f, 10.0f, 50.0f));
        m_Data->GetSplatDatabase().Init(16, 16);
    }
    void TearDown() override
    {
        m_Materials.reset();
        for (const PPtr<Texture2D>& alphamap : m_Data->GetSplatDatabase().m_AlphaTextures)
            DestroySingleObject(Object::IDToPointer(alphamap.GetInstanceID()));
        DestroySingleObject(m_Data);
        SetManagerPtrInContext(kScriptMapper, m_SavedMapper);
        DestroySingleObject(m_Mapper);
        MaterialTest::TearDown();
    }
    void AddTerrainShaders()
    {
        // The shaders a shader names are found while it is read: they come first.
        const std::vector<std::string>& names = TerrainShaders::ShaderNames();
        for (auto name = names.rbegin(); name != names.rend(); ++name)
            m_Mapper->AddShader(*MakeShader(TerrainShaders::MakeShader(*name)));
    }
    void SetLayers(int count)
    {
        std::vector<SplatPrototype> layers(static_cast<size_t>(count));
        for (size_t i = 0; i < layers.size(); ++i)
        {
            layers[i].tileSize = Vector2f(10.0f, 5.0f);
            layers[i].tileOffset = Vector2f(20.0f, 0.0f);
            layers[i].specularMetallic = Vector4f(0.1f, 0.2f, 0.3f, 0.5f);
        }
        ConsoleCapture quiet;
        m_Data->GetSplatDatabase().SetSplatPrototypes(layers);
    }
    void MakeMaterials()
    {
        m_Materials.reset(new SplatMaterials(PPtr<TerrainData>(m_Data), PPtr<Velto::Material>(),
            Terrain::GetShaderNames(Terrain::kMaterialBuiltInLegacyDiffuse), ColorRGBA32(127, 127, 127, 255),
            0.078125f));
    }
    dynamic_array<Velto::Material*> Passes() const
    {
        dynamic_array<Velto::Material*> passes(kMemTempAlloc);
        m_Materials->GetMaterials(passes);
        return passes;
    }

    Object* m_SavedMapper = nullptr;
    ScriptMapper* m_Mapper = nullptr;
    TerrainData* m_Data = nullptr;
    std::unique_ptr<SplatMaterials> m_Materials;
};
} // namespace

TEST_F(SplatMaterialsTest, TheDiffuseTerrainShaderNamesItsAddPassAndBaseMapShaders)
{
    AddTerrainShaders();
    ConsoleCapture console;
    MakeMaterials();
    EXPECT_FALSE(console.Contains(SplatMaterials::kErrorMissingShaders));
    ASSERT_NE(nullptr, m_Materials->GetFirstPassShader());
    EXPECT_STREQ(TerrainShaders::kFirstPassName, m_Materials->GetFirstPassShader()->GetName());
    EXPECT_STREQ(TerrainShaders::kAddPassName, m_Materials->GetAddPassShader()->GetName());
    EXPECT_STREQ(TerrainShaders::kBaseMapName, m_Materials->GetBaseMapShader()->GetName());
    ASSERT_NE(nullptr, m_Materials->GetSplatBaseMaterial());
    EXPECT_EQ(61, m_Materials->GetSplatBaseMaterial()->GetHideFlags());
    EXPECT_EQ(m_Data->GetSplatDatabase().GetBasemap(),
        m_Materials->GetSplatBaseMaterial()->GetTexture(SplatProperty("_MainTex")));
}

TEST_F(SplatMaterialsTest, SixLayersDrawInTwoPassesTheSecondQueuedAfterTheFirst)
{
    AddTerrainShaders();
    SetLayers(6);
    MakeMaterials();
    dynamic_array<Velto::Material*> passes = Passes();
    ASSERT_EQ(2u, passes.size());
    EXPECT_EQ(passes[0]->GetCustomRenderQueue() + 1, passes[1]->GetCustomRenderQueue());
    EXPECT_EQ(1900, passes[0]->GetCustomRenderQueue());
    SplatDatabase& splats = m_Data->GetSplatDatabase();
    EXPECT_EQ(splats.GetAlphaTexture(0), passes[0]->GetTexture(SplatProperty("_Control")));
    EXPECT_EQ(splats.GetAlphaTexture(1), passes[1]->GetTexture(SplatProperty("_Control")));
    // Layer 4 is the second pass's first: tiled 10 times along x, 10 along z, offset by 2 tiles.
    EXPECT_EQ(Vector4f(10.0f, 10.0f, 2.0f, 0.0f), passes[1]->GetTextureScaleAndOffset(SplatProperty("_Splat0")));
    for (const char* name : { "_Splat2", "_Splat3" })
        EXPECT_EQ(nullptr, passes[1]->GetTexture(SplatProperty(name))) << name;

    // Recreated, the passes keep their order.
    m_Materials->DestroyMaterials();
    m_Materials->UpdateMaterials();
    passes = Passes();
    ASSERT_EQ(2u, passes.size());
    EXPECT_EQ(passes[0]->GetCustomRenderQueue() + 1, passes[1]->GetCustomRenderQueue());

    SetLayers(3);
    m_Materials->UpdateMaterials();
    EXPECT_EQ(1u, Passes().size()) << "a pass no alphamap needs goes";
}

TEST_F(SplatMaterialsTest, LayersPastTheLastClearTheirSpecularAndMetallicWhereTheShaderHasThem)
{
    // A first-pass shader with the metallic workflow's properties, found under the diffuse name.
    const char* const text
        = "Shader \"Nature/Terrain/Diffuse\" { Properties { _Control (\"C\", 2D) = \"red\" {} "
          "_Splat0 (\"0\", 2D) = \"white\" {} _Splat1 (\"1\", 2D) = \"white\" {} _Splat2 (\"2\", 2D) = \"white\" {} "
          "_Splat3 (\"3\", 2D) = \"white\" {} _Specular0 (\"S\", Color) = (1,1,1,1) _Specular1 (\"S\", Color) = "
          "(1,1,1,1) _Specular2 (\"S\", Color) = (1,1,1,1) _Specular3 (\"S\", Color) = (1,1,1,1) _Metallic0 (\"M\", "
          "Float) = 1 _Metallic1 (\"M\", Float) = 1 _Metallic2 (\"M\", Float) = 1 _Metallic3 (\"M\", Float) = 1 } "
          "SubShader { Pass { Program \"vp\" { SubProgram \"gles \" { GpuProgramIndex 0 } } Program \"fp\" { "
          "SubProgram \"gles \" { GpuProgramIndex 1 } } } } Dependency \"AddPassShader\" = \"Nature/Terrain/Diffuse\" "
          "}";
    std::vector<std::vector<uint8_t>> entries;
    for (const char* code : { "vertex", "fragment" })
    {
        ShaderDataWriter::GpuProgramEntry entry;
        entry.code = code;
        entries.push_back(ShaderDataWriter::WriteGpuProgramEntry(entry));
    }
    m_Mapper->AddShader(*MakeShader(ShaderDataWriter::MakeStoredShader("metallic", text, entries)));
    SetLayers(6);
    MakeMaterials();
    dynamic_array<Velto::Material*> passes = Passes();
    ASSERT_EQ(2u, passes.size());
    EXPECT_TRUE(m_Materials->HasMetallic());
    EXPECT_TRUE(m_Materials->HasSpecular());
    EXPECT_FALSE(m_Materials->HasSmoothness());
    EXPECT_EQ(ColorRGBAf(0.1f, 0.2f, 0.3f, 0.0f), passes[1]->GetColor(SplatProperty("_Specular1")));
    EXPECT_EQ(0.5f, passes[1]->GetFloat(SplatProperty("_Metallic1")));
    for (const char* name : { "_Specular2", "_Specular3" })
        EXPECT_EQ(ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), passes[1]->GetColor(SplatProperty(name))) << name;
    for (const char* name : { "_Metallic2", "_Metallic3" })
        EXPECT_EQ(0.0f, passes[1]->GetFloat(SplatProperty(name))) << name;
    // The terrain data hears what the material needs.
    EXPECT_TRUE(m_Data->GetSplatDatabase().m_MaterialRequiresMetallic);
    EXPECT_FALSE(m_Data->GetSplatDatabase().m_MaterialRequiresSmoothness);
}

TEST_F(SplatMaterialsTest, MissingShadersFallBackOnDiffuseWithOneError)
{
    ConsoleCapture console;
    MakeMaterials();
    EXPECT_EQ(1, console.Count(SplatMaterials::kErrorMissingShaders));
    EXPECT_EQ(nullptr, m_Materials->GetFirstPassShader()) << "no Diffuse either";
    EXPECT_TRUE(Passes().empty());
    EXPECT_EQ(nullptr, m_Materials->GetSplatBaseMaterial());
}
