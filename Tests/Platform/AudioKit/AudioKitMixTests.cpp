#include "Tests/Platform/AudioKit/AudioKitTestSupport.h"
#include "Tools/DataWriter/AudioClipWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
const FMOD_VECTOR kKitOrigin = { 0.0f, 0.0f, 0.0f };
const FMOD_VECTOR kKitForward = { 0.0f, 0.0f, 1.0f };
const FMOD_VECTOR kKitUp = { 0.0f, 1.0f, 0.0f };

// The sample of the last frame of a mix on one channel: every test signal here is constant.
float LastMixSample(const std::vector<float>& mix, int channels, int channel)
{
    return mix[mix.size() - static_cast<size_t>(channels) + static_cast<size_t>(channel)];
}

float s_KitRolloffAnswer = 1.0f;
int s_KitRolloffCalls = 0;
float KitTestRolloff(FMOD_CHANNEL*, float)
{
    ++s_KitRolloffCalls;
    return s_KitRolloffAnswer;
}

int s_KitEnds = 0;
FMOD_RESULT CountKitEnd(FMOD_CHANNEL* channel, FMOD_CHANNEL_CALLBACKTYPE type, void*, void*)
{
    if (type == FMOD_CHANNEL_CALLBACKTYPE_END)
    {
        ++s_KitEnds;
        // The end callback still reaches the channel's user data.
        EXPECT_EQ(FMOD_OK, reinterpret_cast<FMOD::Channel*>(channel)->setUserData(nullptr));
    }
    return FMOD_OK;
}
} // namespace

TEST(AudioKitMixTest, TwoDPanIsABalanceThatKeepsTheCentreAtFullGain)
{
    struct Case
    {
        float pan;
        float left;
        float right;
    };
    const Case cases[] = { { 0.0f, 0.5f, 0.5f }, { -1.0f, 0.5f, 0.0f }, { 1.0f, 0.0f, 0.5f }, { 0.5f, 0.25f, 0.5f },
        { -0.25f, 0.5f, 0.375f } };
    for (const Case& row : cases)
    {
        OfflineKit kit;
        ASSERT_TRUE(kit.IsMade());
        FMOD::Channel* channel = kit.Play(kit.RawSound(audioclips::Constant(0.5f, 4800), 1, 48000), true);
        ASSERT_NE(nullptr, channel);
        channel->setPan(row.pan);
        channel->setPaused(false);
        std::vector<float> mix = kit.Mix(1);
        ASSERT_EQ(2u * 1024u, mix.size());
        EXPECT_FLOAT_EQ(row.left, mix[0]) << "pan " << row.pan;
        EXPECT_FLOAT_EQ(row.right, mix[1]) << "pan " << row.pan;
    }
}

TEST(AudioKitMixTest, ThreeDPartTakesTheAttenuationAndBlendsWithTheTwoDPartByPanLevel)
{
    struct Case
    {
        const char* what;
        bool callback;
        float callbackAnswer;
        float rolloffScale;
        float panLevel;
        float expected;
    };
    // A mono 0.5 four units ahead, minimum distance 1.
    const Case cases[] = {
        { "the kit's inverse law", false, 0.0f, 1.0f, 1.0f, 0.125f },
        { "rolloff scale 2", false, 0.0f, 2.0f, 1.0f, 0.5f / 7.0f },
        { "the callback's attenuation", true, 0.3f, 1.0f, 1.0f, 0.15f },
        { "half 3D", false, 0.0f, 1.0f, 0.5f, 0.5f * (0.5f + 0.5f * 0.25f) },
        { "2D only", false, 0.0f, 1.0f, 0.0f, 0.5f },
    };
    for (const Case& row : cases)
    {
        OfflineKit kit;
        ASSERT_TRUE(kit.IsMade());
        s_KitRolloffAnswer = row.callbackAnswer;
        s_KitRolloffCalls = 0;
        kit.system->set3DRolloffCallback(row.callback ? &KitTestRolloff : nullptr);
        kit.system->set3DSettings(1.0f, 1.0f, row.rolloffScale);
        kit.system->set3DListenerAttributes(0, &kKitOrigin, &kKitOrigin, &kKitForward, &kKitUp);
        FMOD::Channel* channel
            = kit.Play(kit.RawSound(audioclips::Constant(0.5f, 48000), 1, 48000, FMOD_LOOP_NORMAL | FMOD_3D), true);
        ASSERT_NE(nullptr, channel);
        FMOD_VECTOR ahead = { 0.0f, 0.0f, 4.0f };
        channel->set3DAttributes(&ahead, &kKitOrigin);
        channel->set3DMinMaxDistance(1.0f, 500.0f);
        channel->set3DPanLevel(row.panLevel);
        channel->setPaused(false);
        // The rolloff callback runs in the update, on the caller's thread.
        kit.system->update();
        EXPECT_EQ(row.callback ? 1 : 0, s_KitRolloffCalls) << row.what;
        std::vector<float> mix = kit.Mix(1);
        EXPECT_NEAR(row.expected, LastMixSample(mix, 2, 0), 1e-6f) << row.what;
        EXPECT_NEAR(row.expected, LastMixSample(mix, 2, 1), 1e-6f) << row.what;
    }
}

TEST(AudioKitMixTest, ThreeDPanFollowsTheListenersRightAndSpreadCentresIt)
{
    OfflineKit kit;
    ASSERT_TRUE(kit.IsMade());
    kit.system->set3DListenerAttributes(0, &kKitOrigin, &kKitOrigin, &kKitForward, &kKitUp);
    FMOD::Channel* channel
        = kit.Play(kit.RawSound(audioclips::Constant(0.5f, 48000), 1, 48000, FMOD_LOOP_NORMAL | FMOD_3D));
    FMOD_VECTOR right = { 1.0f, 0.0f, 0.0f };
    channel->set3DAttributes(&right, &kKitOrigin);
    std::vector<float> mix = kit.Mix(1);
    EXPECT_FLOAT_EQ(0.0f, LastMixSample(mix, 2, 0));
    EXPECT_FLOAT_EQ(0.5f, LastMixSample(mix, 2, 1));
    channel->set3DSpread(180.0f);
    mix = kit.Mix(1);
    EXPECT_FLOAT_EQ(0.5f, LastMixSample(mix, 2, 0));
    EXPECT_FLOAT_EQ(0.5f, LastMixSample(mix, 2, 1));
}

TEST(AudioKitMixTest, DopplerShiftsThePlaybackRateAlongTheSourceListenerLine)
{
    struct Case
    {
        const char* what;
        FMOD_VECTOR sourceVelocity;
        FMOD_VECTOR listenerVelocity;
        float dopplerLevel;
        double factor;
    };
    const Case cases[] = {
        { "source approaching", { 0.0f, 0.0f, -34.0f }, { 0.0f, 0.0f, 0.0f }, 1.0f, 340.0 / 306.0 },
        { "source receding", { 0.0f, 0.0f, 34.0f }, { 0.0f, 0.0f, 0.0f }, 1.0f, 340.0 / 374.0 },
        { "listener approaching", { 0.0f, 0.0f, 0.0f }, { 0.0f, 0.0f, 34.0f }, 1.0f, 374.0 / 340.0 },
        { "across the line", { 34.0f, 0.0f, 0.0f }, { 0.0f, 0.0f, 0.0f }, 1.0f, 1.0 },
        { "doppler level 0", { 0.0f, 0.0f, -34.0f }, { 0.0f, 0.0f, 0.0f }, 0.0f, 1.0 },
    };
    for (const Case& row : cases)
    {
        OfflineKit kit;
        ASSERT_TRUE(kit.IsMade());
        kit.system->set3DListenerAttributes(0, &kKitOrigin, &row.listenerVelocity, &kKitForward, &kKitUp);
        FMOD::Channel* channel
            = kit.Play(kit.RawSound(audioclips::Constant(0.5f, 480000), 1, 48000, FMOD_LOOP_OFF | FMOD_3D), true);
        FMOD_VECTOR ahead = { 0.0f, 0.0f, 10.0f };
        channel->set3DAttributes(&ahead, &row.sourceVelocity);
        channel->set3DDopplerLevel(row.dopplerLevel);
        channel->setPaused(false);
        kit.Mix(10);
        unsigned int position = 0;
        channel->getPosition(&position, FMOD_TIMEUNIT_PCM);
        EXPECT_NEAR(10240.0 * row.factor, position, 2.0) << row.what;
    }
}

TEST(AudioKitMixTest, TheClockCountsMixedFramesAndStartDelaysAreSampleExact)
{
    OfflineKit kit;
    ASSERT_TRUE(kit.IsMade());
    EXPECT_EQ(0u, kit.Clock());
    kit.Mix(3);
    EXPECT_EQ(3u * 1024u, kit.Clock());
    FMOD::Channel* channel = kit.Play(kit.RawSound(audioclips::Constant(0.5f, 48000), 1, 48000), true);
    uint64_t start = kit.Clock() + 1500;
    channel->setDelay(
        FMOD_DELAYTYPE_DSPCLOCK_START, static_cast<unsigned int>(start >> 32), static_cast<unsigned int>(start));
    channel->setPaused(false);
    std::vector<float> mix = kit.Mix(3);
    EXPECT_EQ(1500, FirstNonZeroFrame(mix, 2, 0));
    unsigned int position = 0;
    channel->getPosition(&position, FMOD_TIMEUNIT_PCM);
    EXPECT_EQ(3u * 1024u - 1500u, position);
}

TEST(AudioKitMixTest, EndDelayStopsThePlaybackAndTheEndCallbackComesWithTheNextUpdate)
{
    OfflineKit kit;
    ASSERT_TRUE(kit.IsMade());
    s_KitEnds = 0;
    FMOD::Channel* channel = kit.Play(kit.RawSound(audioclips::Constant(0.5f, 48000), 1, 48000), true);
    channel->setCallback(&CountKitEnd);
    channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_END, 0, 100);
    channel->setPaused(false);
    std::vector<float> mix = kit.Mix(1);
    EXPECT_EQ(0.5f, mix[2 * 99]);
    EXPECT_EQ(0.0f, mix[2 * 100]);
    EXPECT_EQ(0, s_KitEnds);
    bool playing = true;
    EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, channel->isPlaying(&playing));
    EXPECT_FALSE(playing);
    kit.system->update();
    EXPECT_EQ(1, s_KitEnds);
    kit.system->update();
    EXPECT_EQ(1, s_KitEnds);
}

TEST(AudioKitMixTest, LoopsWrapAtTheLoopPointsAndUnloopedSoundsEnd)
{
    OfflineKit kit;
    ASSERT_TRUE(kit.IsMade());
    std::vector<float> ramp(100);
    for (int i = 0; i < 100; ++i)
        ramp[static_cast<size_t>(i)] = (i + 1) / 128.0f;
    FMOD::Channel* looped = kit.Play(kit.RawSound(ramp, 1, 48000, FMOD_LOOP_NORMAL));
    std::vector<float> mix = kit.Mix(1);
    for (int frame : { 0, 99, 100, 250, 1023 })
        EXPECT_FLOAT_EQ(ramp[static_cast<size_t>(frame % 100)], mix[static_cast<size_t>(frame * 2)]) << frame;
    looped->stop();
    kit.system->update();

    FMOD::Channel* once = kit.Play(kit.RawSound(ramp, 1, 48000, FMOD_LOOP_OFF));
    mix = kit.Mix(1);
    EXPECT_FLOAT_EQ(ramp[99], mix[2 * 99]);
    EXPECT_EQ(0.0f, mix[2 * 100]);
    bool playing = true;
    once->isPlaying(&playing);
    EXPECT_FALSE(playing);
}

TEST(AudioKitMixTest, VoicesPastTheRealCountGoVirtualByPriorityThenAudibility)
{
    OfflineKit::Settings settings;
    settings.realVoices = 2;
    OfflineKit kit(settings);
    ASSERT_TRUE(kit.IsMade());
    FMOD::Sound* sound = kit.RawSound(audioclips::Constant(0.25f, 48000), 1, 48000);
    FMOD::Channel* loudLow = kit.Play(sound, true);
    FMOD::Channel* quietHigh = kit.Play(sound, true);
    FMOD::Channel* loudHigh = kit.Play(sound, true);
    loudLow->setPriority(200);
    quietHigh->setPriority(10);
    quietHigh->setVolume(0.5f);
    loudHigh->setPriority(10);
    for (FMOD::Channel* channel : { loudLow, quietHigh, loudHigh })
        channel->setPaused(false);
    std::vector<float> mix = kit.Mix(1);
    EXPECT_FLOAT_EQ(0.25f + 0.125f, mix[0]);
    bool isVirtual = false;
    loudLow->isVirtual(&isVirtual);
    EXPECT_TRUE(isVirtual);
    quietHigh->isVirtual(&isVirtual);
    EXPECT_FALSE(isVirtual);
    // A virtual voice keeps its place in the sound.
    unsigned int position = 0;
    loudLow->getPosition(&position, FMOD_TIMEUNIT_PCM);
    EXPECT_EQ(1024u, position);

    loudHigh->setPriority(255);
    mix = kit.Mix(1);
    EXPECT_FLOAT_EQ(0.25f + 0.125f, mix[0]);
    loudHigh->isVirtual(&isVirtual);
    EXPECT_TRUE(isVirtual);
}

TEST(AudioKitMixTest, GroupsScalePauseAndMuteWhatHangsBelowThem)
{
    OfflineKit kit;
    ASSERT_TRUE(kit.IsMade());
    FMOD::ChannelGroup* master = nullptr;
    kit.system->getMasterChannelGroup(&master);
    FMOD::ChannelGroup* outer = nullptr;
    FMOD::ChannelGroup* inner = nullptr;
    kit.system->createChannelGroup("outer", &outer);
    kit.system->createChannelGroup("inner", &inner);
    outer->addGroup(inner);
    FMOD::ChannelGroup* parent = nullptr;
    inner->getParentGroup(&parent);
    EXPECT_EQ(outer, parent);
    outer->getParentGroup(&parent);
    EXPECT_EQ(master, parent);
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, inner->addGroup(outer));

    FMOD::Channel* channel = kit.Play(kit.RawSound(audioclips::Constant(0.5f, 48000), 1, 48000));
    channel->setChannelGroup(inner);
    outer->setVolume(0.5f);
    inner->setVolume(0.5f);
    EXPECT_FLOAT_EQ(0.125f, kit.Mix(1)[0]);
    float audibility = 0.0f;
    channel->getAudibility(&audibility);
    EXPECT_FLOAT_EQ(0.25f, audibility);

    outer->setPaused(true);
    EXPECT_EQ(0.0f, kit.Mix(1)[0]);
    unsigned int position = 0;
    channel->getPosition(&position, FMOD_TIMEUNIT_PCM);
    EXPECT_EQ(1024u, position);
    outer->setPaused(false);
    inner->setMute(true);
    EXPECT_EQ(0.0f, kit.Mix(1)[0]);
    channel->getPosition(&position, FMOD_TIMEUNIT_PCM);
    EXPECT_EQ(2048u, position);

    // Releasing a group hands its channels to the master group.
    inner->release();
    EXPECT_FLOAT_EQ(0.5f, kit.Mix(1)[0]);
}

namespace
{
struct KitUnitRecord
{
    float gain;
    FMOD_RESULT answer;
    int reads;
};

FMOD_RESULT KitScaleRead(
    FMOD_DSP_STATE* state, float* in, float* out, unsigned int length, int inchannels, int outchannels)
{
    void* user = nullptr;
    state->instance->getUserData(&user);
    KitUnitRecord* record = static_cast<KitUnitRecord*>(user);
    ++record->reads;
    EXPECT_EQ(inchannels, outchannels);
    for (unsigned int i = 0; i < length * static_cast<unsigned int>(outchannels); ++i)
        out[i] = in[i] * record->gain;
    return record->answer;
}

FMOD::DSP* KitScaleUnit(FMOD::System* system, KitUnitRecord* record, const char* name)
{
    FMOD_DSP_DESCRIPTION description = {};
    std::snprintf(description.name, sizeof(description.name), "%s", name);
    description.read = &KitScaleRead;
    description.userdata = record;
    FMOD::DSP* unit = nullptr;
    EXPECT_EQ(FMOD_OK, system->createDSP(&description, &unit));
    return unit;
}
} // namespace

TEST(AudioKitMixTest, GroupUnitsProcessInTheOrderTheyWereAddedAndRemoveRejoinsTheChain)
{
    OfflineKit kit;
    ASSERT_TRUE(kit.IsMade());
    FMOD::ChannelGroup* group = nullptr;
    kit.system->createChannelGroup("effects", &group);
    KitUnitRecord half { 0.5f, FMOD_OK, 0 }, offset { 1.0f, FMOD_OK, 0 };
    FMOD::DSP* first = KitScaleUnit(kit.system, &half, "half");
    FMOD::DSP* second = KitScaleUnit(kit.system, &offset, "same");
    group->addDSP(first, nullptr);
    group->addDSP(second, nullptr);
    FMOD::DSP* head = nullptr;
    group->getDSPHead(&head);
    EXPECT_EQ(second, head);
    FMOD::DSP* input = nullptr;
    second->getInput(0, &input, nullptr);
    EXPECT_EQ(first, input);

    FMOD::Channel* channel = kit.Play(kit.RawSound(audioclips::Constant(0.5f, 48000), 1, 48000));
    channel->setChannelGroup(group);
    EXPECT_FLOAT_EQ(0.25f, kit.Mix(1)[0]);
    EXPECT_EQ(1, half.reads);

    first->setBypass(true);
    EXPECT_FLOAT_EQ(0.5f, kit.Mix(1)[0]);
    first->setBypass(false);
    first->remove();
    group->getDSPHead(&head);
    EXPECT_EQ(second, head);
    EXPECT_FLOAT_EQ(0.5f, kit.Mix(1)[0]);
    EXPECT_EQ(1, half.reads);
}

TEST(AudioKitMixTest, AFailingReadSilencesItsUnitAndTheKitKeepsItsResult)
{
    OfflineKit kit;
    ASSERT_TRUE(kit.IsMade());
    FMOD::ChannelGroup* master = nullptr;
    kit.system->getMasterChannelGroup(&master);
    KitUnitRecord failing { 1.0f, FMOD_ERR_UNSUPPORTED, 0 };
    FMOD::DSP* unit = KitScaleUnit(kit.system, &failing, "failing");
    master->addDSP(unit, nullptr);
    kit.Play(kit.RawSound(audioclips::Constant(0.5f, 48000), 1, 48000));
    EXPECT_EQ(0.0f, kit.Mix(1)[0]);
    EXPECT_EQ(FMOD_ERR_UNSUPPORTED, AudioKitTest::LastReadResult(unit));
    failing.answer = FMOD_OK;
    EXPECT_FLOAT_EQ(0.5f, kit.Mix(1)[0]);
    EXPECT_EQ(FMOD_OK, AudioKitTest::LastReadResult(unit));
}

TEST(AudioKitMixTest, APlayedUnitIsHeardThroughItsChannel)
{
    OfflineKit kit;
    ASSERT_TRUE(kit.IsMade());
    KitUnitRecord record { 1.0f, FMOD_OK, 0 };
    FMOD_DSP_DESCRIPTION description = {};
    std::snprintf(description.name, sizeof(description.name), "tone");
    description.read = [](FMOD_DSP_STATE*, float*, float* out, unsigned int length, int, int outchannels) -> FMOD_RESULT
    {
        for (unsigned int i = 0; i < length * static_cast<unsigned int>(outchannels); ++i)
            out[i] = 0.25f;
        return FMOD_OK;
    };
    description.userdata = &record;
    FMOD::DSP* tone = nullptr;
    ASSERT_EQ(FMOD_OK, kit.system->createDSP(&description, &tone));
    FMOD::Channel* channel = nullptr;
    ASSERT_EQ(FMOD_OK, kit.system->playDSP(FMOD_CHANNEL_FREE, tone, false, &channel));
    channel->setVolume(0.5f);
    EXPECT_FLOAT_EQ(0.125f, kit.Mix(1)[1]);
    tone->release();
    bool playing = true;
    channel->isPlaying(&playing);
    EXPECT_FALSE(playing);
}

TEST(AudioKitMixTest, WaveDataAndSpectrumReadTheGroupsRecentOutput)
{
    OfflineKit kit;
    ASSERT_TRUE(kit.IsMade());
    FMOD::ChannelGroup* master = nullptr;
    kit.system->getMasterChannelGroup(&master);
    std::vector<float> wave(256, 1.0f);
    ASSERT_EQ(FMOD_OK, master->getWaveData(wave.data(), 256, 0));
    EXPECT_EQ(0.0f, wave[255]);
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, master->getWaveData(wave.data(), 256, 2));
    // A 1,500 Hz sine at 48 kHz falls in bin 1500 / (48000 / 512) = 16 of a 256-bin spectrum.
    kit.Play(kit.RawSound(audioclips::Sine(1500.0f, 48000, 48000, 1, 0.5f), 1, 48000));
    kit.Mix(2);
    master->getWaveData(wave.data(), 256, 0);
    float peak = 0.0f;
    for (float value : wave)
        peak = std::max(peak, std::fabs(value));
    EXPECT_NEAR(0.5f, peak, 0.01f);
    std::vector<float> spectrum(256);
    ASSERT_EQ(FMOD_OK, master->getSpectrum(spectrum.data(), 256, 1, 1));
    size_t loudest = static_cast<size_t>(std::max_element(spectrum.begin(), spectrum.end()) - spectrum.begin());
    EXPECT_EQ(16u, loudest);
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, master->getSpectrum(spectrum.data(), 100, 0, 0));
}

// A group keeps its output from its creation: the first reading of a playing tone hears the tone,
// sample for sample as it was mixed. A reading longer than what was kept grows the history and
// reads silence only for the time before the group kept it.
TEST(AudioKitMixTest, AFirstReadingHearsWhatPlayedBeforeIt)
{
    OfflineKit kit;
    ASSERT_TRUE(kit.IsMade());
    FMOD::ChannelGroup* group = nullptr;
    ASSERT_EQ(FMOD_OK, kit.system->createChannelGroup("tone", &group));
    FMOD::Channel* channel = kit.Play(kit.RawSound(audioclips::Sine(1500.0f, 48000, 48000, 1, 0.5f), 1, 48000), true);
    ASSERT_EQ(FMOD_OK, channel->setChannelGroup(group));
    channel->setPaused(false);
    std::vector<float> mix = kit.Mix(2);
    const size_t mixed = mix.size() / 2;
    // The left channel of the last count frames of everything mixed so far.
    auto lastMixed = [&mix](size_t count)
    {
        std::vector<float> left;
        for (size_t frame = mix.size() / 2 - count; frame < mix.size() / 2; ++frame)
            left.push_back(mix[frame * 2]);
        return left;
    };

    std::vector<float> wave(1024, 1.0f);
    ASSERT_EQ(FMOD_OK, group->getWaveData(wave.data(), 1024, 0));
    EXPECT_EQ(lastMixed(1024), wave) << "the first reading";
    std::vector<float> spectrum(256);
    ASSERT_EQ(FMOD_OK, group->getSpectrum(spectrum.data(), 256, 0, 1));
    EXPECT_EQ(16, std::max_element(spectrum.begin(), spectrum.end()) - spectrum.begin());

    std::vector<float> longer(2 * mixed, 1.0f);
    ASSERT_EQ(FMOD_OK, group->getWaveData(longer.data(), static_cast<int>(longer.size()), 0));
    EXPECT_EQ(std::vector<float>(mixed, 0.0f), std::vector<float>(longer.begin(), longer.begin() + mixed));
    EXPECT_EQ(lastMixed(mixed), std::vector<float>(longer.begin() + mixed, longer.end()));
    std::vector<float> more = kit.Mix(2);
    mix.insert(mix.end(), more.begin(), more.end());
    ASSERT_EQ(FMOD_OK, group->getWaveData(longer.data(), static_cast<int>(longer.size()), 0));
    EXPECT_EQ(lastMixed(longer.size()), longer);
}

// Stored samples at their own rate are mixed a run at a time: every frame of a block still lands
// exactly where the frame-by-frame road puts it, around inner loop points, a start delay inside the
// block, a stereo sound's own gains and a sound that ends.
TEST(AudioKitMixTest, RunsOfStoredFramesLandExactlyAroundLoopPointsDelaysAndEnds)
{
    OfflineKit kit;
    ASSERT_TRUE(kit.IsMade());
    const int frames = 700;
    std::vector<float> stereo(static_cast<size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i)
    {
        stereo[static_cast<size_t>(i) * 2] = static_cast<float>(i % 97) / 128.0f;
        stereo[static_cast<size_t>(i) * 2 + 1] = -static_cast<float>(i % 89) / 256.0f;
    }
    FMOD::Sound* looped = kit.RawSound(stereo, 2, 48000, FMOD_LOOP_NORMAL);
    ASSERT_EQ(FMOD_OK, looped->setLoopPoints(150, FMOD_TIMEUNIT_PCM, 409, FMOD_TIMEUNIT_PCM));
    FMOD::Channel* channel = kit.Play(looped, true);
    channel->setVolume(0.5f);
    unsigned int high = 0, low = 0;
    ASSERT_EQ(FMOD_OK, kit.system->getDSPClock(&high, &low));
    const uint64_t delay = 37;
    const uint64_t start = ((static_cast<uint64_t>(high) << 32) | low) + delay;
    channel->setDelay(
        FMOD_DELAYTYPE_DSPCLOCK_START, static_cast<unsigned int>(start >> 32), static_cast<unsigned int>(start));
    channel->setPaused(false);
    std::vector<float> mix = kit.Mix(2);
    ASSERT_EQ(size_t(2048) * 2, mix.size());
    size_t source = 0;
    for (size_t frame = 0; frame < 2048; ++frame)
    {
        float left = 0.0f, right = 0.0f;
        if (frame >= delay)
        {
            left = stereo[source * 2] * 0.5f;
            right = stereo[source * 2 + 1] * 0.5f;
            source = source == 409 ? 150 : source + 1;
        }
        ASSERT_EQ(left, mix[frame * 2]) << frame;
        ASSERT_EQ(right, mix[frame * 2 + 1]) << frame;
    }
    channel->stop();
    kit.system->update();

    std::vector<float> mono(stereo.begin(), stereo.begin() + frames);
    FMOD::Channel* once = kit.Play(kit.RawSound(mono, 1, 48000, FMOD_LOOP_OFF));
    once->setPan(-0.5f);
    mix = kit.Mix(1);
    for (size_t frame = 0; frame < 1024; ++frame)
    {
        float sample = frame < static_cast<size_t>(frames) ? mono[frame] : 0.0f;
        ASSERT_EQ(sample, mix[frame * 2]) << frame;
        ASSERT_EQ(sample * 0.5f, mix[frame * 2 + 1]) << frame;
    }
}

namespace
{
// The kit's built-in effect units, each on the master group that every playback reaches.
// A built-in unit on the master group, which every playback reaches.
FMOD::DSP* MasterEffect(OfflineKit& kit, FMOD_DSP_TYPE type)
{
    FMOD::DSP* unit = nullptr;
    EXPECT_EQ(FMOD_OK, kit.system->createDSPByType(type, &unit));
    FMOD::ChannelGroup* master = nullptr;
    kit.system->getMasterChannelGroup(&master);
    if (unit != nullptr)
    {
        EXPECT_EQ(FMOD_OK, master->addDSP(unit, nullptr));
    }
    return unit;
}

} // namespace

TEST(AudioKitEffectsTest, BuiltInUnitsAnswerTheirTypeNameAndParametersAndOthersAreUnsupported)
{
    OfflineKit kit;
    ASSERT_TRUE(kit.IsMade());
    struct Case
    {
        FMOD_DSP_TYPE type;
        const char* name;
        int parameters;
    };
    const Case cases[] = { { FMOD_DSP_TYPE_MIXER, "FMOD Mixer", 0 }, { FMOD_DSP_TYPE_LOWPASS, "FMOD Lowpass", 2 },
        { FMOD_DSP_TYPE_HIGHPASS, "FMOD Highpass", 2 }, { FMOD_DSP_TYPE_ECHO, "FMOD Echo", 5 },
        { FMOD_DSP_TYPE_DISTORTION, "FMOD Distortion", 1 }, { FMOD_DSP_TYPE_CHORUS, "FMOD Chorus", 7 },
        { FMOD_DSP_TYPE_SFXREVERB, "FMOD SFX Reverb", 14 } };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        FMOD::DSP* unit = nullptr;
        ASSERT_EQ(FMOD_OK, kit.system->createDSPByType(row.type, &unit));
        FMOD_DSP_TYPE type = FMOD_DSP_TYPE_UNKNOWN;
        unit->getType(&type);
        EXPECT_EQ(row.type, type);
        char name[32] = {};
        unit->getInfo(name, nullptr, nullptr, nullptr, nullptr);
        EXPECT_STREQ(row.name, name);
        int count = -1;
        unit->getNumParameters(&count);
        EXPECT_EQ(row.parameters, count);
        EXPECT_EQ(FMOD_OK, unit->release());
    }
    FMOD::DSP* echo = nullptr;
    kit.system->createDSPByType(FMOD_DSP_TYPE_ECHO, &echo);
    float delay = 0.0f;
    echo->getParameter(0, &delay, nullptr, 0);
    EXPECT_EQ(500.0f, delay);
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, echo->setParameter(0, 6000.0f));
    EXPECT_EQ(FMOD_OK, echo->setParameter(0, 250.0f));
    echo->getParameter(0, &delay, nullptr, 0);
    EXPECT_EQ(250.0f, delay);
    echo->release();
    FMOD::DSP* none = nullptr;
    EXPECT_EQ(FMOD_ERR_UNSUPPORTED, kit.system->createDSPByType(2, &none));
    EXPECT_EQ(nullptr, none);
}

TEST(AudioKitEffectsTest, TheLowPassCutsATenfoldToneAndKeepsOneATenthOfItsCutoff)
{
    struct Case
    {
        FMOD_DSP_TYPE type;
        float tone;
        float lowestLoss;
        float highestLoss;
    };
    // A 1 kHz cut-off: two poles lose 40 dB a decade.
    const Case cases[]
        = { { FMOD_DSP_TYPE_LOWPASS, 10000.0f, 20.0f, 200.0f }, { FMOD_DSP_TYPE_LOWPASS, 100.0f, -0.5f, 0.5f },
              { FMOD_DSP_TYPE_HIGHPASS, 100.0f, 20.0f, 200.0f }, { FMOD_DSP_TYPE_HIGHPASS, 10000.0f, -0.5f, 0.5f } };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.type * 100000 + static_cast<int>(row.tone));
        OfflineKit kit;
        ASSERT_TRUE(kit.IsMade());
        FMOD::DSP* filter = MasterEffect(kit, row.type);
        ASSERT_NE(nullptr, filter);
        filter->setParameter(0, 1000.0f);
        kit.Play(kit.RawSound(audioclips::Sine(row.tone, 48000, 48000, 1, 0.5f), 1, 48000));
        std::vector<float> mix = kit.Mix(8);
        float loss = -Decibels(LastBlockPeak(mix) / 0.5f);
        EXPECT_GE(loss, row.lowestLoss);
        EXPECT_LE(loss, row.highestLoss);
    }
}

TEST(AudioKitEffectsTest, AnEchoRepeatsAnImpulseAfterItsDelayScaledByTheDecayEachTrip)
{
    OfflineKit kit;
    ASSERT_TRUE(kit.IsMade());
    FMOD::DSP* echo = MasterEffect(kit, FMOD_DSP_TYPE_ECHO);
    ASSERT_NE(nullptr, echo);
    std::vector<float> impulse(60000, 0.0f);
    impulse[0] = 0.8f;
    kit.Play(kit.RawSound(impulse, 1, 48000, FMOD_LOOP_OFF));
    std::vector<float> mix = kit.Mix(50);
    ASSERT_GE(mix.size(), size_t(48001) * 2);
    EXPECT_EQ(0.8f, mix[0]);
    EXPECT_FLOAT_EQ(0.4f, mix[24000 * 2]);
    EXPECT_FLOAT_EQ(0.2f, mix[48000 * 2]);
    for (size_t frame : { size_t(1), size_t(23999), size_t(24001), size_t(47999) })
        EXPECT_EQ(0.0f, mix[frame * 2]) << frame;
}

TEST(AudioKitEffectsTest, AReverbAtItsDefaultsIsDryAndOnceOpenedAddsATail)
{
    OfflineKit kit;
    ASSERT_TRUE(kit.IsMade());
    FMOD::DSP* reverb = MasterEffect(kit, FMOD_DSP_TYPE_SFXREVERB);
    ASSERT_NE(nullptr, reverb);
    std::vector<float> burst(48000, 0.0f);
    for (size_t i = 0; i < 480; ++i)
        burst[i] = 0.5f;
    FMOD::Channel* channel = kit.Play(kit.RawSound(burst, 1, 48000, FMOD_LOOP_OFF));
    std::vector<float> mix = kit.Mix(4);
    for (size_t frame = 0; frame < 4096; ++frame)
        ASSERT_EQ(burst[frame], mix[frame * 2]) << frame;
    channel->stop();

    reverb->setParameter(1, 0.0f);
    kit.Play(kit.RawSound(burst, 1, 48000, FMOD_LOOP_OFF));
    mix = kit.Mix(20);
    float tail = 0.0f;
    for (size_t frame = 4800; frame < 9600; ++frame)
    {
        ASSERT_TRUE(std::isfinite(mix[frame * 2]));
        tail = std::max(tail, std::fabs(mix[frame * 2]));
    }
    EXPECT_GT(tail, 1e-3f);
    EXPECT_LT(tail, 2.0f);
}

TEST(AudioKitEffectsTest, DistortionAndChorusShapeTheSignalAndStayFinite)
{
    OfflineKit kit;
    ASSERT_TRUE(kit.IsMade());
    FMOD::DSP* distortion = MasterEffect(kit, FMOD_DSP_TYPE_DISTORTION);
    FMOD::DSP* chorus = MasterEffect(kit, FMOD_DSP_TYPE_CHORUS);
    ASSERT_NE(nullptr, distortion);
    ASSERT_NE(nullptr, chorus);
    chorus->setBypass(true);
    distortion->setParameter(0, 0.0f);
    kit.Play(kit.RawSound(audioclips::Constant(0.5f, 48000), 1, 48000));
    EXPECT_FLOAT_EQ(0.5f, kit.Mix(1)[100]);
    // Level 0.5 makes k = 2: 0.5 becomes 3 × 0.5 / (1 + 2 × 0.5).
    distortion->setParameter(0, 0.5f);
    EXPECT_FLOAT_EQ(0.75f, kit.Mix(1)[100]);
    distortion->setBypass(true);
    chorus->setBypass(false);
    std::vector<float> mix = kit.Mix(4);
    // A constant through the dry part and three taps of 0.5 each sums to 2 × its value once
    // the taps are filled.
    EXPECT_NEAR(1.0f, mix[mix.size() - 2], 1e-4f);
    for (float value : mix)
        ASSERT_TRUE(std::isfinite(value));
}
