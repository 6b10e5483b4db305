#include "Platform/AudioKit/KitSystem.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/SoundManager.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Web/WWW.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Audio/AudioManagerTestSupport.h"
#include "Tests/Runtime/Serialization/ObjectStreamBytes.h"

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
// A download whose received bytes and progress the test sets.
class FakeDownload : public WWW
{
public:
    FakeDownload(const std::string& url, std::vector<uint8_t> received, float progress)
        : WWW(false, Hash128(), 0)
        , m_URL(url)
        , m_Received(std::move(received))
        , m_Progress(progress)
    {
    }
    const uint8_t* GetData() override { return m_Received.data(); }
    const uint8_t* GetPartialData() override { return m_Received.data(); }
    size_t GetSize() override { return m_Received.size(); }
    size_t GetPartialSize() override { return m_Received.size(); }
    double GetETA() override { return 0.0; }
    void LockPartialData() override { ++m_Locks; }
    void UnlockPartialData() override { --m_Locks; }
    void Cancel() override { }
    float GetProgress() override { return m_Progress; }
    float GetUploadProgress() override { return 0.0f; }
    const char* GetUrl() override { return m_URL.c_str(); }
    bool HasDownloadedOrMayBlock() override { return true; }
    void BlockUntilDone() override { }
    int GetType() override { return 0; }
    bool IsDownloadingDone() override { return m_Progress >= 1.0f; }

    int m_Locks = 0;

private:
    std::string m_URL;
    std::vector<uint8_t> m_Received;
    float m_Progress;
};

class AudioClipTest : public AudioManagerFixture
{
protected:
    void TearDown() override
    {
        for (AudioClip* clip : m_Clips)
            DestroySingleObject(clip);
        m_Manager->GetSoundManager() != nullptr ? m_Manager->GetSoundManager()->FlushDisposedSounds() : void();
        AudioManagerFixture::TearDown();
    }

    // The class table stands in for the clip class here, so real clips are made by hand.
    AudioClip& MakeClip()
    {
        AudioClip* clip = VELTO_NEW(AudioClip, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(clip);
        m_Clips.push_back(clip);
        return *clip;
    }

    FMOD_MODE KitMode(const AudioClip& clip)
    {
        const SoundHandle::Instance* instance = clip.GetSoundHandle().GetInstance();
        FMOD_MODE mode = 0;
        if (instance != nullptr && instance->m_Sound != nullptr)
            instance->m_Sound->getMode(&mode);
        return mode;
    }

    std::vector<AudioClip*> m_Clips;
};
} // namespace

TEST_F(AudioClipTest, TheOpenModeFollowsTheLoadTypeChannelsAndLength)
{
    struct Case
    {
        int loadType;
        int channels;
        float length;
        int compression;
        bool tracker;
        FMOD_MODE mode;
        unsigned int flags;
    };
    const Case cases[] = {
        { 2, 1, 0.3f, 0, false, FMOD_SOFTWARE | FMOD_3D | FMOD_LOOP_NORMAL | FMOD_CREATECOMPRESSEDSAMPLE, 0 },
        { 1, 6, 3.0f, 1, false, FMOD_SOFTWARE | FMOD_3D | FMOD_LOOP_NORMAL | FMOD_CREATESTREAM, 2 },
        { 1, 6, 3.0f, 0, false, FMOD_SOFTWARE | FMOD_3D | FMOD_LOOP_NORMAL | FMOD_CREATECOMPRESSEDSAMPLE, 0 },
        { 2, 2, 3.0f, 1, false, FMOD_SOFTWARE | FMOD_3D | FMOD_LOOP_NORMAL | FMOD_CREATESTREAM, 2 },
        { 0, 2, 3.0f, 4, false, FMOD_HARDWARE | FMOD_3D | FMOD_LOOP_NORMAL | FMOD_CREATESAMPLE, 0 },
        { 1, 4, 3.0f, 0, true,
            FMOD_SOFTWARE | FMOD_ACCURATETIME | FMOD_3D | FMOD_LOOP_NORMAL | FMOD_CREATECOMPRESSEDSAMPLE, 2 },
    };
    AudioClip& clip = MakeClip();
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.loadType * 100 + row.channels * 10 + row.compression);
        clip.SetDescription(row.loadType, row.channels, 44100, 16, row.length, row.tracker, row.compression);
        EXPECT_EQ(row.mode, clip.CalculateFMODMode());
        EXPECT_EQ(row.flags, clip.CalculateFlags());
    }
    clip.SetDescription(0, 1, 44100, 16, 1.0f, false, 0);
    clip.SetLoading(true, true);
    EXPECT_NE(0u, clip.CalculateFMODMode() & FMOD_NONBLOCKING);
    clip.SetDescription(0, 1, 44100, 16, 1.0f, true, 0);
    ConsoleCapture console;
    EXPECT_EQ(0u, clip.CalculateFMODMode() & FMOD_NONBLOCKING);
    EXPECT_TRUE(console.Contains("At present background loading of tracked music files is not supported"));
}

TEST_F(AudioClipTest, AScriptClipMakesAFloatSoundOfItsLengthAndMode)
{
    Start();
    ASSERT_NE(nullptr, Kit());
    struct Case
    {
        bool stream;
        FMOD_MODE mode;
    };
    for (const Case& row : { Case { false, 1362 }, Case { true, 1234 } })
    {
        AudioClip& clip = MakeClip();
        ASSERT_TRUE(clip.CreateUserSound("tone", 1000, 2, 44100, row.stream));
        EXPECT_EQ(row.mode, KitMode(clip));
        const SoundHandle::Instance* instance = clip.GetSoundHandle().GetInstance();
        ASSERT_NE(nullptr, instance);
        unsigned int bytes = 0;
        instance->m_Sound->getLength(&bytes, FMOD_TIMEUNIT_PCMBYTES);
        EXPECT_EQ(8000u, bytes);
        EXPECT_EQ(1000u, clip.GetSampleCount());
        EXPECT_EQ(2, clip.GetChannelCount());
        EXPECT_TRUE(clip.ReadyToPlay());
    }
}

TEST_F(AudioClipTest, AScriptClipThatCannotBeReadHandsTheKitSilence)
{
    Start();
    AudioClip& clip = MakeClip();
    ASSERT_TRUE(clip.CreateUserSound("stream", 4096, 1, 48000, true));
    FMOD::Sound* sound = clip.GetSoundHandle()->m_Sound;
    ASSERT_NE(nullptr, sound);
    std::vector<float> buffer(256, 0.7f);
    EXPECT_EQ(FMOD_OK,
        AudioClip::PCMReadCallback(reinterpret_cast<FMOD_SOUND*>(sound), buffer.data(),
            static_cast<unsigned int>(buffer.size() * sizeof(float))));
    EXPECT_EQ(std::vector<float>(256, 0.0f), buffer);
    // A sound that is no clip's ends the read.
    EXPECT_EQ(FMOD_ERR_FILE_EOF, AudioClip::PCMReadCallback(nullptr, buffer.data(), 16));
}

TEST_F(AudioClipTest, ADownloadsExpectedSizeStaysWithinWhatTheKitCounts)
{
    struct Case
    {
        size_t received;
        float progress;
        unsigned int size;
    };
    const Case cases[]
        = { { 1000, 0.5f, 2000 }, { 1000, 1.0f, 1000 }, { 1000, 0.0f, 0x7fffffffu }, { 1000, 1e-7f, 0x7fffffffu } };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.progress);
        FakeDownload* download
            = new FakeDownload("http://127.0.0.1/a.wav", std::vector<uint8_t>(row.received, 7), row.progress);
        unsigned int size = 0;
        void* handle = nullptr;
        ASSERT_EQ(FMOD_OK, AudioClipDownloadOpen(reinterpret_cast<const char*>(download), 0, &size, &handle, nullptr));
        EXPECT_EQ(row.size, size);
        EXPECT_EQ(0, download->m_Locks);

        std::vector<uint8_t> buffer(600);
        unsigned int read = 0;
        EXPECT_EQ(FMOD_OK, AudioClipDownloadRead(handle, buffer.data(), 600, &read, nullptr));
        EXPECT_EQ(600u, read);
        EXPECT_EQ(FMOD_ERR_FILE_EOF, AudioClipDownloadRead(handle, buffer.data(), 600, &read, nullptr));
        EXPECT_EQ(400u, read);
        EXPECT_EQ(FMOD_ERR_FILE_COULDNOTSEEK, AudioClipDownloadSeek(handle, 1001, nullptr));
        EXPECT_EQ(FMOD_OK, AudioClipDownloadSeek(handle, 10, nullptr));
        EXPECT_EQ(FMOD_OK, AudioClipDownloadClose(handle, nullptr));
        download->Release();
    }
    FakeDownload* empty = new FakeDownload("http://127.0.0.1/a.wav", {}, 0.0f);
    void* handle = nullptr;
    EXPECT_EQ(
        FMOD_ERR_NOTREADY, AudioClipDownloadOpen(reinterpret_cast<const char*>(empty), 0, nullptr, &handle, nullptr));
    EXPECT_EQ(0, empty->m_Locks);
    empty->Release();
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, AudioClipDownloadRead(nullptr, nullptr, 1, nullptr, nullptr));
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, AudioClipDownloadClose(nullptr, nullptr));
}

TEST_F(AudioClipTest, ADownloadClipKnowsItsTypeFromTheURL)
{
    Start();
    struct Case
    {
        const char* url;
        bool stream;
        const char* message;
    };
    const Case cases[] = { { "http://127.0.0.1/song.OGG", false,
                               "Streaming of 'ogg' on this platform is not supported" },
        { "http://127.0.0.1/song", false, "Unable to determine the audio type from the URL (http://127.0.0.1/song)" },
        { "http://127.0.0.1/song.xm?x=1", true, "Tracker files (XM/IT/MOD/S3M) cannot be streamed" } };
    for (const Case& row : cases)
    {
        ConsoleCapture console;
        FakeDownload* download = new FakeDownload(row.url, {}, 0.0f);
        EXPECT_EQ(nullptr, CreateAudioClipFromWWW(*download, row.stream, false, FMOD_SOUND_TYPE_UNKNOWN));
        EXPECT_TRUE(console.Contains(row.message)) << console.Get();
        download->Release();
    }
    struct Extension
    {
        const char* extension;
        FMOD_SOUND_TYPE type;
        bool supported;
    };
    const Extension extensions[] = { { "ogg", FMOD_SOUND_TYPE_OGGVORBIS, false }, { "MP3", FMOD_SOUND_TYPE_MPEG, true },
        { "mp2", FMOD_SOUND_TYPE_MPEG, true }, { "Wav", FMOD_SOUND_TYPE_WAV, true }, { "it", FMOD_SOUND_TYPE_IT, true },
        { "xm", FMOD_SOUND_TYPE_XM, true }, { "s3m", FMOD_SOUND_TYPE_S3M, true }, { "mod", FMOD_SOUND_TYPE_MOD, true },
        { "flac", FMOD_SOUND_TYPE_UNKNOWN, false } };
    for (const Extension& row : extensions)
    {
        EXPECT_EQ(row.type, AudioClip::GetFormatFromExtension(row.extension)) << row.extension;
        EXPECT_EQ(row.supported, AudioClip::IsFormatSupportedByPlatform(row.extension)) << row.extension;
    }
}

TEST_F(AudioClipTest, AnAssetClipAnswersFromItsDescriptionAndGuardsItsAudioData)
{
    Start();
    AudioClip& clip = MakeClip();
    clip.SetDescription(0, 2, 44100, 16, 2.5f, false, 0);
    EXPECT_EQ(110250u, clip.GetSampleCount());
    EXPECT_EQ(2500u, clip.GetLength());
    EXPECT_EQ(44100 * 16, clip.GetBitRate());
    EXPECT_FALSE(clip.LoadAudioData());
    ConsoleCapture console;
    EXPECT_FALSE(clip.UnloadAudioData());
    EXPECT_TRUE(
        console.Contains("Currently only clips that are not pre-loaded can be unloaded via UnloadAudioData()."));
    clip.SetLoading(false, false);
    EXPECT_TRUE(clip.LoadAudioData());
    EXPECT_FALSE(clip.LoadAudioData());
    EXPECT_TRUE(clip.UnloadAudioData());
    EXPECT_FALSE(clip.UnloadAudioData());
}

// The stored length and frequency convert to unsigned counts: a description that would not convert
// is an error and reads as 0, a representable one as it was.
TEST_F(AudioClipTest, AStoredDescriptionThatWouldNotConvertReadsAsZero)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case
    {
        int frequency;
        int bitsPerSample;
        float length;
        int readFrequency;
        int readBits;
        float readLength;
        const char* error;
    };
    const Case cases[] = {
        { 44100, 16, 2.5f, 44100, 16, 2.5f, kNothingLogged },
        { 44100, 16, 90000.0f, 44100, 16, 90000.0f, kNothingLogged },
        { 44100, 16, nan, 44100, 16, 0.0f, "Audio clip length nan is out of range" },
        { 44100, 16, infinity, 44100, 16, 0.0f, "Audio clip length inf is out of range" },
        { 44100, 16, -1.0f, 44100, 16, 0.0f, "Audio clip length -1 is out of range" },
        { 44100, 16, 1e6f, 44100, 16, 0.0f, "Audio clip length 1e+06 is out of range" },
        { 0, 16, 5e6f, 0, 16, 0.0f, "Audio clip length 5e+06 is out of range" },
        { -44100, 16, 1.0f, 0, 16, 1.0f, "Audio clip frequency -44100 is out of range" },
        { 2147483647, 16, 1.0f, 0, 16, 1.0f, "Audio clip frequency 2147483647 is out of range" },
        { 44100, 65536, 1.0f, 44100, 0, 1.0f, "Audio clip bits per sample 65536 is out of range" },
    };
    for (const Case& c : cases)
    {
        AudioClip& written = MakeClip();
        written.SetDescription(0, 2, c.frequency, c.bitsPerSample, c.length, false, 0);
        AudioClip& read = MakeClip();
        ConsoleCapture console;
        ASSERT_TRUE(ReadObjectStream(read, WriteObjectStream(written)));
        EXPECT_EQ(c.readFrequency, read.GetFrequency()) << c.frequency;
        EXPECT_EQ(c.readBits, read.GetBitsPerSample()) << c.bitsPerSample;
        EXPECT_EQ(c.readLength, read.GetLengthSec()) << c.length;
        EXPECT_EQ(static_cast<unsigned>(c.readLength * 1000.0f), read.GetLength()) << c.length;
        EXPECT_EQ(static_cast<unsigned>(float(c.readFrequency) * c.readLength), read.GetSampleCount()) << c.length;
        EXPECT_TRUE(console.Logged(c.error));
    }
}
