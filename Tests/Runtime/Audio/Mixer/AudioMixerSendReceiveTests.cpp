#include "Tests/Runtime/Audio/Mixer/AudioMixerUnitTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace audio::mixer;

TEST(AudioMixerSendTest, ASendRampsIntoTheSideChainWithinItsBufferAndPassesItsInput)
{
    struct Case
    {
        float start;
        float target;
        size_t capacity;
    };
    const Case cases[] = { { 0.0f, 0.0f, 2048 }, { 0.0f, 1.0f, 2048 }, { 0.5f, 0.5f, 100 } };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.capacity);
        std::vector<float> sideChain(row.capacity, 0.0f);
        EffectMemory memory;
        memory.wetLevel = row.target;
        memory.sendRampLevel = row.start;
        memory.sideChainBuffer = sideChain.data();
        memory.sideChainCapacity = sideChain.size();
        VeltoAudioEffectState state = MixerUnitState(&memory);
        std::vector<float> in(kMixerTestFrames * 2, 1.0f), out(kMixerTestFrames * 2, 0.0f);
        AudioMixerSendProcessCallback(&state, in.data(), out.data(), kMixerTestFrames, 2, 2);
        EXPECT_EQ(in, out);
        EXPECT_EQ(row.target, memory.sendRampLevel);
        const float step = (row.target - row.start) / static_cast<float>(kMixerTestFrames * 2);
        for (size_t i = 0; i < sideChain.size(); i += 97)
            EXPECT_NEAR(row.start + static_cast<float>(i) * step, sideChain[i], 1e-4f) << i;
    }
}

TEST(AudioMixerReceiveTest, AReceiveMixesTheSideChainInAndPassesWhatItCannotHold)
{
    std::vector<float> sideChain(100, 0.25f);
    EffectMemory memory;
    memory.sideChainBuffer = sideChain.data();
    memory.sideChainCapacity = sideChain.size();
    VeltoAudioEffectState state = MixerUnitState(&memory);
    std::vector<float> in(kMixerTestFrames, 0.5f), out(kMixerTestFrames, 0.0f);
    AudioMixerReceiveProcessCallback(&state, in.data(), out.data(), kMixerTestFrames, 1, 1);
    EXPECT_EQ(0.75f, out[0]);
    EXPECT_EQ(0.75f, out[99]);
    EXPECT_EQ(0.5f, out[100]);
    EXPECT_EQ(0.5f, out[kMixerTestFrames - 1]);
}
