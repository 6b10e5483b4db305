#include "Platform/AudioKit/KitTypes.h"

// The kit's own texts for the results it returns.
const char* FMOD_ErrorString(FMOD_RESULT result)
{
    switch (result)
    {
    case FMOD_OK:
        return "No errors.";
    case FMOD_ERR_CHANNEL_ALLOC:
        return "Every channel is in use; no channel could be allocated.";
    case FMOD_ERR_CHANNEL_STOLEN:
        return "The channel was reused for another playback.";
    case FMOD_ERR_FILE_BAD:
        return "The file could not be read or closed.";
    case FMOD_ERR_FILE_COULDNOTSEEK:
        return "The file could not be seeked to that position.";
    case FMOD_ERR_FILE_EOF:
        return "The end of the file was reached before the requested bytes.";
    case FMOD_ERR_FILE_NOTFOUND:
        return "The file was not found.";
    case FMOD_ERR_FORMAT:
        return "The data is in a format the kit does not support.";
    case FMOD_ERR_INVALID_FILEHANDLE:
        return "The file handle is not valid.";
    case FMOD_ERR_INVALID_HANDLE:
        return "The object is no longer valid.";
    case FMOD_ERR_INVALID_PARAM:
        return "An argument is out of range or missing.";
    case FMOD_ERR_INVALID_POSITION:
        return "The position lies outside the sound.";
    case FMOD_ERR_INVALID_SPEAKER:
        return "The speaker mode is not supported.";
    case FMOD_ERR_MEMORY:
        return "Not enough memory.";
    case FMOD_ERR_NEEDS3D:
        return "The call needs a 3D sound or channel.";
    case FMOD_ERR_NOTREADY:
        return "The sound or its data is not ready yet.";
    case FMOD_ERR_OUTPUT_INIT:
        return "The output device could not be started.";
    case FMOD_ERR_RECORD:
        return "Recording could not be started.";
    case FMOD_ERR_SUBSOUNDS:
        return "The sound has no sub-sounds.";
    case FMOD_ERR_UNINITIALIZED:
        return "The system is not initialised.";
    case FMOD_ERR_UNSUPPORTED:
        return "The operation is not supported by this object.";
    case FMOD_ERR_FILE_UNWANTED:
        return "The file request was cancelled.";
    default:
        return "Unknown error.";
    }
}
