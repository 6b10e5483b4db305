#include "Platform/AudioKit/KitSystem.h"
#include "Platform/AudioKit/KitTestApi.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Audio/AudioManagerTestSupport.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
std::string GroupName(FMOD::ChannelGroup* group)
{
    char name[64] = {};
    group->getName(name, sizeof(name));
    return name;
}

std::vector<std::string> ChildNames(FMOD::ChannelGroup* group)
{
    std::vector<std::string> names;
    int count = 0;
    group->getNumGroups(&count);
    for (int i = 0; i < count; ++i)
    {
        FMOD::ChannelGroup* child = nullptr;
        group->getGroup(i, &child);
        names.push_back(GroupName(child));
    }
    return names;
}

AudioKitTest::Driver MakeDriver(const char* name, unsigned char tag, FMOD_SPEAKERMODE mode)
{
    AudioKitTest::Driver driver = AudioKitTest::DefaultDrivers()[0];
    driver.name = name;
    std::memset(&driver.guid, 0, sizeof(driver.guid));
    driver.guid.Data1 = tag;
    driver.guid.Data4[7] = tag;
    driver.speakerMode = mode;
    return driver;
}

int CurrentDriver(FMOD::System* system)
{
    int driver = -1;
    system->getDriver(&driver);
    return driver;
}

using AudioManagerTest = AudioManagerFixture;

std::vector<bool> s_ConfigurationCalls;
AudioManager* s_Reentered = nullptr;

void RecordConfigurationChange(bool deviceWasChanged)
{
    s_ConfigurationCalls.push_back(deviceWasChanged);
}

// A script that answers every change by setting the configuration again.
void ReconfigureOnEveryChange(bool deviceWasChanged)
{
    s_ConfigurationCalls.push_back(deviceWasChanged);
    s_Reentered->SetConfiguration(s_Reentered->GetConfiguration());
}
} // namespace

TEST_F(AudioManagerTest, WithAudioDisabledThereIsNoKitAndEveryAnswerIsNeutral)
{
    m_Manager->SetDisableAudio(true);
    Start();
    EXPECT_EQ(nullptr, Kit());
    EXPECT_EQ(0.0, m_Manager->GetDSPTime());
    AudioConfigurationScripting config = { 2, 1024, 48000, 32, 512 };
    EXPECT_FALSE(m_Manager->SetConfiguration(config));
    config = m_Manager->GetConfiguration();
    EXPECT_EQ(0,
        config.speakerMode + config.dspBufferSize + config.sampleRate + config.numRealVoices + config.numVirtualVoices);
    EXPECT_FALSE(m_Manager->SetActiveOutputDriver(nullptr));
    EXPECT_EQ(2, m_Manager->GetSpeakerCount());
}

TEST_F(AudioManagerTest, TheMasterGroupHoldsTheRoutingTreeAndTheMasterUnit)
{
    Start();
    ASSERT_NE(nullptr, Kit());
    FMOD::ChannelGroup* master = m_Manager->GetMasterGroup();
    ASSERT_NE(nullptr, master);
    EXPECT_EQ((std::vector<std::string> { "FX_IgnoreVol", "NoFX_IgnoreVol" }), ChildNames(master));
    EXPECT_EQ((std::vector<std::string> { "FX_UseVol" }), ChildNames(m_Manager->GetChannelGroup_FX_IgnoreVolume()));
    EXPECT_EQ((std::vector<std::string> { "NoFX_UseVol" }), ChildNames(m_Manager->GetChannelGroup_NoFX_IgnoreVolume()));
    FMOD::DSP* head = nullptr;
    ASSERT_EQ(FMOD_OK, master->getDSPHead(&head));
    char name[32] = {};
    head->getInfo(name, nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ("MasterDSP", name);
    EXPECT_EQ(m_Manager->GetMasterDSP(), head);

    // The master unit counts the frames it passes on, in step with the kit's clock.
    Mix(3);
    EXPECT_EQ(3 * AudioKitTest::kBlockFrames, m_Manager->GetRealDSPTime());
    EXPECT_EQ(m_Manager->GetRealDSPTime(), m_Manager->GetMasterDSPState().frames.load());
}

TEST_F(AudioManagerTest, TheSpeakerModeFollowsADriverThatReportsLessUnlessTheMatrixModeIsAsked)
{
    struct Case
    {
        int configured;
        FMOD_SPEAKERMODE driver;
        int active;
    };
    const Case cases[] = { { 7, FMOD_SPEAKERMODE_STEREO, 7 }, { 6, FMOD_SPEAKERMODE_STEREO, 2 },
        { 2, FMOD_SPEAKERMODE_7POINT1, 2 }, { 5, FMOD_SPEAKERMODE_5POINT1, 5 } };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.configured);
        AudioKitTest::SetDrivers({ MakeDriver("speakers", 1, row.driver) });
        m_Manager->SetSpeakerMode(row.configured);
        Start();
        ASSERT_NE(nullptr, Kit());
        EXPECT_EQ(row.active, m_Manager->GetActiveSpeakerMode());
        EXPECT_EQ(row.active, m_Manager->GetConfiguration().speakerMode);
        m_Manager->MainThreadCleanup();
    }
}

TEST_F(AudioManagerTest, AFailingOutputFallsBackToTheNullOutput)
{
    ConsoleCapture console;
    AudioKitTest::FailNext("System::init", FMOD_ERR_OUTPUT_INIT);
    Start();
    ASSERT_NE(nullptr, Kit());
    EXPECT_TRUE(
        console.Contains("FMOD failed to initialize the output device, attempting to initialize the null output."))
        << console.Get();
    FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_AUTODETECT;
    Kit()->getOutput(&output);
    EXPECT_EQ(FMOD_OUTPUTTYPE_NOSOUND, output);
    EXPECT_NE(nullptr, m_Manager->GetChannelGroup_NoFX_UseVolume());
}

TEST_F(AudioManagerTest, AKitThatCannotStartLeavesAudioDisabledWithTheKitsText)
{
    ConsoleCapture console;
    AudioKitTest::FailNext("System::init", FMOD_ERR_OUTPUT_INIT, 2);
    Start();
    EXPECT_EQ(nullptr, Kit());
    EXPECT_TRUE(m_Manager->IsAudioDisabled());
    EXPECT_EQ(FMOD_ERR_OUTPUT_INIT, m_Manager->GetLastErrorCode());
    EXPECT_TRUE(
        console.Contains(std::string("FMOD failed to initialize ... ") + FMOD_ErrorString(FMOD_ERR_OUTPUT_INIT)))
        << console.Get();
}

TEST_F(AudioManagerTest, APauseAddsItsFramesToTheOffsetAndTheScriptClockStandsStill)
{
    // Blocks of 1,000 frames make three seconds at 48 kHz exactly 144 blocks.
    m_Manager->SetDSPBufferSize(1000);
    Start();
    ASSERT_NE(nullptr, Kit());
    ASSERT_EQ(48000, m_Manager->GetOutputSampleRate());
    Mix(48);
    EXPECT_DOUBLE_EQ(1.0, m_Manager->GetDSPTime());

    m_Manager->SetApplicationPause(true);
    Mix(144);
    EXPECT_DOUBLE_EQ(1.0, m_Manager->GetDSPTime());
    // The listener's pause overlapping the player's does not count twice.
    m_Manager->SetListenerPause(true);
    m_Manager->SetApplicationPause(false);
    EXPECT_DOUBLE_EQ(1.0, m_Manager->GetDSPTime());
    m_Manager->SetListenerPause(false);
    EXPECT_EQ(144000u, m_Manager->GetDSPClockOffset());
    Mix(48);
    EXPECT_DOUBLE_EQ(2.0, m_Manager->GetDSPTime());
    EXPECT_DOUBLE_EQ(5.0, double(m_Manager->GetRealDSPTime()) / 48000.0);
}

TEST_F(AudioManagerTest, TheListenerVolumeActsOnTheTwoUseVolumeGroups)
{
    m_Manager->SetMasterVolume(0.5f);
    Start();
    ASSERT_NE(nullptr, Kit());
    float volume = 0.0f;
    m_Manager->GetChannelGroup_FX_UseVolume()->getVolume(&volume);
    EXPECT_EQ(0.5f, volume);
    m_Manager->SetVolume(0.25f);
    m_Manager->GetChannelGroup_NoFX_UseVolume()->getVolume(&volume);
    EXPECT_EQ(0.25f, volume);
    m_Manager->GetChannelGroup_FX_IgnoreVolume()->getVolume(&volume);
    EXPECT_EQ(1.0f, volume);
    EXPECT_EQ(0.25f, m_Manager->GetVolume());
}

TEST_F(AudioManagerTest, SelectingAnOutputDriverAnswersWhatTheKitDid)
{
    AudioKitTest::SetDrivers({ MakeDriver("speakers", 1, FMOD_SPEAKERMODE_STEREO),
        MakeDriver("headphones", 2, FMOD_SPEAKERMODE_STEREO), MakeDriver("hdmi", 3, FMOD_SPEAKERMODE_STEREO) });
    Start();
    ASSERT_NE(nullptr, Kit());
    FMOD_GUID headphones = MakeDriver("", 2, FMOD_SPEAKERMODE_STEREO).guid;
    FMOD_GUID hdmi = MakeDriver("", 3, FMOD_SPEAKERMODE_STEREO).guid;
    FMOD_GUID unknown = MakeDriver("", 9, FMOD_SPEAKERMODE_STEREO).guid;
    EXPECT_TRUE(m_Manager->SetActiveOutputDriver(&headphones));
    EXPECT_EQ(1, CurrentDriver(Kit()));
    EXPECT_FALSE(m_Manager->SetActiveOutputDriver(&unknown));
    EXPECT_EQ(1, CurrentDriver(Kit()));

    // A driver whose output cannot start gives the previous one back.
    {
        ConsoleCapture console;
        AudioKitTest::FailNext("System::setDriver", FMOD_ERR_OUTPUT_INIT);
        EXPECT_FALSE(m_Manager->SetActiveOutputDriver(&hdmi));
        EXPECT_EQ(1, CurrentDriver(Kit()));
    }

    // A null GUID selects driver 0, and says so only when the kit took it.
    EXPECT_TRUE(m_Manager->SetActiveOutputDriver(nullptr));
    EXPECT_EQ(0, CurrentDriver(Kit()));
    m_Manager->SetActiveOutputDriver(&headphones);
    ConsoleCapture console;
    AudioKitTest::FailNext("System::setDriver", FMOD_ERR_OUTPUT_INIT);
    EXPECT_FALSE(m_Manager->SetActiveOutputDriver(nullptr));
    EXPECT_EQ(1, CurrentDriver(Kit()));
}

TEST_F(AudioManagerTest, ADeviceChangeIsDeliveredToScriptsInTheNextUpdate)
{
    s_ConfigurationCalls.clear();
    AudioManager::SetConfigurationChangedHandler(&RecordConfigurationChange);
    Start();
    ASSERT_NE(nullptr, Kit());
    AudioKitTest::ChangeDevices(Kit(), { MakeDriver("hdmi", 3, FMOD_SPEAKERMODE_STEREO) });
    EXPECT_TRUE(s_ConfigurationCalls.empty());
    m_Manager->Update();
    EXPECT_EQ(std::vector<bool> { true }, s_ConfigurationCalls);
    m_Manager->Update();
    EXPECT_EQ(std::vector<bool> { true }, s_ConfigurationCalls);
}

TEST_F(AudioManagerTest, SettingTheConfigurationRestartsTheKitAndARecursiveCallbackIsCutOff)
{
    s_ConfigurationCalls.clear();
    Start();
    ASSERT_NE(nullptr, Kit());
    AudioManager::SetConfigurationChangedHandler(&RecordConfigurationChange);
    AudioConfigurationScripting config = m_Manager->GetConfiguration();
    config.dspBufferSize = 512;
    config.numRealVoices = 300;
    EXPECT_TRUE(m_Manager->SetConfiguration(config));
    EXPECT_EQ(std::vector<bool> { false }, s_ConfigurationCalls);
    AudioConfigurationScripting now = m_Manager->GetConfiguration();
    EXPECT_EQ(512, now.dspBufferSize);
    EXPECT_EQ(255, now.numRealVoices);
    EXPECT_EQ(48000, now.sampleRate);
    EXPECT_NE(nullptr, m_Manager->GetMasterDSP());

    s_ConfigurationCalls.clear();
    s_Reentered = m_Manager;
    AudioManager::SetConfigurationChangedHandler(&ReconfigureOnEveryChange);
    ConsoleCapture console;
    m_Manager->SetConfiguration(config);
    EXPECT_EQ(2u, s_ConfigurationCalls.size());
    EXPECT_EQ(1, console.Count("It appears that OnAudioConfigurationChanged is being called recursively"));
    EXPECT_NE(nullptr, Kit());
}
