#include "Modules/Terrain/SpeedTreeWind.h"

#include "Runtime/Core/Math/PerlinNoise.h"
#include "Runtime/Core/Math/Random.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/MemoryCacheWriter.h"
#include "Runtime/Serialization/ProxyTransfer.h"
#include "Runtime/Serialization/SafeBinaryRead.h"
#include "Runtime/Serialization/StreamedBinaryWrite.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Runtime/Serialization/ObjectStreamBytes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// A wind whose oscillation row k runs at k + 1 clock units per second at every strength, and whose
// curves give sample i the value i, so a table entry shows which samples it blended.
SpeedTreeWind MakeMarkedWind()
{
    SpeedTreeWind wind;
    SpeedTreeWind::SParams params;
    for (int row = 0; row < SpeedTreeWind::kOscillationRows; ++row)
        for (int i = 0; i < SpeedTreeWind::kCurvePoints; ++i)
            params.m_afOscillation[row][i] = static_cast<float>(row + 1);
    for (int i = 0; i < SpeedTreeWind::kCurvePoints; ++i)
        params.m_afGlobalDistance[i] = static_cast<float>(i);
    params.m_fStrengthResponse = 0.0f;
    params.m_fDirectionResponse = 0.0f;
    wind.SetParams(params);
    return wind;
}

void ExpectNeutralWindTable(const float* table)
{
    float expected[SpeedTreeWind::kShaderTableSize] = {};
    expected[0] = 1.0f;
    expected[6] = expected[7] = 1.0f;
    expected[8 * 4 + 2] = expected[11 * 4 + 2] = expected[14 * 4 + 3] = 1.0f;
    for (int i = 0; i < SpeedTreeWind::kShaderTableSize; ++i)
        EXPECT_EQ(expected[i], table[i]) << "entry " << i;
}
} // namespace

TEST(SpeedTreeWind, TheFirstAdvanceMovesNoClockButFillsTheTableAndLaterOnesMoveByElapsedTime)
{
    SpeedTreeWind wind = MakeMarkedWind();
    wind.SetDirectionAndStrength(Vector4f(0.0f, 0.0f, 1.0f, 0.5f));
    wind.Advance(true, 10.0);
    for (int k = 0; k < SpeedTreeWind::kOscillationRows; ++k)
        EXPECT_EQ(0.0f, wind.GetOscillationTimes()[k]);
    const float* table = wind.GetShaderTable();
    EXPECT_FLOAT_EQ(0.5f, table[3]);
    EXPECT_FLOAT_EQ(1.0f / 50.0f, table[6]);
    EXPECT_FLOAT_EQ(2.0f, table[7]);

    wind.Advance(true, 10.5);
    for (int k = 0; k < SpeedTreeWind::kOscillationRows; ++k)
    {
        EXPECT_FLOAT_EQ(0.5f * (k + 1), wind.GetOscillationTimes()[k]);
        EXPECT_FLOAT_EQ(0.5f * (k + 1), table[SpeedTreeWind::kClockEntries[k]]);
    }
    float own[SpeedTreeWind::kOscillationRows] = {};
    wind.ComputeOscillationTimes(own);
    EXPECT_FLOAT_EQ(0.5f * 10.0f, own[9]);
}

TEST(SpeedTreeWind, AnAdvanceWithoutUpdateRecordsTheTimeAndWritesTheNeutralTable)
{
    SpeedTreeWind wind = MakeMarkedWind();
    wind.SetDirectionAndStrength(Vector4f(0.0f, 1.0f, 0.0f, 1.0f));
    wind.Advance(true, 0.0);
    wind.Advance(false, 3.0);
    EXPECT_EQ(3.0, wind.GetLastTime());
    ExpectNeutralWindTable(wind.GetShaderTable());
    wind.AdvanceWithoutUpdate(4.0);
    EXPECT_EQ(4.0, wind.GetLastTime());
}

TEST(SpeedTreeWind, TheStrengthPicksTheCurveSamplesItFallsBetween)
{
    struct Case
    {
        float strength;
        float expected; // the global distance curve holds i at sample i
    };
    const Case cases[] = { { 0.0f, 0.0f }, { 0.5f, 4.5f }, { 1.0f, 9.0f }, { 3.0f, 9.0f }, { -2.0f, 0.0f } };
    for (const Case& c : cases)
    {
        SpeedTreeWind wind = MakeMarkedWind();
        wind.SetInitialDirectionAndStrength(Vector4f(1.0f, 0.0f, 0.0f, c.strength));
        wind.Advance(true, 0.0);
        EXPECT_NEAR(c.expected, wind.GetShaderTable()[5], 1e-5f) << "strength " << c.strength;
        // The table's strength is clamped even though the wind keeps what it was asked.
        EXPECT_FLOAT_EQ(std::min(std::max(c.strength, 0.0f), 1.0f), wind.GetShaderTable()[3]);
    }
}

TEST(SpeedTreeWind, AReversalTakesTheFullDirectionResponseThroughTheMidpointAndSameRequestsStartNothing)
{
    SpeedTreeWind wind;
    wind.Advance(true, 0.0);
    wind.SetDirectionAndStrength(Vector4f(-1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(wind.InTransition());
    // Straight back: the midpoint has no length, so the first half shrinks towards nothing and,
    // renormalised, keeps the old direction; the second half has the new one.
    wind.Advance(true, 1.0);
    EXPECT_EQ(Vector3f(1.0f, 0.0f, 0.0f), wind.GetDirection());
    EXPECT_TRUE(wind.InTransition());
    wind.Advance(true, 2.4);
    EXPECT_EQ(Vector3f(-1.0f, 0.0f, 0.0f), wind.GetDirection());
    wind.Advance(true, 2.5);
    EXPECT_EQ(Vector3f(-1.0f, 0.0f, 0.0f), wind.GetDirection());
    EXPECT_FALSE(wind.InTransition());

    // A quarter turn takes 3/4 of the response time: c = 0.5 gives 2.5 × 0.5 + 1.25 × 0.5.
    wind.SetDirectionAndStrength(Vector4f(0.0f, 0.0f, 1.0f, 0.0f));
    wind.Advance(true, 2.5 + 1.8);
    EXPECT_TRUE(wind.InTransition());
    wind.Advance(true, 2.5 + 1.875);
    EXPECT_FALSE(wind.InTransition());
    EXPECT_NEAR(1.0f, wind.GetDirection().z, 1e-6f);

    wind.SetDirectionAndStrength(Vector4f(0.0f, 0.0f, 1.0f, 0.0f));
    EXPECT_FALSE(wind.InTransition());
}

TEST(SpeedTreeWind, StrengthChangesTakeBetweenHalfAndTheWholeStrengthResponse)
{
    SpeedTreeWind wind;
    wind.Advance(true, 0.0);
    wind.SetDirectionAndStrength(Vector4f(1.0f, 0.0f, 0.0f, 1.0f));
    wind.Advance(true, 2.5);
    EXPECT_FLOAT_EQ(0.5f, wind.GetStrength());
    wind.Advance(true, 5.0);
    EXPECT_FLOAT_EQ(1.0f, wind.GetStrength());
    EXPECT_FALSE(wind.InTransition());
}

TEST(SpeedTreeWind, TheAnchorGroupIsTheUnitAnchorAndItsLengthAndDirectionalBranchesScaleByTheBranchLength)
{
    SpeedTreeWind wind;
    SpeedTreeWind::SParams params;
    for (int i = 0; i < SpeedTreeWind::kCurvePoints; ++i)
        params.m_sBranch1.m_afDirectionAdherence[i] = params.m_sBranch2.m_afDirectionAdherence[i] = 2.0f;
    params.m_fAnchorOffset = 1.0f;
    wind.SetParams(params);
    wind.SetTreeValues(Vector3f(0.0f, 3.0f, 0.0f), 4.0f);
    wind.SetOption(SpeedTreeWind::BRANCH_DIRECTIONAL_1, true);
    wind.SetInitialDirectionAndStrength(Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    wind.Advance(true, 0.0);
    const float* table = wind.GetShaderTable();
    // Direction (0, 0, 0) plus the offset points up: the anchor is (0, 3 + 4, 0).
    EXPECT_FLOAT_EQ(1.0f, table[5 * 4 + 1]);
    EXPECT_FLOAT_EQ(7.0f, table[5 * 4 + 3]);
    EXPECT_FLOAT_EQ(8.0f, table[6 * 4 + 1]);
    EXPECT_FLOAT_EQ(2.0f, table[6 * 4 + 2]);
    // No rates: the twitch sharpness entries stay 0 rather than dividing by nothing.
    EXPECT_EQ(0.0f, table[10 * 4 + 1]);
}

TEST(SpeedTreeWind, ScaleGrowsDistancesAndShrinksSeparationsButAZeroFactorDividesNothing)
{
    SpeedTreeWind wind;
    SpeedTreeWind::SParams params;
    params.m_afGlobalDistance[3] = 2.0f;
    wind.SetParams(params);
    wind.SetTreeValues(Vector3f(1.0f, 2.0f, 3.0f), 5.0f);
    wind.Scale(2.0f);
    EXPECT_FLOAT_EQ(4.0f, wind.GetParams().m_afGlobalDistance[3]);
    EXPECT_FLOAT_EQ(100.0f, wind.GetParams().m_fGlobalHeight);
    EXPECT_FLOAT_EQ(0.0025f, wind.GetParams().m_sLeaf1.m_fRollSeparation);
    EXPECT_FLOAT_EQ(0.25f, wind.GetParams().m_fRollingBranchLightingAdjust);
    EXPECT_EQ(Vector3f(2.0f, 4.0f, 6.0f), wind.GetBranchAnchor());
    EXPECT_FLOAT_EQ(10.0f, wind.GetMaxBranchLength());
    wind.Scale(0.0f);
    EXPECT_FLOAT_EQ(0.0025f, wind.GetParams().m_sLeaf1.m_fRollSeparation);
    EXPECT_FLOAT_EQ(0.25f, wind.GetParams().m_fRollingBranchLightingAdjust);
}

TEST(SpeedTreeWind, GustsRiseHoldAndFallBackToNothingWithinUnitRange)
{
    SpeedTreeWind wind;
    wind.SetGustFrequency(100000.0f);
    wind.EnableGusting(true);
    wind.Advance(true, 0.0);
    float highest = 0.0f;
    for (int frame = 1; frame <= 2000; ++frame)
    {
        wind.Advance(true, frame * 0.05);
        highest = std::max(highest, wind.GetGust());
        ASSERT_GE(wind.GetGust(), 0.0f);
        ASSERT_LE(wind.GetGust(), 1.0f);
    }
    EXPECT_GT(highest, 0.4f);
    wind.SetGustFrequency(0.0f);
    for (int frame = 2001; frame <= 4000; ++frame)
        wind.Advance(true, frame * 0.05);
    EXPECT_EQ(0.0f, wind.GetGust());
}

TEST(SpeedTreeWind, TheStoredFormIsTheParametersAnchorAndOptionsWithoutPaddingUnderTheirNames)
{
    SpeedTreeWind wind;
    SpeedTreeWind::SParams params;
    params.m_afOscillation[3][7] = 37.0f;
    params.m_sLeaf2.m_fLeewardScalar = 5.0f;
    params.m_fGustFallScalar = 9.0f;
    wind.SetParams(params);
    wind.SetTreeValues(Vector3f(1.0f, 2.0f, 3.0f), 4.0f);
    wind.SetOption(SpeedTreeWind::ROLLING, true);
    const dynamic_array<uint8_t> bytes = WriteStoredStream(wind);
    ASSERT_EQ((333u + 4u) * 4u + 28u, bytes.size());
    float value;
    std::memcpy(&value, bytes.data() + (4 + 3 * 10 + 7) * 4, sizeof(value));
    EXPECT_EQ(37.0f, value);
    std::memcpy(&value, bytes.data() + 332 * 4, sizeof(value));
    EXPECT_EQ(9.0f, value);
    std::memcpy(&value, bytes.data() + 336 * 4, sizeof(value));
    EXPECT_EQ(4.0f, value);
    EXPECT_EQ(1, bytes[bytes.size() - 1]);
    EXPECT_EQ(0, bytes[bytes.size() - 2]);

    TypeTree tree;
    GenerateTypeTreeForValue(wind, "SpeedTreeWind", &tree, 0);
    VeltoStr printed;
    tree.Root().DebugPrint(printed, 0);
    for (const char* name :
        { "m_sParams", "Oscillation9_9", "BranchLevel2", "m_afWhip_9", "LeafGroup1", "m_afTumbleDirectionAdherence_0",
            "m_afFrondRippleDistance_9", "BranchWindAnchor2", "FROND_RIPPLE_ADJUST_LIGHTING", "ROLLING" })
        EXPECT_NE(VeltoStr::npos, printed.find(name)) << name;

    // Read back by field names through the stored type tree.
    SpeedTreeWind read;
    MemoryCacheReader memory(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), 0, kMemDefault);
    reader.GetCachedReader().InitRead(memory, 0, bytes.size());
    reader.Transfer(read, "Base");
    reader.GetCachedReader().End();
    EXPECT_EQ(37.0f, read.GetParams().m_afOscillation[3][7]);
    EXPECT_EQ(5.0f, read.GetParams().m_sLeaf2.m_fLeewardScalar);
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), read.GetBranchAnchor());
    EXPECT_TRUE(read.IsOptionEnabled(SpeedTreeWind::ROLLING));
    EXPECT_FALSE(read.IsOptionEnabled(SpeedTreeWind::LEAF_TUMBLE_2));
}

TEST(SpeedTreeWindHelpers, NoiseIsMirroredAndZeroOnTheLatticeAndRangedRandomAdvancesEvenForEqualBounds)
{
    for (float x : { 0.3f, 1.7f, 12.25f })
        EXPECT_EQ(PerlinNoise::Noise(x, 0.6f), PerlinNoise::Noise(-x, 0.6f));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(0.0f, PerlinNoise::Noise(static_cast<float>(i), static_cast<float>(3 - i)));
    Rand a(5);
    Rand b(5);
    EXPECT_EQ(2.5f, RangedRandom(a, 2.5f, 2.5f));
    b.Get();
    EXPECT_EQ(b.x, a.x);
}
