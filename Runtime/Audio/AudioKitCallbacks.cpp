#include "Runtime/Audio/AudioKitCallbacks.h"

#include "Platform/AudioKit/KitSystem.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/SoundManager.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileHelpers.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"

#include <atomic>
#include <cmath>
#include <cstring>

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

namespace
{
const char* const kKitMasterGroupName = "FMOD master group";
// The routing groups of the engine and of each source: their channels show under their parent.
const char* const kUnlistedGroupNames[]
    = { "ASrcDryGroup", "ASrcWetGroup", "FX_IgnoreVol", "FX_UseVol", "NoFX_IgnoreVol", "NoFX_UseVol" };
const float kNotThreeDDistance = 1000000.0f;

struct AudioProfilerCapture
{
    dynamic_array<AudioProfilerInfo>& infos;
    dynamic_array<char>& names;
    FMOD_VECTOR listener;
    uint32_t nextIndex;
};

int32_t AppendProfilerName(AudioProfilerCapture& capture, const char* name)
{
    int32_t offset = static_cast<int32_t>(capture.names.size());
    size_t length = std::strlen(name);
    for (size_t i = 0; i <= length; ++i)
        capture.names.push_back(name[i]);
    return offset;
}

bool IsUnlistedGroup(const char* name)
{
    for (const char* unlisted : kUnlistedGroupNames)
        if (std::strcmp(name, unlisted) == 0)
            return true;
    return false;
}

void CaptureProfilerChannel(AudioProfilerCapture& capture, FMOD::Channel* channel, uint32_t parentId)
{
    FMOD_MODE mode = 0;
    if (channel->getMode(&mode) != FMOD_OK)
        return;
    AudioProfilerInfo info;
    std::memset(&info, 0, sizeof(info));
    info.assetNameOffset = info.objectNameOffset = 1;
    float panLevel = 0.0f;
    FMOD_VECTOR position = {}, velocity = {};
    info.minDistance = info.maxDistance = kNotThreeDDistance;
    info.distanceToListener = -1.0f;
    if ((mode & FMOD_3D) != 0)
    {
        if (channel->get3DPanLevel(&panLevel) != FMOD_OK || channel->get3DAttributes(&position, &velocity) != FMOD_OK
            || channel->get3DMinMaxDistance(&info.minDistance, &info.maxDistance) != FMOD_OK)
            return;
        if (panLevel > 0.0f)
        {
            float dx = position.x - capture.listener.x, dy = position.y - capture.listener.y,
                  dz = position.z - capture.listener.z;
            info.distanceToListener = std::sqrt(dx * dx + dy * dy + dz * dz);
            info.flags |= 1;
        }
        else
            info.minDistance = info.maxDistance = kNotThreeDDistance;
    }
    bool playing = false, paused = false, isVirtual = false, mute = false;
    void* userData = nullptr;
    unsigned int milliseconds = 0;
    FMOD::Sound* sound = nullptr;
    if (channel->getVolume(&info.volume) != FMOD_OK || channel->getAudibility(&info.audibility) != FMOD_OK
        || channel->isPlaying(&playing) != FMOD_OK || channel->getPaused(&paused) != FMOD_OK
        || channel->isVirtual(&isVirtual) != FMOD_OK || channel->getMute(&mute) != FMOD_OK
        || channel->getUserData(&userData) != FMOD_OK
        || channel->getPosition(&milliseconds, FMOD_TIMEUNIT_MS) != FMOD_OK
        || channel->getFrequency(&info.frequency) != FMOD_OK || channel->getCurrentSound(&sound) != FMOD_OK)
        return;
    if (userData == nullptr)
        return;
    const SoundHandle::Instance* instance = nullptr;
    if (sound != nullptr)
    {
        void* soundData = nullptr;
        unsigned int length = 0;
        if (sound->getUserData(&soundData) != FMOD_OK || sound->getLength(&length, FMOD_TIMEUNIT_MS) != FMOD_OK)
            return;
        instance
            = static_cast<const SoundHandle::Instance*>(SoundUserDataObject(soundData, GetSoundInstanceUserDataTag()));
        if (instance == nullptr)
            return;
        info.duration = float(length) * 0.001f;
    }
    info.time = float(milliseconds) * 0.001f;
    info.flags |= (paused ? 4 : 0) | (mute ? 8 : 0) | (isVirtual ? 16 : 0);
    info.flags |= (mode & FMOD_CREATESTREAM) != 0 ? 128 : 0;
    info.flags |= (mode & FMOD_CREATECOMPRESSEDSAMPLE) != 0 ? 256 : 0;
    info.flags |= (mode & (FMOD_LOOP_NORMAL | 4)) != 0 ? 512 : 0;
    info.flags |= (mode & FMOD_OPENMEMORY) != 0 ? 1024 : 0;
    info.flags |= (mode & (1u << 28)) != 0 ? 2048 : 0;
    info.flags |= (mode & FMOD_OPENUSER) != 0 ? 4096 : 0;
    info.flags |= (mode & FMOD_NONBLOCKING) != 0 ? 8192 : 0;
    const SoundChannelInstance* played
        = static_cast<const SoundChannelInstance*>(SoundUserDataObject(userData, GetChannelInstanceUserDataTag()));
    if (played != nullptr)
    {
        info.flags |= played->IsOneShot() ? 32 : 0;
        if (const AudioSource* source = dynamic_cast<const AudioSource*>(played->GetOwner()))
            if (const Velto::GameObject* gameObject = source->GetGameObjectPtr())
            {
                info.objectInstanceId = gameObject->GetInstanceID();
                info.objectNameOffset = AppendProfilerName(capture, gameObject->GetName());
            }
    }
    if (instance != nullptr && instance->m_Clip != nullptr)
    {
        info.assetInstanceId = instance->m_Clip->GetInstanceID();
        info.assetNameOffset = AppendProfilerName(capture, instance->m_Clip->GetName());
        info.playCount = instance->m_Clip->GetPlayCount();
    }
    info.parentId = parentId;
    info.uniqueId = (++capture.nextIndex << 4) | 2u;
    capture.infos.push_back(info);
}

int CaptureProfilerGroup(AudioProfilerCapture& capture, FMOD::ChannelGroup* group, uint32_t parentId)
{
    char name[64] = {};
    float volume = 0.0f, pitch = 0.0f;
    bool mute = false, paused = false;
    if (group->getName(name, sizeof(name)) != FMOD_OK || group->getVolume(&volume) != FMOD_OK
        || group->getPitch(&pitch) != FMOD_OK || group->getMute(&mute) != FMOD_OK
        || group->getPaused(&paused) != FMOD_OK)
        return 0;
    size_t before = capture.infos.size();
    uint32_t childParent = parentId;
    if (!IsUnlistedGroup(name))
    {
        AudioProfilerInfo info;
        std::memset(&info, 0, sizeof(info));
        info.objectNameOffset
            = AppendProfilerName(capture, std::strcmp(name, kKitMasterGroupName) == 0 ? "Audio Listener" : name);
        info.parentId = parentId;
        info.uniqueId = (++capture.nextIndex << 4) | 1u;
        info.flags = 64 | (mute ? 8 : 0) | (paused ? 4 : 0);
        info.volume = volume;
        info.frequency = pitch;
        capture.infos.push_back(info);
        childParent = info.uniqueId;
    }
    int channels = 0;
    group->getNumChannels(&channels);
    for (int i = 0; i < channels; ++i)
    {
        FMOD::Channel* channel = nullptr;
        if (group->getChannel(i, &channel) == FMOD_OK && channel != nullptr)
            CaptureProfilerChannel(capture, channel, childParent);
    }
    int children = 0;
    group->getNumGroups(&children);
    for (int i = 0; i < children; ++i)
    {
        FMOD::ChannelGroup* child = nullptr;
        if (group->getGroup(i, &child) == FMOD_OK && child != nullptr)
            CaptureProfilerGroup(capture, child, childParent);
    }
    return static_cast<int>(capture.infos.size() - before);
}
} // namespace

void AudioProfiler::CaptureFrame(dynamic_array<AudioProfilerInfo>& infos, dynamic_array<char>& names)
{
    infos.clear();
    names.clear();
    AudioProfilerCapture capture { infos, names, { 0.0f, 0.0f, 0.0f }, 0 };
    names.push_back('\0');
    AppendProfilerName(capture, "UNKNOWN");
    AudioManager* manager = GetAudioManagerPtr();
    FMOD::System* system = manager != nullptr ? manager->GetFMODSystem() : nullptr;
    if (system != nullptr && manager->GetMasterGroup() != nullptr)
    {
        system->get3DListenerAttributes(0, &capture.listener, nullptr, nullptr, nullptr);
        CaptureProfilerGroup(capture, manager->GetMasterGroup(), 0);
    }
    while (names.size() % 4 != 0)
        names.push_back('\0');
}
