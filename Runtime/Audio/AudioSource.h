#pragma once

#include "Platform/AudioKit/KitTypes.h"
#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioMixerReferences.h"
#include "Runtime/Audio/SoundChannel.h"
#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Serialization/SerializeTraits.h"

// Plays clips at its game object's position: one main playback and any number of one-shots, all
// reaching the manager's group tree through the source's own two groups. Every update recomputes
// their 3D placement, blend, spread, pan, reverb mix and attenuation from the four curves.
class AudioSource : public AudioBehaviour, public SoundChannelOwner
{
    DECLARE_OBJECT_CLASS(AudioSource, AudioBehaviour)

    AudioSource(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AudioSource() override;

    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    enum RolloffMode
    {
        kRolloffLogarithmic = 0,
        kRolloffLinear = 1,
        kRolloffCustom = 2
    };

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void Update() override;
    void FixedUpdate() override;

    void Play(double time = 0.0);
    void PlayOneShot(AudioClip& clip, float volumeScale);
    void Stop(bool stopOneShots);
    void Pause();
    void UnPause();
    bool IsPlaying() const;
    bool IsPaused() const;
    void UpdatePauseState();
    void Cleanup();
    void AssignProps();
    // Chains the units of the game object's filters on the wet group, in component order.
    void ApplyFilters();
    static void InitializeClass();
    void UnbindFromChannelInstance(SoundChannelInstance* channel) override;

    void SetScheduledStartTime(double time);
    void SetScheduledEndTime(double time);
    unsigned int GetSamplePosition() const;
    void SetSamplePosition(unsigned int position);
    // The position in seconds of the clip's frequency; 0 without a clip.
    double GetSecPosition() const;
    void SetSecPosition(double seconds);

    void SetAudioClip(AudioClip* clip);
    AudioClip* GetAudioClip() const { return m_AudioClip; }
    void SetVolume(float volume);
    float GetVolume() const { return m_Volume; }
    void SetPitch(float pitch);
    float GetPitch() const { return m_Pitch; }
    void SetDopplerLevel(float level);
    float GetDopplerLevel() const { return m_DopplerLevel; }
    void SetPriority(int priority);
    int GetPriority() const { return m_Priority; }
    void SetMinDistance(float distance);
    void SetMaxDistance(float distance);
    float GetMinDistance() const { return m_MinDistance; }
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetRolloffMode(int mode) { m_RolloffMode = mode; }
    void SetLoop(bool loop);
    bool GetLoop() const { return m_Loop; }
    void SetMute(bool mute);
    bool GetMute() const { return m_Mute; }
    void SetStereoPan(float pan);
    float GetStereoPan() const { return m_Pan2D; }
    void SetSpread(float degrees);
    float GetSpread() const;
    void SetReverbZoneMix(float mix);
    float GetReverbZoneMix() const;
    void SetSpatialBlendMix(float blend);
    float GetSpatialBlendMix() const;
    void SetSpatialize(bool spatialize);
    bool GetSpatialize() const { return m_Spatialize; }
    void SetBypassEffects(bool bypass);
    bool GetBypassEffects() const { return m_BypassEffects; }
    void SetBypassListenerEffects(bool bypass);
    bool GetBypassListenerEffects() const { return m_BypassListenerEffects; }
    void SetBypassReverbZones(bool bypass) { m_BypassReverbZones = bypass; }
    bool GetBypassReverbZones() const { return m_BypassReverbZones; }
    void SetIgnoreListenerVolume(bool ignore);
    bool GetIgnoreListenerVolume() const { return m_IgnoreListenerVolume; }
    void SetIgnoreListenerPause(bool ignore);
    bool GetIgnoreListenerPause() const { return m_IgnoreListenerPause; }
    void SetPlayOnAwake(bool play) { m_PlayOnAwake = play; }
    bool GetPlayOnAwake() const { return m_PlayOnAwake; }
    // 0 decides at the first update (by the rigid bodies above), 1 the fixed step, 2 every frame.
    int GetVelocityUpdateMode() const { return m_UpdateKind; }
    void SetVelocityUpdateMode(int mode) { m_UpdateKind = mode; }
    void SetOutputAudioMixerGroup(const PPtr<AudioMixerGroup>& group);
    AudioMixerGroup* GetOutputAudioMixerGroup() const;
    bool SetSpatializerFloat(int index, float value);
    bool GetSpatializerFloat(int index, float& value) const;
    void SetCustomRolloffCurve(const AnimationCurve& curve);
    void SetCustomSpatialBlendCurve(const AnimationCurve& curve);
    void SetCustomReverbZoneMixCurve(const AnimationCurve& curve);
    void SetCustomSpreadCurve(const AnimationCurve& curve);
    // New curves under the audio label; the caller owns them.
    AnimationCurve* GetCustomRolloffCurveCopy() const;
    AnimationCurve* GetCustomSpatialBlendCurveCopy() const;
    AnimationCurve* GetCustomReverbZoneMixCurveCopy() const;
    AnimationCurve* GetCustomSpreadCurveCopy() const;
    const AnimationCurve& GetCustomRolloffCurve() const { return m_RolloffCustomCurve; }
    const AnimationCurve& GetCustomSpatialBlendCurve() const { return m_PanLevelCustomCurve; }
    const AnimationCurve& GetCustomSpreadCurve() const { return m_SpreadCustomCurve; }
    int GetRolloffMode() const { return m_RolloffMode; }

    // The custom rolloff of the oldest data, built from its three values over absolute distances
    // up to "MaxDistance": gain(x) = volume / (1 + factor × (x − 1)), kept within the volumes.
    void CreateOpenALRolloff(float rolloffFactor, float minVolume, float maxVolume);

    // The dry group's last output samples or their spectrum; zeros without the group.
    void GetOutputData(float* samples, int count, int channelOffset);
    void GetSpectrumData(float* samples, int count, int channelOffset, int window);

    // The attenuation the kit's 3D part takes: from the listener's distance and the rolloff mode.
    float CalculateDistanceAttenuation() const;
    float EvaluateAttenuationCurve(float distance) const;
    static float rolloffCallback(FMOD_CHANNEL* channel, float distance);

    const SoundChannel& GetMainChannel() const { return m_Channel; }
    FMOD::ChannelGroup* GetDryGroup() const { return m_DryGroup; }
    FMOD::ChannelGroup* GetWetGroup() const { return m_WetGroup; }
    size_t GetOneShotCount() const { return m_OneShots.size_slow(); }
    bool HasScheduledStart() const { return m_HasScheduledStartDelay; }
    void MarkScheduledStart() { m_HasScheduledStartDelay = true; }
    // Every playback's placement, blend, pan, reverb mix and volume against the listener now.
    void UpdateAllParameters();

    ListNode<AudioSource> m_ManagerNode;
    ListNode<AudioSource> m_ScheduleNode;
    double m_ScheduledTime;

private:
    struct OneShot
    {
        ListNode<OneShot> node;
        SoundChannel channel;
        explicit OneShot(const SoundChannel& played)
            : node(this)
            , channel(played)
        {
        }
    };

    // Sets a start or end delay at a script DSP time and marks it as scheduled.
    void SetScheduledDelay(FMOD_DELAYTYPE type, bool& flag, double time);
    void CreateFMODGroups();
    // Wakes the mixer of the output group, and the mixers it plays into.
    void ResumeOutputMixer();
    // Without a clip: plays the first filter unit of the game object on a channel of its own.
    bool PlayFilterInPlaceOfClip();
    void StopPlayingFilter();
    void ConfigureFMODGroups();
    void UpdateParameters(SoundChannel& channel, const Vector3f& velocity);
    void DropFinishedOneShots();
    void DoUpdate();
    void ApplyVolume();
    float EvaluateCurve(const AnimationCurve& curve, float distance) const;
    float DistanceToListener() const;
    Vector3f GetPosition() const;
    void DecideUpdateKind();
    // Old curves ran over absolute distances; ours over distance / "MaxDistance".
    void NormalizeOldCurveTimes();
    template<class Function>
    void ForEachChannel(Function function);

    PPtr<AudioMixerGroup> m_OutputAudioMixerGroup;
    PPtr<AudioClip> m_AudioClip;
    bool m_PlayOnAwake;
    float m_Volume;
    float m_Pitch;
    bool m_Loop;
    bool m_Mute;
    bool m_Spatialize;
    int m_Priority;
    float m_DopplerLevel;
    float m_MinDistance;
    float m_MaxDistance;
    float m_Pan2D;
    int m_RolloffMode;
    bool m_BypassEffects;
    bool m_BypassListenerEffects;
    bool m_BypassReverbZones;
    AnimationCurve m_RolloffCustomCurve;
    AnimationCurve m_PanLevelCustomCurve;
    AnimationCurve m_SpreadCustomCurve;
    AnimationCurve m_ReverbZoneMixCustomCurve;

    List<ListNode<OneShot>> m_OneShots;
    SoundChannel m_Channel;
    FMOD::ChannelGroup* m_DryGroup;
    FMOD::ChannelGroup* m_WetGroup;
    bool m_IgnoreListenerVolume;
    bool m_IgnoreListenerPause;
    bool m_HasScheduledStartDelay;
    bool m_HasScheduledEndDelay;
    int m_UpdateKind;
    Vector3f m_LastPosition;
    uint64_t m_PausedAtClock;
    unsigned int m_SamplePosition;
    bool m_PausedByScript;
    // A script filter's unit played in place of a clip.
    FMOD::DSP* m_PlayingDSP;
    FMOD::DSP* m_SpatializerDSP;
    VeltoAudioSpatializerData* m_SpatializerData;
    bool m_ConvertedFromOldData;
};

void RegisterClass_AudioSource();

template<class TransferFunction>
void AudioSource::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    transfer.Transfer(m_OutputAudioMixerGroup, "OutputAudioMixerGroup");
    transfer.Transfer(m_AudioClip, "m_audioClip");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake", kAudioSliderMetaFlag);
    transfer.Align();
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(m_Loop, "Loop");
    transfer.Transfer(m_Mute, "Mute");
    transfer.Transfer(m_Spatialize, "Spatialize");
    transfer.Align();
    transfer.Transfer(m_Priority, "Priority");
    transfer.Transfer(m_DopplerLevel, "DopplerLevel");
    transfer.Transfer(m_MinDistance, "MinDistance");
    transfer.Transfer(m_MaxDistance, "MaxDistance");
    transfer.Transfer(m_Pan2D, "Pan2D");
    transfer.Transfer(m_RolloffMode, "rolloffMode");
    transfer.Transfer(m_BypassEffects, "BypassEffects");
    transfer.Transfer(m_BypassListenerEffects, "BypassListenerEffects");
    transfer.Transfer(m_BypassReverbZones, "BypassReverbZones");
    transfer.Align();
    transfer.Transfer(m_RolloffCustomCurve, "rolloffCustomCurve");
    transfer.Transfer(m_PanLevelCustomCurve, "panLevelCustomCurve");
    transfer.Transfer(m_SpreadCustomCurve, "spreadCustomCurve");
    transfer.Transfer(m_ReverbZoneMixCustomCurve, "reverbZoneMixCustomCurve");
    if (transfer.IsVersionSmallerOrEqual(1))
    {
        // The first version kept a rolloff of three values, from which the custom curve is built.
        float minVolume = 0.0f, maxVolume = 1.0f, rolloffFactor = 1.0f;
        transfer.Transfer(minVolume, "m_MinVolume");
        transfer.Transfer(maxVolume, "m_MaxVolume");
        transfer.Transfer(rolloffFactor, "m_RolloffFactor");
        CreateOpenALRolloff(rolloffFactor, minVolume, maxVolume);
        m_RolloffMode = kRolloffCustom;
        // The built curve is normalised with the others, so it is heard over the same distances.
        NormalizeOldCurveTimes();
    }
    if (transfer.IsReading() && transfer.IsVersionSmallerOrEqual(3))
        m_ConvertedFromOldData = true;
}
