#pragma once

#include "Runtime/Serialization/ObjectCreationMode.h" // layer-waiver: the awake mode is a plain enum the interface passes on

class WWW;
class AudioClip;
class AudioCustomFilter;
class MonoBehaviour;
namespace FMOD
{
class DSP;
}

// Published by the audio module while it is initialised; null otherwise.
class IAudio
{
public:
    virtual void SetListenerPause(bool pause) = 0;
    virtual void SetApplicationPause(bool pause) = 0;
    virtual void FixedUpdate() = 0;
    virtual void Update() = 0;
    virtual void StopVideoTextures() = 0;
    virtual void UpdateVideoTextures() = 0;
    virtual void PauseVideoTextures() = 0;
    virtual void SuspendVideoTextures() = 0;
    virtual void ResumeVideoTextures() = 0;
    virtual AudioClip* CreateAudioClipFromWWW(WWW& www, bool stream, bool compressed, int soundType) = 0;
    virtual bool IsFormatSupportedByPlatform(const char* type) = 0;
    virtual FMOD::DSP* GetOrCreateDSPFromCustomFilter(AudioCustomFilter* filter) = 0;
    virtual AudioCustomFilter* CreateAudioCustomFilter(MonoBehaviour* behaviour) = 0;
    virtual void DeleteAudioCustomFilter(AudioCustomFilter* filter) = 0;
    virtual FMOD::DSP* GetDSPFromAudioCustomFilter(AudioCustomFilter* filter) = 0;
    virtual void SetBypassOnDSP(FMOD::DSP* dsp, bool bypass) = 0;
    virtual void AudioManagerAwakeFromLoad(AwakeFromLoadMode mode) = 0;
    virtual bool SetActiveOutputDriver(void* driver) = 0;
    virtual void SetDefaultMicrophoneDriver(void* driver) = 0;

protected:
    // Owned and freed by the module, never through the interface.
    ~IAudio() { }
};

IAudio* GetIAudio();
void SetIAudio(IAudio* value);
