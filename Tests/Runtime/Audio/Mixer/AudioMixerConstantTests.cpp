#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Audio/Mixer/AudioMixerConstant.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Runtime/Meshes/Mesh/MeshTestSupport.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"
#include "Tests/Runtime/Serialization/SerializableTestObjects.h"
#include "Tools/DataWriter/AudioMixerFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace MeshTestSupport;
using namespace audio::mixer;

namespace
{
// The mixer's stored form with every array on its own, so a test can give the two arrays of a
// pair different lengths, as a damaged file can.
struct StoredGUID
{
    uint32_t data[4] = {};
    static const char* GetTypeString() { return "GUID"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(data[0], "data[0]");
        transfer.Transfer(data[1], "data[1]");
        transfer.Transfer(data[2], "data[2]");
        transfer.Transfer(data[3], "data[3]");
    }
};

struct StoredGroup
{
    int32_t parent = -1;
    uint32_t volume = 0, pitch = 0;
    bool mute = false, solo = false, bypass = false;
    static const char* GetTypeString() { return "GroupConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(parent, "parentConstantIndex");
        transfer.Transfer(volume, "volumeIndex");
        transfer.Transfer(pitch, "pitchIndex");
        transfer.Transfer(mute, "mute");
        transfer.Transfer(solo, "solo");
        transfer.Transfer(bypass, "bypassEffects");
        transfer.Align();
    }
};

struct StoredEffect
{
    int32_t type = -1;
    uint32_t group = kNoIndex, sendTarget = kNoIndex, wetLevel = kNoIndex, previous = kNoIndex;
    bool bypass = false;
    std::vector<uint32_t> parameters;
    static const char* GetTypeString() { return "EffectConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(type, "type");
        transfer.Transfer(group, "groupConstantIndex");
        transfer.Transfer(sendTarget, "sendTargetEffectIndex");
        transfer.Transfer(wetLevel, "wetMixLevelIndex");
        transfer.Transfer(previous, "prevEffectIndex");
        transfer.Transfer(bypass, "bypass");
        transfer.Align();
        transfer.Transfer(parameters, "parameterIndices");
    }
};

struct StoredSnapshot
{
    uint32_t hash = 0;
    std::vector<float> values;
    std::vector<uint32_t> types, indices;
    static const char* GetTypeString() { return "SnapshotConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(hash, "nameHash");
        transfer.Transfer(values, "values");
        transfer.Transfer(types, "transitionTypes");
        transfer.Transfer(indices, "transitionIndices");
    }
};

struct StoredMixer
{
    VeltoStr name;
    PPtr<AudioMixerGroup> output, master;
    std::vector<PPtr<AudioMixerSnapshot>> snapshotObjects;
    PPtr<AudioMixerSnapshot> start;
    float threshold = -80.0f;
    bool enableSuspend = true;
    std::vector<StoredGroup> groups;
    std::vector<StoredGUID> groupGUIDs;
    std::vector<StoredEffect> effects;
    std::vector<StoredGUID> effectGUIDs;
    uint32_t sideChainBuffers = 0;
    std::vector<StoredSnapshot> snapshots;
    std::vector<StoredGUID> snapshotGUIDs;
    std::vector<char> groupNames, snapshotNames, pluginNames;
    std::vector<uint32_t> exposedNames, exposedIndices;

    static const char* GetTypeString() { return "AudioMixer"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "m_Name");
        transfer.Align();
        transfer.Transfer(output, "m_OutputGroup");
        transfer.Transfer(master, "m_MasterGroup");
        transfer.Transfer(snapshotObjects, "m_Snapshots");
        transfer.Transfer(start, "m_StartSnapshot");
        transfer.Transfer(threshold, "m_SuspendThreshold");
        transfer.Transfer(enableSuspend, "m_EnableSuspend");
        transfer.Align();
        transfer.Transfer(groups, "groups");
        transfer.Transfer(groupGUIDs, "groupGUIDs");
        transfer.Transfer(effects, "effects");
        transfer.Transfer(effectGUIDs, "effectGUIDs");
        transfer.Transfer(sideChainBuffers, "numSideChainBuffers");
        transfer.Transfer(snapshots, "snapshots");
        transfer.Transfer(snapshotGUIDs, "snapshotGUIDs");
        transfer.Transfer(groupNames, "groupNameBuffer");
        transfer.Align();
        transfer.Transfer(snapshotNames, "snapshotNameBuffer");
        transfer.Align();
        transfer.Transfer(pluginNames, "pluginEffectNameBuffer");
        transfer.Align();
        transfer.Transfer(exposedNames, "exposedParameterNames");
        transfer.Transfer(exposedIndices, "exposedParameterIndices");
        transfer.Align();
    }
};
} // namespace

class AudioMixerConstantTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareSerialTestObjects();
        m_Start = kelvora::memory::KelvoraArena::GetAllocatedBytes(kMemBaseObject);
    }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DestroySingleObject(object);
        EXPECT_EQ(m_Start, kelvora::memory::KelvoraArena::GetAllocatedBytes(kMemBaseObject)) << "left allocated";
    }
    AudioMixer& Make()
    {
        AudioMixer* mixer = MakeSerialTestObject<AudioMixer>();
        m_Objects.push_back(mixer);
        return *mixer;
    }
    AudioMixer& MakeStandard()
    {
        AudioMixer& mixer = Make();
        mixer.SetName("Mix");
        std::vector<Object*> made = AudioMixerFixtures::FillMixer(mixer, AudioMixerFixtures::StandardMixer());
        m_Objects.insert(m_Objects.end(), made.begin(), made.end());
        return mixer;
    }

    std::vector<Object*> m_Objects;
    size_t m_Start = 0;
};

TEST_F(AudioMixerConstantTest, NamesHashAsTheStandardCrc)
{
    EXPECT_EQ(0xD53B7763u, MixerNameHash("Snapshot"));
    EXPECT_EQ(0u, MixerNameHash(""));
    EXPECT_EQ(0xCBF43926u, MixerNameHash("123456789"));
}

TEST_F(AudioMixerConstantTest, NameBuffersAnswerEmptyTextPastTheirEndOrAnUnendedName)
{
    const char names[] = { 'M', 'a', 0, 'B', 0, 'C', 'D' };
    EXPECT_STREQ("Ma", GetMixerBufferString(names, sizeof(names), 0));
    EXPECT_STREQ("B", GetMixerBufferString(names, sizeof(names), 1));
    EXPECT_STREQ("", GetMixerBufferString(names, sizeof(names), 2)) << "no terminator before the end";
    EXPECT_STREQ("", GetMixerBufferString(names, sizeof(names), 3));
    EXPECT_STREQ("", GetMixerBufferString(names, 2, 0)) << "the size cuts the first name";
    EXPECT_STREQ("", GetMixerBufferString(nullptr, 0, 0));
}

TEST_F(AudioMixerConstantTest, TheStoredFormReadsBackTheSameThroughEveryReader)
{
    AudioMixer& mixer = MakeStandard();
    ASSERT_NE(nullptr, mixer.GetMixerConstant());
    const dynamic_array<uint8_t> bytes = WriteStream<false>(mixer);

    // The field order and alignment of the stored form, checked against an independent writer.
    StoredMixer stored;
    ASSERT_TRUE(ReadStream<false>(stored, bytes));
    EXPECT_EQ(4u, stored.groups.size());
    EXPECT_EQ(6u, stored.effectGUIDs.size());
    EXPECT_EQ(MixerNameHash("Quiet"), stored.snapshots[1].hash);
    EXPECT_EQ(1, stored.groups[2].parent);
    EXPECT_TRUE(SameBytes(bytes, WriteStream<false>(stored)));

    AudioMixer& little = Make();
    AudioMixer& big = Make();
    AudioMixer& safe = Make();
    ASSERT_TRUE(ReadStream<false>(little, bytes));
    ASSERT_TRUE(ReadStream<true>(big, WriteStream<true>(mixer)));
    ReadObjectSafe(mixer, bytes, safe);
    for (AudioMixer* read : { &little, &big, &safe })
    {
        const AudioMixerConstant* constant = read->GetMixerConstant();
        ASSERT_NE(nullptr, constant);
        EXPECT_EQ(4u, constant->groupCount);
        EXPECT_EQ("/Master/Music/Drums", GetGroupPath(*constant, 2));
        EXPECT_STREQ("SFX", GetGroupName(*constant, 3));
        EXPECT_STREQ("Quiet", GetSnapshotName(*constant, 1));
        EXPECT_EQ(1, FindSnapshotIndex(*constant, MixerNameHash("Quiet")));
        EXPECT_EQ(2u, FindExposedParameter(*constant, MixerNameHash("MusicVolume")));
        EXPECT_EQ(kNoIndex, FindExposedParameter(*constant, MixerNameHash("Nothing")));
        EXPECT_EQ(1u, constant->effects[4].sendTargetEffectIndex);
        EXPECT_EQ(0u, constant->snapshots[0].transitionType);
        EXPECT_TRUE(SameBytes(bytes, WriteStream<false>(*read)));
    }
}

TEST_F(AudioMixerConstantTest, AConstantThatDoesNotHoldTogetherIsRefused)
{
    AudioMixer& mixer = MakeStandard();
    StoredMixer good;
    ASSERT_TRUE(ReadStream<false>(good, WriteStream<false>(mixer)));
    good.snapshots[0].types = { 1, 4 };
    good.snapshots[0].indices = { 0, 3 };

    struct Row
    {
        const char* what;
        std::function<void(StoredMixer&)> damage;
    };
    const Row rows[] = {
        { "fewer group GUIDs than groups", [](StoredMixer& m) { m.groupGUIDs.pop_back(); } },
        { "group GUIDs without groups",
            [](StoredMixer& m)
            {
                m.groups.clear();
                m.effects.clear();
                m.effectGUIDs.clear();
            } },
        { "more effect GUIDs than effects", [](StoredMixer& m) { m.effectGUIDs.push_back(StoredGUID()); } },
        { "fewer snapshot GUIDs than snapshots", [](StoredMixer& m) { m.snapshotGUIDs.pop_back(); } },
        { "exposed names without all their indices", [](StoredMixer& m) { m.exposedIndices.pop_back(); } },
        { "transition types without all their indices", [](StoredMixer& m) { m.snapshots[0].indices.pop_back(); } },
        { "a snapshot with fewer values than the first", [](StoredMixer& m) { m.snapshots[1].values.pop_back(); } },
        { "a master with a parent", [](StoredMixer& m) { m.groups[0].parent = 1; } },
        { "a parent past the groups", [](StoredMixer& m) { m.groups[3].parent = 4; } },
        { "a group its own parent", [](StoredMixer& m) { m.groups[1].parent = 1; } },
        { "two groups each other's parent", [](StoredMixer& m) { m.groups[1].parent = 2; } },
        { "a volume past the values", [](StoredMixer& m) { m.groups[2].volume = 100; } },
        { "a pitch past the values", [](StoredMixer& m) { m.groups[1].pitch = 9; } },
        { "an effect on no group", [](StoredMixer& m) { m.effects[1].group = 4; } },
        { "a send to an effect past the effects", [](StoredMixer& m) { m.effects[4].sendTarget = 6; } },
        { "a wet level past the values", [](StoredMixer& m) { m.effects[4].wetLevel = 9; } },
        { "an effect after itself", [](StoredMixer& m) { m.effects[2].previous = 2; } },
        { "a parameter past the values",
            [](StoredMixer& m) {
                m.effects[0].parameters = { 3, 9 };
            } },
        { "an exposed index past the values", [](StoredMixer& m) { m.exposedIndices[1] = 9; } },
        { "a transition index past the values", [](StoredMixer& m) { m.snapshots[0].indices[1] = 9; } },
        { "groups without snapshots",
            [](StoredMixer& m)
            {
                m.snapshots.clear();
                m.snapshotGUIDs.clear();
            } },
    };
    for (const Row& row : rows)
    {
        StoredMixer damaged = good;
        row.damage(damaged);
        AudioMixer& read = Make();
        ASSERT_TRUE(ReadStream<false>(read, WriteStream<false>(damaged))) << row.what;
        EXPECT_EQ(nullptr, read.GetMixerConstant()) << row.what;
    }

    // The undamaged form, transition overrides included, is kept.
    AudioMixer& read = Make();
    ASSERT_TRUE(ReadStream<false>(read, WriteStream<false>(good)));
    ASSERT_NE(nullptr, read.GetMixerConstant());
    EXPECT_EQ(2u, read.GetMixerConstant()->snapshots[0].transitionCount);
}

TEST_F(AudioMixerConstantTest, AReadReplacesTheConstantAndDestructionFreesEveryPart)
{
    AudioMixer& mixer = MakeStandard();
    const dynamic_array<uint8_t> bytes = WriteStream<false>(mixer);
    const size_t withOne = kelvora::memory::KelvoraArena::GetAllocatedBytes(kMemBaseObject);
    ASSERT_TRUE(ReadStream<false>(mixer, bytes));
    ASSERT_TRUE(ReadStream<false>(mixer, bytes));
    // Counted in whole blocks, which the heap or this thread's cache of freed blocks may hand out a
    // few bytes larger or smaller the next time; a constant left behind would double the figure.
    EXPECT_NEAR(double(withOne), double(kelvora::memory::KelvoraArena::GetAllocatedBytes(kMemBaseObject)),
        0.1 * double(withOne));
    EXPECT_EQ(0, kelvora::memory::KelvoraArena::CheckHeap());

    // A mixer with no constant still writes an empty one, which reads back as a constant of nothing.
    AudioMixer& empty = Make();
    AudioMixer& read = Make();
    ASSERT_TRUE(ReadStream<false>(read, WriteStream<false>(empty)));
    ASSERT_NE(nullptr, read.GetMixerConstant());
    EXPECT_EQ(0u, read.GetMixerConstant()->groupCount);
}
