#include "Modules/Audio/AudioModule.h"

#include "Platform/AudioKit/KitSystem.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFormats.h"
#include "Runtime/Audio/AudioKitErrors.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/SoundManager.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Textures/BaseVideoTexture.h"

void AudioModule::SetListenerPause(bool pause)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetListenerPause(pause);
}

void AudioModule::SetApplicationPause(bool pause)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetApplicationPause(pause);
}

void AudioModule::FixedUpdate()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->FixedUpdate();
}

// The sound manager finishes the sounds that load in the background (every clip a scene brings)
// and starts the channels that waited for them: without it they would stay loading and silent.
void AudioModule::Update()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    manager->Update();
    if (SoundManager* sounds = GetSoundManagerPtr())
        sounds->Update();
}

void AudioModule::StopVideoTextures()
{
    BaseVideoTexture::StopVideoTextures();
}

void AudioModule::UpdateVideoTextures()
{
    BaseVideoTexture::UpdateVideoTextures();
}

void AudioModule::PauseVideoTextures()
{
    BaseVideoTexture::PauseVideoTextures();
}

void AudioModule::SuspendVideoTextures()
{
    BaseVideoTexture::SuspendVideoTextures();
}

void AudioModule::ResumeVideoTextures()
{
    BaseVideoTexture::ResumeVideoTextures();
}

AudioClip* AudioModule::CreateAudioClipFromWWW(WWW& www, bool stream, bool compressed, int soundType)
{
    return ::CreateAudioClipFromWWW(www, stream, compressed, static_cast<FMOD_SOUND_TYPE>(soundType));
}

bool AudioModule::IsFormatSupportedByPlatform(const char* extension)
{
    return IsAudioFormatSupportedByPlatform(extension);
}

FMOD::DSP* AudioModule::GetOrCreateDSPFromCustomFilter(AudioCustomFilter* filter)
{
    return filter != nullptr ? filter->GetOrCreateDSP() : nullptr;
}

AudioCustomFilter* AudioModule::CreateAudioCustomFilter(MonoBehaviour* behaviour)
{
    return VELTO_NEW(AudioCustomFilter, kMemAudio)(behaviour);
}

void AudioModule::DeleteAudioCustomFilter(AudioCustomFilter* filter)
{
    VELTO_DELETE(filter, kMemAudio);
}

FMOD::DSP* AudioModule::GetDSPFromAudioCustomFilter(AudioCustomFilter* filter)
{
    return filter != nullptr ? filter->GetDSP() : nullptr;
}

void AudioModule::SetBypassOnDSP(FMOD::DSP* dsp, bool bypass)
{
    if (dsp != nullptr)
        FMOD_ASSERT(dsp->setBypass(bypass));
}

void AudioModule::AudioManagerAwakeFromLoad(AwakeFromLoadMode mode)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AwakeFromLoad(mode);
}

bool AudioModule::SetActiveOutputDriver(void* guid)
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && manager->SetActiveOutputDriver(static_cast<const FMOD_GUID*>(guid));
}

void AudioModule::SetDefaultMicrophoneDriver(void* guid)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetDefaultMicrophoneDriver(static_cast<const FMOD_GUID*>(guid));
}
