#include "Runtime/Audio/AudioKitCallbacks.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Helpers/TemporaryFolderTest.h"
#include "Tests/Platform/AudioKit/AudioKitTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

TEST(AudioKitCallbacksTest, KitMemoryTypesMapToTheirLabelsByTheLowSixteenBits)
{
    struct Case
    {
        FMOD_MEMORY_TYPE type;
        MemLabelIdentifier label;
    };
    const Case cases[] = { { 0, kMemFMOD }, { 1, kMemFMODStream }, { 2, kMemFMODStream }, { 3, kMemFMOD },
        { 4, kMemFMODSample }, { (1u << 21) | 4u, kMemFMODSample }, { 5, kMemFMOD }, { 7, kMemFMOD },
        { 8, kMemFMODExtraDSP }, { 16, kMemFMOD }, { 0x10003u, kMemFMOD }, { 0x10008u, kMemFMODExtraDSP } };
    for (const Case& row : cases)
        EXPECT_EQ(row.label, AudioKitMemoryLabel(row.type)) << row.type;
    void* block = AudioKitAlloc(100, FMOD_MEMORY_SAMPLEDATA, "test");
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % 16u);
    block = AudioKitRealloc(block, 200, FMOD_MEMORY_SAMPLEDATA, "test");
    AudioKitFree(block, FMOD_MEMORY_SAMPLEDATA, "test");
}

class AudioKitFileCallbacksTest : public TemporaryFolderTest
{
};

TEST_F(AudioKitFileCallbacksTest, FileCallbacksReadThroughTheEngineFileSystem)
{
    std::string path = Path("clip.bin");
    std::string text(1000, '\0');
    std::vector<unsigned char> bytes(1000);
    for (size_t i = 0; i < bytes.size(); ++i)
        text[i] = static_cast<char>(bytes[i] = static_cast<unsigned char>(i));
    WriteText(path, text);

    void* handle = nullptr;
    unsigned int size = 0;
    EXPECT_EQ(FMOD_ERR_FILE_NOTFOUND, AudioKitFileOpen(Path("missing.bin").c_str(), 0, &size, &handle, nullptr));
    ASSERT_EQ(FMOD_OK, AudioKitFileOpen(path.c_str(), 0, &size, &handle, nullptr));
    EXPECT_EQ(1000u, size);
    std::vector<unsigned char> buffer(4096);
    unsigned int got = 0;
    EXPECT_EQ(FMOD_OK, AudioKitFileSeek(handle, 900, nullptr));
    EXPECT_EQ(FMOD_ERR_FILE_EOF, AudioKitFileRead(handle, buffer.data(), 4096, &got, nullptr));
    EXPECT_EQ(100u, got);
    EXPECT_EQ(bytes[900], buffer[0]);
    EXPECT_EQ(FMOD_OK, AudioKitFileSeek(handle, 10, nullptr));
    EXPECT_EQ(FMOD_OK, AudioKitFileRead(handle, buffer.data(), 10, &got, nullptr));
    EXPECT_EQ(bytes[10], buffer[0]);
    EXPECT_EQ(FMOD_ERR_FILE_BAD, AudioKitFileSeek(handle, 2000, nullptr));
    EXPECT_EQ(FMOD_OK, AudioKitFileClose(handle, nullptr));
    EXPECT_EQ(FMOD_ERR_INVALID_FILEHANDLE, AudioKitFileRead(nullptr, buffer.data(), 1, &got, nullptr));
    EXPECT_EQ(FMOD_ERR_INVALID_FILEHANDLE, AudioKitFileSeek(nullptr, 0, nullptr));
}

TEST(AudioKitCallbacksTest, ADeviceListChangeSelectsTheFirstDriverAndRaisesTheManagersFlags)
{
    OfflineKit kit;
    ASSERT_TRUE(kit.IsMade());
    AudioDeviceChangeFlags flags;
    SetAudioDeviceChangeFlags(&flags);
    kit.system->setCallback(&AudioKitDeviceChangeCallback);
    FMOD_SYSTEM* system = reinterpret_cast<FMOD_SYSTEM*>(kit.system);
    EXPECT_EQ(FMOD_OK, AudioKitDeviceChangeCallback(system, 5, nullptr, nullptr));
    EXPECT_FALSE(flags.configurationChangedPending);

    AudioKitTest::ChangeDevices(kit.system, AudioKitTest::DefaultDrivers());
    kit.system->update();
    EXPECT_TRUE(flags.configurationChangedPending);
    EXPECT_TRUE(flags.deviceWasChanged);
    EXPECT_FALSE(flags.resetRequested);

    flags = AudioDeviceChangeFlags();
    ConsoleCapture console;
    AudioKitTest::FailNext("System::setDriver", FMOD_ERR_OUTPUT_INIT);
    EXPECT_EQ(FMOD_ERR_OUTPUT_INIT, AudioKitDeviceChangeCallback(system, 0, nullptr, nullptr));
    EXPECT_TRUE(flags.resetRequested);
    EXPECT_TRUE(
        console.Contains(std::string("Default audio device was changed, but the audio system failed to initialize it (")
            + FMOD_ErrorString(FMOD_ERR_OUTPUT_INIT) + "). Attempting to reset sound system."))
        << console.Get();

    flags = AudioDeviceChangeFlags();
    AudioKitTest::SetDrivers({});
    EXPECT_EQ(FMOD_OK, AudioKitDeviceChangeCallback(system, 0, nullptr, nullptr));
    EXPECT_FALSE(flags.configurationChangedPending);
    SetAudioDeviceChangeFlags(nullptr);
}
