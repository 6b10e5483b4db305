#include "Tests/Platform/AudioKit/AudioKitTestSupport.h"
#include "Tools/DataWriter/AudioClipWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

TEST(AudioKitSystemTest, ResultTextsAreTheKitsOwnAndUnknownCodesSayUnknown)
{
    EXPECT_STREQ("No errors.", FMOD_ErrorString(FMOD_OK));
    for (FMOD_RESULT code : { 1, 2, 24, 96, 1000, -1 })
        EXPECT_STREQ("Unknown error.", FMOD_ErrorString(code)) << code;
    for (FMOD_RESULT code : { FMOD_ERR_CHANNEL_ALLOC, FMOD_ERR_FILE_EOF, FMOD_ERR_FORMAT, FMOD_ERR_INVALID_HANDLE,
             FMOD_ERR_NOTREADY, FMOD_ERR_OUTPUT_INIT, FMOD_ERR_UNINITIALIZED, FMOD_ERR_UNSUPPORTED })
        EXPECT_STRNE("Unknown error.", FMOD_ErrorString(code)) << code;
}

TEST(AudioKitSystemTest, SetUpIsCheckedBeforeInitAndRefusedAfterIt)
{
    FMOD::System* system = nullptr;
    ASSERT_EQ(FMOD_OK, FMOD::System_Create(&system));
    AudioKitTest::SetOfflineOutput(true);
    EXPECT_EQ(FMOD_ERR_UNINITIALIZED, system->update());
    FMOD::ChannelGroup* master = nullptr;
    EXPECT_EQ(FMOD_ERR_UNINITIALIZED, system->getMasterChannelGroup(&master));
    struct Case
    {
        const char* what;
        FMOD_RESULT expected;
        FMOD_RESULT (*call)(FMOD::System*);
    };
    const Case cases[] = {
        { "rate 4000", FMOD_ERR_INVALID_PARAM,
            [](FMOD::System* s)
            { return s->setSoftwareFormat(4000, FMOD_SOUND_FORMAT_PCM16, 0, 8, FMOD_DSP_RESAMPLER_LINEAR); } },
        { "rate 44100", FMOD_OK,
            [](FMOD::System* s)
            { return s->setSoftwareFormat(44100, FMOD_SOUND_FORMAT_PCM16, 0, 8, FMOD_DSP_RESAMPLER_LINEAR); } },
        { "speaker mode 8", FMOD_ERR_INVALID_PARAM, [](FMOD::System* s) { return s->setSpeakerMode(8); } },
        { "speaker mode 5.1", FMOD_OK, [](FMOD::System* s) { return s->setSpeakerMode(FMOD_SPEAKERMODE_5POINT1); } },
        { "buffer of 16 frames", FMOD_ERR_INVALID_PARAM, [](FMOD::System* s) { return s->setDSPBufferSize(16, 4); } },
        { "driver 1 of 1", FMOD_ERR_INVALID_PARAM, [](FMOD::System* s) { return s->setDriver(1); } },
    };
    for (const Case& row : cases)
        EXPECT_EQ(row.expected, row.call(system)) << row.what;
    ASSERT_EQ(FMOD_OK, system->init(16, FMOD_INIT_NORMAL, nullptr));
    EXPECT_EQ(6, AudioKitTest::MixChannels(system));
    int rate = 0;
    system->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(44100, rate);
    EXPECT_EQ(FMOD_ERR_UNSUPPORTED, system->setSpeakerMode(FMOD_SPEAKERMODE_STEREO));
    EXPECT_EQ(FMOD_OK, system->getMasterChannelGroup(&master));
    char name[64];
    master->getName(name, sizeof(name));
    EXPECT_STREQ("FMOD master group", name);
    AudioKitTest::MixBlocks(system, 1);
    EXPECT_EQ(6u * 1024u, AudioKitTest::MixBuffer(system).size());
    system->release();
    AudioKitTest::Reset();
}

TEST(AudioKitSystemTest, FailingStepsAnswerTheirCodeAndTheRecordingModeLogsCalls)
{
    AudioKitTest::SetOfflineOutput(true);
    AudioKitTest::FailNext("System::init", FMOD_ERR_OUTPUT_INIT);
    AudioKitTest::SetRecording(true);
    FMOD::System* system = nullptr;
    ASSERT_EQ(FMOD_OK, FMOD::System_Create(&system));
    EXPECT_EQ(FMOD_ERR_OUTPUT_INIT, system->init(16, FMOD_INIT_NORMAL, nullptr));
    ASSERT_EQ(FMOD_OK, system->setOutput(FMOD_OUTPUTTYPE_NOSOUND));
    EXPECT_EQ(FMOD_OK, system->init(16, FMOD_INIT_NORMAL, nullptr));
    EXPECT_EQ(2, AudioKitTest::CountCalls("System::init"));
    std::vector<std::string> log = AudioKitTest::CallLog();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ("System_Create()", log[0]);
    EXPECT_EQ("System::init(16, 0)", log[1]);
    EXPECT_EQ("System::setOutput(2)", log[2]);
    // The no-sound output mixes on request too, into nothing.
    AudioKitTest::MixBlocks(system, 2);
    unsigned int hi = 0, lo = 0;
    system->getDSPClock(&hi, &lo);
    EXPECT_EQ(2048u, lo);
    EXPECT_TRUE(AudioKitTest::MixBuffer(system).empty());
    system->release();
    AudioKitTest::Reset();
    EXPECT_TRUE(AudioKitTest::CallLog().empty());
}

namespace
{
int s_KitDeviceCallbacks = 0;
FMOD_RESULT CountKitDeviceChange(FMOD_SYSTEM*, FMOD_SYSTEM_CALLBACKTYPE type, void*, void*)
{
    if (type == FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED)
        ++s_KitDeviceCallbacks;
    return FMOD_OK;
}
} // namespace

TEST(AudioKitSystemTest, DriversAreReportedAndADeviceChangeIsDeliveredInTheNextUpdate)
{
    OfflineKit kit;
    ASSERT_TRUE(kit.IsMade());
    AudioKitTest::Driver surround { "Surround", { 7, 7, 7, { 7, 7, 7, 7, 7, 7, 7, 7 } }, FMOD_CAPS_OUTPUT_MULTICHANNEL,
        FMOD_SPEAKERMODE_5POINT1, 44100 };
    s_KitDeviceCallbacks = 0;
    kit.system->setCallback(&CountKitDeviceChange);
    AudioKitTest::ChangeDevices(kit.system, { AudioKitTest::DefaultDrivers()[0], surround });
    EXPECT_EQ(0, s_KitDeviceCallbacks);
    kit.system->update();
    EXPECT_EQ(1, s_KitDeviceCallbacks);
    kit.system->update();
    EXPECT_EQ(1, s_KitDeviceCallbacks);
    int count = 0;
    kit.system->getNumDrivers(&count);
    EXPECT_EQ(2, count);
    char name[64];
    FMOD_GUID guid = {};
    kit.system->getDriverInfo(1, name, sizeof(name), &guid);
    EXPECT_STREQ("Surround", name);
    EXPECT_EQ(7u, guid.Data1);
    FMOD_SPEAKERMODE mode = 0;
    FMOD_CAPS caps = 0;
    kit.system->getDriverCaps(1, &caps, nullptr, &mode);
    EXPECT_EQ(FMOD_SPEAKERMODE_5POINT1, mode);
    EXPECT_EQ(FMOD_CAPS_OUTPUT_MULTICHANNEL, caps);
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, kit.system->getDriverCaps(2, &caps, nullptr, &mode));
}

namespace
{
int s_KitSampleAllocations = 0;
int s_KitFrees = 0;
void* KitCountingAlloc(unsigned int size, FMOD_MEMORY_TYPE type, const char*)
{
    if ((type & 0xffff) == FMOD_MEMORY_SAMPLEDATA)
        ++s_KitSampleAllocations;
    return std::malloc(size);
}
void* KitCountingRealloc(void* pointer, unsigned int size, FMOD_MEMORY_TYPE, const char*)
{
    return std::realloc(pointer, size);
}
void KitCountingFree(void* pointer, FMOD_MEMORY_TYPE, const char*)
{
    ++s_KitFrees;
    std::free(pointer);
}
} // namespace

TEST(AudioKitSystemTest, KitMemoryGoesThroughTheInstalledCallbacksByType)
{
    s_KitSampleAllocations = 0;
    s_KitFrees = 0;
    int before = 0;
    FMOD_Memory_GetStats(&before, nullptr);
    ASSERT_EQ(FMOD_OK,
        FMOD_Memory_Initialize(nullptr, 0, &KitCountingAlloc, &KitCountingRealloc, &KitCountingFree, FMOD_MEMORY_ALL));
    {
        OfflineKit kit;
        ASSERT_TRUE(kit.IsMade());
        FMOD::Sound* sound = kit.SoundFromBytes(
            audioclips::WriteWav(audioclips::Constant(0.5f, 1000), 1, 48000, audioclips::WavSamples::kPcm16),
            FMOD_CREATESAMPLE);
        ASSERT_NE(nullptr, sound);
        EXPECT_GE(s_KitSampleAllocations, 1);
        int current = 0;
        FMOD_Memory_GetStats(&current, nullptr);
        EXPECT_GE(current - before, 2000);
    }
    EXPECT_GT(s_KitFrees, 0);
    int after = 0;
    FMOD_Memory_GetStats(&after, nullptr);
    EXPECT_EQ(before, after);
    FMOD_Memory_Initialize(nullptr, 0, nullptr, nullptr, nullptr, FMOD_MEMORY_ALL);
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM,
        FMOD_Memory_Initialize(nullptr, 0, &KitCountingAlloc, nullptr, nullptr, FMOD_MEMORY_ALL));
}

TEST(AudioKitSystemTest, RecordingWritesTheInputIntoTheSound)
{
    OfflineKit kit;
    ASSERT_TRUE(kit.IsMade());
    AudioKitTest::SetRecordInput({ 0.5f });
    FMOD::Sound* sound = kit.SoundFromBytes(
        audioclips::WriteWav(audioclips::Constant(0.0f, 1500), 1, 48000, audioclips::WavSamples::kPcm16),
        FMOD_CREATESAMPLE);
    ASSERT_EQ(FMOD_OK, kit.system->recordStart(0, sound, false));
    kit.Mix(1);
    unsigned int position = 0;
    kit.system->getRecordPosition(0, &position);
    EXPECT_EQ(1024u, position);
    kit.Mix(1);
    bool recording = true;
    kit.system->isRecording(0, &recording);
    EXPECT_FALSE(recording);
    void* first = nullptr;
    void* second = nullptr;
    unsigned int firstBytes = 0, secondBytes = 0;
    ASSERT_EQ(FMOD_OK, sound->lock(2998, 2, &first, &second, &firstBytes, &secondBytes));
    int16_t last = 0;
    std::memcpy(&last, first, 2);
    EXPECT_EQ(16384, last);
}

// The one test on a device: SDL's audio, whose dummy driver runs without sound hardware.
TEST(AudioKitSystemTest, TheSdlOutputMixesOnSdlsDummyDriver)
{
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (driver == nullptr || std::strcmp(driver, "dummy") != 0)
        GTEST_SKIP() << "needs SDL_AUDIODRIVER=dummy";
    FMOD::System* system = nullptr;
    ASSERT_EQ(FMOD_OK, FMOD::System_Create(&system));
    ASSERT_EQ(FMOD_OK, system->init(8, FMOD_INIT_NORMAL, nullptr));
    FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_NOSOUND;
    system->getOutput(&output);
    EXPECT_EQ(FMOD_OUTPUTTYPE_SDL, output);
    unsigned int hi = 0, lo = 0;
    for (int i = 0; i < 200 && lo == 0; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        system->getDSPClock(&hi, &lo);
    }
    EXPECT_GT(lo, 0u);
    EXPECT_EQ(0u, lo % 1024u);
    system->release();
}
