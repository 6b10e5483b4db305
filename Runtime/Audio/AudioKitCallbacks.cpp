#include "Runtime/Audio/AudioKitCallbacks.h"

#include "Platform/AudioKit/KitSystem.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileHelpers.h"

#include <atomic>

MemLabelIdentifier AudioKitMemoryLabel(FMOD_MEMORY_TYPE type)
{
    switch (type & 0xffffu)
    {
    case FMOD_MEMORY_STREAM_FILE:
    case FMOD_MEMORY_STREAM_DECODE:
        return kMemFMODStream;
    case FMOD_MEMORY_SAMPLEDATA:
        return kMemFMODSample;
    case FMOD_MEMORY_DSP_OUTPUTBUFFER:
        return kMemFMODExtraDSP;
    default:
        return kMemFMOD;
    }
}

void* AudioKitAlloc(unsigned int size, FMOD_MEMORY_TYPE type, const char*)
{
    return VELTO_MALLOC_ALIGNED(AudioKitMemoryLabel(type), size, 16);
}

void* AudioKitRealloc(void* pointer, unsigned int size, FMOD_MEMORY_TYPE type, const char*)
{
    return VELTO_REALLOC_ALIGNED(AudioKitMemoryLabel(type), pointer, size, 16);
}

void AudioKitFree(void* pointer, FMOD_MEMORY_TYPE type, const char*)
{
    VELTO_FREE(AudioKitMemoryLabel(type), pointer);
}

namespace
{
// An open sound file and the kit's position in it.
struct AudioKitFile
{
    File file;
    uint64_t position = 0;
};
} // namespace

FMOD_RESULT AudioKitFileOpen(const char* name, int, unsigned int* filesize, void** handle, void**)
{
    AudioKitFile* opened = VELTO_NEW(AudioKitFile, kMemAudio)();
    if (opened == nullptr)
        return FMOD_ERR_MEMORY;
    if (name == nullptr || !opened->file.Open(PathToAbsolutePath(name), kReadPermission))
    {
        VELTO_DELETE(opened, kMemAudio);
        return FMOD_ERR_FILE_NOTFOUND;
    }
    if (filesize != nullptr)
    {
        uint64_t length = opened->file.GetFileLength();
        *filesize = length > 0xffffffffu ? 0xffffffffu : static_cast<unsigned int>(length);
    }
    *handle = opened;
    return FMOD_OK;
}

FMOD_RESULT AudioKitFileClose(void* handle, void*)
{
    AudioKitFile* opened = static_cast<AudioKitFile*>(handle);
    if (opened == nullptr)
        return FMOD_ERR_INVALID_FILEHANDLE;
    bool closed = opened->file.Close();
    VELTO_DELETE(opened, kMemAudio);
    return closed ? FMOD_OK : FMOD_ERR_FILE_BAD;
}

FMOD_RESULT AudioKitFileRead(void* handle, void* buffer, unsigned int sizebytes, unsigned int* bytesread, void*)
{
    AudioKitFile* opened = static_cast<AudioKitFile*>(handle);
    if (opened == nullptr)
        return FMOD_ERR_INVALID_FILEHANDLE;
    if (!opened->file.IsValid())
        return FMOD_ERR_FILE_BAD;
    uint64_t got = opened->file.Read(opened->position, buffer, sizebytes);
    opened->position += got;
    if (bytesread != nullptr)
        *bytesread = static_cast<unsigned int>(got);
    return got == sizebytes ? FMOD_OK : FMOD_ERR_FILE_EOF;
}

FMOD_RESULT AudioKitFileSeek(void* handle, unsigned int pos, void*)
{
    AudioKitFile* opened = static_cast<AudioKitFile*>(handle);
    if (opened == nullptr)
        return FMOD_ERR_INVALID_FILEHANDLE;
    if (!opened->file.IsValid() || pos > opened->file.GetFileLength())
        return FMOD_ERR_FILE_BAD;
    opened->position = pos;
    return FMOD_OK;
}

namespace
{
std::atomic<AudioDeviceChangeFlags*> s_DeviceChangeFlags { nullptr };
}

void SetAudioDeviceChangeFlags(AudioDeviceChangeFlags* flags)
{
    s_DeviceChangeFlags = flags;
}

// Delivered inside the kit's update, on the main thread: the flags need no lock.
FMOD_RESULT AudioKitDeviceChangeCallback(FMOD_SYSTEM* system, FMOD_SYSTEM_CALLBACKTYPE type, void*, void*)
{
    if (type != FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED)
        return FMOD_OK;
    FMOD::System* kit = reinterpret_cast<FMOD::System*>(system);
    int drivers = 0;
    FMOD_RESULT result = kit->getNumDrivers(&drivers);
    if (result != FMOD_OK)
        return result;
    if (drivers == 0)
        return FMOD_OK;
    result = kit->setDriver(0);
    AudioDeviceChangeFlags* flags = s_DeviceChangeFlags;
    if (flags != nullptr)
    {
        flags->configurationChangedPending = true;
        flags->deviceWasChanged = true;
    }
    if (result != FMOD_OK)
    {
        DebugStringToFileFormatted(kLogModeWarning, __FILE__, __LINE__, 0,
            "Default audio device was changed, but the audio system failed to initialize it (%s). Attempting to reset "
            "sound system.",
            FMOD_ErrorString(result));
        if (flags != nullptr)
            flags->resetRequested = true;
    }
    return result;
}
