#include "Platform/AudioKit/KitInternal.h"

// Picks the decoder for a sound's bytes. A suggested type is tried alone; without one the kit
// reads the first bytes and tries what they show. The kit has no sample-bank container.
namespace audiokit
{
namespace
{
std::unique_ptr<Decoder> OpenOfType(std::unique_ptr<KitFile>& file, FMOD_SOUND_TYPE type)
{
    switch (type)
    {
    case FMOD_SOUND_TYPE_WAV:
        return OpenWavDecoder(file);
    case FMOD_SOUND_TYPE_OGGVORBIS:
        return OpenVorbisDecoder(file);
    case FMOD_SOUND_TYPE_MPEG:
        return OpenMpegDecoder(file);
    case FMOD_SOUND_TYPE_IT:
    case FMOD_SOUND_TYPE_XM:
    case FMOD_SOUND_TYPE_S3M:
    case FMOD_SOUND_TYPE_MOD:
        return OpenTrackerDecoder(file, type);
    default:
        return nullptr;
    }
}
} // namespace

FMOD_RESULT OpenDecoder(std::unique_ptr<KitFile> file, const DecoderRequest& request, std::unique_ptr<Decoder>* decoder)
{
    if (request.raw || request.suggested == FMOD_SOUND_TYPE_RAW)
    {
        *decoder = OpenRawDecoder(file, request);
        return *decoder != nullptr ? FMOD_OK : FMOD_ERR_FORMAT;
    }
    if (request.suggested == FMOD_SOUND_TYPE_FSB)
        return FMOD_ERR_FORMAT;
    if (request.suggested != FMOD_SOUND_TYPE_UNKNOWN)
    {
        *decoder = OpenOfType(file, request.suggested);
        return *decoder != nullptr ? FMOD_OK : FMOD_ERR_FORMAT;
    }

    unsigned char head[1084] = {};
    unsigned int got = 0;
    FMOD_RESULT result = file->Read(head, sizeof(head), &got);
    if (result == FMOD_ERR_NOTREADY)
        return result;
    if (got == 0)
        return FMOD_ERR_FORMAT;
    std::vector<FMOD_SOUND_TYPE> candidates;
    if (LooksLikeWav(head, got))
        candidates.push_back(FMOD_SOUND_TYPE_WAV);
    if (LooksLikeVorbis(head, got))
        candidates.push_back(FMOD_SOUND_TYPE_OGGVORBIS);
    FMOD_SOUND_TYPE tracker = TrackerType(head, got);
    if (tracker != FMOD_SOUND_TYPE_UNKNOWN)
        candidates.push_back(tracker);
    if (LooksLikeMpeg(head, got))
        candidates.push_back(FMOD_SOUND_TYPE_MPEG);
    for (FMOD_SOUND_TYPE type : candidates)
    {
        if (file == nullptr)
            break;
        *decoder = OpenOfType(file, type);
        if (*decoder != nullptr)
            return FMOD_OK;
    }
    return FMOD_ERR_FORMAT;
}
} // namespace audiokit
