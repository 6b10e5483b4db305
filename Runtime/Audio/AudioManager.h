#pragma once

#include "Platform/AudioKit/KitTypes.h"
#include "Runtime/Audio/AudioEffectDefinitions.h"
#include "Runtime/Audio/AudioKitCallbacks.h"
#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Serialization/TransferFlags.h"

#include <stdint.h>
#include <string>

class AudioListener;
class AudioMixer;
class AudioReverbZone;
class AudioScriptBufferManager;
class AudioSource;
class SoundManager;

// The editor shows these fields as sliders; the flag travels in the type tree.
const TransferMetaFlags kAudioSliderMetaFlag = 0x800;

// What scripts read and set of the output: speaker mode, DSP buffer length, rate and voices.
struct AudioConfigurationScripting
{
    int speakerMode;
    int dspBufferSize;
    int sampleRate;
    int numRealVoices;
    int numVirtualVoices;
};

// The audio settings (context slot 3). It owns the run's one kit system, the fixed tree of groups
// every sound ends in, the master unit that counts mixed frames, the effect registry, and drives
// the audio objects once per frame and once per fixed step. Main thread only.
class AudioManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(AudioManager, GlobalGameManager)

    AudioManager(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AudioManager() override;

    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void MainThreadCleanup() override;

    void Update();
    void FixedUpdate();

    void SetListenerPause(bool pause);
    void SetApplicationPause(bool pause);
    bool GetListenerPause() const { return m_IsListenerPaused; }
    bool ShouldSourcePause(bool ignoreListenerPause) const
    {
        return m_IsApplicationPaused || (m_IsListenerPaused && !ignoreListenerPause);
    }
    void UpdatePauseState();

    // Seconds of mixed output, standing still while paused and never counting paused time.
    double GetDSPTime() const;
    uint64_t GetRealDSPTime() const;
    uint64_t GetDSPClockOffset() const { return m_DSPClockOffset; }
    int GetOutputSampleRate() const;

    void SetVolume(float volume);
    float GetVolume() const { return m_ListenerVolume; }
    void UpdateListener(
        const Vector3f& position, const Vector3f& velocity, const Vector3f& up, const Vector3f& forward);

    AudioConfigurationScripting GetConfiguration() const;
    bool SetConfiguration(const AudioConfigurationScripting& config);
    bool SetActiveOutputDriver(const FMOD_GUID* guid);
    void SetDefaultMicrophoneDriver(const FMOD_GUID* guid);
    const FMOD_GUID& GetDefaultMicrophoneDriver() const { return m_DefaultMicrophone; }

    void AddAudioSource(AudioSource& source);
    // Also takes the source out of the schedule.
    void RemoveAudioSource(AudioSource& source);
    // The source starts at the next frame's scheduled pass: at once for 0, after -time seconds for
    // a negative time, at that script DSP time for a positive one.
    void ScheduleSource(AudioSource& source, double time);
    void UnScheduleSource(AudioSource& source);
    void StopSources();
    int GetPlayingSourceCount() const;
    void AddAudioListener(AudioListener& listener);
    void RemoveAudioListener(AudioListener& listener);
    // The first listed listener, the one sources measure against; null when none is listed.
    AudioListener* GetAudioListener() const;
    void AddAudioReverbZone(AudioReverbZone& zone);
    void RemoveAudioReverbZone(AudioReverbZone& zone);
    size_t GetAudioReverbZoneCount() const { return m_ReverbZones.size_slow(); }
    // Loaded mixers, each listed once.
    void AddAudioMixer(AudioMixer& mixer);
    void RemoveAudioMixer(AudioMixer& mixer);
    size_t GetAudioMixerCount() const { return m_Mixers.size_slow(); }
    // Moves a reverb unit beside the master unit onto its input; run whenever a zone's reverb is
    // (re)made.
    void FixMasterGroupRouting();

    FMOD::System* GetFMODSystem() const { return m_FMODSystem; }
    FMOD::ChannelGroup* GetChannelGroup_FX_IgnoreVolume() const { return m_ChannelGroup_FX_IgnoreVol; }
    FMOD::ChannelGroup* GetChannelGroup_FX_UseVolume() const { return m_ChannelGroup_FX_UseVol; }
    FMOD::ChannelGroup* GetChannelGroup_NoFX_IgnoreVolume() const { return m_ChannelGroup_NoFX_IgnoreVol; }
    FMOD::ChannelGroup* GetChannelGroup_NoFX_UseVolume() const { return m_ChannelGroup_NoFX_UseVol; }
    FMOD::ChannelGroup* GetMasterGroup() const { return m_ChannelGroup_FMODMaster; }
    FMOD::DSP* GetMasterDSP() const { return m_MasterDSP; }
    const AudioMasterDSPState& GetMasterDSPState() const { return m_MasterDSPState; }
    SoundManager* GetSoundManager() const { return m_SoundManager; }
    // The managed arrays of script filters and script clips, made on first request.
    AudioScriptBufferManager& GetScriptBufferManager();
    AudioEffectDefinitionRegistry& GetAudioEffectInternalDefinitions();

    bool IsAudioDisabled() const { return m_DisableAudio; }
    void SetDisableAudio(bool disable) { m_DisableAudio = disable; }
    float GetRolloffScale() const { return m_RolloffScale; }
    float GetDopplerFactor() const { return m_DopplerFactor; }
    int GetSpeakerMode() const { return m_DefaultSpeakerMode; }
    void SetSpeakerMode(int mode) { m_DefaultSpeakerMode = mode; }
    int GetActiveSpeakerMode() const { return m_ActiveConfig.speakerMode; }
    // The speaker mode the output driver reported when the kit started.
    int GetDriverCapabilities() const { return m_DriverSpeakerMode; }
    void SetSampleRate(int rate) { m_SampleRate = rate; }
    void SetDSPBufferSize(int size) { m_DSPBufferSize = size; }
    void SetRolloffScale(float scale) { m_RolloffScale = scale; }
    void SetDopplerFactor(float factor) { m_DopplerFactor = factor; }
    void SetMasterVolume(float volume) { m_Volume = volume; }
    void SetVirtualVoiceCount(int count) { m_VirtualVoiceCount = count; }
    void SetRealVoiceCount(int count) { m_RealVoiceCount = count; }
    const VeltoStr& GetSpatializerPlugin() const { return m_SpatializerPlugin; }
    void SetSpatializerPlugin(const char* name) { m_SpatializerPlugin = name; }

    // The first spatializer definition named exactly as the setting; null when unset or unknown.
    AudioEffectInternalDefinition* GetCurrentSpatializerDefinition();
    int GetSpeakerCount() const;
    float GetCPUUsage() const;
    int GetMemoryAllocated() const;
    FMOD_RESULT GetLastErrorCode() const { return m_LastErrorCode; }
    const std::string& GetLastErrorString() const { return m_LastErrorString; }

    // Closes and restarts the kit, then tells the scripts of the new configuration.
    void ShutdownReinitializeAndReload();
    // Runs the configuration change a device change or a restart left pending.
    void HandlePendingAudioConfigurationCallback();
    AudioDeviceChangeFlags& GetDeviceChangeFlags() { return m_DeviceFlags; }

    // What a configuration change calls; the managed "InvokeOnAudioConfigurationChanged" by
    // default. Tests replace it and pass null to restore it.
    typedef void (*ConfigurationChangedHandler)(bool deviceWasChanged);
    static void SetConfigurationChangedHandler(ConfigurationChangedHandler handler);

    // The kit's units run by the master unit's record; public for the kit's mixer thread.
    static int MasterDSPProcess(
        VeltoAudioEffectState* state, float* in, float* out, unsigned int length, int inChannels, int outChannels);

private:
    struct Configuration
    {
        int speakerMode = 2;
        int dspBufferSize = 0;
        int sampleRate = 0;
        int virtualVoiceCount = 512;
        int realVoiceCount = 32;
        bool operator==(const Configuration& other) const
        {
            return speakerMode == other.speakerMode && dspBufferSize == other.dspBufferSize
                && sampleRate == other.sampleRate && virtualVoiceCount == other.virtualVoiceCount
                && realVoiceCount == other.realVoiceCount;
        }
    };

    Configuration SerializedConfiguration() const;
    bool InitFMOD();
    bool InitNormal();
    bool BuildGroupTree();
    void CloseFMOD();
    void ReleaseKitSystem();
    bool ValidateFMODResult(FMOD_RESULT result, const char* message);
    void ReleaseMixerRuntimes();

    // Serialized settings.
    float m_Volume;
    float m_RolloffScale;
    float m_DopplerFactor;
    int m_DefaultSpeakerMode;
    int m_SampleRate;
    int m_DSPBufferSize;
    int m_VirtualVoiceCount;
    int m_RealVoiceCount;
    VeltoStr m_SpatializerPlugin;
    bool m_DisableAudio;

    float m_ListenerVolume;
    bool m_IsListenerPaused;
    bool m_IsApplicationPaused;

    FMOD::System* m_FMODSystem;
    FMOD::ChannelGroup* m_ChannelGroup_FMODMaster;
    FMOD::ChannelGroup* m_ChannelGroup_FX_IgnoreVol;
    FMOD::ChannelGroup* m_ChannelGroup_FX_UseVol;
    FMOD::ChannelGroup* m_ChannelGroup_NoFX_IgnoreVol;
    FMOD::ChannelGroup* m_ChannelGroup_NoFX_UseVol;
    FMOD::DSP* m_MasterDSP;
    AudioEffectInternalDefinition* m_MasterDSPDefinition;
    AudioMasterDSPState m_MasterDSPState;

    FMOD_CAPS m_DriverCaps;
    int m_DriverSpeakerMode;
    // What runs (the speaker mode as the driver allows it) and the settings the kit started from.
    Configuration m_ActiveConfig;
    Configuration m_StartedConfig;

    std::string m_LastErrorString;
    FMOD_RESULT m_LastErrorCode;

    uint64_t m_DSPClockOffset;
    uint64_t m_PauseStartTicks;

    SoundManager* m_SoundManager;
    AudioScriptBufferManager* m_ScriptBufferManager;
    AudioEffectDefinitionRegistry m_EffectDefinitions;

    void ProcessScheduledSources();

    List<ListNode<AudioSource>> m_Sources;
    List<ListNode<AudioSource>> m_ScheduledSources;
    List<ListNode<AudioListener>> m_Listeners;
    List<ListNode<AudioReverbZone>> m_ReverbZones;
    List<ListNode<AudioMixer>> m_Mixers;
    AudioDeviceChangeFlags m_DeviceFlags;
    int m_ConfigurationCallbackDepth;
    FMOD_GUID m_DefaultMicrophone;
};

AudioManager& GetAudioManager();
// Null before the global managers are loaded.
AudioManager* GetAudioManagerPtr();
// No manager, audio disabled by the project, or a kit that failed to start: operations that need
// the kit do nothing and answer their neutral value.
bool IsAudioDisabled();

void RegisterClass_AudioManager();

template<class TransferFunction>
void AudioManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Volume, "m_Volume", kAudioSliderMetaFlag);
    transfer.Transfer(m_RolloffScale, "Rolloff Scale");
    transfer.Transfer(m_DopplerFactor, "Doppler Factor");
    transfer.Transfer(m_DefaultSpeakerMode, "Default Speaker Mode");
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_DSPBufferSize, "m_DSPBufferSize");
    transfer.Transfer(m_VirtualVoiceCount, "m_VirtualVoiceCount");
    transfer.Transfer(m_RealVoiceCount, "m_RealVoiceCount");
    transfer.Transfer(m_SpatializerPlugin, "m_SpatializerPlugin");
    transfer.Align();
    transfer.Transfer(m_DisableAudio, "m_DisableAudio");
    transfer.Align();
}
