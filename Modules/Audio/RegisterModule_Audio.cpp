// Entry point of the audio module.
#include "Modules/Audio/RegisterModule_Audio.h"
#include "AudioBindings.gen.h"
#include "AudioMixerBindings.gen.h"
#include "AudioMixerGroupBindings.gen.h"
#include "AudioMixerSnapshotBindings.gen.h"
#include "Modules/Audio/AudioModule.h"
#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/AudioChorusFilter.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioDistortionFilter.h"
#include "Runtime/Audio/AudioEchoFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioHighPassFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Audio/AudioMixerGroup.h"
#include "Runtime/Audio/AudioMixerSnapshot.h"
#include "Runtime/Audio/AudioReverbFilter.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/Managers/ModuleManager.h"
#include "Runtime/Textures/BaseVideoTexture.h"

namespace
{
AudioModule* s_AudioModule = nullptr;

// Registers the audio classes with the class registry, in the module's class order: AudioManager,
// AudioListener, AudioSource, AudioClip, AudioBehaviour, SampleClip, the filters and the reverb
// zone, AudioFilter, the mixer assets, then BaseVideoTexture, whose sound is the audio module's.
// Each takes its place here as it is built.
void RegisterAudioClasses(ClassRegistrationContext*)
{
    RegisterClass_AudioManager();
    RegisterClass_AudioListener();
    RegisterClass_AudioSource();
    RegisterClass_AudioClip();
    RegisterClass_AudioBehaviour();
    RegisterClass_SampleClip();
    RegisterClass_AudioReverbFilter();
    RegisterClass_AudioHighPassFilter();
    RegisterClass_AudioChorusFilter();
    RegisterClass_AudioReverbZone();
    RegisterClass_AudioEchoFilter();
    RegisterClass_AudioLowPassFilter();
    RegisterClass_AudioDistortionFilter();
    RegisterClass_AudioFilter();
    RegisterClass_AudioMixer();
    RegisterClass_AudioMixerSnapshot();
    RegisterClass_AudioMixerGroup();
    RegisterClass_BaseVideoTexture();
}

// Internal calls: ExportAudioBindings and the three mixer exporters, in this order.
void RegisterAudioInternalCalls()
{
    ExportAudioBindings();
    ExportAudioMixerBindings();
    ExportAudioMixerSnapshotBindings();
    ExportAudioMixerGroupBindings();
}

void InitializeAudioModule()
{
    s_AudioModule = VELTO_NEW(AudioModule, kMemAudio)();
    SetIAudio(s_AudioModule);
}

void CleanupAudioModule()
{
    SetIAudio(nullptr);
    VELTO_DELETE(s_AudioModule, kMemAudio);
}
} // namespace

void RegisterModule_Audio()
{
    ModuleManager::Get().RegisterModule(
        &RegisterAudioClasses, &RegisterAudioInternalCalls, &InitializeAudioModule, &CleanupAudioModule);
}
