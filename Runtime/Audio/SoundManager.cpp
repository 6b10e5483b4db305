#include "Runtime/Audio/SoundManager.h"

#include "Platform/AudioKit/KitSystem.h"
#include "Runtime/Audio/AudioKitErrors.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/SampleClip.h"
#include "Runtime/Core/Logging/LogAssert.h"

#include <cstring>
#include <thread>

namespace
{
const unsigned int kPrimingFrames = 2112;
const int kCompressionFormatWithPriming = 7;
// What a kit call that answered success without handing out its object counts as.
const FMOD_RESULT kNoObjectResult = FMOD_ERR_INVALID_HANDLE;

int InstanceIDOf(const SampleClip* clip)
{
    return clip != nullptr ? clip->GetInstanceID() : 0;
}

void SleepBetweenPasses()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}
} // namespace

FMOD_RESULT LoadFMODSound(SoundHandle::Instance** instance, const char* nameOrData, FMOD_MODE mode, SampleClip* clip,
    unsigned int length, unsigned int fileOffset, FMOD_CREATESOUNDEXINFO* info)
{
    if (instance == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *instance = nullptr;
    SoundManager* manager = GetSoundManagerPtr();
    FMOD::System* system = manager != nullptr ? manager->GetSystem() : nullptr;
    if (system == nullptr)
    {
        AudioManager* audio = GetAudioManagerPtr();
        system = audio != nullptr ? audio->GetFMODSystem() : nullptr;
    }
    if (system == nullptr)
        return FMOD_ERR_UNINITIALIZED;
    FMOD_CREATESOUNDEXINFO own;
    if (info == nullptr)
    {
        std::memset(&own, 0, sizeof(own));
        own.cbsize = sizeof(FMOD_CREATESOUNDEXINFO);
        own.length = length;
        own.fileoffset = fileOffset;
        if ((mode & FMOD_NONBLOCKING) == 0)
            own.suggestedsoundtype = FMOD_SOUND_TYPE_FSB;
        info = &own;
    }
    SoundHandle::Instance* made = VELTO_NEW(SoundHandle::Instance, kMemAudio)();
    made->m_LoadState
        = (mode & FMOD_NONBLOCKING) != 0 ? SoundHandleShared::kLoadingBase : SoundHandleShared::kLoadingSubSound;
    made->m_Clip = clip;
    made->m_Mode = mode;
    info->userdata = &made->m_UserData;
    FMOD::Sound* sound = nullptr;
    FMOD_RESULT result = system->createSound(nameOrData, mode, info, &sound);
    if (result == FMOD_ERR_FORMAT && info->suggestedsoundtype != FMOD_SOUND_TYPE_UNKNOWN)
    {
        info->suggestedsoundtype = FMOD_SOUND_TYPE_UNKNOWN;
        result = system->createSound(nameOrData, mode, info, &sound);
    }
    if (result != FMOD_OK || sound == nullptr)
    {
        const char* name = (mode & (FMOD_OPENMEMORY | FMOD_OPENUSER)) != 0 || nameOrData == nullptr
            ? (clip != nullptr ? clip->GetName() : "")
            : nameOrData;
        ErrorStringMsg("Error: Cannot create FMOD::Sound instance for resource %s, (%s)", name,
            FMOD_ErrorString(result == FMOD_OK ? kNoObjectResult : result));
        VELTO_DELETE(made, kMemAudio);
        return result == FMOD_OK ? kNoObjectResult : result;
    }
    made->m_FSB = sound;
    *instance = made;
    return FMOD_OK;
}

FMOD_RESULT StartFMODRecord(FMOD::System* system, int driver, SoundHandle::Instance* instance, bool loop)
{
    if (system == nullptr || instance == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    return system->recordStart(driver, instance->m_FSB != nullptr ? instance->m_FSB : instance->m_Sound, loop);
}

SoundManager::SoundManager(FMOD::System* system)
    : m_System(system)
{
}

SoundManager::~SoundManager()
{
    // Sounds still opening are waited for, then every loaded one goes.
    while (!m_Loading.empty())
    {
        Update();
        if (m_System != nullptr)
            m_System->update();
        if (!m_Loading.empty())
            SleepBetweenPasses();
    }
    for (auto it = m_Loaded.begin(); it != m_Loaded.end();)
    {
        SoundHandle::Instance* instance = (it++)->GetData();
        instance->Dispose();
    }
    FlushDisposedSounds();
    // Live playbacks of sounds already gone are freed with the manager.
    while (!m_LiveChannels.empty())
    {
        SoundChannelInstance* channel = m_LiveChannels.front().GetData();
        VELTO_DELETE(channel, kMemAudio);
    }
    m_ModifiedClips.clear();
}

SoundHandle SoundManager::GetHandle(const StreamedResource& resource, int subSoundIndex, FMOD_MODE mode,
    unsigned int flags, SampleClip* clip, bool forceNew)
{
    CHECK_AUDIO_MAINTHREAD;
    if (!forceNew)
        for (ListNode<SoundHandle::Instance>& node : m_Loaded)
        {
            SoundHandle::Instance* instance = node.GetData();
            if (instance->m_Resource == resource && instance->m_SubSoundIndex == subSoundIndex
                && instance->m_Mode == mode && (instance->m_Flags & kSoundInstanceShared) != 0
                && (flags & kSoundInstanceShared) != 0 && !instance->m_Disposed)
                return SoundHandle(instance);
        }
    SoundHandle::Instance* instance = nullptr;
    if (LoadFMODSound(&instance, resource.m_Source.c_str(), mode, clip, static_cast<unsigned int>(resource.m_Size),
            static_cast<unsigned int>(resource.m_Offset))
        != FMOD_OK)
        return SoundHandle();
    instance->m_SubSoundIndex = subSoundIndex;
    if ((mode & FMOD_NONBLOCKING) == 0)
    {
        instance->ExtractSubSound();
        return IntegrateFMODSound(instance, resource, flags, subSoundIndex, SoundHandleShared::kLoaded);
    }
    return IntegrateFMODSound(instance, resource, flags, subSoundIndex, SoundHandleShared::kLoadingBase);
}

SoundHandle SoundManager::IntegrateFMODSound(SoundHandle::Instance* instance, const StreamedResource& resource,
    unsigned int flags, int subSoundIndex, int loadState)
{
    CHECK_AUDIO_MAINTHREAD;
    if (instance == nullptr)
        return SoundHandle();
    instance->m_Resource = resource;
    instance->m_Flags = flags;
    instance->m_SubSoundIndex = subSoundIndex;
    instance->m_LoadState = loadState;
    if (loadState == SoundHandleShared::kLoaded)
    {
        if (instance->m_Sound != nullptr)
            instance->m_Sound->setUserData(&instance->m_UserData);
        m_Loaded.push_back(instance->m_Node);
    }
    else
        m_Loading.push_back(instance->m_Node);
    SetLoopPointsForClip(instance->m_Clip, instance->m_FSB != nullptr ? instance->m_FSB : instance->m_Sound);
    return SoundHandle(instance);
}

FMOD_RESULT SoundManager::CreateSoundInternal(const char* name, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* info,
    SoundHandle& handle, unsigned int flags, SampleClip* clip)
{
    CHECK_AUDIO_MAINTHREAD;
    SoundHandle::Instance* instance = nullptr;
    FMOD_RESULT result = LoadFMODSound(&instance, name, mode, clip, 0, 0, info);
    if (result != FMOD_OK)
    {
        handle.Release();
        return result;
    }
    instance->m_Sound = instance->m_FSB;
    instance->m_FSB = nullptr;
    handle = IntegrateFMODSound(instance, StreamedResource(), flags, -1, SoundHandleShared::kLoaded);
    return FMOD_OK;
}

SoundHandle SoundManager::GetHandleFromFMODSound(SoundHandle::Instance* instance, unsigned int flags, SampleClip* clip)
{
    CHECK_AUDIO_MAINTHREAD;
    if (instance == nullptr || (instance->m_FSB == nullptr && instance->m_Sound == nullptr))
        return SoundHandle();
    FMOD::Sound* sound = instance->m_FSB != nullptr ? instance->m_FSB : instance->m_Sound;
    for (ListNode<SoundHandle::Instance>& node : m_Loaded)
        if (node.GetData() != instance && node.GetData()->m_Sound == sound)
        {
            instance->m_FSB = instance->m_Sound = nullptr;
            VELTO_DELETE(instance, kMemAudio);
            return SoundHandle(node.GetData());
        }
    instance->m_Sound = sound;
    instance->m_FSB = nullptr;
    instance->m_Clip = clip;
    return IntegrateFMODSound(instance, StreamedResource(), flags, -1, SoundHandleShared::kLoaded);
}

void SoundManager::SetLoopPointsForClip(const SampleClip* clip, FMOD::Sound* sound)
{
    if (clip == nullptr || sound == nullptr || clip->GetCompressionFormat() != kCompressionFormatWithPriming)
        return;
    unsigned int frames
        = static_cast<unsigned int>(float(clip->GetSerializedFrequency()) * clip->GetSerializedLength());
    FMOD_ASSERT(sound->setLoopPoints(kPrimingFrames, FMOD_TIMEUNIT_PCM, kPrimingFrames + frames, FMOD_TIMEUNIT_PCM));
}

FMOD_RESULT SoundManager::StartPendingChannel(SoundHandle::Instance& instance, SoundChannelInstance& channel)
{
    FMOD::Channel* kitChannel = nullptr;
    FMOD_RESULT result = m_System->playSound(FMOD_CHANNEL_FREE, instance.m_Sound, true, &kitChannel);
    if (result == FMOD_OK && kitChannel != nullptr)
    {
        channel.SetFMODChannel(kitChannel);
        return FMOD_OK;
    }
    if (result == FMOD_ERR_CHANNEL_ALLOC)
        DebugStringToFile("Ran out of virtual channels. Sound will not be played.", 0, __FILE__, __LINE__,
            kLogModeWarning, InstanceIDOf(instance.m_Clip));
    else if (result == FMOD_ERR_NOTREADY)
        WarningStringMsg("Streaming system overload -- deferring playback. FMOD Error: %s", FMOD_ErrorString(result));
    else
        ErrorStringMsg("Sound could not be played. FMOD Error: %s",
            FMOD_ErrorString(result == FMOD_OK ? kNoObjectResult : result));
    return result == FMOD_OK ? kNoObjectResult : result;
}

void SoundManager::Update()
{
    CHECK_AUDIO_MAINTHREAD;
    for (auto it = m_LiveChannels.begin(); it != m_LiveChannels.end();)
        (it++)->GetData()->Update();

    Counters counters;
    for (auto it = m_Loading.begin(); it != m_Loading.end();)
    {
        SoundHandle::Instance* instance = (it++)->GetData();
        ++counters.loadingProcessed;
        ++instance->m_LoadingFrames;
        instance->UpdateLoadState();
        if (instance->m_LoadState == SoundHandleShared::kFailed)
        {
            instance->Dispose();
            continue;
        }
        if (instance->m_LoadState != SoundHandleShared::kLoaded)
            continue;
        bool hadPending = !instance->m_PendingChannels.empty();
        bool startedOrFailed = false;
        bool allCancelled = hadPending;
        for (auto pending = instance->m_PendingChannels.begin(); pending != instance->m_PendingChannels.end();)
        {
            SoundChannelInstance* channel = (pending++)->GetData();
            if (channel->IsCancelled())
            {
                channel->m_PendingNode.RemoveFromList();
                continue;
            }
            allCancelled = false;
            FMOD_RESULT result = StartPendingChannel(*instance, *channel);
            if (result == FMOD_OK)
                channel->m_PendingNode.RemoveFromList();
            startedOrFailed = startedOrFailed || result != FMOD_ERR_NOTREADY;
        }
        if (hadPending && allCancelled)
            instance->Dispose();
        else if (startedOrFailed || !hadPending)
            m_Loaded.push_back(instance->m_Node);
    }
    // A playback the kit was not ready for on a loaded sound is retried each frame as well.
    for (ListNode<SoundHandle::Instance>& node : m_Loaded)
    {
        SoundHandle::Instance* instance = node.GetData();
        for (auto pending = instance->m_PendingChannels.begin(); pending != instance->m_PendingChannels.end();)
        {
            SoundChannelInstance* channel = (pending++)->GetData();
            if (channel->IsCancelled() || StartPendingChannel(*instance, *channel) == FMOD_OK)
                channel->m_PendingNode.RemoveFromList();
        }
    }

    for (auto it = m_Disposed.begin(); it != m_Disposed.end();)
    {
        SoundHandle::Instance* instance = (it++)->GetData();
        ++counters.disposedProcessed;
        if (instance->IsLoadedOrFailed())
            DeleteInstance(instance);
        else
        {
            // Still opening: it stays queued and advances until it can be deleted.
            ++counters.disposedKept;
            instance->UpdateLoadState();
        }
    }
    counters.loaded = static_cast<int>(m_Loaded.size_slow());
    m_Counters = counters;
}

void SoundManager::DisposeSound(SoundHandle::Instance* instance)
{
    if (instance == nullptr || instance->m_Disposed)
        return;
    instance->m_Disposed = true;
    m_Disposed.push_back(instance->m_Node);
}

void SoundManager::DeleteInstance(SoundHandle::Instance* instance)
{
    for (auto it = instance->m_Channels.begin(); it != instance->m_Channels.end();)
    {
        SoundChannelInstance* channel = (it++)->GetData();
        channel->m_SoundNode.RemoveFromList();
        if (channel->IsCancelled())
            VELTO_DELETE(channel, kMemAudio);
        else
            channel->Stop();
    }
    instance->m_PendingChannels.clear();
    WeakPtr<SoundHandle::Instance>::Clear(instance->m_Weak);
    instance->LeaveRing();
    if (instance->m_FSB != nullptr)
        FMOD_ASSERT(instance->m_FSB->release());
    else if (instance->m_Sound != nullptr)
        FMOD_ASSERT(instance->m_Sound->release());
    instance->m_FSB = instance->m_Sound = nullptr;
    instance->m_Node.RemoveFromList();
    VELTO_DELETE(instance, kMemAudio);
}

void SoundManager::DynamicUnload(SoundHandle::Instance* instance)
{
    if (instance == nullptr)
        return;
    SoundHandle::Instance* next = instance->m_RingNext;
    while (next != instance)
    {
        SoundHandle::Instance* current = next;
        next = next->m_RingNext;
        current->Dispose();
    }
    instance->Dispose();
}

void SoundManager::UnloadDynamicClip(SampleClip& clip)
{
    DynamicUnload(clip.GetSoundHandle().GetInstance());
    UnregisterModifiedClip(clip);
}

void SoundManager::RegisterModifiedClip(SampleClip& clip)
{
    m_ModifiedClips.push_back(clip.m_ModifiedNode);
}

void SoundManager::UnregisterModifiedClip(SampleClip& clip)
{
    clip.m_ModifiedNode.RemoveFromList();
}

void SoundManager::FlushDisposedSounds()
{
    bool first = true;
    while (!m_Disposed.empty())
    {
        if (!first)
            SleepBetweenPasses();
        first = false;
        Update();
        if (m_System != nullptr)
            m_System->update();
    }
}

void SoundManager::UnloadSound(SoundHandle::Instance* instance)
{
    if (instance == nullptr)
        return;
    bool first = true;
    while (!instance->IsLoadedOrFailed())
    {
        if (!first)
            SleepBetweenPasses();
        first = false;
        instance->UpdateLoadState();
        if (m_System != nullptr)
            m_System->update();
    }
    DeleteInstance(instance);
    FlushDisposedSounds();
}

bool SoundManager::AwaitLoading(SoundHandle::Instance* instance)
{
    if (instance == nullptr)
        return false;
    for (int pass = 0; pass < 2 && !instance->IsLoadedOrFailed(); ++pass)
        instance->UpdateLoadState();
    return instance->m_LoadState != SoundHandleShared::kFailed;
}

SoundManager* GetSoundManagerPtr()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetSoundManager() : nullptr;
}
