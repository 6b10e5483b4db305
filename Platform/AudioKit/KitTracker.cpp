#include "Platform/AudioKit/KitInternal.h"

#include <libopenmpt/libopenmpt.h>

#include <cstring>

// Tracker modules (it, xm, s3m, mod) through libopenmpt, rendered as stereo at 48 kHz. The whole
// module is read into memory first, as module players need it.
namespace
{
const int kTrackerRate = 48000;

class TrackerDecoder : public audiokit::Decoder
{
public:
    ~TrackerDecoder() override
    {
        if (m_Module != nullptr)
            openmpt_module_destroy(m_Module);
    }

    bool Open(const std::vector<unsigned char>& bytes, FMOD_SOUND_TYPE moduleType)
    {
        int error = 0;
        m_Module = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), &openmpt_log_func_silent, nullptr,
            &openmpt_error_func_ignore, nullptr, &error, nullptr, nullptr);
        if (m_Module == nullptr)
            return false;
        type = moduleType;
        format = FMOD_SOUND_FORMAT_TRACKER;
        bits = 16;
        channels = 2;
        rate = kTrackerRate;
        double seconds = openmpt_module_get_duration_seconds(m_Module);
        length = seconds > 0.0 && seconds < 86400.0 ? static_cast<uint64_t>(seconds * kTrackerRate) : 0;
        musicChannels = openmpt_module_get_num_channels(m_Module);
        return true;
    }

    int Read(float* out, int frames) override
    {
        return static_cast<int>(
            openmpt_module_read_interleaved_float_stereo(m_Module, kTrackerRate, static_cast<size_t>(frames), out));
    }

    bool Seek(uint64_t frame) override
    {
        openmpt_module_set_position_seconds(m_Module, static_cast<double>(frame) / kTrackerRate);
        return true;
    }

private:
    openmpt_module* m_Module = nullptr;
};

bool Matches(const unsigned char* bytes, unsigned int size, unsigned int offset, const char* text)
{
    size_t length = std::strlen(text);
    return size >= offset + length && std::memcmp(bytes + offset, text, length) == 0;
}
} // namespace

namespace audiokit
{
// The module formats by their signatures; a MOD only by one of its common four-byte tags.
FMOD_SOUND_TYPE TrackerType(const unsigned char* bytes, unsigned int size)
{
    if (Matches(bytes, size, 0, "IMPM"))
        return FMOD_SOUND_TYPE_IT;
    if (Matches(bytes, size, 0, "Extended Module:"))
        return FMOD_SOUND_TYPE_XM;
    if (Matches(bytes, size, 44, "SCRM"))
        return FMOD_SOUND_TYPE_S3M;
    static const char* const kModTags[] = { "M.K.", "M!K!", "FLT4", "FLT8", "4CHN", "6CHN", "8CHN", "CD81", "OKTA" };
    for (const char* tag : kModTags)
        if (Matches(bytes, size, 1080, tag))
            return FMOD_SOUND_TYPE_MOD;
    return FMOD_SOUND_TYPE_UNKNOWN;
}

std::unique_ptr<Decoder> OpenTrackerDecoder(std::unique_ptr<KitFile>& file, FMOD_SOUND_TYPE type)
{
    std::vector<unsigned char> bytes(file->Size());
    unsigned int got = 0;
    if (file->Seek(0) != FMOD_OK || (file->Read(bytes.data(), file->Size(), &got) != FMOD_OK && got != file->Size()))
        return nullptr;
    std::unique_ptr<TrackerDecoder> decoder(new TrackerDecoder());
    if (!decoder->Open(bytes, type))
        return nullptr;
    return decoder;
}
} // namespace audiokit
