#include "Platform/AudioKit/KitSystem.h"
#include "Platform/AudioKit/KitTestApi.h"
#include "Runtime/Audio/AudioChorusFilter.h"
#include "Runtime/Audio/AudioDistortionFilter.h"
#include "Runtime/Audio/AudioEchoFilter.h"
#include "Runtime/Audio/AudioHighPassFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioReverbFilter.h"
#include "Tests/Platform/AudioKit/AudioKitTestSupport.h"
#include "Tests/Runtime/Audio/AudioSceneTestSupport.h"
#include "Tools/DataWriter/AudioClipWriter.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
class AudioFilterTest : public AudioSceneFixture
{
protected:
    template<class T>
    T& AddFilter(AudioSource& source)
    {
        return AddAwakeComponent<T>(source.GetGameObject());
    }

    template<class T>
    T& LooseFilter()
    {
        return LooseComponent<T>();
    }

    std::vector<float> PlayFor(AudioSource& source, int frames)
    {
        source.Play(0.0);
        std::vector<float> mix = Frames(frames);
        source.Stop(true);
        return mix;
    }
};
} // namespace

TEST_F(AudioFilterTest, TheConsistencyCheckClampsEachFilterToItsRanges)
{
    AudioEchoFilter& echo = LooseFilter<AudioEchoFilter>();
    const unsigned int delays[][2] = { { 9u, 10u }, { 6000u, 5000u }, { 0x80000005u, 10u }, { 700u, 700u } };
    for (const auto& row : delays)
    {
        echo.SetDelay(row[0]);
        echo.CheckConsistency();
        EXPECT_EQ(row[1], echo.GetDelay()) << row[0];
    }

    AudioReverbFilter& reverb = LooseFilter<AudioReverbFilter>();
    EXPECT_EQ(10.0f, reverb.Get(AudioReverbFilter::kRoomRolloff));
    EXPECT_EQ(27, reverb.GetReverbPreset());
    reverb.CheckConsistency();
    EXPECT_EQ(0.0f, reverb.Get(AudioReverbFilter::kRoomRolloff));

    AudioChorusFilter& chorus = LooseFilter<AudioChorusFilter>();
    chorus.SetDelay(0.0f);
    chorus.SetRate(25.0f);
    chorus.SetWetMix2(-1.0f);
    chorus.CheckConsistency();
    EXPECT_FLOAT_EQ(0.1f, chorus.GetDelay());
    EXPECT_EQ(20.0f, chorus.GetRate());
    EXPECT_EQ(0.0f, chorus.GetWetMix2());

    AudioHighPassFilter& highPass = LooseFilter<AudioHighPassFilter>();
    highPass.SetCutoffFrequency(5.0f);
    highPass.SetHighpassResonanceQ(20.0f);
    // Setters store as given; only the check clamps.
    EXPECT_EQ(5.0f, highPass.GetCutoffFrequency());
    highPass.CheckConsistency();
    EXPECT_EQ(10.0f, highPass.GetCutoffFrequency());
    EXPECT_EQ(10.0f, highPass.GetHighpassResonanceQ());

    AudioDistortionFilter& distortion = LooseFilter<AudioDistortionFilter>();
    distortion.SetDistortionLevel(2.0f);
    distortion.CheckConsistency();
    EXPECT_EQ(1.0f, distortion.GetDistortionLevel());
}

TEST_F(AudioFilterTest, ALowPassOnASourceCutsATenKilohertzToneAndKeepsALowOne)
{
    StartWithListener();
    struct Case
    {
        float tone;
        float lowestLoss;
        float highestLoss;
    };
    const Case cases[] = { { 10000.0f, 20.0f, 200.0f }, { 100.0f, -0.5f, 0.5f } };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.tone);
        AudioClip& clip = SamplesClip(audioclips::Sine(row.tone, 48000, 48000, 1, 0.5f), 1);
        AudioSource& plain = SourceAt(Vector3f(0.0f, 0.0f, 0.0f), clip);
        float reference = LastBlockPeak(PlayFor(plain, 8));
        ASSERT_GT(reference, 0.1f);

        AudioSource& source = SourceAt(Vector3f(0.0f, 0.0f, 0.0f), clip);
        AudioLowPassFilter& filter = AddFilter<AudioLowPassFilter>(source);
        filter.SetCutoffFrequency(1000.0f);
        float loss = -Decibels(LastBlockPeak(PlayFor(source, 8)) / reference);
        EXPECT_GE(loss, row.lowestLoss);
        EXPECT_LE(loss, row.highestLoss);
    }
}

TEST_F(AudioFilterTest, AnEchoOnASourceRepeatsAnImpulseAtHalfItsHeightAfterItsDelay)
{
    StartWithListener();
    std::vector<float> impulse(60000, 0.0f);
    impulse[0] = 0.8f;
    AudioSource& source = SourceAt(Vector3f(0.0f, 0.0f, 0.0f), SamplesClip(impulse, 1));
    source.SetLoop(false);
    AudioEchoFilter& echo = AddFilter<AudioEchoFilter>(source);
    ASSERT_EQ(500u, echo.GetDelay());
    ASSERT_EQ(0.5f, echo.GetDecayRatio());
    std::vector<float> mix = PlayFor(source, 30);
    long first = FirstNonZeroFrame(mix, 2, 0);
    ASSERT_GE(first, 0);
    float height = mix[static_cast<size_t>(first) * 2];
    ASSERT_GT(std::fabs(height), 0.1f);
    ASSERT_GT(mix.size(), (static_cast<size_t>(first) + 24000) * 2);
    EXPECT_FLOAT_EQ(height * 0.5f, mix[(static_cast<size_t>(first) + 24000) * 2]);
    for (long offset : { 1L, 23999L, 24001L })
        EXPECT_EQ(0.0f, mix[static_cast<size_t>(first + offset) * 2]) << offset;
}

TEST_F(AudioFilterTest, ADisabledFilterStaysChainedBypassedAndBitExact)
{
    StartWithListener();
    AudioClip& clip = SamplesClip(audioclips::Sine(3000.0f, 48000, 48000, 1, 0.5f), 1);
    AudioSource& plain = SourceAt(Vector3f(0.0f, 0.0f, 0.0f), clip);
    std::vector<float> reference = PlayFor(plain, 4);

    AudioSource& source = SourceAt(Vector3f(0.0f, 0.0f, 0.0f), clip);
    AudioDistortionFilter& filter = AddFilter<AudioDistortionFilter>(source);
    filter.SetEnabled(false);
    source.Play(0.0);
    std::vector<float> mix = Frames(4);
    ASSERT_NE(nullptr, filter.GetExistingDSP());
    int outputs = 0;
    filter.GetExistingDSP()->getNumOutputs(&outputs);
    EXPECT_EQ(1, outputs);
    bool bypass = false;
    filter.GetExistingDSP()->getBypass(&bypass);
    EXPECT_TRUE(bypass);
    ASSERT_EQ(reference.size(), mix.size());
    for (size_t i = 0; i < mix.size(); ++i)
        ASSERT_EQ(reference[i], mix[i]) << i;

    // Enabling sends every parameter before the unit is heard.
    AudioKitTest::SetRecording(true);
    AudioKitTest::ClearCallLog();
    filter.SetEnabled(true);
    std::vector<std::string> log = AudioKitTest::CallLog();
    AudioKitTest::SetRecording(false);
    auto find = [&](const std::string& call) { return std::find(log.begin(), log.end(), call); };
    ASSERT_NE(log.end(), find("DSP::setParameter(0, 0.5)"));
    ASSERT_NE(log.end(), find("DSP::setBypass(FMOD Distortion, 0)"));
    EXPECT_LT(find("DSP::setParameter(0, 0.5)"), find("DSP::setBypass(FMOD Distortion, 0)"));
    source.Stop(true);
}

TEST_F(AudioFilterTest, EveryFilterSendsItsSettingsAtItsParameterIndices)
{
    StartWithListener();
    AudioSource& source = SourceAt(Vector3f(0.0f, 0.0f, 0.0f), ConstantClip(0.25f));
    AudioChorusFilter& chorus = AddFilter<AudioChorusFilter>(source);
    chorus.SetDepth(0.25f);
    AudioEchoFilter& echo = AddFilter<AudioEchoFilter>(source);
    echo.SetWetMix(0.75f);
    AudioReverbFilter& reverb = AddFilter<AudioReverbFilter>(source);
    reverb.Set(AudioReverbFilter::kLFReference, 300.0f);
    AudioLowPassFilter& lowPass = AddFilter<AudioLowPassFilter>(source);
    lowPass.SetLowpassResonanceQ(2.0f);
    struct Case
    {
        AudioFilter* filter;
        int index;
        float value;
    };
    const Case cases[] = { { &chorus, 6, 0.25f }, { &chorus, 4, 40.0f }, { &echo, 4, 0.75f }, { &echo, 0, 500.0f },
        { &reverb, 13, 300.0f }, { &reverb, 5, -10000.0f }, { &lowPass, 1, 2.0f } };
    for (const Case& row : cases)
    {
        ASSERT_NE(nullptr, row.filter->GetExistingDSP());
        float value = 0.0f;
        row.filter->GetExistingDSP()->getParameter(row.index, &value, nullptr, 0);
        EXPECT_EQ(row.value, value) << row.filter->GetClassName() << " " << row.index;
    }
    // The source chains them in component order on its wet group, and its distance sets the cutoff.
    source.Play(0.0);
    Frame();
    float cutoff = 0.0f;
    lowPass.GetExistingDSP()->getParameter(0, &cutoff, nullptr, 0);
    EXPECT_NEAR(5008.0f, cutoff, 1.0f);
    source.Stop(true);
}

TEST_F(AudioFilterTest, AListenerChainsItsFiltersAndHoldsItsLowPassAtTheFirstKey)
{
    StartWithListener();
    AudioListener* listener = m_Manager->GetAudioListener();
    ASSERT_NE(nullptr, listener);
    AudioLowPassFilter& filter = Attach<AudioLowPassFilter>(listener->GetGameObject());
    filter.Reset();
    filter.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    filter.SetCutoffFrequency(2000.0f);
    listener->ApplyFilters();
    ASSERT_NE(nullptr, filter.GetExistingDSP());
    int outputs = 0;
    filter.GetExistingDSP()->getNumOutputs(&outputs);
    EXPECT_EQ(1, outputs);
    listener->DoUpdate();
    float cutoff = 0.0f;
    filter.GetExistingDSP()->getParameter(0, &cutoff, nullptr, 0);
    EXPECT_NEAR(2000.0f, cutoff, 0.01f);
}

TEST_F(AudioFilterTest, WithAudioDisabledNoUnitIsMade)
{
    m_Manager->SetDisableAudio(true);
    Start();
    AudioEchoFilter& echo = LooseFilter<AudioEchoFilter>();
    echo.Reset();
    echo.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    EXPECT_EQ(nullptr, echo.GetDSP());
    echo.SetDelay(100);
    EXPECT_EQ(100u, echo.GetDelay());
}

TEST_F(AudioFilterTest, AUnitMadeAgainAfterItsSourceCleanedUpCarriesTheFilterSettings)
{
    StartWithListener();
    AudioSource& source = SourceAt(Vector3f(0.0f, 0.0f, 0.0f), ConstantClip(0.25f));
    AudioEchoFilter& echo = AddFilter<AudioEchoFilter>(source);
    echo.SetDelay(250);
    source.Play(0.0);
    Frame();
    source.Cleanup();
    EXPECT_EQ(nullptr, echo.GetExistingDSP());
    source.Play(0.0);
    Frame();
    ASSERT_NE(nullptr, echo.GetExistingDSP());
    float delay = 0.0f;
    echo.GetExistingDSP()->getParameter(0, &delay, nullptr, 0);
    EXPECT_EQ(250.0f, delay);
    source.Stop(true);
}
