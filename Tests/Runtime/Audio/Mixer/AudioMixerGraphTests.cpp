// Mixers on the kit: sources routed to their groups, heard through the mixer graph in the mix
// buffer of the offline output, one block per frame.
#include "Platform/AudioKit/KitTestApi.h"
#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Audio/AudioMixerGroup.h"
#include "Runtime/Audio/AudioMixerSnapshot.h"
#include "Runtime/Audio/Mixer/AudioMixerGraph.h"
#include "Runtime/Audio/Mixer/AudioMixerRuntime.h"
#include "Runtime/Audio/Mixer/AudioMixerValues.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Runtime/Audio/AudioSceneTestSupport.h"
#include "Tests/Runtime/Audio/StandardMixerTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
const float kMixerBlockSeconds = 1024.0f / 48000.0f;
// Values of the standard mixer: Music's volume.
const uint32_t kGraphMusicVolume = 2;

class AudioMixerGraphTest : public AudioSceneFixture
{
protected:
    void SetUp() override
    {
        AudioSceneFixture::SetUp();
        m_Time->SetDeltaTimeHack(kMixerBlockSeconds);
        StartWithListener();
    }
    void TearDown() override
    {
        AudioSceneFixture::TearDown();
        for (Object* object : m_MixerObjects)
            DestroySingleObject(object);
    }
    AudioMixer& Mixer() { return MakeStandardMixerForTest("Mix", m_MixerObjects); }
    static audio::mixer::AudioMixerConstant& Constant(AudioMixer& mixer)
    {
        return *const_cast<audio::mixer::AudioMixerConstant*>(mixer.GetMixerConstant());
    }
    static AudioMixerGroup* Group(AudioMixer& mixer, const char* name)
    {
        std::vector<AudioMixerGroup*> groups;
        mixer.FindGroupsWithPartialPath(name, groups);
        return groups.empty() ? nullptr : groups.back();
    }
    AudioSource& SourceInto(AudioMixerGroup* group, float value)
    {
        AudioSource& source = SourceAt(Vector3f(0.0f, 0.0f, 1.0f), ConstantClip(value));
        source.SetOutputAudioMixerGroup(PPtr<AudioMixerGroup>(group));
        return source;
    }
    // The left channel's last frame of a block.
    static float LastLeft(const std::vector<float>& block)
    {
        return block.size() >= 2 ? block[block.size() - 2] : 0.0f;
    }

    std::vector<Object*> m_MixerObjects;
};
} // namespace

TEST_F(AudioMixerGraphTest, ALinearTransitionReachesTheFastGainOfItsMidpointHalfwayThrough)
{
    AudioMixer& mixer = Mixer();
    Constant(mixer).snapshots[1].values[kGraphMusicVolume] = -6.0f;
    AudioSource& source = SourceInto(Group(mixer, "Music"), 0.5f);
    source.Play(0.0);
    Frames(3);
    const float fullLevel = LastLeft(Frame());
    ASSERT_GT(fullLevel, 0.0f) << "the source plays through the mixer";

    mixer.TransitionToSnapshot(mixer.FindSnapshotFromName("Quiet"), 48.0f * kMixerBlockSeconds);
    std::vector<float> block;
    for (int frame = 1; frame <= 24; ++frame)
        block = Frame();
    // The fader's ramp ends each block one frame short of its target.
    const float expected = audio::mixer::FastDecibelsToGain(-3.0f);
    EXPECT_NEAR(expected, LastLeft(block) / fullLevel, 2e-4f);
    std::vector<float> next = Frame();
    EXPECT_NEAR(expected, next[0] / fullLevel, 1e-5f) << "the next block starts at the target";
    source.Stop(true);
}

TEST_F(AudioMixerGraphTest, AMutedGroupsSourcesPlayIntoTheMutedGroup)
{
    AudioMixer& mixer = Mixer();
    Constant(mixer).groups[3].mute = true; // SFX
    mixer.UpdateMuteSolo();
    const struct
    {
        const char* group;
        bool heard;
    } rows[] = { { "SFX", false }, { "Drums", true } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.group);
        AudioSource& source = SourceInto(Group(mixer, row.group), 0.5f);
        source.Play(0.0);
        Frames(2);
        EXPECT_EQ(row.heard, LastLeft(Frame()) > 0.0f);
        source.Stop(true);
        Frames(2);
    }
}

TEST_F(AudioMixerGraphTest, ASuspendedMixerWakesWithASourceAndSleepsAfterASecondOfQuiet)
{
    AudioMixer& mixer = Mixer();
    Frames(2);
    EXPECT_TRUE(mixer.IsSuspended()) << "nothing plays into it";
    AudioSource& source = SourceInto(Group(mixer, "Music"), 0.5f);
    source.Play(0.0);
    EXPECT_FALSE(mixer.IsSuspended()) << "playing wakes it";
    Frames(5);
    EXPECT_FALSE(mixer.IsSuspended());
    source.Stop(true);
    Frames(40);
    EXPECT_FALSE(mixer.IsSuspended()) << "under a second of quiet";
    Frames(80);
    EXPECT_TRUE(mixer.IsSuspended()) << "asleep again";
}

TEST_F(AudioMixerGraphTest, EffectBuffersAndCPUFiguresAnswerOnlyForUnitsThatHaveThem)
{
    AudioMixer& mixer = Mixer();
    AudioSource& source = SourceInto(Group(mixer, "Music"), 0.5f);
    source.Play(0.0);
    Frames(3);
    const audio::mixer::AudioMixerConstant& constant = Constant(mixer);
    const audio::mixer::AudioMixerGraph* graph = mixer.GetMixerGraph();
    ASSERT_NE(nullptr, graph);
    const VeltoGUID masterFader = constant.effectGUIDs[0];
    const VeltoGUID unknown(0x1234u, 0x5678u, 0x9abcu, 0xdef0u);
    ASSERT_EQ(-1, audio::mixer::FindEffectIndex(constant, unknown));
    ASSERT_EQ(0, audio::mixer::FindEffectIndex(constant, masterFader));

    float buffer[4] = { 7.0f, 7.0f, 7.0f, 7.0f };
    EXPECT_FALSE(audio::mixer::GetFloatBuffer(constant, *graph, unknown, "Levels", buffer, 4));
    EXPECT_FALSE(audio::mixer::GetFloatBuffer(constant, *graph, masterFader, "Levels", buffer, 4))
        << "a fader's unit has no buffer callback";
    EXPECT_EQ(7.0f, buffer[0]) << "nothing written when nothing answers";

    EXPECT_EQ(0.0f, audio::mixer::GetCPUUsage(constant, *graph, unknown));
    EXPECT_GT(audio::mixer::GetCPUUsage(constant, *graph, masterFader), 0.0f)
        << "the master's fader processed the last block";
    source.Stop(true);
}

// What Music's source is heard at, relative to its full level, after the step and some frames.
TEST_F(AudioMixerGraphTest, StepsOnTheMixerChangeWhatAMusicSourceIsHeardAt)
{
    const float half = audio::mixer::FastDecibelsToGain(-6.0f);
    const struct
    {
        const char* name;
        uint32_t quietTransition;
        void (*step)(AudioMixer& mixer);
        int frames;
        float expected;
    } rows[] = {
        { "an exposed override", 0, [](AudioMixer& mixer) { mixer.SetFloat("MusicVolume", -6.0f); }, 2, half },
        { "a cleared override", 0,
            [](AudioMixer& mixer)
            {
                mixer.SetFloat("MusicVolume", -6.0f);
                mixer.ClearFloat("MusicVolume");
            },
            2, 1.0f },
        { "a jump at the start", 4,
            [](AudioMixer& mixer)
            { mixer.TransitionToSnapshot(mixer.FindSnapshotFromName("Quiet"), 48.0f * kMixerBlockSeconds); },
            2, half },
        { "a jump at the end, halfway", 5,
            [](AudioMixer& mixer)
            { mixer.TransitionToSnapshot(mixer.FindSnapshotFromName("Quiet"), 48.0f * kMixerBlockSeconds); },
            24, 1.0f },
        { "a jump at the end, after it", 5,
            [](AudioMixer& mixer)
            { mixer.TransitionToSnapshot(mixer.FindSnapshotFromName("Quiet"), 48.0f * kMixerBlockSeconds); },
            50, half },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        AudioMixer& mixer = Mixer();
        Constant(mixer).snapshots[1].values[kGraphMusicVolume] = -6.0f;
        Constant(mixer).snapshots[1].transitionType = row.quietTransition;
        AudioSource& source = SourceInto(Group(mixer, "Music"), 0.5f);
        source.Play(0.0);
        Frames(3);
        const float fullLevel = LastLeft(Frame());
        ASSERT_GT(fullLevel, 0.0f);
        row.step(mixer);
        Frames(row.frames);
        EXPECT_NEAR(row.expected, Frame()[0] / fullLevel, 1e-4f);
        source.Stop(true);
        Frames(2);
    }
}

TEST_F(AudioMixerGraphTest, ASoloedGroupIsHeardAndAGroupOutsideItIsNot)
{
    AudioMixer& mixer = Mixer();
    Constant(mixer).groups[2].solo = true; // Drums, below Music
    mixer.UpdateMuteSolo();
    const struct
    {
        const char* group;
        bool heard;
    } rows[] = { { "Drums", true }, { "SFX", false } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.group);
        AudioSource& source = SourceInto(Group(mixer, row.group), 0.5f);
        source.Play(0.0);
        Frames(2);
        EXPECT_EQ(row.heard, LastLeft(Frame()) > 0.0f);
        source.Stop(true);
        Frames(2);
    }
}
