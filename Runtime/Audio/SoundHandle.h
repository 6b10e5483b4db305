#pragma once

#include "Platform/AudioKit/KitTypes.h"
#include "Runtime/Audio/WeakPtr.h"
#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Files/StreamedResource.h"

#include <stdint.h>

class SampleClip;
class SoundChannelInstance;
class SoundChannel;

// What a kit sound's or channel's user data points to: a tag naming the kind of engine object,
// then the object. A reader compares the tag before it trusts the pointer.
struct SoundUserData
{
    uint32_t tag;
    void* object;
    const char* typeName;
};
uint32_t GetSoundInstanceUserDataTag();
uint32_t GetChannelInstanceUserDataTag();
// The object behind a kit user-data pointer when its record carries the tag; null otherwise.
void* SoundUserDataObject(void* userData, uint32_t tag);

// How far a sound instance got: 1 loading its container, 2 its sub-sound, 3 loaded, 4 failed.
namespace SoundHandleShared
{
enum LoadState
{
    kNone = 0,
    kLoadingBase = 1,
    kLoadingSubSound = 2,
    kLoaded = 3,
    kFailed = 4
};
}

// Instance flags: shared instances may serve another request for the same resource; a unique
// stream plays once per instance.
enum SoundInstanceFlags
{
    kSoundInstanceShared = 1 << 0,
    kSoundInstanceUniqueStream = 1 << 1
};

// A counted weak handle to a kit sound and its playbacks. Releasing the last handle never deletes
// the sound at once: the sound manager does so in its next update.
class SoundHandle
{
public:
    class Instance;
    typedef Instance SoundHandleAPI;

    SoundHandle() = default;
    explicit SoundHandle(Instance* instance);
    SoundHandle(const SoundHandle& other) = default;
    ~SoundHandle();
    SoundHandle& operator=(const SoundHandle& other);

    Instance* GetInstance() const { return m_Instance.Get(); }
    Instance* operator->() const { return m_Instance.Get(); }
    bool IsNull() const { return m_Instance.Get() == nullptr; }
    bool IsValid() const { return !IsNull(); }
    void Release();

    // A playback of the sound, paused or not; null when the sound cannot play.
    SoundChannel CreateChannel(bool paused);

private:
    WeakPtr<Instance> m_Instance;
};

class SoundHandle::Instance
{
public:
    Instance();
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    // Queries, each 0 unless the sound is loaded.
    float GetFrequency() const;
    int GetBitsPerSample() const;
    int GetNumChannels() const;
    float GetLengthMS() const;
    unsigned int GetLengthPCM() const;
    int GetMusicChannelCount() const;
    int GetLoadState() const { return m_LoadState; }
    // The kit's memory for the sound plus this record; with wholeRing, summed over the ring.
    unsigned int GetMemoryInfo(bool wholeRing) const;

    // Samples as floats, interleaved, from a frame offset; a range past the end wraps to the start.
    bool GetData(float* out, unsigned int samples, unsigned int offset) const;
    bool SetData(const float* in, unsigned int samples, unsigned int offset);

    bool IsLoadedOrFailed() const
    {
        return m_LoadState == SoundHandleShared::kLoaded || m_LoadState == SoundHandleShared::kFailed;
    }
    void UpdateLoadState();
    // The sub-sound of the opened container becomes the sound to play.
    void ExtractSubSound();
    void ReleaseIfNotReferenced();
    void Dispose();
    void StopChannels();
    SoundChannel CreateChannel(SoundHandle& handle, bool paused);
    void LinkIntoRing(Instance& after);
    void LeaveRing();

    ListNode<Instance> m_Node;
    SoundUserData m_UserData;
    int m_SubSoundIndex;
    List<ListNode<SoundChannelInstance>> m_Channels;
    FMOD::Sound* m_FSB;
    FMOD::Sound* m_Sound;
    int m_LoadState;
    FMOD_MODE m_Mode;
    SampleClip* m_Clip;
    unsigned int m_Flags;
    StreamedResource m_Resource;
    List<ListNode<SoundChannelInstance>> m_PendingChannels;
    Instance* m_RingPrevious;
    Instance* m_RingNext;
    int m_LoadingFrames;
    bool m_Disposed;
    WeakPtr<Instance>::SharedData* m_Weak;
};
