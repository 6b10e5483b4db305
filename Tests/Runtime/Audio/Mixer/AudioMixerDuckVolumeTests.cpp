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
