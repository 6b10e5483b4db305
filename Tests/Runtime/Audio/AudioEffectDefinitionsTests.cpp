#include "Runtime/Audio/AudioEffectDefinitions.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Platform/AudioKit/AudioKitTestSupport.h"
#include "Tools/DataWriter/AudioClipWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// What the test plug-in's callbacks saw.
struct EffectCallsSeen
{
    int creates = 0;
    int releases = 0;
    int processes = 0;
    int processAnswer = 0;
    float sideChainAtProcess = -1.0f;
    bool identityAtCreate = false;
    VeltoAudioEffectState stateAtCreate = {};
};
EffectCallsSeen s_EffectSeen;

bool IsIdentity(const float* matrix)
{
    for (int i = 0; i < 16; ++i)
        if (matrix[i] != (i % 5 == 0 ? 1.0f : 0.0f))
            return false;
    return true;
}

int TestEffectCreate(VeltoAudioEffectState* state)
{
    ++s_EffectSeen.creates;
    s_EffectSeen.stateAtCreate = *state;
    s_EffectSeen.identityAtCreate = state->spatializerdata != nullptr
        && IsIdentity(state->spatializerdata->listenermatrix) && IsIdentity(state->spatializerdata->sourcematrix);
    return 0;
}

int TestEffectRelease(VeltoAudioEffectState*)
{
    ++s_EffectSeen.releases;
    return 0;
}

int TestEffectProcess(VeltoAudioEffectState* state, float* in, float* out, unsigned int length, int inChannels, int)
{
    ++s_EffectSeen.processes;
    if (state->sidechainbuffer != nullptr)
        s_EffectSeen.sideChainAtProcess = state->sidechainbuffer[0];
    std::memcpy(out, in, sizeof(float) * length * inChannels);
    return s_EffectSeen.processAnswer;
}

int OtherEffectCreate(VeltoAudioEffectState*)
{
    return 0;
}

VeltoAudioEffectDefinition MakeRecord(const char* name, uint64_t flags = 0)
{
    VeltoAudioEffectDefinition record = {};
    record.structsize = sizeof(record);
    record.paramstructsize = sizeof(AudioEffectParameterDefinition);
    record.flags = flags;
    std::snprintf(record.name, sizeof(record.name), "%s", name);
    record.create = &TestEffectCreate;
    record.release = &TestEffectRelease;
    record.process = &TestEffectProcess;
    return record;
}

// Plug-ins as lists of records, handed out through the source the plug-in layer would install.
std::vector<std::vector<VeltoAudioEffectDefinition*>> s_TestPlugins;

int TestPluginCount()
{
    return static_cast<int>(s_TestPlugins.size());
}

int TestPluginDefinitions(int index, VeltoAudioEffectDefinition*** definitions)
{
    *definitions = s_TestPlugins[index].data();
    return static_cast<int>(s_TestPlugins[index].size());
}

const AudioEffectPluginSource kTestPluginSource = { &TestPluginCount, &TestPluginDefinitions };

class AudioEffectDefinitionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_EffectSeen = EffectCallsSeen();
        s_TestPlugins.clear();
        SetAudioEffectPluginSource(&kTestPluginSource);
        SetAudioMasterDSPState(&master);
        master.sampleRate = 48000;
        master.dspBufferSize = 1024;
        master.flags = 1;
    }
    void TearDown() override
    {
        DestroyAudioEffectDefinitions(registry);
        SetAudioEffectPluginSource(nullptr);
        SetAudioMasterDSPState(nullptr);
        s_TestPlugins.clear();
    }

    std::vector<std::string> Names()
    {
        int count = 0;
        AudioEffectInternalDefinition** definitions = RefreshAudioEffectDefinitions(registry, count);
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i)
            names.push_back(definitions[i]->GetName());
        return names;
    }

    AudioMasterDSPState master;
    AudioEffectDefinitionRegistry registry;
};
} // namespace

TEST_F(AudioEffectDefinitionsTest, TheRegistryFollowsThePluginsAndTheFirstRecordOfANameWins)
{
    VeltoAudioEffectDefinition gain = MakeRecord("Gain"), twin = MakeRecord("Gain"), pan = MakeRecord("Pan2D");
    twin.create = &OtherEffectCreate;
    VeltoAudioEffectDefinition late = MakeRecord("Pan2D");
    late.create = &OtherEffectCreate;
    s_TestPlugins = { { &gain, &twin, &pan }, { &late } };
    EXPECT_EQ((std::vector<std::string> { "Gain", "Pan2D" }), Names());
    EXPECT_EQ(&TestEffectCreate, GetAudioEffectDefinition("Gain", registry.data(), 2)->GetDefinition().create);
    EXPECT_EQ(&TestEffectCreate, GetAudioEffectDefinition("Pan2D", registry.data(), 2)->GetDefinition().create);
    EXPECT_EQ(nullptr, GetAudioEffectDefinition("Pan", registry.data(), 2));

    // The first plug-in stops reporting "Pan2D": the one already registered stays while the second
    // still reports the name; once none does, it goes.
    s_TestPlugins[0] = { &gain };
    EXPECT_EQ((std::vector<std::string> { "Gain", "Pan2D" }), Names());
    s_TestPlugins.pop_back();
    EXPECT_EQ((std::vector<std::string> { "Gain" }), Names());
    s_TestPlugins.clear();
    int count = -1;
    EXPECT_EQ(nullptr, RefreshAudioEffectDefinitions(registry, count));
    EXPECT_EQ(0, count);
}

TEST_F(AudioEffectDefinitionsTest, WithoutThePluginSourceNothingRegisters)
{
    VeltoAudioEffectDefinition gain = MakeRecord("Gain");
    s_TestPlugins = { { &gain } };
    SetAudioEffectPluginSource(nullptr);
    EXPECT_TRUE(Names().empty());
}

TEST_F(AudioEffectDefinitionsTest, AUnitCarriesTheStateAPluginExpectsAndItsProcessFailureReachesTheKit)
{
    OfflineKit kit;
    ASSERT_TRUE(kit.IsMade());
    VeltoAudioEffectDefinition spatial = MakeRecord("Spatial", VeltoAudioEffectDefinitionFlags_IsSpatializer);
    AudioEffectInternalDefinition definition(spatial, true);
    VeltoAudioSpatializerData* data = nullptr;
    int effectData = 7;
    FMOD::DSP* unit = definition.CreateDSP(kit.system, &effectData, nullptr, &data);
    ASSERT_NE(nullptr, unit);
    ASSERT_NE(nullptr, data);
    EXPECT_TRUE(s_EffectSeen.identityAtCreate);
    const VeltoAudioEffectState& state = s_EffectSeen.stateAtCreate;
    EXPECT_EQ(sizeof(VeltoAudioEffectState), state.structsize);
    EXPECT_EQ(0x10300u, state.hostapiversion);
    EXPECT_EQ(48000u, state.samplerate);
    EXPECT_EQ(1024u, state.dspbuffersize);
    EXPECT_EQ(1u, state.flags);
    EXPECT_EQ(&master, state.internal);
    EXPECT_EQ(&effectData, state.effectdata);

    FMOD::ChannelGroup* masterGroup = nullptr;
    kit.system->getMasterChannelGroup(&masterGroup);
    masterGroup->addDSP(unit, nullptr);
    kit.Play(kit.RawSound(audioclips::Constant(0.5f, 48000), 1, 48000));
    EXPECT_FLOAT_EQ(0.5f, kit.Mix(1)[0]);
    EXPECT_EQ(FMOD_OK, AudioKitTest::LastReadResult(unit));
    s_EffectSeen.processAnswer = 1;
    kit.Mix(1);
    EXPECT_EQ(FMOD_ERR_UNSUPPORTED, AudioKitTest::LastReadResult(unit));
    EXPECT_EQ(2, s_EffectSeen.processes);
}

TEST_F(AudioEffectDefinitionsTest, ASideChainTargetThatMissedABlockSeesAClearedBuffer)
{
    OfflineKit kit;
    ASSERT_TRUE(kit.IsMade());
    VeltoAudioEffectDefinition target = MakeRecord("Ducker", VeltoAudioEffectDefinitionFlags_IsSideChainTarget);
    AudioEffectInternalDefinition definition(target, true);
    std::vector<float> sideChain(AudioKitTest::kBlockFrames * 2, 1.0f);
    FMOD::DSP* unit = definition.CreateDSP(kit.system, nullptr, sideChain.data());
    ASSERT_NE(nullptr, unit);
    FMOD::ChannelGroup* masterGroup = nullptr;
    kit.system->getMasterChannelGroup(&masterGroup);
    masterGroup->addDSP(unit, nullptr);

    // The tick moves on by one block: the callback reads the data, which is cleared after it.
    master.frames = AudioKitTest::kBlockFrames;
    kit.Mix(1);
    EXPECT_EQ(1.0f, s_EffectSeen.sideChainAtProcess);
    EXPECT_EQ(0.0f, sideChain[0]);
    // Two blocks further: what is there is stale and cleared before the callback reads it.
    std::fill(sideChain.begin(), sideChain.end(), 1.0f);
    master.frames = AudioKitTest::kBlockFrames * 3;
    kit.Mix(1);
    EXPECT_EQ(0.0f, s_EffectSeen.sideChainAtProcess);
}

TEST_F(AudioEffectDefinitionsTest, DestroyingADefinitionReleasesTheUnitsItTracks)
{
    OfflineKit kit;
    ASSERT_TRUE(kit.IsMade());
    VeltoAudioEffectDefinition gain = MakeRecord("Gain");
    s_TestPlugins = { { &gain } };
    int count = 0;
    AudioEffectInternalDefinition** definitions = RefreshAudioEffectDefinitions(registry, count);
    ASSERT_EQ(1, count);
    ASSERT_NE(nullptr, definitions[0]->CreateDSP(kit.system, nullptr, nullptr));
    ASSERT_NE(nullptr, definitions[0]->CreateDSP(kit.system, nullptr, nullptr));
    FMOD::DSP* released = definitions[0]->CreateDSP(kit.system, nullptr, nullptr);
    ASSERT_NE(nullptr, released);
    EXPECT_EQ(FMOD_OK, released->release());
    EXPECT_EQ(3, s_EffectSeen.creates);
    EXPECT_EQ(1, s_EffectSeen.releases);
    s_TestPlugins.clear();
    RefreshAudioEffectDefinitions(registry, count);
    EXPECT_EQ(3, s_EffectSeen.releases);
}

TEST_F(AudioEffectDefinitionsTest, AKitUnitTypeIsDescribedFromAUnitOfItAndMakesUnitsOfThatType)
{
    OfflineKit kit;
    ASSERT_TRUE(kit.IsMade());
    AudioEffectInternalDefinition lowPass(kit.system, FMOD_DSP_TYPE_LOWPASS);
    EXPECT_FALSE(lowPass.CreationFailed());
    EXPECT_EQ(FMOD_DSP_TYPE_LOWPASS, lowPass.GetKitType());
    const VeltoAudioEffectDefinition& record = lowPass.GetDefinition();
    EXPECT_STREQ("Lowpass", record.name);
    ASSERT_EQ(2u, record.numparameters);
    const AudioEffectParameterDefinition& cutoff = record.paramdefs[0];
    EXPECT_STREQ("Cutoff freq", cutoff.name);
    // The kit's "hz" reads "Hz", shown with exponent 3; the current value is the default.
    EXPECT_STREQ("Hz", cutoff.unit);
    EXPECT_EQ(3.0f, cutoff.displayexponent);
    EXPECT_EQ(1.0f, cutoff.displayscale);
    EXPECT_EQ(5000.0f, cutoff.defaultval);
    EXPECT_EQ(10.0f, cutoff.min);
    EXPECT_EQ(22000.0f, cutoff.max);
    EXPECT_EQ(1.0f, record.paramdefs[1].displayexponent);

    AudioEffectInternalDefinition echo(kit.system, FMOD_DSP_TYPE_ECHO);
    // A share of 0 to 1 given in "%" shows as a percentage; milliseconds with exponent 3.
    EXPECT_EQ(100.0f, echo.GetDefinition().paramdefs[1].displayscale);
    EXPECT_EQ(3.0f, echo.GetDefinition().paramdefs[0].displayexponent);
    FMOD::DSP* unit = echo.CreateDSP(kit.system, nullptr, nullptr);
    ASSERT_NE(nullptr, unit);
    FMOD_DSP_TYPE type = FMOD_DSP_TYPE_UNKNOWN;
    unit->getType(&type);
    EXPECT_EQ(FMOD_DSP_TYPE_ECHO, type);
    unit->release();

    ConsoleCapture console;
    AudioEffectInternalDefinition missing(kit.system, 2);
    EXPECT_TRUE(missing.CreationFailed());
    EXPECT_TRUE(console.Contains("Instantiation of FMOD effect type 2 failed")) << console.Get();
}
