#pragma once

#include "Runtime/Audio/SoundChannel.h"
#include "Runtime/Audio/SoundHandle.h"
#include "Runtime/Core/Containers/LinkedList.h"

class SampleClip;

// Opens a kit sound into a new instance: loading (non-blocking) or about to be extracted. Without
// creation info the kit is first asked for its sample-bank container, then for any format.
FMOD_RESULT LoadFMODSound(SoundHandle::Instance** instance, const char* nameOrData, FMOD_MODE mode, SampleClip* clip,
    unsigned int length, unsigned int fileOffset, FMOD_CREATESOUNDEXINFO* info = nullptr);
// Records from the input driver into the instance's sound.
FMOD_RESULT StartFMODRecord(FMOD::System* system, int driver, SoundHandle::Instance* instance, bool loop);

// The sound instances of one kit system through their life: it advances loading sounds, starts the
// playbacks that waited for them, and deletes sounds nobody references any more. Main thread only.
class SoundManager
{
public:
    struct Counters
    {
        int loadingProcessed = 0;
        int loaded = 0;
        int disposedProcessed = 0;
        int disposedKept = 0;
    };

    explicit SoundManager(FMOD::System* system);
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    SoundHandle GetHandle(const StreamedResource& resource, int subSoundIndex, FMOD_MODE mode, unsigned int flags,
        SampleClip* clip, bool forceNew);
    SoundHandle IntegrateFMODSound(SoundHandle::Instance* instance, const StreamedResource& resource,
        unsigned int flags, int subSoundIndex, int loadState);
    FMOD_RESULT CreateSoundInternal(const char* name, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* info, SoundHandle& handle,
        unsigned int flags, SampleClip* clip);
    SoundHandle GetHandleFromFMODSound(SoundHandle::Instance* instance, unsigned int flags, SampleClip* clip);
    static void SetLoopPointsForClip(const SampleClip* clip, FMOD::Sound* sound);

    void Update();
    void DisposeSound(SoundHandle::Instance* instance);
    void DeleteInstance(SoundHandle::Instance* instance);
    void DynamicUnload(SoundHandle::Instance* instance);
    void UnloadDynamicClip(SampleClip& clip);
    void RegisterModifiedClip(SampleClip& clip);
    void UnregisterModifiedClip(SampleClip& clip);
    void FlushDisposedSounds();
    void UnloadSound(SoundHandle::Instance* instance);
    bool AwaitLoading(SoundHandle::Instance* instance);

    void AddLiveChannel(SoundChannelInstance& channel) { m_LiveChannels.push_back(channel.m_LiveNode); }
    const Counters& GetCounters() const { return m_Counters; }
    size_t GetLoadingCount() const { return m_Loading.size_slow(); }
    size_t GetLoadedCount() const { return m_Loaded.size_slow(); }
    size_t GetDisposedCount() const { return m_Disposed.size_slow(); }
    FMOD::System* GetSystem() const { return m_System; }

    // Starts a kit channel for a waiting playback; the kit's answer says whether it still waits.
    FMOD_RESULT StartPendingChannel(SoundHandle::Instance& instance, SoundChannelInstance& channel);

private:
    typedef List<ListNode<SoundHandle::Instance>> InstanceList;

    FMOD::System* m_System;
    List<ListNode<SoundChannelInstance>> m_LiveChannels;
    InstanceList m_Loading;
    InstanceList m_Loaded;
    InstanceList m_Disposed;
    List<ListNode<SampleClip>> m_ModifiedClips;
    Counters m_Counters;
};

// The audio manager's sound manager; null without a kit system.
SoundManager* GetSoundManagerPtr();
