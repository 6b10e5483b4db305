#include "Runtime/Textures/CubemapFiltering.h"

#include "Runtime/Core/Math/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
const double kFourPi = 4.0 * 3.14159265358979323846;

struct Cube
{
    explicit Cube(int size, int channels = 4)
    {
        for (CImageSurface& face : faces)
            face.Init(size, size, channels);
    }
    template<class Function>
    void Fill(Function value)
    {
        for (int face = 0; face < 6; ++face)
            for (int y = 0; y < faces[face].m_Height; ++y)
                for (int x = 0; x < faces[face].m_Width; ++x)
                    for (int channel = 0; channel < faces[face].m_NumChannels; ++channel)
                        faces[face].GetSurfaceTexelPtr(x, y)[channel] = value(face, x, y, channel);
    }
    std::vector<float> Values() const
    {
        std::vector<float> values;
        for (const CImageSurface& face : faces)
            values.insert(
                values.end(), face.m_ImgData, face.m_ImgData + face.m_Width * face.m_Height * face.m_NumChannels);
        return values;
    }
    CImageSurface faces[6];
};

void FillRandom(Cube& cube, uint32_t seed)
{
    Rand random(seed);
    cube.Fill([&](int, int, int, int) { return random.GetFloat(); });
}

// The texel centre's direction at the face's texel coordinates.
void Direction(int face, int x, int y, int size, float* out)
{
    TexelCoordToVect(face, static_cast<float>(x), static_cast<float>(y), size, out, 0);
}
} // namespace

TEST(CubemapFilteringTest, EdgeFixupLeavesTheCubeWithoutATypeWidthOrTexelsAndOnLargerFacesForTypesFiveToSeven)
{
    struct Case
    {
        int size, type, width;
    };
    // Faces of no texel (a damaged cube of width 0) have no corner to join: their last texel came
    // before their first.
    const Case cases[]
        = { { 4, 0, 2 }, { 4, 2, 0 }, { 4, 5, 2 }, { 4, 6, 2 }, { 4, 7, 2 }, { 1, 0, 1 }, { 0, 2, 1 }, { 0, 7, 3 } };
    for (const Case& c : cases)
    {
        Cube cube(c.size);
        FillRandom(cube, 7);
        const std::vector<float> before = cube.Values();
        FixupCubeEdges(cube.faces, c.type, c.width);
        EXPECT_EQ(before, cube.Values()) << c.size << " " << c.type << " " << c.width;
    }
}

TEST(CubemapFilteringTest, OneByOneFacesBecomeTheMeanOfTheSixForEveryType)
{
    for (int type = 1; type <= 7; ++type)
    {
        Cube cube(1);
        cube.Fill([](int face, int, int, int channel) { return static_cast<float>(face * 6 + channel); });
        FixupCubeEdges(cube.faces, type, 1);
        for (int face = 0; face < 6; ++face)
            for (int channel = 0; channel < 4; ++channel)
                EXPECT_FLOAT_EQ(15.0f + channel, cube.faces[face].m_ImgData[channel]) << type << " " << face;
    }
}

TEST(CubemapFilteringTest, AWidthOfOneJoinsTexelsThatMeetAtTheSeamsAndKeepsTheInside)
{
    const int size = 5;
    for (int type = 1; type <= 4; ++type)
    {
        Cube cube(size);
        FillRandom(cube, 11 + type);
        const std::vector<float> before = cube.Values();
        FixupCubeEdges(cube.faces, type, 1);
        // With fix-up type 7 a border texel's direction lies on the cube's edge, so texels that
        // meet there have the same direction: they must hold the same value afterwards.
        int joined = 0;
        for (int face = 0; face < 6; ++face)
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                {
                    const bool border = x == 0 || y == 0 || x == size - 1 || y == size - 1;
                    const float* texel = cube.faces[face].GetSurfaceTexelPtr(x, y);
                    if (!border)
                    {
                        const size_t index = ((face * size + y) * size + x) * 4;
                        EXPECT_EQ(before[index], texel[0]) << face << " " << x << " " << y;
                        continue;
                    }
                    float direction[3];
                    TexelCoordToVect(face, static_cast<float>(x), static_cast<float>(y), size, direction, 7);
                    for (int other = 0; other < 6; ++other)
                        for (int oy = 0; oy < size; ++oy)
                            for (int ox = 0; ox < size; ++ox)
                            {
                                if (other == face)
                                    continue;
                                float otherDirection[3];
                                TexelCoordToVect(
                                    other, static_cast<float>(ox), static_cast<float>(oy), size, otherDirection, 7);
                                if (std::fabs(direction[0] - otherDirection[0])
                                        + std::fabs(direction[1] - otherDirection[1])
                                        + std::fabs(direction[2] - otherDirection[2])
                                    > 1e-5f)
                                    continue;
                                ++joined;
                                EXPECT_NEAR(texel[2], cube.faces[other].GetSurfaceTexelPtr(ox, oy)[2], 1e-6f)
                                    << type << ": face " << face << " (" << x << ", " << y << ") and face " << other;
                            }
                }
        // 12 edges of 3 texels between the corners, both ways, and 8 corners of three texels.
        EXPECT_EQ(12 * 3 * 2 + 8 * 6, joined) << type;
    }
}

TEST(CubemapFilteringTest, WiderFixupsPullTheTexelsNearTheSeamTowardIt)
{
    // Face 0 lit, the rest dark: on row 3 (out of reach of the top and bottom seams) face 0's left
    // edge meets face 4's right edge and both fall to 0.5; the texels inward move by the weight,
    // linear for type 1 and Hermite for type 2.
    struct Case
    {
        int type;
        float weight1, weight2;
    };
    const Case cases[] = { { 1, 2.0f / 3, 1.0f / 3 }, { 2, 20.0f / 27, 7.0f / 27 }, { 3, 2.0f / 3, 1.0f / 3 } };
    for (const Case& c : cases)
    {
        Cube cube(8);
        cube.Fill([](int face, int, int, int) { return face == 0 ? 1.0f : 0.0f; });
        FixupCubeEdges(cube.faces, c.type, 3);
        const float expected[4] = { 0.5f, 1.0f - c.weight1 * 0.5f, 1.0f - c.weight2 * 0.5f, 1.0f };
        for (int x = 0; x < 4; ++x)
            EXPECT_NEAR(expected[x], cube.faces[0].GetSurfaceTexelPtr(x, 3)[0], 1e-6f) << c.type << " " << x;
        EXPECT_NEAR(0.5f, cube.faces[4].GetSurfaceTexelPtr(7, 3)[0], 1e-6f) << c.type;
        EXPECT_NEAR(c.weight1 * 0.5f, cube.faces[4].GetSurfaceTexelPtr(6, 3)[0], 1e-6f) << c.type;
        EXPECT_EQ(0.0f, cube.faces[4].GetSurfaceTexelPtr(4, 3)[0]) << c.type;
    }
}

TEST(CubemapFilteringTest, DirectionsAndTexelsMapOntoEachOther)
{
    int face = -1, x = -1, y = -1;
    const float px[3] = { 1, 0, 0 };
    VectToTexelCoord(px, 4, &face, &x, &y);
    EXPECT_EQ(0, face);
    EXPECT_EQ(1, x);
    EXPECT_EQ(1, y);
    const float ny[3] = { 0, -1, 0 };
    VectToTexelCoord(ny, 4, &face, &x, &y);
    EXPECT_EQ(3, face);
    const float nan[3] = { NAN, 0, 0 };
    VectToTexelCoord(nan, 4, &face, &x, &y);
    EXPECT_TRUE(x >= 0 && x < 4 && y >= 0 && y < 4);

    // Every texel centre's direction leads back to that texel.
    const int size = 8;
    for (int f = 0; f < 6; ++f)
        for (int ty = 0; ty < size; ++ty)
            for (int tx = 0; tx < size; ++tx)
            {
                float direction[3];
                Direction(f, tx, ty, size, direction);
                EXPECT_NEAR(1.0f,
                    direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2], 1e-5f);
                // The mapping spans size - 1 texels, so a centre may land one texel inward.
                VectToTexelCoord(direction, size, &face, &x, &y);
                EXPECT_EQ(f, face);
                EXPECT_LE(std::abs(x - tx), 1);
                EXPECT_LE(std::abs(y - ty), 1);
            }
}

TEST(CubemapFilteringTest, TheSolidAnglesOfACubeSumToFourPi)
{
    for (int size : { 1, 4, 17, 64 })
    {
        double sum = 0;
        for (int face = 0; face < 6; ++face)
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    sum += TexelCoordSolidAngle(face, static_cast<float>(x), static_cast<float>(y), size);
        EXPECT_NEAR(kFourPi, sum, 1e-4) << size;
    }
}

TEST(CubemapFilteringTest, TheAngleWeightsFollowTheirFilter)
{
    std::vector<float> table(5, -1.0f);
    BuildAngleWeightLUT(table.data(), 5, kCubeFilterCone, 90.0f, 0);
    EXPECT_FLOAT_EQ(0.0f, table[0]);
    EXPECT_FLOAT_EQ(1.0f, table[4]);
    EXPECT_NEAR((90.0f - std::acos(0.5f) * 57.2957795f) / 90.0f, table[2], 1e-5f);
    BuildAngleWeightLUT(table.data(), 5, kCubeFilterCosinePowerTable, 0, 3.0f);
    EXPECT_FLOAT_EQ(0.125f, table[2]);
    BuildAngleWeightLUT(table.data(), 5, kCubeFilterAngularGaussian, 30.0f, 0);
    EXPECT_FLOAT_EQ(1.0f, table[4]);
    EXPECT_LT(table[0], 1e-6f);
    // Other filters leave the table as it was.
    table.assign(5, -1.0f);
    BuildAngleWeightLUT(table.data(), 5, kCubeFilterDisc, 30.0f, 0);
    EXPECT_EQ(std::vector<float>(5, -1.0f), table);
}

TEST(CubemapFilteringTest, EveryFilterKeepsAConstantCubeConstant)
{
    for (int type = kCubeFilterDisc; type <= kCubeFilterCosinePowerTable; ++type)
        for (bool solidAngle : { true, false })
        {
            Cube source(8), destination(4);
            source.Fill([](int, int, int, int channel) { return 0.25f * (channel + 1); });
            std::unique_ptr<PrecomputeContext> context(new PrecomputeContext());
            ASSERT_TRUE(PrecomputeFilterLookupTables(context.get(), type, 8, 40.0f, 0, 8.0f));
            FilterCubeSurfaces(source.faces, destination.faces, 40.0f, type, solidAngle, 8.0f, 0, 0, 0, 1.0f, *context,
                CubemapFilterProgress());
            for (int face = 0; face < 6; ++face)
                for (int channel = 0; channel < 4; ++channel)
                    EXPECT_NEAR(0.25f * (channel + 1), destination.faces[face].GetSurfaceTexelPtr(3, 1)[channel], 1e-5f)
                        << "type " << type << " face " << face;
        }
}

TEST(CubemapFilteringTest, AZeroWeightSumCopiesTheSourceTexelInTheTapDirection)
{
    Cube source(4), destination(4);
    FillRandom(source, 3);
    std::unique_ptr<PrecomputeContext> context(new PrecomputeContext());
    ASSERT_TRUE(PrecomputeFilterLookupTables(context.get(), kCubeFilterDisc, 4, 10.0f, 0, 0));
    for (CImageSurface& face : context->normalizer)
        for (int texel = 0; texel < 16; ++texel)
            face.m_ImgData[texel * 4 + 3] = 0;
    FilterCubeSurfaces(source.faces, destination.faces, 10.0f, kCubeFilterDisc, true, 0, 0, 0, 0, 1.0f, *context,
        CubemapFilterProgress());
    for (int face = 0; face < 6; ++face)
        for (int texel = 0; texel < 16; ++texel)
        {
            float direction[3];
            Direction(face, texel % 4, texel / 4, 4, direction);
            const float* expected = GetCubeMapTexelPtr(direction, source.faces);
            EXPECT_EQ(expected[1], destination.faces[face].m_ImgData[texel * 4 + 1]) << face << " " << texel;
        }
}

TEST(CubemapFilteringTest, FilteringSpreadsABrightFaceAndTheMipChainBlursLevelByLevel)
{
    Cube source(8);
    source.Fill([](int face, int, int, int) { return face == 4 ? 1.0f : 0.0f; });
    Cube level0(8), level1(4), level2(2);
    CImageSurface* chain[3] = { level0.faces, level1.faces, level2.faces };
    CubemapgenOptions options;
    options.filterType = kCubeFilterCosine;
    options.levelValues[0] = 0;
    options.levelValues[1] = 60;
    options.levelValues[2] = 120;
    options.edgeFixupType = 2;
    options.edgeFixupWidth = 1;
    options.levelsWithoutFixup = 1;
    std::vector<float> progress;
    options.progress = [](float value, void* user) { static_cast<std::vector<float>*>(user)->push_back(value); };
    options.progressUserData = &progress;
    FilterCubeMapMipChain(source.faces, chain, 3, options, 1.0f);
    EXPECT_EQ(source.Values(), level0.Values());
    // The bright face stays brightest, its neighbours receive light and the opposite face none
    // at level 1 (a 30-degree half angle).
    const float centre = level1.faces[4].GetSurfaceTexelPtr(1, 1)[0];
    const float neighbour = level1.faces[0].GetSurfaceTexelPtr(0, 1)[0];
    EXPECT_GT(centre, neighbour);
    EXPECT_GT(neighbour, 0.0f);
    EXPECT_EQ(0.0f, level1.faces[5].GetSurfaceTexelPtr(1, 1)[0]);
    EXPECT_GT(level2.faces[5].GetSurfaceTexelPtr(0, 0)[0], -1e-6f);
    // Six calls a filtered level, rising to the end of the chain.
    ASSERT_EQ(12u, progress.size());
    for (size_t i = 1; i < progress.size(); ++i)
        EXPECT_GT(progress[i], progress[i - 1]);
    EXPECT_FLOAT_EQ(1.0f, progress.back());
}

TEST(CubemapFilteringTest, TheSphericalHarmonicsAreOrthonormalOverTheCube)
{
    const int size = 32;
    std::vector<double> gram(kSHBasisCount * kSHBasisCount, 0.0);
    double basis[kSHBasisCount];
    for (int face = 0; face < 6; ++face)
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                float direction[3];
                Direction(face, x, y, size, direction);
                const double weight = TexelCoordSolidAngle(face, static_cast<float>(x), static_cast<float>(y), size);
                EvalSHBasis(direction, basis);
                for (int i = 0; i < kSHBasisCount; ++i)
                    for (int j = 0; j < kSHBasisCount; ++j)
                        gram[i * kSHBasisCount + j] += basis[i] * basis[j] * weight;
            }
    for (int i = 0; i < kSHBasisCount; ++i)
        for (int j = 0; j < kSHBasisCount; ++j)
            EXPECT_NEAR(i == j ? 1.0 : 0.0, gram[i * kSHBasisCount + j], 5e-3) << i << ", " << j;
    // The Condon-Shortley phase: the first-order terms in x and y are negative along +x and +y.
    const float px[3] = { 1, 0, 0 };
    EvalSHBasis(px, basis);
    EXPECT_LT(basis[3], 0.0);
}

TEST(CubemapFilteringTest, TheDiffuseConvolutionKeepsAConstantAndScalesALinearTermByTwoThirds)
{
    std::unique_ptr<PrecomputeContext> context(new PrecomputeContext());
    Cube source(16, 3), destination(4, 4);
    ASSERT_TRUE(BuildNormalizerSolidAngleCubemap(16, context->normalizer, 0));
    source.Fill(
        [&](int face, int x, int y, int channel)
        {
            const float* normal = context->normalizer[face].GetSurfaceTexelPtr(x, y);
            return channel == 0 ? 1.0f : channel == 1 ? normal[2] : 0.5f + 0.5f * normal[0];
        });
    SHFilterCubeMap(source.faces, destination.faces, true, 0, *context);
    for (int face = 0; face < 6; ++face)
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                float direction[3];
                Direction(face, x, y, 4, direction);
                const float* texel = destination.faces[face].GetSurfaceTexelPtr(x, y);
                EXPECT_NEAR(1.0f, texel[0], 2e-3f);
                EXPECT_NEAR(2.0f / 3.0f * direction[2], texel[1], 2e-3f);
                EXPECT_NEAR(0.5f + 1.0f / 3.0f * direction[0], texel[2], 2e-3f);
                // Without a fourth source channel the fourth is a constant 1.
                EXPECT_NEAR(1.0f, texel[3], 2e-3f);
            }
}
