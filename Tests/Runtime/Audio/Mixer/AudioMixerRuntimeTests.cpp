#include "Runtime/Audio/Mixer/AudioMixerRuntime.h"
#include "Runtime/Audio/Mixer/AudioMixerValues.h"
#include "Tools/DataWriter/AudioMixerFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace audio::mixer;

namespace
{
// One mixer block of the offline output, in seconds.
const float kBlockSeconds = 1024.0f / 48000.0f;
// Values of the standard mixer: Music's volume and pitch, Drums' volume.
const uint32_t kMusicVolume = 2;
const uint32_t kMusicPitch = 3;
const uint32_t kDrumsVolume = 4;

class AudioMixerRuntimeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Start = kelvora::memory::KelvoraArena::GetAllocatedBytes(kMemAudio);
        m_Constant = AudioMixerFixtures::BuildMixerConstant(AudioMixerFixtures::StandardMixer(), m_Allocator);
        ASSERT_TRUE(IsAudioMixerConstantSound(*m_Constant));
        // "Quiet" turns Music down to -6 dB and its pitch to 2.
        Quiet().values[kMusicVolume] = -6.0f;
        Quiet().values[kMusicPitch] = 2.0f;
    }
    void TearDown() override
    {
        DestroyAudioMixerMemory(m_Memory, m_Allocator);
        DestroyAudioMixerConstant(m_Constant, m_Allocator);
        EXPECT_EQ(m_Start, kelvora::memory::KelvoraArena::GetAllocatedBytes(kMemAudio)) << "left allocated";
    }
    SnapshotConstant& Quiet() { return m_Constant->snapshots[1]; }
    AudioMixerMemory& Create(int start = 0)
    {
        m_Memory = CreateAudioMixerMemory(*m_Constant, m_Allocator, start);
        return *m_Memory;
    }
    // Per-value overrides of Quiet's transition type.
    void OverrideTransitions(const std::vector<uint32_t>& types, const std::vector<uint32_t>& indices)
    {
        Quiet().transitionCount = uint32_t(types.size());
        uint32_t* typeArray = m_Allocator.ConstructArray<uint32_t>(types.size(), 0u);
        uint32_t* indexArray = m_Allocator.ConstructArray<uint32_t>(indices.size(), 0u);
        for (size_t i = 0; i < types.size(); ++i)
        {
            typeArray[i] = types[i];
            indexArray[i] = indices[i];
        }
        Quiet().transitionTypes.Set(typeArray);
        Quiet().transitionIndices.Set(indexArray);
    }
    static void Frames(AudioMixerMemory& memory, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            EvaluateAudioMixerValues(memory, kBlockSeconds);
            CommitAudioMixerValues(memory);
        }
    }

    kelvora::memory::KelvoraAllocator m_Allocator { kMemAudio };
    AudioMixerConstant* m_Constant = nullptr;
    AudioMixerMemory* m_Memory = nullptr;
    size_t m_Start = 0;
};
} // namespace

TEST_F(AudioMixerRuntimeTest, ANewRuntimeStartsInItsSnapshotWithEveryValueChanged)
{
    AudioMixerMemory& memory = Create(1);
    EXPECT_EQ(1, memory.currentSnapshot);
    EXPECT_EQ(-6.0f, GetLiveValue(memory, kMusicVolume));
    for (uint32_t j = 0; j < memory.valueCount; ++j)
        EXPECT_TRUE(memory.changed[j]) << j;
    CommitAudioMixerValues(memory);
    EvaluateAudioMixerValues(memory, kBlockSeconds);
    for (uint32_t j = 0; j < memory.valueCount; ++j)
        EXPECT_FALSE(memory.changed[j]) << "nothing moved: " << j;

    // Until a commit, every evaluation compares with the values committed last, not the last
    // evaluation's.
    TransitionToSnapshot(memory, 0, 0.0f);
    EvaluateAudioMixerValues(memory, kBlockSeconds);
    EXPECT_TRUE(memory.changed[kMusicVolume]);
    EvaluateAudioMixerValues(memory, kBlockSeconds);
    EXPECT_TRUE(memory.changed[kMusicVolume]) << "not committed yet";
    EXPECT_EQ(0.0f, GetLiveValue(memory, kMusicVolume));
    CommitAudioMixerValues(memory);
    EXPECT_EQ(0.0f, GetLiveValue(memory, kMusicVolume)) << "a commit leaves the live values";
    EvaluateAudioMixerValues(memory, kBlockSeconds);
    EXPECT_FALSE(memory.changed[kMusicVolume]);
    TransitionToSnapshot(memory, 1, 0.0f);
    CommitAudioMixerValues(memory);
    EvaluateAudioMixerValues(memory, kBlockSeconds);
    EXPECT_TRUE(memory.changed[kMusicVolume]) << "a commit of values already applied changes nothing";

    DestroyAudioMixerMemory(m_Memory, m_Allocator);
    EXPECT_EQ(1, Create(7).currentSnapshot) << "past the end: the last";
    DestroyAudioMixerMemory(m_Memory, m_Allocator);
    EXPECT_EQ(0, Create(-1).currentSnapshot);
}

TEST_F(AudioMixerRuntimeTest, ALinearTransitionIsHalfWayAtHalfItsTime)
{
    AudioMixerMemory& memory = Create();
    TransitionToSnapshot(memory, 1, 48 * kBlockSeconds);
    Frames(memory, 24);
    EXPECT_NEAR(-3.0f, GetLiveValue(memory, kMusicVolume), 1e-4f);
    EXPECT_NEAR(FastDecibelsToGain(-3.0f), MixerDecibelsToGain(GetLiveValue(memory, kMusicVolume)), 1e-5f);
    EXPECT_NEAR(1.5f, GetLiveValue(memory, kMusicPitch), 1e-4f);
    Frames(memory, 30);
    EXPECT_EQ(-6.0f, GetLiveValue(memory, kMusicVolume)) << "progress stops at 1";
    EXPECT_EQ(1.0f, memory.transitionProgress);

    // Asking again for the snapshot being approached only changes the speed; 0 applies at once.
    TransitionToSnapshot(memory, 0, 10.0f);
    Frames(memory, 1);
    TransitionToSnapshot(memory, 0, 0.0f);
    EvaluateAudioMixerValues(memory, 0.0f);
    EXPECT_EQ(0.0f, GetLiveValue(memory, kMusicVolume));
}

// However often the values are committed, each evaluation gives the same values, and its flags
// compare them with the values committed last.
TEST_F(AudioMixerRuntimeTest, TheValuesDoNotDependOnHowOftenTheyAreCommitted)
{
    AudioMixerMemory& everyFrame = Create();
    AudioMixerMemory* sometimes = CreateAudioMixerMemory(*m_Constant, m_Allocator, 0);
    ASSERT_NE(sometimes, nullptr);
    const uint32_t count = everyFrame.valueCount;
    std::vector<float> committedEveryFrame(count, -INFINITY), committedSometimes(count, -INFINITY);
    const int weights[] = { 0, 1 };
    const float mix[] = { 0.25f, 0.75f };
    for (int frame = 0; frame < 40; ++frame)
    {
        for (AudioMixerMemory* memory : { &everyFrame, sometimes })
        {
            if (frame == 0)
                TransitionToSnapshot(*memory, 1, 10 * kBlockSeconds);
            else if (frame == 15)
                SetWeightedMix(*memory, weights, mix, 2, 5 * kBlockSeconds);
            else if (frame == 25)
                TransitionToSnapshot(*memory, 0, 0.0f);
            EvaluateAudioMixerValues(*memory, kBlockSeconds);
        }
        for (uint32_t j = 0; j < count; ++j)
        {
            ASSERT_EQ(everyFrame.liveValues[j], sometimes->liveValues[j]) << "frame " << frame << ", value " << j;
            EXPECT_EQ(everyFrame.changed[j], everyFrame.liveValues[j] != committedEveryFrame[j])
                << "frame " << frame << ", value " << j;
            EXPECT_EQ(sometimes->changed[j], sometimes->liveValues[j] != committedSometimes[j])
                << "frame " << frame << ", value " << j;
        }
        CommitAudioMixerValues(everyFrame);
        committedEveryFrame.assign(everyFrame.liveValues, everyFrame.liveValues + count);
        if (frame % 3 == 0)
        {
            CommitAudioMixerValues(*sometimes);
            committedSometimes.assign(sometimes->liveValues, sometimes->liveValues + count);
        }
    }
    DestroyAudioMixerMemory(sometimes, m_Allocator);
}

TEST_F(AudioMixerRuntimeTest, JumpTransitionsHoldOrJumpAtTheirEnd)
{
    OverrideTransitions({ kTransitionJumpAtEnd, kTransitionJumpAtStart }, { kMusicVolume, kMusicPitch });
    AudioMixerMemory& memory = Create();
    TransitionToSnapshot(memory, 1, 10 * kBlockSeconds);
    EvaluateAudioMixerValues(memory, 0.0f);
    EXPECT_EQ(1.0f, GetLiveValue(memory, kMusicPitch)) << "no progress yet";
    Frames(memory, 1);
    EXPECT_EQ(2.0f, GetLiveValue(memory, kMusicPitch)) << "jumps on the first progress";
    Frames(memory, 8);
    EXPECT_EQ(0.0f, GetLiveValue(memory, kMusicVolume)) << "held until the end";
    EvaluateAudioMixerValues(memory, 0.0f);
    EXPECT_FALSE(memory.changed[kMusicVolume]) << "a held value has not changed, though the snapshot's way moves";
    Frames(memory, 2);
    EXPECT_EQ(-6.0f, GetLiveValue(memory, kMusicVolume));
}

TEST_F(AudioMixerRuntimeTest, AnOverrideWinsOverTheSnapshotsUntilCleared)
{
    AudioMixerMemory& memory = Create();
    const int music = GetExposedPropertyIndex(*m_Constant, "MusicVolume");
    ASSERT_EQ(1, music);
    EXPECT_EQ(-1, GetExposedPropertyIndex(*m_Constant, "musicvolume"));
    SetExposedProperty(memory, uint32_t(music), -20.0f);
    TransitionToSnapshot(memory, 1, 0.0f);
    Frames(memory, 1);
    EXPECT_EQ(-20.0f, GetExposedPropertyValue(memory, uint32_t(music)));
    EXPECT_EQ(2.0f, GetLiveValue(memory, kMusicPitch)) << "the rest follows the snapshot";
    EvaluateAudioMixerValues(memory, kBlockSeconds);
    EXPECT_FALSE(memory.changed[kMusicVolume])
        << "an override held has not changed, though its snapshot's value differs";

    std::vector<float> saved(2);
    EXPECT_TRUE(CopyExposedParameterValues(memory, saved.data(), 2));
    EXPECT_FALSE(CopyExposedParameterValues(memory, saved.data(), 1));
    ClearExposedProperty(memory, uint32_t(music));
    EvaluateAudioMixerValues(memory, kBlockSeconds);
    EXPECT_EQ(-6.0f, GetLiveValue(memory, kMusicVolume));
    EXPECT_TRUE(memory.changed[kMusicVolume]);
    EXPECT_FALSE(memory.changed[kMusicPitch]);

    EXPECT_TRUE(SetExposedParameterValues(memory, saved.data(), 2));
    EvaluateAudioMixerValues(memory, kBlockSeconds);
    EXPECT_EQ(-20.0f, GetLiveValue(memory, kMusicVolume));
    ClearExposedParameterValues(memory);
    EvaluateAudioMixerValues(memory, kBlockSeconds);
    EXPECT_EQ(-6.0f, GetLiveValue(memory, kMusicVolume));
}

TEST_F(AudioMixerRuntimeTest, AWeightedMixMovesToTheWeightedMeanOfItsSnapshots)
{
    AudioMixerMemory& memory = Create();
    const int indices[] = { 0, 1 };
    const float weights[] = { 1.0f, 3.0f };
    SetWeightedMix(memory, indices, weights, 2, 0.0f);
    Frames(memory, 1);
    EXPECT_FLOAT_EQ(-4.5f, GetLiveValue(memory, kMusicVolume));
    EXPECT_FLOAT_EQ(1.75f, GetLiveValue(memory, kMusicPitch));
    EXPECT_EQ(0, memory.currentSnapshot);

    const float none[] = { 0.0f, -2.0f };
    SetWeightedMix(memory, indices, none, 2, 0.0f);
    Frames(memory, 1);
    for (uint32_t j = 0; j < memory.valueCount; ++j)
        EXPECT_EQ(0.0f, GetLiveValue(memory, j)) << j;

    // A plain transition ends the weighted one, even to the current snapshot.
    TransitionToSnapshot(memory, 0, 0.0f);
    Frames(memory, 1);
    EXPECT_EQ(1.0f, GetLiveValue(memory, kMusicPitch));
}

TEST_F(AudioMixerRuntimeTest, SoloMutesEverythingOutsideItsSubtreeAndMuteReachesDown)
{
    // Groups: 0 Master, 1 Music, 2 Drums (below Music), 3 SFX.
    struct Row
    {
        const char* what;
        std::vector<int> muted, soloed;
        std::vector<bool> expected;
    };
    const Row rows[] = {
        { "nothing", {}, {}, { false, false, false, false } },
        { "a muted parent", { 1 }, {}, { false, true, true, false } },
        { "a muted master", { 0 }, {}, { true, true, true, true } },
        { "a soloed group", {}, { 1 }, { true, false, false, true } },
        { "solo wins over mute", { 3 }, { 2 }, { true, true, false, true } },
        { "two soloed groups", {}, { 2, 3 }, { true, true, false, false } },
    };
    AudioMixerMemory& memory = Create();
    for (const Row& row : rows)
    {
        for (uint32_t i = 0; i < m_Constant->groupCount; ++i)
            m_Constant->groups[i].mute = m_Constant->groups[i].solo = false;
        for (int group : row.muted)
            m_Constant->groups[group].mute = true;
        for (int group : row.soloed)
            m_Constant->groups[group].solo = true;
        ComputeMuteStates(memory);
        for (uint32_t i = 0; i < m_Constant->groupCount; ++i)
            EXPECT_EQ(row.expected[i], memory.muted[i]) << row.what << ", group " << i;
    }
}
