#pragma once

#include "Platform/AudioKit/KitTypes.h"
#include "Runtime/Core/Allocator/MemoryLabels.h"
#include "Runtime/Core/Containers/dynamic_array.h"

#include <stdint.h>

// What the audio manager installs in the kit: the engine allocator for the kit's memory, the
// engine's file system for sound files, and the device-change callback.
MemLabelIdentifier AudioKitMemoryLabel(FMOD_MEMORY_TYPE type);
void* AudioKitAlloc(unsigned int size, FMOD_MEMORY_TYPE type, const char* source);
void* AudioKitRealloc(void* pointer, unsigned int size, FMOD_MEMORY_TYPE type, const char* source);
void AudioKitFree(void* pointer, FMOD_MEMORY_TYPE type, const char* source);

FMOD_RESULT AudioKitFileOpen(const char* name, int unicode, unsigned int* filesize, void** handle, void** userdata);
FMOD_RESULT AudioKitFileClose(void* handle, void* userdata);
FMOD_RESULT AudioKitFileRead(
    void* handle, void* buffer, unsigned int sizebytes, unsigned int* bytesread, void* userdata);
FMOD_RESULT AudioKitFileSeek(void* handle, unsigned int pos, void* userdata);

// The flags the device-change callback raises for the audio manager's next update.
struct AudioDeviceChangeFlags
{
    bool configurationChangedPending = false;
    bool deviceWasChanged = false;
    bool resetRequested = false;
};
// The manager hands its flags over while it has a kit system; null when it has none.
void SetAudioDeviceChangeFlags(AudioDeviceChangeFlags* flags);
FMOD_RESULT AudioKitDeviceChangeCallback(FMOD_SYSTEM* system, FMOD_SYSTEM_CALLBACKTYPE type, void* data1, void* data2);

// One record of the profiler's capture: a channel group or a channel, all fields 32-bit.
struct AudioProfilerInfo
{
    int32_t assetInstanceId;
    int32_t objectInstanceId;
    int32_t assetNameOffset;
    int32_t objectNameOffset;
    uint32_t parentId;
    uint32_t uniqueId;
    int32_t flags;
    int32_t playCount;
    float distanceToListener;
    float volume;
    float audibility;
    float minDistance;
    float maxDistance;
    float time;
    float duration;
    float frequency;
};
static_assert(sizeof(AudioProfilerInfo) == 64, "the profiler's record is 64 bytes");

// What a profiler client reads of the kit's group tree. Ids are indices into the capture, never
// addresses: groups end in 1, channels in 2. The names start with "" and "UNKNOWN".
namespace AudioProfiler
{
void CaptureFrame(dynamic_array<AudioProfilerInfo>& infos, dynamic_array<char>& names);
}
