#include "Runtime/Audio/Mixer/AudioMixerValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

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

namespace
{
bool SameValue(float expected, float actual)
{
    uint32_t expectedBits, actualBits;
    memcpy(&expectedBits, &expected, sizeof(expectedBits));
    memcpy(&actualBits, &actual, sizeof(actualBits));
    return expectedBits == actualBits || (std::isnan(expected) && std::isnan(actual));
}
} // namespace

// The array form, sixteen values at a time, gives each value the bits the one-value form gives it,
// at every length up to two groups and the values after them, and flags each value against the one
// before it: equal to it, another value, or NaN (which differs from everything). The one before is
// read from its own array or from the output it is replaced in, and kept either way.
TEST(AudioMixerValuesTest, AnArrayMovesEachValueAsTheOneValueFormDoesAndFlagsItsChange)
{
    const float inf = INFINITY;
    const float ends[][2] = { { 0.0f, 10.0f }, { 3.0f, 3.0f }, { -0.0f, 0.0f }, { 0.0f, -0.0f }, { 1.0f, NAN },
        { NAN, 1.0f }, { 2.0f, inf }, { -inf, -inf }, { 5.0f, -5.0f }, { 7.0f, 7.5f }, { 1e30f, -1e30f } };
    const uint32_t kEnds = sizeof(ends) / sizeof(ends[0]);
    const uint32_t kValues = 37;
    float from[kValues], to[kValues];
    for (uint32_t j = 0; j < kValues; ++j)
    {
        from[j] = ends[(j * 5) % kEnds][0];
        to[j] = ends[(j * 5) % kEnds][1];
    }
    const uint32_t types[] = { kTransitionLinear, kTransitionSmoothStep, kTransitionSquared, kTransitionSquareRoot,
        kTransitionJumpAtStart, kTransitionJumpAtEnd, 6 };
    const float progress[] = { 0.0f, 0.3f, 1.0f, 1e30f, inf };
    // Where the values before are read from: an array of their own, the output, or the kept array.
    for (int source : { 0, 1, 2 })
        for (uint32_t type : types)
            for (float t : progress)
                for (uint32_t count = 0; count <= kValues; ++count)
                {
                    float expected[kValues], before[kValues];
                    for (uint32_t j = 0; j < kValues; ++j)
                    {
                        expected[j] = InterpolateMixerValue(type, from[j], to[j], t);
                        const uint32_t kind = (j + count) % 3;
                        before[j] = kind == 0 ? expected[j] : (kind == 1 ? expected[j] + 1.0f : NAN);
                    }
                    float out[kValues + 1], kept[kValues + 1], previous[kValues];
                    bool changed[kValues + 1];
                    float* const sources[] = { previous, out, kept };
                    memcpy(sources[source], before, sizeof(before));
                    out[count] = kept[count] = 42.0f;
                    changed[count] = true;
                    InterpolateMixerValues(type, from, to, t, sources[source], kept, out, changed, count);
                    for (uint32_t j = 0; j < count; ++j)
                    {
                        EXPECT_TRUE(SameValue(expected[j], out[j]))
                            << "type " << type << " at " << t << ", value " << j << " of " << count << ": " << out[j]
                            << " where " << expected[j];
                        EXPECT_TRUE(SameValue(before[j], kept[j])) << "kept " << j << " of " << count;
                        EXPECT_EQ(expected[j] != before[j], changed[j])
                            << "type " << type << " at " << t << ", value " << j << " of " << count << ": " << out[j]
                            << " against " << before[j] << " read from array " << source;
                    }
                    EXPECT_EQ(42.0f, out[count]) << "nothing is written past the count";
                    EXPECT_EQ(42.0f, kept[count]) << "nothing is kept past the count";
                    EXPECT_TRUE(changed[count]) << "no flag is written past the count";
                }
}
