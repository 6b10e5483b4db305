// Sound files the builder imports: the clip describes the sound as one decode found it, keeps the
// file's bytes for its companion file, and plays from there through the engine's audio; a file
// that is no sound makes nothing.
#include "Platform/AudioKit/KitSystem.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/SoundHandle.h"
#include "Runtime/Files/StreamedResource.h"
#include "Tests/Helpers/TemporaryFolder.h"
#include "Tests/Runtime/Audio/AudioSceneTestSupport.h"
#include "Tools/DataWriter/AudioClipWriter.h"
#include "Tools/GameData/Import/AssetImport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{
class SoundImportTest : public AudioSceneFixture
{
protected:
    std::string WriteFile(const std::string& name, const std::vector<unsigned char>& bytes, size_t offset = 0)
    {
        const std::string path = m_Folder.Path(name);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        const std::vector<char> padding(offset, 0);
        out.write(padding.data(), static_cast<std::streamsize>(padding.size()));
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // The builder appends the bytes to the shared assets' companion file and points the clip
    // there; the kit opens the sound as written and a source's time advances through it.
    void PlaysFromItsCompanionFile(
        AudioClip& clip, const std::vector<unsigned char>& bytes, int channels, int rate, float seconds)
    {
        const size_t offset = 48;
        StreamedResource resource;
        // A file of its own each time: the sound layer shares an open sound between equal resources.
        resource.m_Source = WriteFile("companion" + std::to_string(m_Companions++) + ".resS", bytes, offset);
        resource.m_Offset = offset;
        resource.m_Size = bytes.size();
        clip.SetResource(resource);
        clip.AwakeFromLoad(kDefaultAwakeFromLoad);
        const SoundHandle::Instance* instance = clip.GetSoundHandle().GetInstance();
        ASSERT_TRUE(instance != nullptr && instance->m_Sound != nullptr) << "the kit opened the sound";
        int kitChannels = 0, bits = 0;
        FMOD_SOUND_TYPE type;
        FMOD_SOUND_FORMAT format;
        instance->m_Sound->getFormat(&type, &format, &kitChannels, &bits);
        float frequency = 0.0f;
        instance->m_Sound->getDefaults(&frequency, nullptr, nullptr, nullptr);
        EXPECT_EQ(channels, kitChannels);
        EXPECT_EQ(rate, static_cast<int>(frequency));

        AudioSource& source = SourceAt(Vector3f(0.0f, 0.0f, 1.0f), clip);
        source.SetLoop(false);
        source.Play();
        Frames(8);
        EXPECT_TRUE(source.IsPlaying());
        EXPECT_GT(source.GetSecPosition(), 0.0);
        EXPECT_LT(source.GetSecPosition(), seconds);
        source.Stop(true);
    }

    TemporaryFolder m_Folder { "sounds" };
    int m_Companions = 0;
};
} // namespace

TEST_F(SoundImportTest, EachFormatDescribesItsClipAndPlaysFromItsCompanionFile)
{
    StartWithListener();
    struct Case
    {
        const char* extension;
        int channels;
        int rate;
        int compressionFormat;
    };
    const Case cases[] = {
        { "wav", 1, 22050, 0 },
        { "wav", 2, 48000, 0 },
        { "ogg", 2, 44100, 1 },
        { "ogg", 1, 32000, 1 },
        { "mp3", 1, 44100, 3 },
        { "mp3", 2, 48000, 3 },
    };
    const float seconds = 0.5f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.extension) + " " + std::to_string(c.channels) + " x " + std::to_string(c.rate));
        const std::vector<unsigned char> bytes = audioclips::WriteToneFile(c.extension, c.channels, c.rate, seconds);
        const std::string path = WriteFile(std::string("tone.") + c.extension, bytes);
        ImportedAsset asset;
        std::string error;
        ASSERT_TRUE(ImportAsset(path, AssetImportSettings(), asset, error)) << error;
        ASSERT_EQ(1u, asset.objects.size());
        AudioClip* clip = dynamic_cast<AudioClip*>(asset.objects[0]);
        ASSERT_NE(nullptr, clip);
        m_Objects.push_back(clip);
        EXPECT_EQ("tone", std::string(clip->GetName()));
        ASSERT_EQ(1u, asset.companionData.size());
        EXPECT_EQ(clip, asset.companionData[0].owner);
        EXPECT_EQ(bytes, asset.companionData[0].bytes) << "kept as encoded";
        EXPECT_EQ(c.channels, clip->GetSerializedChannels());
        EXPECT_EQ(c.rate, clip->GetSerializedFrequency());
        EXPECT_EQ(c.compressionFormat, clip->GetCompressionFormat());
        // The length the decoder finds: an MP3 without a gapless tag also plays its encoder's delay
        // and the padding of its last 1152-sample frame.
        const double extra = c.compressionFormat == 3 ? 3.0 * 1152.0 / c.rate : 0.0;
        EXPECT_GE(clip->GetSerializedLength(), seconds - 1e-4);
        EXPECT_LE(clip->GetSerializedLength(), seconds + extra + 1e-4);

        PlaysFromItsCompanionFile(*clip, bytes, c.channels, c.rate, seconds);
    }
}

TEST_F(SoundImportTest, FilesThatAreNoSoundNameTheFileAndMakeNothing)
{
    const std::vector<unsigned char> wav = audioclips::WriteToneFile("wav", 1, 22050, 0.1f);
    std::vector<unsigned char> cutData(wav.begin(), wav.end() - 100); // the data chunk runs past the end
    std::vector<unsigned char> notRiff = wav;
    notRiff[0] = 'X';
    std::vector<unsigned char> noFormat(wav.begin(), wav.begin() + 12);
    std::vector<unsigned char> twoRates = audioclips::WriteToneFile("mp3", 1, 44100, 0.2f);
    const std::vector<unsigned char> slower = audioclips::WriteToneFile("mp3", 1, 22050, 0.2f);
    twoRates.insert(twoRates.end(), slower.begin(), slower.end());
    std::vector<unsigned char> badChannels = wav;
    badChannels[22] = 0; // channel count 0
    struct Case
    {
        const char* name;
        std::vector<unsigned char> bytes;
        const char* says;
    };
    const Case cases[] = {
        { "cut.wav", cutData, "runs past the end" },
        { "notriff.wav", notRiff, "not a RIFF WAVE file" },
        { "noformat.wav", noFormat, "no format chunk" },
        { "channels.wav", badChannels, "inconsistent" },
        { "noise.ogg", std::vector<unsigned char>(600, 0x5A), "not an Ogg Vorbis stream" },
        { "noise.mp3", std::vector<unsigned char>(600, 0x00), "no MPEG audio frames" },
        { "tworates.mp3", twoRates, "changes its rate or channels" },
    };
    const size_t before = Object::GetLoadedObjectCount();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = WriteFile(c.name, c.bytes);
        ImportedAsset asset;
        std::string error;
        EXPECT_FALSE(ImportSound(path, AssetImportSettings(), asset, error));
        EXPECT_EQ(0u, error.find(path + ": ")) << error;
        EXPECT_NE(std::string::npos, error.find(c.says)) << error;
        EXPECT_TRUE(asset.objects.empty());
        EXPECT_TRUE(asset.companionData.empty());
    }
    EXPECT_EQ(before, Object::GetLoadedObjectCount());
}

namespace
{
void PutLe(std::vector<unsigned char>& bytes, uint32_t value, int count)
{
    for (int k = 0; k < count; ++k)
        bytes.push_back(static_cast<unsigned char>(value >> (8 * k)));
}

// A RIFF WAVE file of PCM (tag 1) or float (tag 3) samples as its header states them, with a
// consistent block size and four frames of silence.
std::vector<unsigned char> WavWithHeader(int tag, int channels, uint32_t rate, int bits)
{
    const int blockAlign = channels * bits / 8;
    const uint32_t dataBytes = 4u * static_cast<uint32_t>(blockAlign);
    std::vector<unsigned char> bytes = { 'R', 'I', 'F', 'F' };
    PutLe(bytes, 36 + dataBytes, 4);
    bytes.insert(bytes.end(), { 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ' });
    PutLe(bytes, 16, 4);
    PutLe(bytes, static_cast<uint32_t>(tag), 2);
    PutLe(bytes, static_cast<uint32_t>(channels), 2);
    PutLe(bytes, rate, 4);
    PutLe(bytes, rate * static_cast<uint32_t>(blockAlign), 4);
    PutLe(bytes, static_cast<uint32_t>(blockAlign), 2);
    PutLe(bytes, static_cast<uint32_t>(bits), 2);
    bytes.insert(bytes.end(), { 'd', 'a', 't', 'a' });
    PutLe(bytes, dataBytes, 4);
    bytes.resize(bytes.size() + dataBytes, tag == 1 && bits == 8 ? 0x80 : 0);
    return bytes;
}
} // namespace

// The builder makes a clip only of a sound a clip holds and the player's audio opens: every other
// header is refused with the file's name and what is out of range, and makes nothing.
TEST_F(SoundImportTest, WavHeadersPastWhatAClipHoldsAreRefusedNamingTheFile)
{
    struct Case
    {
        int tag, channels;
        uint32_t rate;
        int bits;
        const char* says; // null: imported
    };
    const Case cases[] = {
        { 1, 2, 44100, 16, nullptr },
        { 1, 1, 1, 8, nullptr },
        { 1, 1, 384000, 16, nullptr },
        { 3, 16, 48000, 32, nullptr },
        { 1, 9, 48000, 24, nullptr },
        { 1, 2, 3874624, 16, "its sample rate of 3874624 Hz is out of range (1 to 384000 Hz)" },
        { 1, 1, 384001, 16, "its sample rate of 384001 Hz is out of range" },
        { 1, 1, 1000000, 16, "its sample rate of 1000000 Hz is out of range" },
        // Rates past the int range are named as stored, not as a negative number.
        { 1, 1, 0x80000000u, 16, "its sample rate of 2147483648 Hz is out of range (1 to 384000 Hz)" },
        { 1, 1, 0xFFFFFFFFu, 16, "its sample rate of 4294967295 Hz is out of range" },
        { 1, 1, 0, 16, "its sample rate of 0 Hz is out of range" },
        { 1, 17, 48000, 16, "its 17 channels are out of range (1 to 16)" },
        { 1, 65535, 48000, 8, "its 65535 channels are out of range (1 to 16)" },
        { 1, 0, 48000, 16, "inconsistent" },
        { 1, 2, 48000, 12, "sample format 1 of 12 bits is not PCM or 32-bit float" },
        { 3, 1, 48000, 64, "sample format 3 of 64 bits is not PCM or 32-bit float" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "tag " << c.tag << ", " << c.channels << " channels, " << c.rate << " Hz, "
                                        << c.bits << " bits");
        const std::string path = WriteFile("header.wav", WavWithHeader(c.tag, c.channels, c.rate, c.bits));
        ImportedAsset asset;
        std::string error;
        const size_t objects = Object::GetLoadedObjectCount();
        const bool imported = ImportSound(path, AssetImportSettings(), asset, error);
        if (c.says == nullptr)
        {
            ASSERT_TRUE(imported) << error;
            AudioClip* clip = static_cast<AudioClip*>(asset.objects.at(0));
            m_Objects.push_back(clip);
            EXPECT_EQ(c.channels, clip->GetSerializedChannels());
            EXPECT_EQ(static_cast<int>(c.rate), clip->GetSerializedFrequency());
            EXPECT_EQ(c.bits, clip->GetBitsPerSample());
            continue;
        }
        EXPECT_FALSE(imported);
        EXPECT_EQ(0u, error.find(path + ": ")) << error;
        EXPECT_NE(std::string::npos, error.find(c.says)) << error;
        EXPECT_TRUE(asset.objects.empty());
        EXPECT_TRUE(asset.companionData.empty());
        EXPECT_EQ(objects, Object::GetLoadedObjectCount());
    }
}

TEST_F(SoundImportTest, WavSampleFormatsKeepTheirBitsAndPlay)
{
    StartWithListener();
    struct Case
    {
        audioclips::WavSamples samples;
        int bits;
    };
    const Case cases[] = { { audioclips::WavSamples::kPcm8, 8 }, { audioclips::WavSamples::kPcm24, 24 },
        { audioclips::WavSamples::kFloat32, 32 } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bits);
        const std::vector<unsigned char> bytes
            = audioclips::WriteWav(audioclips::Sine(440.0f, 16000, 8000, 2), 2, 16000, c.samples);
        ImportedAsset asset;
        std::string error;
        ASSERT_TRUE(ImportSound(WriteFile("samples.wav", bytes), AssetImportSettings(), asset, error)) << error;
        AudioClip* clip = static_cast<AudioClip*>(asset.objects.at(0));
        m_Objects.push_back(clip);
        EXPECT_FLOAT_EQ(0.5f, clip->GetSerializedLength());
        EXPECT_EQ(c.bits, clip->GetBitsPerSample());
        PlaysFromItsCompanionFile(*clip, bytes, 2, 16000, 0.5f);
    }
}
