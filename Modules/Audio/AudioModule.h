#pragma once

#include "Runtime/Core/Interfaces/IAudio.h"

// The audio interface core code reaches audio through: each operation forwards to the audio
// manager or the audio classes.
class AudioModule : public IAudio
{
public:
    virtual ~AudioModule() { }

    void SetListenerPause(bool pause) override;
    void SetApplicationPause(bool pause) override;
    void FixedUpdate() override;
    void Update() override;
    void StopVideoTextures() override;
    void UpdateVideoTextures() override;
    void PauseVideoTextures() override;
    void SuspendVideoTextures() override;
    void ResumeVideoTextures() override;
    AudioClip* CreateAudioClipFromWWW(WWW& www, bool stream, bool compressed, int soundType) override;
    bool IsFormatSupportedByPlatform(const char* extension) override;
    FMOD::DSP* GetOrCreateDSPFromCustomFilter(AudioCustomFilter* filter) override;
    AudioCustomFilter* CreateAudioCustomFilter(MonoBehaviour* behaviour) override;
    void DeleteAudioCustomFilter(AudioCustomFilter* filter) override;
    FMOD::DSP* GetDSPFromAudioCustomFilter(AudioCustomFilter* filter) override;
    void SetBypassOnDSP(FMOD::DSP* dsp, bool bypass) override;
    void AudioManagerAwakeFromLoad(AwakeFromLoadMode mode) override;
    bool SetActiveOutputDriver(void* guid) override;
    void SetDefaultMicrophoneDriver(void* guid) override;
};
