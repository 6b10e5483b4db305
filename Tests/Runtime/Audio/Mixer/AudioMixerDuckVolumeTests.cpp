#include "Tests/Runtime/Audio/Mixer/AudioMixerUnitTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace audio::mixer;

TEST(AudioMixerDuckTest, BelowTheKneeWithNoMakeUpTheGainIsExactlyOne)
{
    VeltoAudioEffectState state = MixerUnitState(nullptr);
    AudioMixerDuckingCreateCallback(&state);
    ASSERT_NE(nullptr, state.effectdata);
    // A quiet side-chain: far below the knee under the -10 dB threshold.
    std::vector<float> sideChain(kMixerTestFrames, 0.001f);
    state.sidechainbuffer = sideChain.data();
    std::vector<float> in(kMixerTestFrames, 0.3f), out(kMixerTestFrames, 0.0f);
    AudioMixerDuckingProcessCallback(&state, in.data(), out.data(), kMixerTestFrames, 1, 1);
    for (float sample : out)
        ASSERT_EQ(0.3f, sample);
    float levels[2] = {};
    AudioMixerDuckingGetFloatBufferCallback(&state, "ignored", levels, 2);
    EXPECT_EQ(0.0f, levels[1]);
    EXPECT_LT(levels[0], -40.0f);

    // A loud side-chain ducks; with the side-chain mix at 0 the group's own signal does.
    std::fill(sideChain.begin(), sideChain.end(), 0.9f);
    AudioMixerDuckingProcessCallback(&state, in.data(), out.data(), kMixerTestFrames, 1, 1);
    EXPECT_LT(out.back(), 0.3f * 0.9f);
    AudioMixerDuckingSetParameterCallback(&state, 6, 0.0f);
    AudioMixerDuckingSetParameterCallback(&state, 99, 5.0f);
    std::fill(in.begin(), in.end(), 0.001f);
    for (int block = 0; block < 20; ++block)
        AudioMixerDuckingProcessCallback(&state, in.data(), out.data(), kMixerTestFrames, 1, 1);
    EXPECT_EQ(0.001f, out.back());
    AudioMixerDuckingDestroyCallback(&state);
    EXPECT_EQ(nullptr, state.effectdata);
    // Without its block the parameter call does nothing.
    AudioMixerDuckingSetParameterCallback(&state, 0, 1.0f);
}

TEST(AudioMixerDuckTest, TheKneeIsContinuousAtBothEnds)
{
    const float knee = 10.0f, ratio = 4.0f;
    for (float edge : { std::pow(10.0f, -knee / 10.0f), std::pow(10.0f, knee / 10.0f) })
    {
        float inside = DuckGain(edge * 0.9999f, ratio, knee, 0.0f);
        float outside = DuckGain(edge * 1.0001f, ratio, knee, 0.0f);
        EXPECT_NEAR(inside, outside, 1e-3f) << edge;
    }
    EXPECT_EQ(1.0f, DuckGain(0.01f, ratio, knee, 0.0f));
    EXPECT_NEAR(std::pow(10.0f, 6.0f / 20.0f), DuckGain(0.01f, ratio, knee, 6.0f), 1e-6f);
}

// The curve as it is written in decibels: a gain of 1 below the knee, a soft knee of a squared decibel
// term, then the ratio's power law, times the make-up gain. The engine works it out in base 2; the
// two differ by the rounding of a float exponent of at most about 20, a few parts in ten million.
TEST(AudioMixerDuckTest, TheGainCurveFollowsItsDecibelForm)
{
    struct Case
    {
        float ratio, knee, makeup;
    };
    const Case cases[]
        = { { 2.0f, 10.0f, 0.0f }, { 4.0f, 10.0f, 6.0f }, { 10.0f, 3.0f, -3.0f }, { 1.5f, 20.0f, 0.0f } };
    for (const Case& c : cases)
    {
        const float exponent = (1.0f / c.ratio - 1.0f) / 2.0f;
        const float makeup = std::pow(10.0f, c.makeup / 20.0f);
        for (float decibels = -40.0f; decibels <= 40.0f; decibels += 0.37f)
        {
            const float level = std::pow(10.0f, decibels / 10.0f);
            float expected = makeup;
            if (level >= std::pow(10.0f, c.knee / 10.0f))
                expected = makeup * std::pow(level, exponent);
            else if (level >= std::pow(10.0f, -c.knee / 10.0f))
            {
                const float x = 10.0f * std::log10(level) + c.knee;
                expected = makeup * std::pow(10.0f, exponent * 0.025f / c.knee * x * x);
            }
            EXPECT_NEAR(DuckGain(level, c.ratio, c.knee, c.makeup), expected, expected * 1e-5f)
                << "ratio " << c.ratio << " knee " << c.knee << " at " << decibels << " dB";
        }
    }
}

// A block's output is each input sample times the curve's gain at the envelope that sample leaves,
// the envelope following the side chain's power with the attack or release factor, at any block
// length (runs and lanes end in the middle of one) and for side chains that are not finite.
TEST(AudioMixerDuckTest, EachSampleTakesTheCurveAtItsEnvelope)
{
    struct Case
    {
        const char* what;
        unsigned int frames;
        float infinityAt; // a side-chain sample made infinite, or negative for none
    };
    const Case cases[] = { { "a kit block", 1024, -1.0f }, { "a block that ends within a run", 1003, -1.0f },
        { "an infinite side-chain sample", 301, 150.0f } };
    for (const Case& c : cases)
    {
        std::vector<float> sideChain(c.frames), in(c.frames), out(c.frames);
        for (unsigned int i = 0; i < c.frames; ++i)
        {
            // A side chain that swells from silence through the knee and past it.
            sideChain[i] = 2.0f * std::sin(0.05f * static_cast<float>(i)) * static_cast<float>(i) / c.frames;
            in[i] = 0.5f + 0.25f * std::cos(0.03f * static_cast<float>(i));
        }
        if (c.infinityAt >= 0.0f)
            sideChain[static_cast<size_t>(c.infinityAt)] = INFINITY;
        VeltoAudioEffectState state = MixerUnitState(nullptr, sideChain.data(), c.frames);
        AudioMixerDuckingCreateCallback(&state);
        AudioMixerDuckingProcessCallback(&state, in.data(), out.data(), c.frames, 1, 1);
        AudioMixerDuckingDestroyCallback(&state);

        // The duck's defaults: threshold -10 dB, ratio 2, attack 0.1 s, release 0.3 s, no make-up,
        // knee 10 dB, the side chain alone.
        const float attack = 1.0f - std::pow(0.0099999905f, 1.0f / (48000.0f * 0.1f));
        const float release = 1.0f - std::pow(0.0099999905f, 1.0f / (48000.0f * 0.3f));
        float envelope = 0.0f;
        for (unsigned int i = 0; i < c.frames; ++i)
        {
            const float p = 1e-11f + sideChain[i] * sideChain[i];
            envelope += 1e-16f + (p - envelope) * (p > envelope ? attack : release);
            const float expected = in[i] * DuckGain(envelope * 10.0f, 2.0f, 10.0f, 0.0f);
            if (std::isnan(expected))
                ASSERT_TRUE(std::isnan(out[i])) << c.what << ", sample " << i;
            else
                ASSERT_NEAR(out[i], expected, std::fabs(expected) * 1e-6f) << c.what << ", sample " << i;
        }
    }
}
