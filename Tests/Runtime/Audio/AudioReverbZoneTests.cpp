#include "Platform/AudioKit/KitSystem.h"
#include "Runtime/Audio/AudioReverbPresets.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Tests/Runtime/Audio/AudioSceneTestSupport.h"
#include "Tools/DataWriter/AudioClipWriter.h"

#include <cmath>
#include <vector>

namespace
{
class AudioReverbZoneTest : public AudioSceneFixture
{
protected:
    AudioReverbZone& ZoneAt(const Vector3f& position, int preset)
    {
        TestSceneNode node = MakeNode("zone", position);
        AudioReverbZone& zone = Attach<AudioReverbZone>(node);
        zone.Reset();
        zone.SetReverbPreset(preset);
        zone.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return zone;
    }

    // A short burst from a source at the listener, then silence: the frames of count blocks.
    std::vector<float> Burst(int count)
    {
        std::vector<float> samples(48000, 0.0f);
        std::vector<float> tone = audioclips::Sine(500.0f, 48000, 2048, 1, 0.5f);
        std::copy(tone.begin(), tone.end(), samples.begin());
        AudioSource& source = SourceAt(Vector3f(0.0f, 0.0f, 0.0f), SamplesClip(samples, 1));
        source.SetLoop(false);
        source.Play(0.0);
        std::vector<float> mix = Frames(count);
        source.Stop(true);
        return mix;
    }

    static float TailPeak(const std::vector<float>& mix)
    {
        float peak = 0.0f;
        for (size_t i = 4096 * 2; i < mix.size(); ++i)
            peak = std::max(peak, std::fabs(mix[i]));
        return peak;
    }
};
} // namespace

TEST_F(AudioReverbZoneTest, TheConsistencyCheckRaisesTheMaximumToTheMinimumAndClampsTheRoom)
{
    TestSceneNode node = MakeNode("zone", Vector3f(0.0f, 0.0f, 0.0f));
    AudioReverbZone& zone = Attach<AudioReverbZone>(node);
    EXPECT_EQ(10.0f, zone.GetMinDistance());
    EXPECT_EQ(15.0f, zone.GetMaxDistance());
    EXPECT_EQ(1, zone.GetReverbPreset());
    zone.SetMinDistance(20.0f);
    EXPECT_EQ(20.0f, zone.GetMaxDistance());
    zone.SetReverbPreset(27);
    zone.Set(AudioReverbZone::kRoom, 500.0f);
    zone.Set(AudioReverbZone::kHFReference, 10.0f);
    EXPECT_EQ(0.0f, zone.Get(AudioReverbZone::kRoom));
    EXPECT_EQ(1000.0f, zone.Get(AudioReverbZone::kHFReference));
}

TEST_F(AudioReverbZoneTest, APresetCopiesItsRowIntoTheFieldsAndResetsTheRolloffFactor)
{
    TestSceneNode node = MakeNode("zone", Vector3f(0.0f, 0.0f, 0.0f));
    AudioReverbZone& zone = Attach<AudioReverbZone>(node);
    zone.SetReverbPreset(27);
    zone.Set(AudioReverbZone::kRoomRolloffFactor, 5.0f);
    zone.Set(AudioReverbZone::kRoom, -1234.0f);
    EXPECT_EQ(5.0f, zone.Get(AudioReverbZone::kRoomRolloffFactor));
    zone.SetReverbPreset(2);
    const FMOD_REVERB_PROPERTIES& row = GetReverbPresetRow(2);
    EXPECT_EQ(static_cast<float>(row.Room), zone.Get(AudioReverbZone::kRoom));
    EXPECT_EQ(-6000.0f, zone.Get(AudioReverbZone::kRoomHF));
    EXPECT_EQ(0.17f, zone.Get(AudioReverbZone::kDecayTime));
    EXPECT_EQ(0.0f, zone.Get(AudioReverbZone::kRoomRolloffFactor));

    // The user preset keeps the fields but still drops the roll-off factor, and rides on row 0.
    zone.Set(AudioReverbZone::kRoomRolloffFactor, 3.0f);
    zone.SetReverbPreset(27);
    EXPECT_EQ(0.0f, zone.Get(AudioReverbZone::kRoomRolloffFactor));
    EXPECT_EQ(-6000.0f, zone.Get(AudioReverbZone::kRoomHF));
    for (int preset : { 27, -1 })
    {
        FMOD_REVERB_PROPERTIES user = zone.GetReverbProperty(preset);
        EXPECT_EQ(-1000, user.Room) << preset;
        EXPECT_EQ(-6000, user.RoomHF);
        EXPECT_EQ(-1, user.Environment);
        EXPECT_EQ(0x33fu, user.Flags);
        EXPECT_EQ(0.0f, user.ModulationDepth);
    }
    EXPECT_EQ(-10000, zone.GetReverbProperty(0).Room);
}

TEST_F(AudioReverbZoneTest, AnEnabledZoneGivesTheKitItsPlaceAndRoomAndIsUpdatedEveryFrame)
{
    StartWithListener();
    AudioReverbZone& zone = ZoneAt(Vector3f(1.0f, 2.0f, 3.0f), 5);
    ASSERT_NE(nullptr, zone.GetFMODReverb());
    EXPECT_EQ(1u, m_Manager->GetAudioReverbZoneCount());
    FMOD_REVERB_PROPERTIES properties = {};
    zone.GetFMODReverb()->getProperties(&properties);
    EXPECT_EQ(GetReverbPresetRow(5).Reverb, properties.Reverb);
    zone.GetGameObject().QueryComponentTransform()->SetPosition(Vector3f(4.0f, 0.0f, 0.0f));
    Frame();
    FMOD_VECTOR position = {};
    float minimum = 0.0f, maximum = 0.0f;
    zone.GetFMODReverb()->get3DAttributes(&position, &minimum, &maximum);
    EXPECT_EQ(4.0f, position.x);
    EXPECT_EQ(10.0f, minimum);
    EXPECT_EQ(15.0f, maximum);
    zone.SetEnabled(false);
    EXPECT_EQ(0u, m_Manager->GetAudioReverbZoneCount());
    bool active = true;
    zone.GetFMODReverb()->getActive(&active);
    EXPECT_FALSE(active);
}

TEST_F(AudioReverbZoneTest, PresetZeroLeavesTheMixDryWhileARoomAroundTheListenerAddsATail)
{
    StartWithListener();
    std::vector<float> dry = Burst(12);
    EXPECT_EQ(0.0f, TailPeak(dry));

    AudioReverbZone& zone = ZoneAt(Vector3f(0.0f, 0.0f, 0.0f), 0);
    std::vector<float> silent = Burst(12);
    ASSERT_EQ(dry.size(), silent.size());
    for (size_t i = 0; i < dry.size(); ++i)
        ASSERT_EQ(dry[i], silent[i]) << i;

    // Outside the maximum distance the zone weighs nothing.
    zone.SetReverbPreset(23);
    zone.GetGameObject().QueryComponentTransform()->SetPosition(Vector3f(100.0f, 0.0f, 0.0f));
    EXPECT_EQ(0.0f, TailPeak(Burst(12)));

    zone.GetGameObject().QueryComponentTransform()->SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
    std::vector<float> wet = Burst(12);
    EXPECT_GT(TailPeak(wet), 1e-3f);
    for (float sample : wet)
        ASSERT_TRUE(std::isfinite(sample));
}
