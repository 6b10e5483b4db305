#include "Runtime/Lighting/AmbientProbeBaker.h"

#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Tests/Runtime/GfxDevice/ScopedColorSpace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
// The projection of six uniform faces: the DC terms carry the colour, every other term cancels.
void ExpectUniformSkyProbe(const SphericalHarmonicsL2& probe, const float (&linear)[3], float tolerance)
{
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < SphericalHarmonicsL2::kCoeffCount; ++i)
        {
            const float value = probe.sh[c * SphericalHarmonicsL2::kCoeffCount + i];
            if (i == 0)
                EXPECT_NEAR(linear[c], value, linear[c] * tolerance) << c;
            else
                EXPECT_NEAR(0.0f, value, 1e-3f) << c << " " << i;
        }
}

TEST(AmbientProbeBakerTest, SixFacesOfOneByteColourGiveThatColourInLinearSpace)
{
    const uint8_t color[4] = { 200, 100, 50, 255 };
    Image image(32, 32, kTexFormatRGBA32);
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            std::memcpy(image.GetRowPtr(y) + x * 4, color, 4);
    SphericalHarmonicsL2 probe;
    probe.SetZero();
    for (int face = 0; face < 6; ++face)
        AmbientProbeBaker::AddFace(image, face, 1.0f, probe);
    const float linear[3]
        = { GammaToLinearSpace(200 / 255.0f), GammaToLinearSpace(100 / 255.0f), GammaToLinearSpace(50 / 255.0f) };
    ExpectUniformSkyProbe(probe, linear, 1e-3f);
}

TEST(AmbientProbeBakerTest, FloatFacesAreScaledInGammaSpaceBeforeTheyTurnLinear)
{
    const struct
    {
        int colorSpace;
        float expected;
    } cases[] = {
        // A gamma project stores gamma values: the intensity scales them, then they turn linear.
        { kGammaColorSpace, GammaToLinearSpace(0.25f * 2.0f) },
        // A linear project stores linear values: back to gamma for the intensity first.
        { kLinearColorSpace, GammaToLinearSpace(LinearToGammaSpace(0.25f) * 2.0f) },
    };
    for (const auto& c : cases)
    {
        ScopedColorSpace colorSpace(c.colorSpace);
        const float texel[4] = { 0.25f, 0.25f, 0.25f, 1.0f };
        Image image(8, 8, kTexFormatRGBAFloat);
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                std::memcpy(image.GetRowPtr(y) + x * sizeof(texel), texel, sizeof(texel));
        SphericalHarmonicsL2 probe;
        probe.SetZero();
        for (int face = 0; face < 6; ++face)
            AmbientProbeBaker::AddFace(image, face, 2.0f, probe);
        const float linear[3] = { c.expected, c.expected, c.expected };
        ExpectUniformSkyProbe(probe, linear, 1e-3f);
    }
}

TEST(AmbientProbeBakerTest, ALitSideShowsInTheFirstBand)
{
    // Only the +Y face is lit: the y term of the first band shows it, the x and z terms do not.
    Image black(16, 16, kTexFormatRGBA32);
    Image white(16, 16, kTexFormatRGBA32);
    std::memset(black.GetImageData(), 0, static_cast<size_t>(black.GetRowBytes()) * black.GetHeight());
    std::memset(white.GetImageData(), 255, static_cast<size_t>(white.GetRowBytes()) * white.GetHeight());
    SphericalHarmonicsL2 probe;
    probe.SetZero();
    for (int face = 0; face < 6; ++face)
        AmbientProbeBaker::AddFace(face == 2 ? white : black, face, 1.0f, probe);
    EXPECT_NEAR(1.0f / 6.0f, probe.sh[0], 0.01f);
    EXPECT_GT(std::fabs(probe.sh[1]), 0.05f);
    EXPECT_NEAR(0.0f, probe.sh[2], 1e-4f);
    EXPECT_NEAR(0.0f, probe.sh[3], 1e-4f);
}

TEST(AmbientProbeBakerTest, ANullMaterialBakesNothing)
{
    SphericalHarmonicsL2 probe;
    for (float& value : probe.sh)
        value = 1.0f;
    EXPECT_FALSE(AmbientProbeBaker::BakeAmbientProbe(nullptr, probe, 1.0f));
    for (float value : probe.sh)
        EXPECT_EQ(0.0f, value);
    // A six-sided sky draws +X with its pass 2 and +Z with its pass 0.
    EXPECT_EQ(2, AmbientProbeBaker::SixFacePassOfFace(0));
    EXPECT_EQ(0, AmbientProbeBaker::SixFacePassOfFace(4));
}
} // namespace
