#include "Tests/Platform/AudioKit/AudioKitTestSupport.h"
#include "Tools/DataWriter/AudioClipWriter.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

using audioclips::WavSamples;

TEST(AudioKitSoundTest, WavSamplesKeepTheirFormatAndMixAsFloats)
{
    struct Case
    {
        WavSamples samples;
        FMOD_SOUND_FORMAT format;
        int bits;
        float tolerance;
    };
    const Case cases[] = { { WavSamples::kPcm8, FMOD_SOUND_FORMAT_PCM8, 8, 1.0f / 64.0f },
        { WavSamples::kPcm16, FMOD_SOUND_FORMAT_PCM16, 16, 1e-4f },
        { WavSamples::kPcm24, FMOD_SOUND_FORMAT_PCM24, 24, 1e-6f },
        { WavSamples::kFloat32, FMOD_SOUND_FORMAT_PCMFLOAT, 32, 0.0f } };
    for (const Case& row : cases)
    {
        OfflineKit kit;
        ASSERT_TRUE(kit.IsMade());
        // Stereo: 0.5 on the left, -0.25 on the right.
        std::vector<float> samples;
        for (int i = 0; i < 2000; ++i)
        {
            samples.push_back(0.5f);
            samples.push_back(-0.25f);
        }
        FMOD::Sound* sound
            = kit.SoundFromBytes(audioclips::WriteWav(samples, 2, 44100, row.samples), FMOD_CREATESAMPLE);
        ASSERT_NE(nullptr, sound) << row.bits;
        FMOD_SOUND_TYPE type;
        FMOD_SOUND_FORMAT format;
        int channels = 0, bits = 0;
        sound->getFormat(&type, &format, &channels, &bits);
        EXPECT_EQ(FMOD_SOUND_TYPE_WAV, type);
        EXPECT_EQ(row.format, format);
        EXPECT_EQ(2, channels);
        EXPECT_EQ(row.bits, bits);
        unsigned int length = 0;
        sound->getLength(&length, FMOD_TIMEUNIT_PCM);
        EXPECT_EQ(2000u, length);
        float frequency = 0.0f;
        sound->getDefaults(&frequency, nullptr, nullptr, nullptr);
        EXPECT_EQ(44100.0f, frequency);
        kit.Play(sound);
        std::vector<float> mix = kit.Mix(1);
        EXPECT_NEAR(0.5f, mix[20], row.tolerance) << row.bits;
        EXPECT_NEAR(-0.25f, mix[21], row.tolerance) << row.bits;
    }
}

TEST(AudioKitSoundTest, BadBytesAnswerTheFormatErrorAndASampleBankTypeIsRefused)
{
    OfflineKit kit;
    ASSERT_TRUE(kit.IsMade());
    std::vector<unsigned char> wav
        = audioclips::WriteWav(audioclips::Constant(0.5f, 100), 1, 48000, WavSamples::kPcm16);
    std::vector<unsigned char> badBits = wav;
    badBits[34] = 12;
    std::vector<unsigned char> noChannels = wav;
    noChannels[22] = 0;
    std::vector<unsigned char> noData(wav.begin(), wav.begin() + 36);
    std::vector<unsigned char> noise(3000);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<unsigned char>((i * 37u) ^ 0x5a);
    struct Case
    {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    const Case cases[] = { { "12-bit samples", badBits }, { "no channels", noChannels }, { "no data chunk", noData },
        { "noise", noise }, { "an Ogg page header alone", { 'O', 'g', 'g', 'S', 0, 2, 0, 0 } } };
    for (const Case& row : cases)
    {
        FMOD_RESULT result = FMOD_OK;
        EXPECT_EQ(nullptr, kit.SoundFromBytes(row.bytes, FMOD_CREATESAMPLE, &result)) << row.what;
        EXPECT_EQ(FMOD_ERR_FORMAT, result) << row.what;
    }

    FMOD_CREATESOUNDEXINFO info = {};
    info.cbsize = sizeof(info);
    info.length = static_cast<unsigned int>(wav.size());
    info.suggestedsoundtype = FMOD_SOUND_TYPE_FSB;
    FMOD::Sound* sound = nullptr;
    EXPECT_EQ(FMOD_ERR_FORMAT,
        kit.system->createSound(reinterpret_cast<const char*>(wav.data()), FMOD_OPENMEMORY, &info, &sound));
    info.suggestedsoundtype = FMOD_SOUND_TYPE_UNKNOWN;
    EXPECT_EQ(
        FMOD_OK, kit.system->createSound(reinterpret_cast<const char*>(wav.data()), FMOD_OPENMEMORY, &info, &sound));
    // A record of another size is refused rather than read past its end.
    info.cbsize = static_cast<int>(sizeof(info) - sizeof(void*));
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM,
        kit.system->createSound(reinterpret_cast<const char*>(wav.data()), FMOD_OPENMEMORY, &info, &sound));
}

TEST(AudioKitSoundTest, EncodedSoundsDecodeAsSamplesCompressedSamplesAndStreams)
{
    OfflineKit kit;
    ASSERT_TRUE(kit.IsMade());
    std::vector<float> sine = audioclips::Sine(440.0f, 48000, 24000, 1, 0.5f);
    struct Case
    {
        const char* what;
        std::vector<unsigned char> bytes;
        FMOD_SOUND_TYPE type;
        FMOD_SOUND_FORMAT compressed;
    };
    const Case cases[] = {
        { "vorbis", audioclips::WriteOggVorbis(sine, 1, 48000), FMOD_SOUND_TYPE_OGGVORBIS, FMOD_SOUND_FORMAT_VORBIS },
        { "mp3", audioclips::WriteMp3(sine, 1, 48000), FMOD_SOUND_TYPE_MPEG, FMOD_SOUND_FORMAT_MPEG },
        { "mod", audioclips::WriteMod(), FMOD_SOUND_TYPE_MOD, FMOD_SOUND_FORMAT_TRACKER },
    };
    for (const Case& row : cases)
    {
        ASSERT_FALSE(row.bytes.empty()) << row.what;
        struct Mode
        {
            FMOD_MODE mode;
            FMOD_SOUND_FORMAT format;
        };
        for (Mode mode : { Mode { FMOD_CREATESAMPLE, FMOD_SOUND_FORMAT_PCM16 },
                 Mode { FMOD_CREATECOMPRESSEDSAMPLE, row.compressed }, Mode { FMOD_CREATESTREAM, row.compressed } })
        {
            FMOD_RESULT result = FMOD_OK;
            FMOD::Sound* sound = kit.SoundFromBytes(row.bytes, mode.mode, &result);
            ASSERT_NE(nullptr, sound) << row.what << " mode " << mode.mode << " result " << result;
            FMOD_SOUND_TYPE type;
            FMOD_SOUND_FORMAT format;
            sound->getFormat(&type, &format, nullptr, nullptr);
            EXPECT_EQ(row.type, type) << row.what;
            EXPECT_EQ(mode.format, format) << row.what << " mode " << mode.mode;
            FMOD::Channel* channel = kit.Play(sound);
            std::vector<float> mix = kit.Mix(4);
            float peak = 0.0f;
            for (float value : mix)
                peak = std::max(peak, std::fabs(value));
            EXPECT_GT(peak, 0.05f) << row.what << " mode " << mode.mode;
            channel->stop();
            sound->release();
            kit.system->update();
        }
    }
    int music = 0;
    FMOD::Sound* mod = kit.SoundFromBytes(audioclips::WriteMod(), FMOD_CREATESAMPLE);
    ASSERT_NE(nullptr, mod);
    mod->getMusicNumChannels(&music);
    EXPECT_EQ(4, music);
}

namespace
{
struct VorbisBytes
{
    const std::vector<unsigned char>* bytes;
    size_t position;
};

size_t ReadVorbisBytes(void* buffer, size_t size, size_t count, void* source)
{
    VorbisBytes* from = static_cast<VorbisBytes*>(source);
    const size_t bytes = std::min(size * count, from->bytes->size() - from->position);
    std::memcpy(buffer, from->bytes->data() + from->position, bytes);
    from->position += bytes;
    return size != 0 ? bytes / size : 0;
}

// The clip decoded by vorbisfile alone, interleaved and rounded to 16 bits as lrint does.
std::vector<int16_t> VorbisfilePcm16(const std::vector<unsigned char>& bytes)
{
    std::vector<int16_t> pcm16;
    VorbisBytes source { &bytes, 0 };
    OggVorbis_File file;
    ov_callbacks callbacks = { &ReadVorbisBytes, nullptr, nullptr, nullptr };
    if (ov_open_callbacks(&source, &file, nullptr, 0, callbacks) != 0)
        return pcm16;
    const int channels = ov_info(&file, -1)->channels;
    float** pcm = nullptr;
    int section = 0;
    long frames = 0;
    while ((frames = ov_read_float(&file, &pcm, 4096, &section)) > 0)
        for (long frame = 0; frame < frames; ++frame)
            for (int channel = 0; channel < channels; ++channel)
            {
                const float value = std::min(1.0f, std::max(-1.0f, pcm[channel][frame]));
                pcm16.push_back(static_cast<int16_t>(std::lrint(value * 32767.0f)));
            }
    ov_clear(&file);
    return pcm16;
}
} // namespace

// A stereo clip whose channels differ and whose loud channel goes past full scale, over more
// frames than a decoding block and not a whole number of them: the sample holds exactly what the
// library decodes, channel by channel.
TEST(AudioKitSoundTest, AVorbisSampleHoldsTheLibrarysDecodeAs16BitFrames)
{
    const int frames = 3 * 4096 + 1234;
    std::vector<float> stereo(static_cast<size_t>(frames) * 2);
    for (int frame = 0; frame < frames; ++frame)
    {
        stereo[size_t(frame) * 2] = 0.3f * std::sin(float(frame) * 0.05f);
        stereo[size_t(frame) * 2 + 1] = 1.0f * std::sin(float(frame) * 0.013f);
    }
    const std::vector<unsigned char> bytes = audioclips::WriteOggVorbis(stereo, 2, 48000);
    const std::vector<int16_t> expected = VorbisfilePcm16(bytes);
    ASSERT_FALSE(expected.empty());

    OfflineKit kit;
    ASSERT_TRUE(kit.IsMade());
    FMOD::Sound* sound = kit.SoundFromBytes(bytes, FMOD_CREATESAMPLE);
    ASSERT_NE(nullptr, sound);
    unsigned int length = 0;
    ASSERT_EQ(FMOD_OK, sound->getLength(&length, FMOD_TIMEUNIT_PCMBYTES));
    ASSERT_EQ(expected.size() * 2, length);
    void* first = nullptr;
    void* second = nullptr;
    unsigned int firstBytes = 0, secondBytes = 0;
    ASSERT_EQ(FMOD_OK, sound->lock(0, length, &first, &second, &firstBytes, &secondBytes));
    ASSERT_EQ(length, firstBytes);
    const unsigned char* data = static_cast<const unsigned char*>(first);
    size_t differing = 0;
    for (size_t i = 0; i < expected.size(); ++i)
        differing += static_cast<int16_t>(data[2 * i] | (data[2 * i + 1] << 8)) != expected[i] ? 1 : 0;
    EXPECT_EQ(0u, differing);
    sound->unlock(first, second, firstBytes, secondBytes);
}

TEST(AudioKitSoundTest, ATypeGivenIsTheOnlyDecoderTried)
{
    OfflineKit kit;
    ASSERT_TRUE(kit.IsMade());
    std::vector<unsigned char> wav
        = audioclips::WriteWav(audioclips::Constant(0.5f, 100), 1, 48000, WavSamples::kPcm16);
    FMOD_CREATESOUNDEXINFO info = {};
    info.cbsize = sizeof(info);
    info.length = static_cast<unsigned int>(wav.size());
    info.suggestedsoundtype = FMOD_SOUND_TYPE_OGGVORBIS;
    FMOD::Sound* sound = nullptr;
    EXPECT_EQ(FMOD_ERR_FORMAT,
        kit.system->createSound(reinterpret_cast<const char*>(wav.data()), FMOD_OPENMEMORY, &info, &sound));
    info.suggestedsoundtype = FMOD_SOUND_TYPE_WAV;
    EXPECT_EQ(
        FMOD_OK, kit.system->createSound(reinterpret_cast<const char*>(wav.data()), FMOD_OPENMEMORY, &info, &sound));
}

TEST(AudioKitSoundTest, LockingARangePastTheEndWrapsIntoASecondRegion)
{
    OfflineKit kit;
    ASSERT_TRUE(kit.IsMade());
    FMOD::Sound* sound = kit.SoundFromBytes(
        audioclips::WriteWav(audioclips::Constant(0.0f, 1000), 1, 48000, WavSamples::kPcm16), FMOD_CREATESAMPLE);
    ASSERT_NE(nullptr, sound);
    void* first = nullptr;
    void* second = nullptr;
    unsigned int firstBytes = 0, secondBytes = 0;
    ASSERT_EQ(FMOD_OK, sound->lock(1800, 2000, &first, &second, &firstBytes, &secondBytes));
    EXPECT_EQ(200u, firstBytes);
    EXPECT_EQ(1800u, secondBytes);
    EXPECT_EQ(static_cast<unsigned char*>(second) + 1800, static_cast<unsigned char*>(first));
    EXPECT_EQ(FMOD_OK, sound->unlock(first, second, firstBytes, secondBytes));
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, sound->lock(2000, 2, &first, &second, &firstBytes, &secondBytes));

    FMOD::Sound* stream = kit.SoundFromBytes(
        audioclips::WriteWav(audioclips::Constant(0.0f, 1000), 1, 48000, WavSamples::kPcm16), FMOD_CREATESTREAM);
    EXPECT_EQ(FMOD_ERR_UNSUPPORTED, stream->lock(0, 2, &first, &second, &firstBytes, &secondBytes));
}

namespace
{
int s_KitPcmReads = 0;
int s_KitPcmSetPositions = 0;

// Writes 0.25 floats.
FMOD_RESULT KitQuarterReader(FMOD_SOUND*, void* data, unsigned int length)
{
    ++s_KitPcmReads;
    float* samples = static_cast<float*>(data);
    for (unsigned int i = 0; i < length / 4; ++i)
        samples[i] = 0.25f;
    return FMOD_OK;
}

FMOD_RESULT KitCountSetPosition(FMOD_SOUND*, int, unsigned int, FMOD_TIMEUNIT)
{
    ++s_KitPcmSetPositions;
    return FMOD_OK;
}
} // namespace

TEST(AudioKitSoundTest, ScriptSoundsReadTheirCallbackOnceAsASampleAndOnDemandAsAStream)
{
    OfflineKit kit;
    ASSERT_TRUE(kit.IsMade());
    FMOD_CREATESOUNDEXINFO info = {};
    info.cbsize = sizeof(info);
    info.numchannels = 2;
    info.defaultfrequency = 48000;
    info.format = FMOD_SOUND_FORMAT_PCMFLOAT;
    info.length = 1000 * 2 * 4;
    info.pcmreadcallback = &KitQuarterReader;
    info.pcmsetposcallback = &KitCountSetPosition;

    s_KitPcmReads = 0;
    FMOD::Sound* sample = nullptr;
    ASSERT_EQ(FMOD_OK,
        kit.system->createSound(nullptr, FMOD_OPENUSER | FMOD_CREATESAMPLE | FMOD_LOOP_NORMAL, &info, &sample));
    int readsAtCreation = s_KitPcmReads;
    EXPECT_GT(readsAtCreation, 0);
    unsigned int length = 0;
    sample->getLength(&length, FMOD_TIMEUNIT_PCM);
    EXPECT_EQ(1000u, length);
    sample->getLength(&length, FMOD_TIMEUNIT_PCMBYTES);
    EXPECT_EQ(8000u, length);
    kit.Play(sample);
    EXPECT_FLOAT_EQ(0.25f, kit.Mix(2)[2047]);
    EXPECT_EQ(readsAtCreation, s_KitPcmReads);

    s_KitPcmReads = 0;
    s_KitPcmSetPositions = 0;
    FMOD::Sound* stream = nullptr;
    ASSERT_EQ(FMOD_OK,
        kit.system->createSound(nullptr, FMOD_OPENUSER | FMOD_CREATESTREAM | FMOD_LOOP_NORMAL, &info, &stream));
    EXPECT_EQ(0, s_KitPcmReads);
    kit.Play(stream);
    std::vector<float> mix = kit.Mix(2);
    EXPECT_FLOAT_EQ(0.5f, mix[4000]);
    EXPECT_GT(s_KitPcmReads, 0);
    // Looping the 1,000 frames seeks back to the start.
    EXPECT_GT(s_KitPcmSetPositions, 0);

    info.numchannels = 0;
    FMOD::Sound* refused = nullptr;
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, kit.system->createSound(nullptr, FMOD_OPENUSER, &info, &refused));
}

TEST(AudioKitSoundTest, NonBlockingSoundsAreNotReadyUntilTheirOpenFinishes)
{
    OfflineKit kit;
    ASSERT_TRUE(kit.IsMade());
    std::vector<unsigned char> wav
        = audioclips::WriteWav(audioclips::Constant(0.5f, 100), 1, 48000, WavSamples::kPcm16);
    AudioKitTest::HoldNonBlockingLoads(true);
    FMOD::Sound* sound = kit.SoundFromBytes(wav, FMOD_CREATESAMPLE | FMOD_NONBLOCKING);
    ASSERT_NE(nullptr, sound);
    FMOD_OPENSTATE state = FMOD_OPENSTATE_READY;
    sound->getOpenState(&state, nullptr, nullptr);
    EXPECT_EQ(FMOD_OPENSTATE_LOADING, state);
    FMOD::Channel* channel = nullptr;
    EXPECT_EQ(FMOD_ERR_NOTREADY, kit.system->playSound(FMOD_CHANNEL_FREE, sound, true, &channel));
    AudioKitTest::HoldNonBlockingLoads(false);
    AudioKitTest::FinishNonBlockingLoads(kit.system);
    sound->getOpenState(&state, nullptr, nullptr);
    EXPECT_EQ(FMOD_OPENSTATE_READY, state);
    EXPECT_EQ(FMOD_OK, kit.system->playSound(FMOD_CHANNEL_FREE, sound, true, &channel));

    FMOD::Sound* broken = kit.SoundFromBytes({ 1, 2, 3, 4 }, FMOD_CREATESAMPLE | FMOD_NONBLOCKING);
    AudioKitTest::FinishNonBlockingLoads(kit.system);
    broken->getOpenState(&state, nullptr, nullptr);
    EXPECT_EQ(FMOD_OPENSTATE_ERROR, state);
    EXPECT_EQ(FMOD_ERR_FORMAT, kit.system->playSound(FMOD_CHANNEL_FREE, broken, true, &channel));

    // Released while still held: it never opens.
    AudioKitTest::HoldNonBlockingLoads(true);
    FMOD::Sound* dropped = kit.SoundFromBytes(wav, FMOD_CREATESAMPLE | FMOD_NONBLOCKING);
    EXPECT_EQ(FMOD_OK, dropped->release());
}

namespace
{
struct KitFileLog
{
    int opens = 0;
    int closes = 0;
    int reads = 0;
};
KitFileLog s_KitFiles;
std::vector<unsigned char> s_KitFileBytes;

FMOD_RESULT KitOpenFile(const char* name, int, unsigned int* size, void** handle, void**)
{
    ++s_KitFiles.opens;
    if (std::strcmp(name, "clip.wav") != 0)
        return FMOD_ERR_FILE_NOTFOUND;
    *size = static_cast<unsigned int>(s_KitFileBytes.size());
    *handle = new size_t(0);
    return FMOD_OK;
}

FMOD_RESULT KitCloseFile(void* handle, void*)
{
    ++s_KitFiles.closes;
    delete static_cast<size_t*>(handle);
    return FMOD_OK;
}

FMOD_RESULT KitReadFile(void* handle, void* buffer, unsigned int bytes, unsigned int* got, void*)
{
    ++s_KitFiles.reads;
    size_t& position = *static_cast<size_t*>(handle);
    size_t count = std::min<size_t>(bytes, s_KitFileBytes.size() - position);
    std::memcpy(buffer, s_KitFileBytes.data() + position, count);
    position += count;
    *got = static_cast<unsigned int>(count);
    return count == bytes ? FMOD_OK : FMOD_ERR_FILE_EOF;
}

FMOD_RESULT KitSeekFile(void* handle, unsigned int position, void*)
{
    *static_cast<size_t*>(handle) = position;
    return FMOD_OK;
}
} // namespace

TEST(AudioKitSoundTest, NamedSoundsAreReadThroughTheSystemsFileCallbacks)
{
    OfflineKit kit;
    ASSERT_TRUE(kit.IsMade());
    s_KitFiles = KitFileLog();
    s_KitFileBytes = audioclips::WriteWav(audioclips::Constant(0.5f, 500), 1, 48000, WavSamples::kPcm16);
    ASSERT_EQ(FMOD_OK,
        kit.system->setFileSystem(&KitOpenFile, &KitCloseFile, &KitReadFile, &KitSeekFile, nullptr, nullptr, -1));
    FMOD::Sound* sound = nullptr;
    EXPECT_EQ(FMOD_ERR_FILE_NOTFOUND, kit.system->createSound("missing.wav", FMOD_CREATESAMPLE, nullptr, &sound));
    ASSERT_EQ(FMOD_OK, kit.system->createSound("clip.wav", FMOD_CREATESAMPLE, nullptr, &sound));
    EXPECT_EQ(2, s_KitFiles.opens);
    EXPECT_EQ(1, s_KitFiles.closes);
    EXPECT_GT(s_KitFiles.reads, 0);
    unsigned int length = 0;
    sound->getLength(&length, FMOD_TIMEUNIT_PCM);
    EXPECT_EQ(500u, length);
    // A stream keeps its file open until it is released.
    ASSERT_EQ(FMOD_OK, kit.system->createSound("clip.wav", FMOD_CREATESTREAM, nullptr, &sound));
    EXPECT_EQ(1, s_KitFiles.closes);
    sound->release();
    EXPECT_EQ(2, s_KitFiles.closes);
}
