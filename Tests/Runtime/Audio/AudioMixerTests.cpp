#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Audio/AudioMixerGroup.h"
#include "Runtime/Audio/AudioMixerSnapshot.h"
#include "Runtime/Audio/Mixer/AudioMixerRuntime.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Audio/AudioManagerTestSupport.h"
#include "Tests/Runtime/Meshes/Mesh/MeshTestSupport.h"
#include "Tests/Runtime/Serialization/SerializableTestObjects.h"
#include "Tools/DataWriter/AudioMixerFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace MeshTestSupport;

namespace
{
class AudioMixerTest : public AudioManagerFixture
{
protected:
    void SetUp() override
    {
        AudioManagerFixture::SetUp();
        PrepareSerialTestObjects();
        Start();
    }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DestroySingleObject(object);
        AudioManagerFixture::TearDown();
    }
    AudioMixer& Mixer(const char* name)
    {
        AudioMixer* mixer = MakeSerialTestObject<AudioMixer>();
        mixer->Reset();
        mixer->SetName(name);
        std::vector<Object*> made = AudioMixerFixtures::FillMixer(*mixer, AudioMixerFixtures::StandardMixer());
        m_Objects.insert(m_Objects.end(), made.begin(), made.end());
        m_Objects.push_back(mixer);
        mixer->AwakeFromLoad(kDidLoadFromDisk);
        return *mixer;
    }
    static AudioMixerGroup* Group(AudioMixer& mixer, const char* path)
    {
        std::vector<AudioMixerGroup*> groups;
        mixer.FindGroupsWithPartialPath(path, groups);
        return groups.empty() ? nullptr : groups.back();
    }
    static std::vector<std::string> Names(const std::vector<AudioMixerGroup*>& groups)
    {
        std::vector<std::string> names;
        for (AudioMixerGroup* group : groups)
            names.push_back(group->GetName());
        return names;
    }

    std::vector<Object*> m_Objects;
};
} // namespace

TEST_F(AudioMixerTest, MixersAreListedWithTheManagerUntilTheyAreCleanedUp)
{
    const size_t before = m_Manager->GetAudioMixerCount();
    AudioMixer& mixer = Mixer("Mix");
    mixer.AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_EQ(before + 1, m_Manager->GetAudioMixerCount()) << "listed once";
    mixer.MainThreadCleanup();
    EXPECT_EQ(before, m_Manager->GetAudioMixerCount());
    EXPECT_EQ(nullptr, mixer.GetMixerConstant()) << "the constant goes with the clean-up";
}

TEST_F(AudioMixerTest, AMissingStartSnapshotBecomesTheFirstSnapshot)
{
    AudioMixer& mixer = Mixer("Mix");
    EXPECT_EQ(nullptr, mixer.GetStartSnapshot());
    mixer.CheckConsistency();
    ASSERT_NE(nullptr, mixer.GetStartSnapshot());
    EXPECT_STREQ("Snapshot", mixer.GetStartSnapshot()->GetName());
    EXPECT_EQ(0, mixer.GetInitialSnapshotIndex());

    AudioMixerSnapshot* quiet = mixer.FindSnapshotFromName("Quiet");
    ASSERT_NE(nullptr, quiet);
    EXPECT_EQ(1, mixer.GetSnapshotIndex(quiet));
    EXPECT_EQ(nullptr, mixer.FindSnapshotFromName("quiet")) << "names match exactly";

    // A snapshot the constant does not know falls back to the first with an error.
    ConsoleCapture console;
    quiet->SetName("Renamed");
    EXPECT_EQ(0, mixer.GetSnapshotIndex(quiet));
    EXPECT_TRUE(console.Contains("Snapshot name does not exist: Renamed"));
}

TEST_F(AudioMixerTest, GroupsAreFoundByPartOfTheirPathInTreeOrder)
{
    AudioMixer& mixer = Mixer("Mix");
    std::vector<AudioMixerGroup*> groups;
    mixer.FindGroupsWithPartialPath("Mas", groups);
    EXPECT_EQ((std::vector<std::string> { "Master", "Music", "Drums", "SFX" }), Names(groups));
    mixer.FindGroupsWithPartialPath("Music", groups);
    EXPECT_EQ((std::vector<std::string> { "Music", "Drums" }), Names(groups));
    mixer.FindGroupsWithPartialPath("/Master/SFX", groups);
    EXPECT_EQ((std::vector<std::string> { "SFX" }), Names(groups));
    mixer.FindGroupsWithPartialPath("Guitar", groups);
    EXPECT_TRUE(groups.empty());

    EXPECT_EQ("/Master/Music/Drums", mixer.GetGroupPathFromGUID(VeltoGUID(1, 2, 0, 0)));
    EXPECT_EQ("SFX", mixer.GetGroupNameFromGUID(VeltoGUID(1, 3, 0, 0)));
    EXPECT_EQ("", mixer.GetGroupNameFromGUID(VeltoGUID(9, 9, 9, 9)));
    EXPECT_EQ("", mixer.GetGroupPathFromGUID(VeltoGUID(9, 9, 9, 9)));
}

TEST_F(AudioMixerTest, GroupWalksVisitEachGroupOnceWhenChildrenLoop)
{
    AudioMixer& mixer = Mixer("Mix");
    AudioMixerGroup* master = mixer.GetMasterGroup();
    AudioMixerGroup* drums = Group(mixer, "Drums");
    ASSERT_NE(nullptr, drums);
    drums->SetChildren({ PPtr<AudioMixerGroup>(master) });
    std::vector<AudioMixerGroup*> groups;
    mixer.FindGroupsWithPartialPath("Mas", groups);
    EXPECT_EQ((std::vector<std::string> { "Master", "Music", "Drums", "SFX" }), Names(groups));
}

TEST_F(AudioMixerTest, AnOutputThatLeadsBackIsRefusedAndTheOldOneKept)
{
    AudioMixer& first = Mixer("First");
    AudioMixer& second = Mixer("Second");
    AudioMixer& third = Mixer("Third");
    AudioMixerGroup* secondMusic = Group(second, "Music");
    AudioMixerGroup* thirdSfx = Group(third, "SFX");
    first.SetOutputAudioMixerGroup(secondMusic);
    ASSERT_EQ(secondMusic, first.GetOutputAudioMixerGroup());
    second.SetOutputAudioMixerGroup(thirdSfx);
    ASSERT_EQ(thirdSfx, second.GetOutputAudioMixerGroup());

    struct Row
    {
        AudioMixer* mixer;
        AudioMixerGroup* output;
        const char* message;
    };
    const Row rows[] = {
        { &third, Group(first, "Master"), "Cannot set Output Mixer for AudioMixer: Third, creates curcular routing." },
        { &second, Group(first, "Drums"), "Cannot set Output Mixer for AudioMixer: Second, creates curcular routing." },
        { &first, Group(first, "SFX"), "Cannot set Output Mixer for AudioMixer: First, creates curcular routing." },
    };
    for (const Row& row : rows)
    {
        AudioMixerGroup* old = row.mixer->GetOutputAudioMixerGroup();
        ConsoleCapture console;
        row.mixer->SetOutputAudioMixerGroup(row.output);
        EXPECT_TRUE(console.Contains(row.message)) << row.message;
        EXPECT_EQ(old, row.mixer->GetOutputAudioMixerGroup()) << row.message;
    }
}

TEST_F(AudioMixerTest, ALoopInLoadedRoutingEndsEveryWalk)
{
    AudioMixer& first = Mixer("First");
    AudioMixer& second = Mixer("Second");
    AudioMixer& third = Mixer("Third");
    first.SetOutputAudioMixerGroup(Group(second, "Master"));
    // Loaded data is not checked: a stored output of the second mixer closes the loop.
    AudioMixer& stored = Mixer("Second");
    stored.SetOutputAudioMixerGroup(Group(first, "Master"));
    ASSERT_TRUE(ReadStream<false>(second, WriteStream<false>(stored)));
    ASSERT_EQ(Group(first, "Master"), second.GetOutputAudioMixerGroup());

    third.SetOutputAudioMixerGroup(Group(first, "SFX"));
    EXPECT_EQ(Group(first, "SFX"), third.GetOutputAudioMixerGroup()) << "the loop does not pass through it";
    first.ResumeProcessing();
    third.ResumeProcessing();
}

TEST_F(AudioMixerTest, LiveValuesArePatchedOnlyInsideTheConstant)
{
    AudioMixer& mixer = Mixer("Mix");
    EXPECT_TRUE(mixer.PatchLiveLinkValue(1, 2, -6.0f));
    EXPECT_EQ(-6.0f, mixer.GetMixerConstant()->snapshots[1].values[2]);
    EXPECT_FALSE(mixer.PatchLiveLinkValue(2, 0, 1.0f));
    EXPECT_FALSE(mixer.PatchLiveLinkValue(0, mixer.GetMixerConstant()->snapshots[0].valueCount, 1.0f));
}

TEST_F(AudioMixerTest, WithoutAConstantTheMixerIsNotInitialized)
{
    AudioMixer* empty = MakeSerialTestObject<AudioMixer>();
    m_Objects.push_back(empty);
    empty->Reset();
    EXPECT_EQ(-80.0f, empty->GetSuspendThreshold());
    EXPECT_TRUE(empty->GetEnableSuspend());
    ConsoleCapture console;
    empty->Update(0.02f);
    EXPECT_TRUE(console.Contains("Mixer is not initialized"));
    EXPECT_TRUE(empty->IsSuspended());
    std::vector<AudioMixerGroup*> groups;
    empty->FindGroupsWithPartialPath("Mas", groups);
    EXPECT_TRUE(groups.empty());
}

TEST_F(AudioMixerTest, CodeMadeGroupsAndSnapshotsGetAGUIDOfTheirOwn)
{
    AudioMixerGroup* group = MakeSerialTestObject<AudioMixerGroup>();
    AudioMixerSnapshot* snapshot = MakeSerialTestObject<AudioMixerSnapshot>();
    m_Objects.push_back(group);
    m_Objects.push_back(snapshot);
    group->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    snapshot->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    EXPECT_TRUE(group->GetGroupID().IsValid());
    EXPECT_TRUE(snapshot->GetSnapshotID().IsValid());
    EXPECT_NE(group->GetGroupID(), snapshot->GetSnapshotID());

    const VeltoGUID loaded(1, 2, 3, 4);
    group->SetGroupID(loaded);
    group->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_EQ(loaded, group->GetGroupID());
}

TEST_F(AudioMixerTest, ExposedParametersAreSetAndClearedByName)
{
    AudioMixer& mixer = Mixer("Mix");
    mixer.CheckConsistency();
    float value = 1.0f;
    ASSERT_TRUE(mixer.GetFloat("MusicVolume", value));
    EXPECT_EQ(0.0f, value);
    EXPECT_TRUE(mixer.SetFloat("MusicVolume", -12.0f));
    mixer.Update(0.02f);
    ASSERT_TRUE(mixer.GetFloat("MusicVolume", value));
    EXPECT_EQ(-12.0f, value);
    mixer.TransitionToSnapshot(mixer.FindSnapshotFromName("Quiet"), 0.0f);
    mixer.Update(0.02f);
    ASSERT_TRUE(mixer.GetFloat("MusicVolume", value));
    EXPECT_EQ(-12.0f, value) << "the override wins over the snapshot";
    EXPECT_TRUE(mixer.ClearFloat("MusicVolume"));
    mixer.Update(0.02f);
    ASSERT_TRUE(mixer.GetFloat("MusicVolume", value));
    EXPECT_EQ(0.0f, value);

    ConsoleCapture console;
    EXPECT_FALSE(mixer.SetFloat("Missing", 1.0f));
    EXPECT_FALSE(mixer.GetFloat("Missing", value));
    EXPECT_EQ(2, console.Count("Exposed name does not exist: Missing"));
}

TEST_F(AudioMixerTest, AWeightedMixWithAForeignSnapshotChangesNothing)
{
    AudioMixer& mixer = Mixer("Mix");
    AudioMixer& other = Mixer("Other");
    AudioMixerSnapshot* foreign = other.FindSnapshotFromName("Quiet");
    foreign->SetName("Elsewhere");
    mixer.Update(0.02f);
    ConsoleCapture console;
    mixer.SetWeightedMix({ mixer.FindSnapshotFromName("Quiet"), foreign }, { 1.0f, 1.0f }, 0.0f);
    EXPECT_TRUE(console.Contains("Snapshot name does not exist: Elsewhere"));
    ASSERT_NE(nullptr, mixer.GetMixerMemory());
    EXPECT_FALSE(mixer.GetMixerMemory()->weighted);
}
