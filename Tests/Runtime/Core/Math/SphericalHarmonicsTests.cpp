#include "Runtime/Core/Math/SphericalHarmonics.h"
#include "Tests/Runtime/Core/Math/RecordingTransfer.h"

#include <gtest/gtest.h>

TEST(SphericalHarmonicsL2, AmbientTouchesOnlyConstantTerms)
{
    SphericalHarmonicsL2 sh;
    sh.SetZero();
    sh.AddAmbientLight(ColorRGBAf(1, 2, 3, 4));
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
    {
        float expected = i == 0 ? 1.0f : i == 9 ? 2.0f : i == 18 ? 3.0f : 0.0f;
        EXPECT_EQ(expected, sh.sh[i]) << i;
    }
}

TEST(SphericalHarmonicsL2, DirectionalLightCoefficients)
{
    SphericalHarmonicsL2 sh;
    sh.SetZero();
    sh.AddDirectionalLight(Vector3f(0, 0, 1), ColorRGBAf(1, 0, 0.5f, 1));
    const float* red = sh.GetPtr(0);
    const float scale = 2.956793f;
    EXPECT_EQ((scale * 0.2820948f) * 0.2820948f, red[0]);
    EXPECT_EQ(0.0f, std::fabs(red[1]));
    EXPECT_EQ((scale * (1.0f * 0.48860252f)) * 0.325735f, red[2]);
    EXPECT_EQ((scale * ((1.0f - 0.33333334f) * 0.9461747f)) * 0.0788479f, red[6]);
    EXPECT_EQ(0.0f, sh.GetPtr(1)[0]);
    EXPECT_FLOAT_EQ(red[6] * 0.5f, sh.GetPtr(2)[6]);
}

TEST(SphericalHarmonicsL2, ExpandAndShrinkReorderLinearTerms)
{
    SphericalHarmonicsL1 l1;
    for (int i = 0; i < SphericalHarmonicsL1::kFloatCount; ++i)
        l1.sh[i] = float(i + 1);
    SphericalHarmonicsL2 l2;
    l2.Expand(l1);
    // Green channel: L1 (5, 6, 7, 8) -> L2 (5, 2*7, 2*8, 2*6, 0...)
    const float* green = l2.GetPtr(1);
    EXPECT_EQ(5.0f, green[0]);
    EXPECT_EQ(14.0f, green[1]);
    EXPECT_EQ(16.0f, green[2]);
    EXPECT_EQ(12.0f, green[3]);
    EXPECT_EQ(0.0f, green[8]);

    SphericalHarmonicsL1 shrunk;
    shrunk.Shrink(l2);
    EXPECT_EQ(5.0f, shrunk.GetPtr(1)[0]);
    EXPECT_EQ(12.0f, shrunk.GetPtr(1)[1]); // linear terms come back doubled
    EXPECT_EQ(14.0f, shrunk.GetPtr(1)[2]);
    EXPECT_EQ(16.0f, shrunk.GetPtr(1)[3]);

    SphericalHarmonicsL2 sum;
    sum.SetZero();
    sum.AddWeighted(l1, 0.5f);
    EXPECT_EQ(7.0f, sum.GetPtr(1)[1]);
    sum += l2;
    EXPECT_EQ(21.0f, sum.GetPtr(1)[1]);
}

TEST(SphericalHarmonicsL2, SerializedNamesPadSingleDigits)
{
    RecordingTransfer transfer;
    SphericalHarmonicsL2 sh;
    sh.SetZero();
    transfer.Transfer(sh, "probe");
    ASSERT_EQ(28u, transfer.fields.size());
    EXPECT_EQ("probe:SphericalHarmonicsL2", transfer.fields[0]);
    EXPECT_EQ("sh[ 0]:float", transfer.fields[1]);
    EXPECT_EQ("sh[ 9]:float", transfer.fields[10]);
    EXPECT_EQ("sh[10]:float", transfer.fields[11]);
    EXPECT_EQ("sh[26]:float", transfer.fields[27]);
}
