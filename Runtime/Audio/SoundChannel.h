#pragma once

#include "Platform/AudioKit/KitTypes.h"
#include "Runtime/Audio/SoundHandle.h"
#include "Runtime/Audio/WeakPtr.h"
#include "Runtime/Core/Containers/LinkedList.h"

// Every value set on a playback, kept so a playback can be set up before its kit channel exists
// and applied the moment it does. Each value has a dirty bit; one more bit says any is dirty.
struct ParameterBuffer
{
    enum Dirty : uint32_t
    {
        kMute = 1u << 0,
        kCallback = 1u << 1,
        kLoop = 1u << 2,
        kPositionPCM = 1u << 3,
        kPositionMS = 1u << 4,
        kChannelGroup = 1u << 5,
        kPriority = 1u << 6,
        kReverb = 1u << 7,
        kDelayStart = 1u << 8,
        kDelayEnd = 1u << 9,
        kDelayPause = 1u << 10,
        kPan = 1u << 11,
        k3DAttributes = 1u << 12,
        kConeOrientation = 1u << 13,
        kConeSettings = 1u << 14,
        kDopplerLevel = 1u << 15,
        kMinMaxDistance = 1u << 16,
        kPanLevel = 1u << 17,
        kSpread = 1u << 18,
        kAny = 1u << 31
    };

    FMOD_VECTOR position = { 0, 0, 0 };
    FMOD_VECTOR velocity = { 0, 0, 0 };
    FMOD_VECTOR coneOrientation = { 0, 0, 1 };
    float coneInside = 360.0f;
    float coneOutside = 360.0f;
    float coneOutsideVolume = 1.0f;
    float dopplerLevel = 1.0f;
    float minDistance = 1.0f;
    float maxDistance = 10000.0f;
    float panLevel = 1.0f;
    float spread = 0.0f;
    FMOD_CHANNEL_CALLBACK callback = nullptr;
    FMOD::ChannelGroup* channelGroup = nullptr;
    unsigned int delayHigh[3] = { 0, 0, 0 };
    unsigned int delayLow[3] = { 0, 0, 0 };
    float pan = 0.0f;
    unsigned int positionPCM = 0;
    unsigned int positionMS = 0;
    int priority = 128;
    FMOD_REVERB_CHANNELPROPERTIES reverb = {};
    bool mute = false;
    bool loop = false;
    uint32_t dirty = 0;

    void Mark(uint32_t bit) { dirty |= bit | kAny; }
    // Applies the dirty values to the channel in their fixed order, clearing their bits.
    void Apply(FMOD::Channel* channel);
};

// Whoever a playback belongs to hears when it ends or is cancelled.
class SoundChannelOwner
{
public:
    virtual void UnbindFromChannelInstance(SoundChannelInstance* channel) = 0;

protected:
    ~SoundChannelOwner() = default;
};

// One playback: a kit channel once it has one, and every parameter set on it.
class SoundChannelInstance
{
public:
    SoundChannelInstance(const SoundHandle& sound, bool paused);
    ~SoundChannelInstance();
    SoundChannelInstance(const SoundChannelInstance&) = delete;
    SoundChannelInstance& operator=(const SoundChannelInstance&) = delete;

    FMOD_RESULT set3DAttributes(const FMOD_VECTOR* position, const FMOD_VECTOR* velocity);
    FMOD_RESULT set3DConeOrientation(FMOD_VECTOR* orientation);
    FMOD_RESULT set3DConeSettings(float inside, float outside, float outsideVolume);
    FMOD_RESULT set3DDopplerLevel(float level);
    FMOD_RESULT set3DMinMaxDistance(float minDistance, float maxDistance);
    FMOD_RESULT set3DPanLevel(float level);
    FMOD_RESULT set3DSpread(float angle);
    FMOD_RESULT setCallback(FMOD_CHANNEL_CALLBACK callback);
    FMOD_RESULT setChannelGroup(FMOD::ChannelGroup* group);
    FMOD_RESULT setDelay(FMOD_DELAYTYPE type, unsigned int high, unsigned int low);
    FMOD_RESULT setMute(bool mute);
    FMOD_RESULT setPan(float pan);
    FMOD_RESULT setPriority(int priority);
    FMOD_RESULT setReverbProperties(const FMOD_REVERB_CHANNELPROPERTIES* properties);
    FMOD_RESULT SetPositionPCM(unsigned int position);
    FMOD_RESULT SetPositionMS(unsigned int position);
    FMOD_RESULT SetLoop(bool loop);

    FMOD_RESULT getDelay(FMOD_DELAYTYPE type, unsigned int* high, unsigned int* low) const;
    FMOD_RESULT get3DConeOrientation(FMOD_VECTOR* orientation) const;
    FMOD_RESULT getReverbProperties(FMOD_REVERB_CHANNELPROPERTIES* properties) const;
    FMOD_RESULT isPlaying(bool* playing) const;
    FMOD_RESULT getCurrentSound(FMOD::Sound** sound) const;
    unsigned int GetPositionPCM() const;
    unsigned int GetPositionMS() const;

    void SetVolume(float volume) { m_Volume = volume; }
    float GetVolume() const { return m_Volume; }
    void SetOneShotVolume(float scale) { m_OneShotVolume = scale; }
    void SetPitch(float pitch) { m_Pitch = pitch; }
    float GetPitch() const { return m_Pitch; }
    void SetPaused(bool paused) { m_Paused = paused; }
    bool GetPaused() const { return m_Paused; }
    void SetOneShot(bool oneShot) { m_Flags = oneShot ? (m_Flags | 1u) : (m_Flags & ~1u); }
    bool IsOneShot() const { return (m_Flags & 1u) != 0; }
    void BindTo(SoundChannelOwner* owner) { m_Owner = owner; }
    SoundChannelOwner* GetOwner() const { return m_Owner; }
    bool IsCancelled() const { return m_Cancelled; }
    FMOD::Channel* GetFMODChannel() const { return m_FMODChannel; }
    const SoundHandle& GetSoundHandle() const { return m_Sound; }
    const ParameterBuffer& GetParameters() const { return m_Buffer; }

    // The kit ends a playback on its mixer thread and reports the end in its next update; a channel
    // found ended before that is dropped: nothing is set on it again, and nothing is logged.
    bool HasFinished();

    void UpdateVolume();
    void UpdatePitch();
    void UpdatePauseState();
    void SetFMODChannel(FMOD::Channel* channel);
    void ApplyBufferedParameters();
    // Retries a position the kit was not ready to take.
    void Update();
    void Stop();

    static FMOD_RESULT EndCallback(
        FMOD_CHANNEL* channel, FMOD_CHANNEL_CALLBACKTYPE type, void* commanddata1, void* commanddata2);

    WeakPtr<SoundChannelInstance>::SharedData* GetWeakData() const { return m_Weak; }

    ListNode<SoundChannelInstance> m_SoundNode;
    ListNode<SoundChannelInstance> m_PendingNode;
    ListNode<SoundChannelInstance> m_LiveNode;

private:
    FMOD_RESULT Check(FMOD_RESULT result, const char* expression, int line);
    // True, and the kit channel dropped, when the kit's answer says the channel has ended.
    bool DropIfFinished(FMOD_RESULT result);

    ParameterBuffer m_Buffer;
    SoundUserData m_UserData;
    FMOD::Channel* m_FMODChannel;
    // The ended kit channel whose end report is still to come; only its user data is touched.
    FMOD::Channel* m_FinishedChannel;
    SoundHandle m_Sound;
    float m_Volume;
    float m_OneShotVolume;
    float m_FactorA;
    float m_FactorB;
    float m_Pitch;
    float m_BaseFrequency;
    bool m_Paused;
    bool m_Cancelled;
    SoundChannelOwner* m_Owner;
    uint32_t m_Flags;
    WeakPtr<SoundChannelInstance>::SharedData* m_Weak;
};

// A weak handle to a playback: null once the playback ended.
class SoundChannel
{
public:
    SoundChannel() = default;
    explicit SoundChannel(SoundChannelInstance* instance)
        : m_Instance(instance != nullptr ? instance->GetWeakData() : nullptr)
    {
    }
    // A new playback of the handle's sound, linked into the sound manager's live list.
    static SoundChannel Create(const SoundHandle& sound, bool paused);

    SoundChannelInstance* Get() const { return m_Instance.Get(); }
    SoundChannelInstance* operator->() const { return m_Instance.Get(); }
    bool IsNull() const { return m_Instance.Get() == nullptr; }
    bool IsValid() const { return !IsNull(); }
    bool operator==(const SoundChannel& other) const { return Get() == other.Get(); }

private:
    WeakPtr<SoundChannelInstance> m_Instance;
};
