#include "Runtime/Audio/Mixer/AudioMixerValues.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace audio::mixer;

TEST(AudioMixerValuesTest, DecibelsBecomeGainWithinAFractionOfADecibel)
{
    EXPECT_EQ(1.0f, MixerDecibelsToGain(0.0f));
    EXPECT_NEAR(0.501f, MixerDecibelsToGain(-6.0f), 0.002f);
    EXPECT_EQ(0.0f, MixerDecibelsToGain(-80.0f));
    EXPECT_EQ(0.0f, MixerDecibelsToGain(-200.0f));
    EXPECT_FLOAT_EQ(0.00010024002f, FastDecibelsToGain(-80.0f)) << "the approximation itself has no floor";
    for (float decibels = -79.5f; decibels <= 20.0f; decibels += 0.25f)
    {
        const float error = 20.0f * std::log10(FastDecibelsToGain(decibels)) - decibels;
        EXPECT_LT(std::fabs(error), 0.06f) << decibels << " dB";
    }
    EXPECT_EQ(0.0f, FastDecibelsToGain(-1e30f)) << "far below the float's range";
    EXPECT_TRUE(std::isinf(FastDecibelsToGain(1e30f)));
}

TEST(AudioMixerValuesTest, TransitionCurvesRunFromTheOldValueToTheNew)
{
    struct Row
    {
        uint32_t type;
        float t;
        float expected;
    };
    const Row rows[] = {
        { kTransitionLinear, 0.25f, 2.5f },
        { kTransitionSmoothStep, 0.5f, 5.0f },
        { kTransitionSmoothStep, 2.0f, 10.0f },
        { kTransitionSquared, 0.5f, 2.5f },
        { kTransitionSquareRoot, 0.25f, 5.0f },
        { kTransitionJumpAtStart, 0.0f, 0.0f },
        { kTransitionJumpAtStart, 1e-9f, 0.0f },
        { kTransitionJumpAtStart, 2e-9f, 10.0f },
        { kTransitionJumpAtEnd, 0.0f, 0.0f },
        { kTransitionJumpAtEnd, 0.999f, 0.0f },
        { kTransitionJumpAtEnd, 1.0f, 10.0f },
        { 6, 0.5f, 0.0f },
    };
    for (const Row& row : rows)
        EXPECT_FLOAT_EQ(row.expected, InterpolateMixerValue(row.type, 0.0f, 10.0f, row.t))
            << row.type << " at " << row.t;
    EXPECT_EQ(3.0f, InterpolateMixerValue(6, 3.0f, 3.0f, 0.5f)) << "equal ends need no curve";
}

// The array form, four values at a time, gives each value the bits the one-value form gives it,
// at every length (whole groups of four and the values after them).
TEST(AudioMixerValuesTest, AnArrayMovesEachValueAsTheOneValueFormDoes)
{
    const float inf = INFINITY;
    const float from[] = { 0.0f, 3.0f, -0.0f, 0.0f, 1.0f, NAN, 2.0f, -inf, 5.0f, 7.0f, 1e30f };
    const float to[] = { 10.0f, 3.0f, 0.0f, -0.0f, NAN, 1.0f, inf, -inf, -5.0f, 7.5f, -1e30f };
    const uint32_t kValues = sizeof(from) / sizeof(from[0]);
    const uint32_t types[] = { kTransitionLinear, kTransitionSmoothStep, kTransitionSquared, kTransitionSquareRoot };
    const float progress[] = { 0.0f, 0.3f, 1.0f, 1e30f, inf };
    for (uint32_t type : types)
        for (float t : progress)
            for (uint32_t count = 0; count <= kValues; ++count)
            {
                float out[kValues + 1];
                out[count] = 42.0f;
                InterpolateMixerValues(type, from, to, t, out, count);
                for (uint32_t j = 0; j < count; ++j)
                {
                    const float expected = InterpolateMixerValue(type, from[j], to[j], t);
                    uint32_t expectedBits, gotBits;
                    memcpy(&expectedBits, &expected, sizeof(expectedBits));
                    memcpy(&gotBits, &out[j], sizeof(gotBits));
                    EXPECT_TRUE(expectedBits == gotBits || (std::isnan(expected) && std::isnan(out[j])))
                        << "type " << type << " at " << t << ", value " << j << " of " << count << ": " << out[j]
                        << " where " << expected;
                }
                EXPECT_EQ(42.0f, out[count]) << "nothing is written past the count";
            }
}
