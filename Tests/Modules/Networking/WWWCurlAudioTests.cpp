// A clip made from a download over loopback HTTP plays the served samples on the offline output.
#include "Platform/AudioKit/KitTestApi.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Modules/Networking/WWWCurlTestSupport.h"
#include "Tests/Runtime/Audio/AudioSceneTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace
{
class WWWCurlAudioTest : public AudioSceneFixture
{
protected:
    void SetUp() override
    {
        AudioSceneFixture::SetUp();
        m_PreviousFactory = InstallWWWCurlTransfer();
        ASSERT_TRUE(m_Server.Start());
    }
    void TearDown() override
    {
        m_Server.Stop();
        SetWWWTransferFactory(m_PreviousFactory);
        AudioSceneFixture::TearDown();
    }

    LoopbackServer m_Server;
    WWWTransferFactory m_PreviousFactory = nullptr;
};

void PutLittleEndian(std::string& out, uint32_t value, int bytes)
{
    for (int index = 0; index < bytes; ++index)
        out.push_back(static_cast<char>((value >> (8 * index)) & 0xFF));
}

// A mono 16-bit WAV file of `frames` samples of one value.
std::string ConstantWav(int rate, int frames, int16_t value)
{
    const uint32_t dataBytes = static_cast<uint32_t>(frames) * 2;
    std::string wav = "RIFF";
    PutLittleEndian(wav, 36 + dataBytes, 4);
    wav += "WAVEfmt ";
    PutLittleEndian(wav, 16, 4);
    PutLittleEndian(wav, 1, 2); // PCM
    PutLittleEndian(wav, 1, 2); // channels
    PutLittleEndian(wav, static_cast<uint32_t>(rate), 4);
    PutLittleEndian(wav, static_cast<uint32_t>(rate) * 2, 4);
    PutLittleEndian(wav, 2, 2);
    PutLittleEndian(wav, 16, 2);
    wav += "data";
    PutLittleEndian(wav, dataBytes, 4);
    for (int frame = 0; frame < frames; ++frame)
        PutLittleEndian(wav, static_cast<uint16_t>(value), 2);
    return wav;
}
} // namespace

TEST_F(WWWCurlAudioTest, AWavServedInBlocksStreamsIntoTheOfflineOutput)
{
    StartWithListener();
    LoopbackServer::Response response;
    response.body = ConstantWav(48000, 16384, 16384);
    response.blockSize = 4096;
    response.pauseSeconds = 0.002;
    m_Server.Route("/tone.wav", response);
    WWW* request = WWWCurlTest::Fetch(m_Server.URL("/tone.wav"));
    ASSERT_TRUE(WWWCurlTest::WaitUntil(*request, &WWWCurlTest::IsDone));
    ASSERT_EQ(nullptr, request->GetError());

    AudioClip* clip = CreateAudioClipFromWWW(*request, true, false, FMOD_SOUND_TYPE_UNKNOWN);
    ASSERT_NE(nullptr, clip);
    AudioSource& source = SourceAt(Vector3f(0.0f, 0.0f, 1.0f), *clip);
    source.Play(0.0);
    const std::vector<float> mixed = Frames(6);
    float loudest = 0.0f;
    for (float sample : mixed)
        loudest = std::max(loudest, std::fabs(sample));
    // Half of full scale, heard through the source's placement: clearly not silence, never above it.
    EXPECT_GT(loudest, 0.05f);
    EXPECT_LE(loudest, 0.5f + 1e-3f);

    source.Stop(true);
    m_Manager->Update();
    DestroySingleObject(clip);
    request->Release();
}
