#include "Platform/AudioKit/KitInternal.h"
#include "Platform/AudioKit/KitLimits.h"

#include <cmath>
#include <cstring>

// PCM samples in the kit's formats, the WAV reader and raw PCM.
namespace audiokit
{
int BitsOfFormat(FMOD_SOUND_FORMAT format)
{
    switch (format)
    {
    case FMOD_SOUND_FORMAT_PCM8:
        return 8;
    case FMOD_SOUND_FORMAT_PCM16:
        return 16;
    case FMOD_SOUND_FORMAT_PCM24:
        return 24;
    case FMOD_SOUND_FORMAT_PCM32:
    case FMOD_SOUND_FORMAT_PCMFLOAT:
        return 32;
    default:
        return 0;
    }
}

float ReadSample(const unsigned char* data, FMOD_SOUND_FORMAT format)
{
    switch (format)
    {
    case FMOD_SOUND_FORMAT_PCM8:
        return static_cast<signed char>(data[0]) * (1.0f / 128.0f);
    case FMOD_SOUND_FORMAT_PCM16:
        return static_cast<int16_t>(static_cast<uint16_t>(data[0] | (data[1] << 8))) * (1.0f / 32768.0f);
    case FMOD_SOUND_FORMAT_PCM24:
    {
        int32_t value
            = static_cast<int32_t>(static_cast<uint32_t>(data[0] | (data[1] << 8) | (data[2] << 16)) << 8) >> 8;
        return value * (1.0f / 8388608.0f);
    }
    case FMOD_SOUND_FORMAT_PCM32:
    {
        int32_t value;
        std::memcpy(&value, data, 4);
        return static_cast<float>(value * (1.0 / 2147483648.0));
    }
    case FMOD_SOUND_FORMAT_PCMFLOAT:
    {
        float value;
        std::memcpy(&value, data, 4);
        return std::isfinite(value) ? value : 0.0f;
    }
    default:
        return 0.0f;
    }
}

void WriteSample(unsigned char* data, FMOD_SOUND_FORMAT format, float value)
{
    if (!(value >= -1.0f))
        value = -1.0f;
    if (value > 1.0f)
        value = 1.0f;
    switch (format)
    {
    case FMOD_SOUND_FORMAT_PCM8:
    {
        long scaled = std::lrint(value * 127.0f);
        data[0] = static_cast<unsigned char>(static_cast<signed char>(scaled));
        break;
    }
    case FMOD_SOUND_FORMAT_PCM16:
    {
        int16_t scaled = static_cast<int16_t>(std::lrint(value * 32767.0f));
        data[0] = static_cast<unsigned char>(scaled & 0xff);
        data[1] = static_cast<unsigned char>((scaled >> 8) & 0xff);
        break;
    }
    case FMOD_SOUND_FORMAT_PCM24:
    {
        int32_t scaled = static_cast<int32_t>(std::lrint(value * 8388607.0f));
        data[0] = static_cast<unsigned char>(scaled & 0xff);
        data[1] = static_cast<unsigned char>((scaled >> 8) & 0xff);
        data[2] = static_cast<unsigned char>((scaled >> 16) & 0xff);
        break;
    }
    case FMOD_SOUND_FORMAT_PCM32:
    {
        int32_t scaled = static_cast<int32_t>(std::lrint(value * 2147483647.0));
        std::memcpy(data, &scaled, 4);
        break;
    }
    case FMOD_SOUND_FORMAT_PCMFLOAT:
        std::memcpy(data, &value, 4);
        break;
    default:
        break;
    }
}
} // namespace audiokit

namespace
{
// PCM frames of a file region: a WAV's data chunk, or a whole raw file.
class PcmDecoder : public audiokit::Decoder
{
public:
    PcmDecoder(std::unique_ptr<audiokit::KitFile> file, unsigned int dataOffset, unsigned int dataSize, bool unsigned8)
        : m_File(std::move(file))
        , m_DataOffset(dataOffset)
        , m_Unsigned8(unsigned8)
    {
        m_FrameBytes = static_cast<unsigned int>(channels);
        m_DataSize = dataSize;
    }

    void Describe(FMOD_SOUND_FORMAT sampleFormat, int channelCount, int sampleRate)
    {
        format = sampleFormat;
        bits = audiokit::BitsOfFormat(sampleFormat);
        channels = channelCount;
        rate = sampleRate;
        m_FrameBytes = static_cast<unsigned int>(channelCount * bits / 8);
        length = m_FrameBytes != 0 ? m_DataSize / m_FrameBytes : 0;
    }

    int Read(float* out, int frames) override
    {
        if (m_FrameBytes == 0 || frames <= 0)
            return 0;
        uint64_t left = length - m_Frame;
        unsigned int count = static_cast<unsigned int>(static_cast<uint64_t>(frames) < left ? frames : left);
        if (count == 0)
            return 0;
        m_Bytes.resize(static_cast<size_t>(count) * m_FrameBytes);
        unsigned int got = 0;
        FMOD_RESULT result = m_File->Read(m_Bytes.data(), static_cast<unsigned int>(m_Bytes.size()), &got);
        if (result == FMOD_ERR_NOTREADY && got == 0)
            return -1;
        count = got / m_FrameBytes;
        unsigned int sampleBytes = static_cast<unsigned int>(bits / 8);
        for (unsigned int i = 0; i < count * static_cast<unsigned int>(channels); ++i)
        {
            unsigned char* sample = m_Bytes.data() + i * sampleBytes;
            if (m_Unsigned8)
                sample[0] ^= 0x80;
            out[i] = audiokit::ReadSample(sample, format);
        }
        m_Frame += count;
        return static_cast<int>(count);
    }

    bool Seek(uint64_t frame) override
    {
        if (frame > length)
            return false;
        if (m_File->Seek(static_cast<unsigned int>(m_DataOffset + frame * m_FrameBytes)) != FMOD_OK)
            return false;
        m_Frame = frame;
        return true;
    }

    // The stored bytes of the whole data, 8-bit samples made signed.
    bool ReadAll(unsigned char* out)
    {
        if (m_File->Seek(m_DataOffset) != FMOD_OK)
            return false;
        unsigned int bytes = static_cast<unsigned int>(length * m_FrameBytes);
        unsigned int got = 0;
        m_File->Read(out, bytes, &got);
        if (got != bytes)
            return false;
        if (m_Unsigned8)
            for (unsigned int i = 0; i < bytes; ++i)
                out[i] ^= 0x80;
        return true;
    }

private:
    std::unique_ptr<audiokit::KitFile> m_File;
    unsigned int m_DataOffset;
    unsigned int m_DataSize = 0;
    unsigned int m_FrameBytes = 0;
    bool m_Unsigned8;
    uint64_t m_Frame = 0;
    std::vector<unsigned char> m_Bytes;
};

uint32_t Le32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16)
        | (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t Le16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
} // namespace

namespace audiokit
{
bool LooksLikeWav(const unsigned char* bytes, unsigned int size)
{
    return size >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WAVE", 4) == 0;
}

// Walks the RIFF chunks for "fmt " and "data"; PCM of 8, 16, 24 or 32 bits and 32-bit float.
std::unique_ptr<Decoder> OpenWavDecoder(std::unique_ptr<KitFile>& file)
{
    unsigned char header[12];
    unsigned int got = 0;
    if (file->Seek(0) != FMOD_OK || file->Read(header, 12, &got) != FMOD_OK || !LooksLikeWav(header, got))
        return nullptr;
    bool haveFormat = false;
    unsigned int formatTag = 0, channelCount = 0, sampleRate = 0, bitsPerSample = 0, blockAlign = 0;
    unsigned int position = 12;
    while (position + 8 <= file->Size())
    {
        unsigned char chunk[8];
        if (file->Seek(position) != FMOD_OK || file->Read(chunk, 8, &got) != FMOD_OK)
            return nullptr;
        unsigned int chunkSize = Le32(chunk + 4);
        unsigned int body = position + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0)
        {
            unsigned char format[40] = {};
            unsigned int want = chunkSize < sizeof(format) ? chunkSize : static_cast<unsigned int>(sizeof(format));
            if (want < 16 || file->Read(format, want, &got) != FMOD_OK)
                return nullptr;
            formatTag = Le16(format);
            channelCount = Le16(format + 2);
            sampleRate = Le32(format + 4);
            blockAlign = Le16(format + 12);
            bitsPerSample = Le16(format + 14);
            if (formatTag == 0xfffe && want >= 26)
                formatTag = Le16(format + 24);
            haveFormat = true;
        }
        else if (std::memcmp(chunk, "data", 4) == 0)
        {
            if (!haveFormat || channelCount == 0 || channelCount > kKitMaxSoundChannels || sampleRate == 0
                || sampleRate > kKitMaxDecodedSampleRate)
                return nullptr;
            FMOD_SOUND_FORMAT sampleFormat = FMOD_SOUND_FORMAT_NONE;
            if (formatTag == 1 && bitsPerSample == 8)
                sampleFormat = FMOD_SOUND_FORMAT_PCM8;
            else if (formatTag == 1 && bitsPerSample == 16)
                sampleFormat = FMOD_SOUND_FORMAT_PCM16;
            else if (formatTag == 1 && bitsPerSample == 24)
                sampleFormat = FMOD_SOUND_FORMAT_PCM24;
            else if (formatTag == 1 && bitsPerSample == 32)
                sampleFormat = FMOD_SOUND_FORMAT_PCM32;
            else if (formatTag == 3 && bitsPerSample == 32)
                sampleFormat = FMOD_SOUND_FORMAT_PCMFLOAT;
            if (sampleFormat == FMOD_SOUND_FORMAT_NONE || blockAlign != channelCount * bitsPerSample / 8)
                return nullptr;
            unsigned int available = file->Size() - body;
            unsigned int dataSize = chunkSize < available ? chunkSize : available;
            std::unique_ptr<PcmDecoder> decoder(
                new PcmDecoder(std::move(file), body, dataSize, sampleFormat == FMOD_SOUND_FORMAT_PCM8));
            decoder->type = FMOD_SOUND_TYPE_WAV;
            decoder->Describe(sampleFormat, static_cast<int>(channelCount), static_cast<int>(sampleRate));
            if (!decoder->Seek(0))
                return nullptr;
            return decoder;
        }
        uint64_t next = static_cast<uint64_t>(body) + chunkSize + (chunkSize & 1u);
        if (next > file->Size())
            break;
        position = static_cast<unsigned int>(next);
    }
    return nullptr;
}

std::unique_ptr<Decoder> OpenRawDecoder(std::unique_ptr<KitFile>& file, const DecoderRequest& request)
{
    if (request.channels <= 0 || request.channels > kKitMaxSoundChannels || request.rate <= 0
        || BitsOfFormat(request.format) == 0)
        return nullptr;
    unsigned int size = file->Size();
    std::unique_ptr<PcmDecoder> decoder(new PcmDecoder(std::move(file), 0, size, false));
    decoder->type = FMOD_SOUND_TYPE_RAW;
    decoder->Describe(request.format, request.channels, request.rate);
    if (!decoder->Seek(0))
        return nullptr;
    return decoder;
}

bool ReadStoredPcm(Decoder& decoder, unsigned char* out)
{
    PcmDecoder* pcm = dynamic_cast<PcmDecoder*>(&decoder);
    return pcm != nullptr && pcm->ReadAll(out);
}
void WritePcm16Block(unsigned char* data, const float* values, size_t count)
{
    // Decoded sound is stored this way a block at a time, at the speed of the decoder.
    for (size_t i = 0; i < count; ++i)
        WritePcm16Sample(data + 2 * i, values[i]);
}

int Decoder::ReadPcm16(unsigned char* out, int frames, float* scratch)
{
    const int got = Read(scratch, frames);
    if (got > 0)
        WritePcm16Block(out, scratch, static_cast<size_t>(got) * static_cast<size_t>(channels));
    return got;
}
} // namespace audiokit
