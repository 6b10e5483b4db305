#include "Platform/AudioKit/KitInternal.h"

#include <mpg123.h>

#include <cstring>
#include <sys/types.h>

// MPEG audio through mpg123, reading the sound's bytes through the kit's file.
namespace
{
mpg123_ssize_t MpegReadBytes(void* source, void* buffer, size_t bytes)
{
    audiokit::KitFile* file = static_cast<audiokit::KitFile*>(source);
    unsigned int got = 0;
    file->Read(buffer, bytes > 0x7fffffffu ? 0x7fffffffu : static_cast<unsigned int>(bytes), &got);
    return static_cast<mpg123_ssize_t>(got);
}

off_t MpegSeekBytes(void* source, off_t offset, int whence)
{
    audiokit::KitFile* file = static_cast<audiokit::KitFile*>(source);
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? file->Position() : file->Size();
    int64_t target = base + offset;
    if (target < 0 || target > file->Size() || file->Seek(static_cast<unsigned int>(target)) != FMOD_OK)
        return -1;
    return static_cast<off_t>(target);
}

bool MpegLibraryReady()
{
    static const bool ready = mpg123_init() == MPG123_OK;
    return ready;
}

class MpegDecoder : public audiokit::Decoder
{
public:
    explicit MpegDecoder(std::unique_ptr<audiokit::KitFile> file)
        : m_File(std::move(file))
    {
    }
    ~MpegDecoder() override
    {
        if (m_Handle != nullptr)
        {
            mpg123_close(m_Handle);
            mpg123_delete(m_Handle);
        }
    }

    bool Open()
    {
        if (!MpegLibraryReady())
            return false;
        m_Handle = mpg123_new(nullptr, nullptr);
        if (m_Handle == nullptr)
            return false;
        mpg123_param(m_Handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_FLOAT, 0);
        mpg123_param(m_Handle, MPG123_RESYNC_LIMIT, 4096, 0);
        mpg123_format_none(m_Handle);
        const long* rates = nullptr;
        size_t rateCount = 0;
        mpg123_rates(&rates, &rateCount);
        for (size_t i = 0; i < rateCount; ++i)
            mpg123_format(m_Handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
        if (mpg123_replace_reader_handle(m_Handle, &MpegReadBytes, &MpegSeekBytes, nullptr) != MPG123_OK
            || mpg123_open_handle(m_Handle, m_File.get()) != MPG123_OK)
            return false;
        long sampleRate = 0;
        int channelCount = 0, encoding = 0;
        if (mpg123_getformat(m_Handle, &sampleRate, &channelCount, &encoding) != MPG123_OK || channelCount <= 0
            || sampleRate <= 0)
            return false;
        mpg123_format_none(m_Handle);
        mpg123_format(m_Handle, sampleRate, channelCount, MPG123_ENC_FLOAT_32);
        type = FMOD_SOUND_TYPE_MPEG;
        format = FMOD_SOUND_FORMAT_MPEG;
        bits = 16;
        channels = channelCount;
        rate = static_cast<int>(sampleRate);
        mpg123_scan(m_Handle);
        off_t total = mpg123_length(m_Handle);
        length = total > 0 ? static_cast<uint64_t>(total) : 0;
        return true;
    }

    int Read(float* out, int frames) override
    {
        size_t want = static_cast<size_t>(frames) * static_cast<size_t>(channels) * sizeof(float);
        size_t done = 0;
        int result = mpg123_read(m_Handle, reinterpret_cast<unsigned char*>(out), want, &done);
        if (result != MPG123_OK && result != MPG123_DONE && done == 0)
            return 0;
        return static_cast<int>(done / (static_cast<size_t>(channels) * sizeof(float)));
    }

    std::unique_ptr<audiokit::KitFile> TakeFile() { return std::move(m_File); }

    bool Seek(uint64_t frame) override { return mpg123_seek(m_Handle, static_cast<off_t>(frame), SEEK_SET) >= 0; }

private:
    std::unique_ptr<audiokit::KitFile> m_File;
    mpg123_handle* m_Handle = nullptr;
};
} // namespace

namespace audiokit
{
// An ID3 tag or an MPEG audio frame header (sync, a layer, a bit rate and a sample rate that exist).
bool LooksLikeMpeg(const unsigned char* bytes, unsigned int size)
{
    if (size >= 3 && std::memcmp(bytes, "ID3", 3) == 0)
        return true;
    if (size < 4 || bytes[0] != 0xff || (bytes[1] & 0xe0) != 0xe0)
        return false;
    int version = (bytes[1] >> 3) & 3;
    int layer = (bytes[1] >> 1) & 3;
    int bitRate = bytes[2] >> 4;
    int sampleRate = (bytes[2] >> 2) & 3;
    return version != 1 && layer != 0 && bitRate != 0 && bitRate != 15 && sampleRate != 3;
}

std::unique_ptr<Decoder> OpenMpegDecoder(std::unique_ptr<KitFile>& file)
{
    if (file->Seek(0) != FMOD_OK)
        return nullptr;
    std::unique_ptr<MpegDecoder> decoder(new MpegDecoder(std::move(file)));
    if (!decoder->Open())
    {
        // The next decoder tried reads the same bytes.
        file = decoder->TakeFile();
        return nullptr;
    }
    return decoder;
}
} // namespace audiokit
