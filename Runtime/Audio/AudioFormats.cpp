#include "Runtime/Audio/AudioFormats.h"

#include <strings.h>

FMOD_SOUND_TYPE GetAudioFormatFromExtension(const char* extension)
{
    struct Entry
    {
        const char* extension;
        FMOD_SOUND_TYPE type;
    };
    static const Entry kEntries[] = { { "ogg", FMOD_SOUND_TYPE_OGGVORBIS }, { "mp2", FMOD_SOUND_TYPE_MPEG },
        { "mp3", FMOD_SOUND_TYPE_MPEG }, { "wav", FMOD_SOUND_TYPE_WAV }, { "it", FMOD_SOUND_TYPE_IT },
        { "xm", FMOD_SOUND_TYPE_XM }, { "s3m", FMOD_SOUND_TYPE_S3M }, { "mod", FMOD_SOUND_TYPE_MOD } };
    if (extension == nullptr)
        return FMOD_SOUND_TYPE_UNKNOWN;
    for (const Entry& entry : kEntries)
        if (strcasecmp(extension, entry.extension) == 0)
            return entry.type;
    return FMOD_SOUND_TYPE_UNKNOWN;
}

bool IsAudioFormatSupportedByPlatform(const char* extension)
{
    FMOD_SOUND_TYPE type = GetAudioFormatFromExtension(extension);
    return type != FMOD_SOUND_TYPE_UNKNOWN && type != FMOD_SOUND_TYPE_OGGVORBIS;
}
