#include "Runtime/Textures/BuiltinTextures.h"

#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture3D.h"

#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/SharedTextureData.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Textures/BuiltinTextureTexels.h"
#include "Runtime/Textures/LightAttenuation.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestFixture.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"
#include "Tests/Runtime/Textures/TextureClassForTests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// The built-in textures made on a recording device, and destroyed after the test.
class BuiltinTexturesTest : public GfxDeviceTest
{
protected:
    void SetUp() override
    {
        GfxDeviceTest::SetUp();
        m_TextureClass.reset(new TextureClassForTests());
        GetGraphicsCaps().supportsTextureFormat[kTexFormatAlpha16] = false;
    }

    void TearDown() override
    {
        builtintex::DestroyBuiltinTexturesForTests();
        m_TextureClass.reset();
        GfxDeviceTest::TearDown();
    }

    static const uint8_t* Pixels(const Texture2D* texture) { return texture->GetSharedTextureData()->GetData(); }

    // The device's built-in texture parameter of that name.
    const RavidoDev::TexEnv& Parameter(const char* name)
    {
        int index = -1;
        EXPECT_TRUE(IsTexEnvBuiltinParam(name, &index)) << name;
        return Device().GetBuiltinParamValues().GetTexEnvParam(index);
    }

    static Texture* FindAnyByName(const char* name)
    {
        for (int id = 1; id < 1 << 16; ++id)
            if (Texture* texture = Texture::TextureIDMapFind(id))
                if (strcmp(texture->GetName(), name) == 0)
                    return texture;
        return nullptr;
    }

    static Texture2D* FindByName(const char* name)
    {
        for (int id = 1; id < 1 << 16; ++id)
            if (Texture2D* texture = dynamic_cast<Texture2D*>(Texture::TextureIDMapFind(id)))
                if (strcmp(texture->GetName(), name) == 0)
                    return texture;
        return nullptr;
    }

    std::unique_ptr<TextureClassForTests> m_TextureClass;
};

int CountSet(const uint8_t* layer)
{
    int set = 0;
    for (int texel = 0; texel < builtintex::kDitherLayerTexels; ++texel)
        set += layer[texel] == 255 ? 1 : 0;
    return set;
}
} // namespace

TEST(LightAttenuationTest, QuadraticFalloffFadesToZeroAtTheRange)
{
    struct Case
    {
        float x, attenuation;
    };
    const Case cases[] = {
        { 0.0f, 1.0f },
        { 0.5f, 1.0f / 13.5f },
        { 0.6399f, 1.0f / (1.0f + 25.0f * 0.6399f) },
        { 0.82f, 0.5f / 21.5f },
        { 1.0f, 0.0f },
        { 1.5f, 0.0f },
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.attenuation, LightAttenuateNormalized(c.x), 1e-5f) << c.x;
}

TEST(BuiltinTextureTexelsTest, DitherLayersGrowByOneTexelExceptAcrossTheMiddle)
{
    uint8_t layers[builtintex::kDitherLayerCount * builtintex::kDitherLayerTexels];
    builtintex::FillDitherLayers(layers);
    const int expected[builtintex::kDitherLayerCount] = { 0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16 };
    for (int layer = 0; layer < builtintex::kDitherLayerCount; ++layer)
    {
        const uint8_t* texels = layers + layer * builtintex::kDitherLayerTexels;
        EXPECT_EQ(expected[layer], CountSet(texels)) << layer;
        const uint8_t* complement
            = layers + (builtintex::kDitherLayerCount - 1 - layer) * builtintex::kDitherLayerTexels;
        for (int texel = 0; texel < builtintex::kDitherLayerTexels; ++texel)
            EXPECT_EQ(255, texels[texel] + complement[texel]) << layer << " " << texel;
    }
}

TEST_F(BuiltinTexturesTest, NothingExistsBeforeGeneration)
{
    EXPECT_EQ(nullptr, builtintex::GetWhiteTexture());
    EXPECT_EQ(nullptr, builtintex::GetHaloTexture());
    EXPECT_EQ(0u, builtintex::GetDefaultTexture(kTexDim2D));
    EXPECT_EQ(0u, builtintex::GetDefaultTexture(kTexDimAny));
}

TEST_F(BuiltinTexturesTest, TheHaloIsFullAtTheCentreAndEmptyInTheCorner)
{
    builtintex::GenerateBuiltinTextures();
    const Texture2D* halo = builtintex::GetHaloTexture();
    ASSERT_NE(nullptr, halo);
    EXPECT_EQ(kTexFormatAlpha8, halo->GetDataFormat());
    EXPECT_EQ(kTexWrapClamp, halo->GetSettings().m_WrapMode);
    EXPECT_EQ(61, halo->GetHideFlags());
    EXPECT_EQ(255, Pixels(halo)[32 * 64 + 32]);
    EXPECT_EQ(0, Pixels(halo)[0]);
}

TEST_F(BuiltinTexturesTest, TheAttenuationTextureFallsFromFullToNothingInEightOrSixteenBits)
{
    builtintex::GenerateBuiltinTextures();
    const Texture2D* narrow = builtintex::GetAttenuationTexture();
    ASSERT_NE(nullptr, narrow);
    ASSERT_EQ(kTexFormatAlpha8, narrow->GetDataFormat());
    EXPECT_EQ(255, Pixels(narrow)[0]);
    EXPECT_EQ(0, Pixels(narrow)[1023]);
    EXPECT_EQ(static_cast<int>(std::floor(0.5f + 255.0f / (1.0f + 25.0f * 0.5f))), Pixels(narrow)[512]);
    builtintex::DestroyBuiltinTexturesForTests();

    GetGraphicsCaps().supportsTextureFormat[kTexFormatAlpha16] = true;
    builtintex::GenerateBuiltinTextures();
    const Texture2D* wide = builtintex::GetAttenuationTexture();
    ASSERT_NE(nullptr, wide);
    ASSERT_EQ(kTexFormatAlpha16, wide->GetDataFormat());
    uint16_t texels[1024];
    memcpy(texels, Pixels(wide), sizeof texels);
    EXPECT_EQ(65535, texels[0]);
    EXPECT_EQ(static_cast<int>(std::floor(0.5f + 65535.0f / (1.0f + 25.0f * 0.5f))), texels[512]);
    EXPECT_LT(texels[1023], 16);
}

TEST_F(BuiltinTexturesTest, TheDitherMaskHoldsOneLayerPerFourRowsUnfiltered)
{
    builtintex::GenerateBuiltinTextures();
    const Texture2D* mask = builtintex::GetDitherMaskTexture2D();
    ASSERT_NE(nullptr, mask);
    EXPECT_EQ(4, mask->GetDataWidth());
    EXPECT_EQ(64, mask->GetDataHeight());
    EXPECT_EQ(kTexFilterNearest, mask->GetSettings().m_FilterMode);
    EXPECT_EQ(9, CountSet(Pixels(mask) + 8 * 16));
    EXPECT_EQ(7, CountSet(Pixels(mask) + 7 * 16));
    EXPECT_EQ(0, CountSet(Pixels(mask)));
    EXPECT_EQ(16, CountSet(Pixels(mask) + 15 * 16));
}

TEST_F(BuiltinTexturesTest, TheDefaultTexturesFillTheirDimensionsAndLeaveTheOthersEmpty)
{
    builtintex::GenerateBuiltinTextures();
    const TextureID default2D = builtintex::GetDefaultTexture(kTexDim2D);
    ASSERT_NE(0u, default2D);
    EXPECT_EQ(default2D, builtintex::GetDefaultTexture(kTexDimAny));
    builtintex::InstallDefaultTextureQuery();
    EXPECT_EQ(default2D, RavidoDev::GetDefaultTextureForDimension(kTexDimAny));
    RavidoDev::SetDefaultTextureQuery(nullptr);
    for (TextureDimension empty : { kTexDimNone, kTexDimDeprecated1D })
        EXPECT_EQ(0u, builtintex::GetDefaultTexture(empty)) << empty;
    EXPECT_NE(0u, builtintex::GetDefaultTexture(kTexDimCUBE));
    const Texture2D* texture = dynamic_cast<Texture2D*>(Texture::TextureIDMapFind(default2D));
    ASSERT_NE(nullptr, texture);
    EXPECT_STREQ("VeltoDefault2D", texture->GetName());
    EXPECT_EQ(128, Pixels(texture)[0]);
}

TEST_F(BuiltinTexturesTest, TheDeviceParametersAreBoundToTheirTextures)
{
    builtintex::GenerateBuiltinTextures();
    struct Case
    {
        const char* parameter;
        const char* texture;
    };
    const Case cases[] = {
        { "white", "VeltoWhite" },
        { "grey", "VeltoGrey" },
        { "bump", "VeltoNormalMap" },
        { "greyscaleRamp", "VeltoGrayscaleRamp" },
        { "velto_Lightmap", "VeltoBlack" },
        { "_DitherMaskLOD2D", "VeltoDitherMask2D" },
        { "velto_NHxRoughness", "VeltoNHxRoughness" },
    };
    for (const Case& c : cases)
    {
        const Texture2D* texture = FindByName(c.texture);
        ASSERT_NE(nullptr, texture) << c.texture;
        EXPECT_EQ(texture->GetTextureID(), Parameter(c.parameter).textureID) << c.parameter;
        EXPECT_EQ(kTexDim2D, Parameter(c.parameter).dimension) << c.parameter;
    }
    EXPECT_EQ(builtintex::GetBlackTextureID(), Parameter("black").textureID);
    EXPECT_EQ(0u, Parameter("velto_SpecCube1").textureID);
    const uint8_t normal[4] = { 127, 127, 255, 127 };
    EXPECT_EQ(0, memcmp(normal, Pixels(FindByName("VeltoNormalMap")), 4));
}

TEST_F(BuiltinTexturesTest, ASecondGenerationMakesNothing)
{
    builtintex::GenerateBuiltinTextures();
    Texture2D* white = builtintex::GetWhiteTexture();
    ASSERT_NE(nullptr, white);
    Device().ClearCalls();
    builtintex::GenerateBuiltinTextures();
    EXPECT_TRUE(Device().GetCalls().empty());
    EXPECT_EQ(white, builtintex::GetWhiteTexture());
}

TEST_F(BuiltinTexturesTest, TheRandomRotationsAreTheSameEachTimeWithAlphaEqualToRed)
{
    builtintex::GenerateBuiltinTextures();
    const Texture2D* rotation = FindByName("VeltoRandomRotation");
    ASSERT_NE(nullptr, rotation);
    const std::vector<uint8_t> first(Pixels(rotation), Pixels(rotation) + 16 * 16 * 4);
    builtintex::DestroyBuiltinTexturesForTests();
    builtintex::GenerateBuiltinTextures();
    rotation = FindByName("VeltoRandomRotation");
    ASSERT_NE(nullptr, rotation);
    EXPECT_EQ(first, std::vector<uint8_t>(Pixels(rotation), Pixels(rotation) + first.size()));
    int distinct = 0;
    for (size_t texel = 0; texel < first.size(); texel += 4)
    {
        EXPECT_EQ(first[texel], first[texel + 3]) << texel;
        // Red holds the cosine and blue the sine of one angle; green is minus the sine.
        const float c = first[texel] / 127.5f - 1.0f;
        const float s = first[texel + 2] / 127.5f - 1.0f;
        EXPECT_NEAR(1.0f, c * c + s * s, 0.03f) << texel;
        EXPECT_NEAR(255, first[texel + 1] + first[texel + 2], 1) << texel;
        distinct += first[texel] != first[0] ? 1 : 0;
    }
    EXPECT_GT(distinct, 200);
}

TEST_F(BuiltinTexturesTest, TheCubeAndVolumeTexturesAreMadeAndBoundWithTheirDimensions)
{
    for (bool volumes : { true, false })
    {
        GetGraphicsCaps().has3DTexture = volumes;
        builtintex::GenerateBuiltinTextures();
        Cubemap* black = builtintex::GetBlackCube();
        ASSERT_NE(nullptr, black);
        EXPECT_STREQ("VeltoBlackCube", black->GetName());
        EXPECT_EQ(black->GetTextureID(), builtintex::GetBlackCubeTextureID());
        for (const char* parameter : { "blackCube", "velto_SpecCube0" })
        {
            EXPECT_EQ(black->GetTextureID(), Parameter(parameter).textureID) << parameter;
            EXPECT_EQ(kTexDimCUBE, Parameter(parameter).dimension) << parameter;
        }
        EXPECT_EQ(6, black->GetImageCount());
        EXPECT_EQ(kTexWrapClamp, black->GetSettings().m_WrapMode);
        const uint8_t* faces = Pixels(black);
        EXPECT_EQ(0, faces[5 * black->GetSharedTextureData()->GetImageSize() + 3]);

        const Texture* defaultCube = FindAnyByName("VeltoDefaultCube");
        ASSERT_NE(nullptr, defaultCube);
        EXPECT_EQ(defaultCube->GetTextureID(), builtintex::GetDefaultTexture(kTexDimCUBE));
        EXPECT_EQ(128, Pixels(static_cast<const Cubemap*>(defaultCube))[0]);

        Texture3D* dither = builtintex::GetDitherMaskTexture3D();
        const Texture* default3D = FindAnyByName("VeltoDefault3D");
        if (volumes)
        {
            ASSERT_NE(nullptr, dither);
            ASSERT_NE(nullptr, default3D);
            EXPECT_EQ(dither->GetTextureID(), Parameter("_DitherMaskLOD").textureID);
            EXPECT_EQ(kTexDim3D, Parameter("_DitherMaskLOD").dimension);
            EXPECT_EQ(default3D->GetTextureID(), builtintex::GetDefaultTexture(kTexDim3D));
            // Slice L of the volume is layer L of the 2D mask.
            ASSERT_EQ(256u, dither->GetDataSize());
            EXPECT_EQ(0, memcmp(dither->GetImageData(), Pixels(builtintex::GetDitherMaskTexture2D()), 256));
            EXPECT_EQ(kTexFilterNearest, dither->GetSettings().m_FilterMode);
        }
        else
        {
            EXPECT_EQ(nullptr, dither);
            EXPECT_EQ(nullptr, default3D);
            EXPECT_EQ(0u, Parameter("_DitherMaskLOD").textureID);
            EXPECT_EQ(kTexDimNone, Parameter("_DitherMaskLOD").dimension);
            EXPECT_EQ(0u, builtintex::GetDefaultTexture(kTexDim3D));
        }
        builtintex::DestroyBuiltinTexturesForTests();
    }
}
