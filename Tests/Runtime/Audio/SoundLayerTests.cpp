#include "Modules/Audio/AudioModule.h"
#include "Platform/AudioKit/KitSystem.h"
#include "Platform/AudioKit/KitTestApi.h"
#include "Runtime/Audio/SoundManager.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Audio/AudioManagerTestSupport.h"
#include "Tools/DataWriter/AudioClipWriter.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
class SoundLayerTest : public AudioManagerFixture
{
protected:
    void SetUp() override
    {
        AudioManagerFixture::SetUp();
        Start();
        ASSERT_NE(nullptr, Sounds());
    }

    SoundManager* Sounds() { return m_Manager->GetSoundManager(); }

    // A loaded sound from encoded bytes kept alive by the test.
    SoundHandle FromBytes(const std::vector<unsigned char>& bytes, FMOD_MODE mode)
    {
        m_Bytes.push_back(bytes);
        FMOD_CREATESOUNDEXINFO info;
        std::memset(&info, 0, sizeof(info));
        info.cbsize = sizeof(info);
        info.length = static_cast<unsigned int>(m_Bytes.back().size());
        SoundHandle handle;
        EXPECT_EQ(FMOD_OK,
            Sounds()->CreateSoundInternal(reinterpret_cast<const char*>(m_Bytes.back().data()),
                mode | FMOD_OPENMEMORY | FMOD_SOFTWARE, &info, handle, 0, nullptr));
        return handle;
    }

    SoundHandle Ramp16(int frames)
    {
        std::vector<float> samples(frames);
        for (int i = 0; i < frames; ++i)
            samples[i] = float(i) / 32768.0f;
        return FromBytes(audioclips::WriteWav(samples, 1, 48000, audioclips::WavSamples::kPcm16), FMOD_CREATESAMPLE);
    }

    std::vector<std::vector<unsigned char>> m_Bytes;
};
} // namespace

TEST_F(SoundLayerTest, GetDataPastTheEndWrapsToTheStart)
{
    SoundHandle sound = Ramp16(1000);
    ASSERT_TRUE(sound.IsValid());
    EXPECT_EQ(1000u, sound->GetLengthPCM());
    std::vector<float> out(1000, -1.0f);
    ASSERT_TRUE(sound->GetData(out.data(), 1000, 900));
    for (int i = 0; i < 1000; ++i)
        ASSERT_FLOAT_EQ(float((i + 900) % 1000) / 32768.0f, out[i]) << i;
}

TEST_F(SoundLayerTest, SetDataClampsFullScaleInsteadOfWrappingItsBits)
{
    struct Case
    {
        audioclips::WavSamples format;
        float step;
    };
    const Case cases[]
        = { { audioclips::WavSamples::kPcm8, 1.0f / 128.0f }, { audioclips::WavSamples::kPcm16, 1.0f / 32768.0f },
              { audioclips::WavSamples::kPcm24, 1.0f / 8388608.0f }, { audioclips::WavSamples::kFloat32, 0.0f } };
    const std::vector<float> written = { 1.0f, -1.0f, 0.5f, 3.0f, -3.0f, 0.0f };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.step);
        SoundHandle sound
            = FromBytes(audioclips::WriteWav(std::vector<float>(8, 0.0f), 1, 48000, row.format), FMOD_CREATESAMPLE);
        ASSERT_TRUE(sound.IsValid());
        ASSERT_TRUE(sound->SetData(written.data(), static_cast<unsigned int>(written.size()), 0));
        std::vector<float> read(written.size());
        ASSERT_TRUE(sound->GetData(read.data(), static_cast<unsigned int>(read.size()), 0));
        bool isFloat = row.step == 0.0f;
        EXPECT_FLOAT_EQ(isFloat ? 1.0f : 1.0f - row.step, read[0]);
        EXPECT_FLOAT_EQ(-1.0f, read[1]);
        EXPECT_FLOAT_EQ(0.5f, read[2]);
        EXPECT_FLOAT_EQ(isFloat ? 3.0f : 1.0f - row.step, read[3]);
        EXPECT_FLOAT_EQ(isFloat ? -3.0f : -1.0f, read[4]);
        EXPECT_FLOAT_EQ(0.0f, read[5]);
    }
}

TEST_F(SoundLayerTest, StreamsAndCompressedSamplesRefuseTheirData)
{
    std::vector<float> samples = audioclips::Sine(440.0f, 48000, 4800);
    SoundHandle stream
        = FromBytes(audioclips::WriteWav(samples, 1, 48000, audioclips::WavSamples::kPcm16), FMOD_CREATESTREAM);
    SoundHandle compressed = FromBytes(audioclips::WriteOggVorbis(samples, 1, 48000), FMOD_CREATECOMPRESSEDSAMPLE);
    ASSERT_TRUE(stream.IsValid());
    ASSERT_TRUE(compressed.IsValid());
    std::vector<float> data(100, 0.25f);
    struct Case
    {
        SoundHandle* sound;
        bool set;
        const char* message;
    };
    const Case cases[] = { { &stream, true, "Cannot set data on streamed samples." },
        { &stream, false, "Cannot get data from streamed samples." },
        { &compressed, true, "Cannot set data on compressed samples." },
        { &compressed, false, "Cannot get data on compressed samples." } };
    for (const Case& row : cases)
    {
        ConsoleCapture console;
        bool answer = row.set ? (*row.sound)->SetData(data.data(), 100, 0) : (*row.sound)->GetData(data.data(), 100, 0);
        EXPECT_FALSE(answer) << row.message;
        EXPECT_TRUE(console.Contains(row.message)) << console.Get();
    }
}

TEST_F(SoundLayerTest, ValuesSetWhileTheSoundLoadsReachTheKitChannelPositionFirst)
{
    std::vector<unsigned char> bytes
        = audioclips::WriteWav(audioclips::Constant(0.5f, 48000), 1, 48000, audioclips::WavSamples::kPcm16);
    m_Bytes.push_back(bytes);
    AudioKitTest::HoldNonBlockingLoads(true);
    FMOD_CREATESOUNDEXINFO info;
    std::memset(&info, 0, sizeof(info));
    info.cbsize = sizeof(info);
    info.length = static_cast<unsigned int>(bytes.size());
    SoundHandle::Instance* instance = nullptr;
    ASSERT_EQ(FMOD_OK,
        LoadFMODSound(&instance, reinterpret_cast<const char*>(m_Bytes.back().data()),
            FMOD_OPENMEMORY | FMOD_SOFTWARE | FMOD_3D | FMOD_CREATESAMPLE | FMOD_NONBLOCKING, nullptr, 0, 0, &info));
    SoundHandle sound = Sounds()->IntegrateFMODSound(instance, StreamedResource(), 0, -1, 1);
    SoundChannel channel = sound.CreateChannel(true);
    ASSERT_TRUE(channel.IsValid());
    EXPECT_EQ(nullptr, channel->GetFMODChannel());
    FMOD_VECTOR position = { 1.0f, 2.0f, 3.0f };
    channel->set3DAttributes(&position, nullptr);
    channel->SetPositionPCM(100);
    channel->SetVolume(0.25f);
    channel->SetPitch(2.0f);
    Sounds()->Update();
    EXPECT_EQ(nullptr, channel->GetFMODChannel());

    AudioKitTest::SetRecording(true);
    AudioKitTest::HoldNonBlockingLoads(false);
    AudioKitTest::FinishNonBlockingLoads(Kit());
    Sounds()->Update();
    AudioKitTest::SetRecording(false);
    FMOD::Channel* kitChannel = channel->GetFMODChannel();
    ASSERT_NE(nullptr, kitChannel);
    float volume = 0.0f, frequency = 0.0f;
    FMOD_VECTOR kitPosition = {};
    kitChannel->getVolume(&volume);
    kitChannel->getFrequency(&frequency);
    kitChannel->get3DAttributes(&kitPosition, nullptr);
    EXPECT_EQ(0.25f, volume);
    EXPECT_EQ(96000.0f, frequency);
    EXPECT_EQ(2.0f, kitPosition.y);
    std::vector<std::string> log = AudioKitTest::CallLog();
    auto find = [&](const char* call)
    { return std::find_if(log.begin(), log.end(), [&](const std::string& line) { return line.find(call) == 0; }); };
    ASSERT_NE(log.end(), find("Channel::setPosition"));
    ASSERT_NE(log.end(), find("Channel::set3DAttributes"));
    EXPECT_LT(find("Channel::setPosition"), find("Channel::set3DAttributes"));
}

// The player reaches the sound layer only through the audio module's frame update: a clip a scene
// brings loads in the background, and its playback must start once it has loaded.
TEST_F(SoundLayerTest, TheAudioModulesFrameUpdateFinishesABackgroundLoadAndStartsItsPlayback)
{
    m_Bytes.push_back(audioclips::WriteWav(audioclips::Constant(0.5f, 4800), 1, 48000, audioclips::WavSamples::kPcm16));
    FMOD_CREATESOUNDEXINFO info;
    std::memset(&info, 0, sizeof(info));
    info.cbsize = sizeof(info);
    info.length = static_cast<unsigned int>(m_Bytes.back().size());
    SoundHandle::Instance* instance = nullptr;
    ASSERT_EQ(FMOD_OK,
        LoadFMODSound(&instance, reinterpret_cast<const char*>(m_Bytes.back().data()),
            FMOD_OPENMEMORY | FMOD_SOFTWARE | FMOD_CREATESAMPLE | FMOD_NONBLOCKING, nullptr, 0, 0, &info));
    SoundHandle sound = Sounds()->IntegrateFMODSound(instance, StreamedResource(), 0, -1, 1);
    SoundChannel channel = sound.CreateChannel(false);
    ASSERT_TRUE(channel.IsValid());
    AudioKitTest::FinishNonBlockingLoads(Kit());
    AudioModule module;
    module.Update();
    EXPECT_EQ(SoundHandleShared::kLoaded, sound->GetLoadState());
    EXPECT_NE(nullptr, channel->GetFMODChannel());
}

TEST_F(SoundLayerTest, ASoundIsDeletedInTheUpdateAfterItsLastHandleGoes)
{
    SoundHandle sound = Ramp16(100);
    SoundHandle copy = sound;
    ASSERT_EQ(1u, Sounds()->GetLoadedCount());
    sound.Release();
    EXPECT_TRUE(copy.IsValid());
    EXPECT_EQ(0u, Sounds()->GetDisposedCount());
    copy.Release();
    EXPECT_EQ(1u, Sounds()->GetDisposedCount());
    EXPECT_EQ(0u, Sounds()->GetLoadedCount());
    Sounds()->Update();
    EXPECT_EQ(0u, Sounds()->GetDisposedCount());
    EXPECT_EQ(1, Sounds()->GetCounters().disposedProcessed);
}

TEST_F(SoundLayerTest, AStoppedOnlyPlaybackOfALoadingSoundDisposesItOnceLoaded)
{
    std::vector<unsigned char> bytes
        = audioclips::WriteWav(audioclips::Constant(0.5f, 4800), 1, 48000, audioclips::WavSamples::kPcm16);
    m_Bytes.push_back(bytes);
    AudioKitTest::HoldNonBlockingLoads(true);
    FMOD_CREATESOUNDEXINFO info;
    std::memset(&info, 0, sizeof(info));
    info.cbsize = sizeof(info);
    info.length = static_cast<unsigned int>(bytes.size());
    SoundHandle::Instance* instance = nullptr;
    ASSERT_EQ(FMOD_OK,
        LoadFMODSound(&instance, reinterpret_cast<const char*>(m_Bytes.back().data()),
            FMOD_OPENMEMORY | FMOD_SOFTWARE | FMOD_CREATESAMPLE | FMOD_NONBLOCKING, nullptr, 0, 0, &info));
    SoundHandle sound = Sounds()->IntegrateFMODSound(instance, StreamedResource(), 0, -1, 1);
    SoundChannel channel = sound.CreateChannel(false);
    channel->Stop();
    EXPECT_TRUE(channel->IsCancelled());
    Sounds()->Update();
    EXPECT_EQ(1u, Sounds()->GetLoadingCount());
    AudioKitTest::HoldNonBlockingLoads(false);
    AudioKitTest::FinishNonBlockingLoads(Kit());
    // The update that sees it loaded finds only a cancelled playback: the sound goes at once.
    Sounds()->Update();
    EXPECT_TRUE(sound.IsNull());
    EXPECT_EQ(1, Sounds()->GetCounters().disposedProcessed);
    EXPECT_EQ(0u, Sounds()->GetDisposedCount());
    EXPECT_EQ(0u, Sounds()->GetLoadedCount() + Sounds()->GetLoadingCount());
}

TEST_F(SoundLayerTest, APlaybackEndsThroughTheKitsEndCallback)
{
    SoundHandle sound = Ramp16(1024);
    SoundChannel channel = sound.CreateChannel(false);
    ASSERT_TRUE(channel.IsValid());
    ASSERT_NE(nullptr, channel->GetFMODChannel());
    Mix(3);
    Kit()->update();
    EXPECT_TRUE(channel.IsNull());
}
