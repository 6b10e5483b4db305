#include "Tests/Runtime/Audio/Mixer/AudioMixerUnitTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace audio::mixer;

namespace
{
class ChannelGroupDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Data = new ChannelGroupData();
        m_Data->Initialize(48000);
    }
    void TearDown() override { delete m_Data; }

    std::vector<float> Fade(const std::vector<float>& in, int channels)
    {
        std::vector<float> out(in.size(), -1.0f);
        VeltoAudioEffectState state = MixerUnitState(m_Data);
        std::vector<float> input = in;
        AudioMixerFaderProcessCallback(&state, input.data(), out.data(),
            static_cast<unsigned int>(in.size() / static_cast<size_t>(channels)), channels, channels);
        return out;
    }

    ChannelGroupData* m_Data = nullptr;
};
} // namespace

TEST_F(ChannelGroupDataTest, AFaderRampsLinearlyOverExactlyOneBlockThenHolds)
{
    m_Data->flags = ChannelGroupData::kApplyGain;
    m_Data->currentGain = 1.0f;
    m_Data->targetGain = 0.5f;
    std::vector<float> ones(kMixerTestFrames * 2, 1.0f);
    std::vector<float> first = Fade(ones, 2);
    for (unsigned int f = 0; f < kMixerTestFrames; ++f)
    {
        float expected = 1.0f + static_cast<float>(f) * (-0.5f / kMixerTestFrames);
        ASSERT_FLOAT_EQ(expected, first[f * 2]) << f;
        ASSERT_EQ(first[f * 2], first[f * 2 + 1]);
    }
    EXPECT_EQ(0.5f, m_Data->currentGain.load());
    std::vector<float> second = Fade(ones, 2);
    for (float sample : second)
        ASSERT_EQ(0.5f, sample);
}

TEST_F(ChannelGroupDataTest, AFaderAtFullGainPassesSamplesBitExactly)
{
    m_Data->flags = ChannelGroupData::kApplyGain;
    m_Data->currentGain = 0.25f;
    m_Data->targetGain = 1.0005f;
    std::vector<float> in(kMixerTestFrames * 2);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = std::sin(static_cast<float>(i) * 0.01f) * 0.7f;
    std::vector<float> out = Fade(in, 2);
    EXPECT_EQ(0, std::memcmp(in.data(), out.data(), in.size() * sizeof(float)));
    EXPECT_EQ(1.0f, m_Data->currentGain.load());
}

TEST_F(ChannelGroupDataTest, APeakHoldsForTwoSecondsBeforeItDecays)
{
    const int rate = 100;
    m_Data->Initialize(rate);
    EXPECT_EQ(200, m_Data->peakHoldFrames.load());
    m_Data->flags = ChannelGroupData::kMeasureLevels;
    std::vector<float> impulse(1, 0.8f);
    Fade(impulse, 1);
    EXPECT_EQ(0.8f, m_Data->channels[0].levelPeak.load());
    std::vector<float> silence(200, 0.0f);
    Fade(silence, 1);
    EXPECT_EQ(0.8f, m_Data->channels[0].levelPeak.load());
    Fade(std::vector<float>(1, 0.0f), 1);
    EXPECT_NEAR(0.8f * std::pow(10.0f, -0.5f / rate), m_Data->channels[0].levelPeak.load(), 1e-6f);
    // Channel 8 reads the maxima over the channels.
    EXPECT_EQ(m_Data->GetMeasuredVULevel(0), m_Data->GetMeasuredVULevel(8));
    EXPECT_GT(m_Data->GetMeasuredPeakLevel(0), 0.0f);
}
