#include "Platform/AudioKit/KitInternal.h"
#include "Platform/AudioKit/KitLimits.h"

#include <vorbis/vorbisfile.h>

#include <cstring>

// Ogg Vorbis through vorbisfile, reading the sound's bytes through the kit's file.
namespace
{
size_t VorbisReadBytes(void* buffer, size_t size, size_t count, void* source)
{
    audiokit::KitFile* file = static_cast<audiokit::KitFile*>(source);
    size_t bytes = size * count;
    if (size == 0 || bytes / size != count || bytes > 0x7fffffffu)
        return 0;
    unsigned int got = 0;
    file->Read(buffer, static_cast<unsigned int>(bytes), &got);
    return got / size;
}

int VorbisSeekBytes(void* source, ogg_int64_t offset, int whence)
{
    audiokit::KitFile* file = static_cast<audiokit::KitFile*>(source);
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? file->Position() : file->Size();
    int64_t target = base + offset;
    if (target < 0 || target > file->Size())
        return -1;
    return file->Seek(static_cast<unsigned int>(target)) == FMOD_OK ? 0 : -1;
}

long VorbisTellBytes(void* source)
{
    return static_cast<long>(static_cast<audiokit::KitFile*>(source)->Position());
}

class VorbisDecoder : public audiokit::Decoder
{
public:
    explicit VorbisDecoder(std::unique_ptr<audiokit::KitFile> file)
        : m_File(std::move(file))
    {
    }
    ~VorbisDecoder() override
    {
        if (m_Open)
            ov_clear(&m_Vorbis);
    }

    bool Open()
    {
        ov_callbacks callbacks = { &VorbisReadBytes, &VorbisSeekBytes, nullptr, &VorbisTellBytes };
        if (ov_open_callbacks(m_File.get(), &m_Vorbis, nullptr, 0, callbacks) != 0)
            return false;
        m_Open = true;
        vorbis_info* info = ov_info(&m_Vorbis, -1);
        if (info == nullptr || info->channels <= 0 || info->channels > kKitMaxSoundChannels || info->rate <= 0
            || info->rate > kKitMaxDecodedSampleRate)
            return false;
        type = FMOD_SOUND_TYPE_OGGVORBIS;
        format = FMOD_SOUND_FORMAT_VORBIS;
        bits = 16;
        channels = info->channels;
        rate = static_cast<int>(info->rate);
        ogg_int64_t total = ov_pcm_total(&m_Vorbis, -1);
        length = total > 0 ? static_cast<uint64_t>(total) : 0;
        return true;
    }

    int Read(float* out, int frames) override
    {
        return Decode(frames,
            [out, this](float** pcm, int done, long got)
            {
                for (long frame = 0; frame < got; ++frame)
                    for (int channel = 0; channel < channels; ++channel)
                        out[(done + frame) * channels + channel] = pcm[channel][frame];
            });
    }

    // Straight from the decoder's channel arrays, without the interleaved floats between.
    int ReadPcm16(unsigned char* out, int frames, float*) override
    {
        return Decode(frames,
            [out, this](float** pcm, int done, long got)
            {
                for (int channel = 0; channel < channels; ++channel)
                {
                    const float* samples = pcm[channel];
                    unsigned char* to = out + (static_cast<size_t>(done) * channels + channel) * 2;
                    const size_t stride = static_cast<size_t>(channels) * 2;
                    for (long frame = 0; frame < got; ++frame)
                        audiokit::WritePcm16Sample(to + static_cast<size_t>(frame) * stride, samples[frame]);
                }
            });
    }

    std::unique_ptr<audiokit::KitFile> TakeFile() { return std::move(m_File); }

    bool Seek(uint64_t frame) override { return ov_pcm_seek(&m_Vorbis, static_cast<ogg_int64_t>(frame)) == 0; }

private:
    // Up to frames frames, each run of them handed to store with the frames done before it.
    template<typename Store>
    int Decode(int frames, Store store)
    {
        int done = 0;
        while (done < frames)
        {
            float** pcm = nullptr;
            int section = 0;
            long got = ov_read_float(&m_Vorbis, &pcm, frames - done, &section);
            if (got <= 0)
                break;
            vorbis_info* info = ov_info(&m_Vorbis, section);
            // A chained stream whose layout changes ends here rather than mixing channels wrongly.
            if (info == nullptr || info->channels != channels)
                break;
            store(pcm, done, got);
            done += static_cast<int>(got);
        }
        return done;
    }

    std::unique_ptr<audiokit::KitFile> m_File;
    OggVorbis_File m_Vorbis = {};
    bool m_Open = false;
};
} // namespace

namespace audiokit
{
bool LooksLikeVorbis(const unsigned char* bytes, unsigned int size)
{
    return size >= 4 && std::memcmp(bytes, "OggS", 4) == 0;
}

std::unique_ptr<Decoder> OpenVorbisDecoder(std::unique_ptr<KitFile>& file)
{
    if (file->Seek(0) != FMOD_OK)
        return nullptr;
    std::unique_ptr<VorbisDecoder> decoder(new VorbisDecoder(std::move(file)));
    if (!decoder->Open())
    {
        // The next decoder tried reads the same bytes.
        file = decoder->TakeFile();
        return nullptr;
    }
    return decoder;
}
} // namespace audiokit
