// The internal calls of AudioSettings, AudioClip and AudioListener.
#include "AudioBindings.gen.h"

#include "Modules/Audio/AudioBindingSupport.h"
#include "Platform/AudioKit/KitSystem.h"
#include "Runtime/Audio/AudioKitErrors.h"
#include "Runtime/Bindings/ScriptingArrays.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"

#include <string>

namespace
{
typedef ReadOnlyScriptingObjectOfType<AudioClip> AudioClipArg;

// The deprecated setters: the configuration with one field changed, applied by restarting the kit.
template<class Change>
void ChangeAudioConfigurationFromScript(const char* deprecation, const char* failure, Change change)
{
    LogAudioScriptWarning(deprecation, 0);
    AudioManager& manager = GetAudioManager();
    AudioConfigurationScripting configuration = manager.GetConfiguration();
    change(configuration);
    if (!manager.SetConfiguration(configuration))
        LogAudioScriptWarning(failure, 0);
}

std::string ClipNoDataMessage(const char* call, const AudioClip& clip)
{
    return std::string("AudioClip.") + call + " failed; AudioClip " + clip.GetName() + " contains no data";
}

// The output's samples or spectrum through the master group, for one output channel.
template<class Fill>
void FillFromMasterGroup(
    MonoArray* samples, int channel, const char* disabledMessage, const char* channelMessage, Fill fill)
{
    FMOD::System* system = GetScriptKitSystem(disabledMessage);
    if (system == nullptr)
        return;
    FMOD::ChannelGroup* master = nullptr;
    if (system->getMasterChannelGroup(&master) != FMOD_OK || master == nullptr)
        return;
    int channels = 0;
    const FMOD_RESULT format = system->getSoftwareFormat(nullptr, nullptr, &channels, nullptr, nullptr, nullptr);
    // A format that names no channel count of its own mixes to the speaker mode's.
    if (format == FMOD_OK && channels <= 0)
        channels = GetAudioManager().GetSpeakerCount();
    if (channel < 0 || format != FMOD_OK || channel >= channels)
    {
        Scripting::RaiseArgumentException("%s", channelMessage);
        return;
    }
    const int length = static_cast<int>(scripting_array_length_safe(samples));
    if (length > 0)
        fill(*master, Scripting::GetScriptingArrayStart<float>(samples), length);
}
} // namespace

// ---- AudioSettings ----
void AudioSettings_Set_Custom_PropSpeakerMode(int value)
{
    ChangeAudioConfigurationFromScript(
        "Setting AudioSettings.speakerMode is deprecated and has been replaced by audio project settings "
        "and the AudioSettings.GetConfiguration/AudioSettings.Reset API.",
        "Setting AudioSettings.speakerMode failed",
        [value](AudioConfigurationScripting& configuration) { configuration.speakerMode = value; });
}
int AudioSettings_Get_Custom_PropOutputSampleRate()
{
    FMOD::System* system = GetScriptKitSystem("Audio system is disabled, so AudioSettings.outputSampleRate cannot be "
                                              "queried. Please check the audio project settings.");
    int rate = 0;
    if (system != nullptr)
        FMOD_ASSERT(system->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr));
    return rate;
}
void AudioSettings_Set_Custom_PropOutputSampleRate(int value)
{
    ChangeAudioConfigurationFromScript(
        "Setting AudioSettings.outputSampleRate is deprecated and has been replaced by audio project "
        "settings and the AudioSettings.GetConfiguration/AudioSettings.Reset API.",
        "Setting AudioSettings.outputSampleRate failed",
        [value](AudioConfigurationScripting& configuration) { configuration.sampleRate = value; });
}
void AudioSettings_CUSTOM_GetDSPBufferSize(int& bufferLength, int& numBuffers)
{
    FMOD::System* system = GetScriptKitSystem("Audio system is disabled, so AudioSettings.GetDSPBufferSize cannot be "
                                              "called. Please check the audio project settings.");
    if (system == nullptr)
        return;
    unsigned int length = 0;
    int count = 0;
    const FMOD_RESULT result = system->getDSPBufferSize(&length, &count);
    _CheckFMODError(result, __FILE__, __LINE__, "system->getDSPBufferSize((unsigned int*)bufferLength, numBuffers)");
    if (result == FMOD_OK)
    {
        bufferLength = static_cast<int>(length);
        numBuffers = count;
    }
}
void AudioSettings_CUSTOM_SetDSPBufferSize(int bufferLength, int)
{
    ChangeAudioConfigurationFromScript(
        "SetDSPBufferSize is deprecated and has been replaced by audio project settings and the "
        "AudioSettings.GetConfiguration/AudioSettings.Reset API.",
        "SetDSPBufferSize failed",
        [bufferLength](AudioConfigurationScripting& configuration) { configuration.dspBufferSize = bufferLength; });
}

// ---- AudioClip ----
int AudioClip_Get_Custom_PropLoadState(AudioClipArg self)
{
    AudioClip* clip = self.GetReference();
    if (clip == nullptr)
        return 0;
    // Downloaded and script clips are ready or not; asset clips report their loading.
    if (clip->GetLegacyData() != nullptr)
        return clip->ReadyToPlay() ? 2 : 0;
    switch (clip->GetLoadState())
    {
    case 1:
    case 2:
        return 1;
    case 3:
        return 2;
    case 4:
        return 3;
    default:
        return 0;
    }
}
bool AudioClip_CUSTOM_GetData(AudioClipArg self, MonoArray* data, int offsetSamples)
{
    AudioClip* readable = self.GetPtr();
    if (readable != nullptr && !readable->GetReadAccess())
    {
        Scripting::RaiseSecurityException("No read access to the audioclip data: %s", readable->GetName());
        return false;
    }
    AudioClip* clip = self.GetReference();
    if (clip == nullptr)
        return false;
    const int channels = clip->GetChannelCount();
    if (channels <= 0)
    {
        LogAudioScriptError(ClipNoDataMessage("GetData", *clip).c_str(), clip->GetInstanceID());
        return false;
    }
    if (offsetSamples < 0)
        return false;
    const uintptr_t length = scripting_array_length_safe(data);
    if (length == 0)
        return false;
    return clip->GetData(Scripting::GetScriptingArrayStart<float>(data), static_cast<unsigned int>(length / channels),
        static_cast<unsigned int>(offsetSamples));
}
bool AudioClip_CUSTOM_SetData(AudioClipArg self, MonoArray* data, int offsetSamples)
{
    AudioClip* clip = self.GetReference();
    if (clip == nullptr)
        return false;
    const int channels = clip->GetChannelCount();
    if (channels <= 0)
    {
        LogAudioScriptError(ClipNoDataMessage("SetData", *clip).c_str(), clip->GetInstanceID());
        return false;
    }
    if (offsetSamples < 0 || static_cast<unsigned int>(offsetSamples) >= clip->GetSampleCount())
    {
        Scripting::RaiseArgumentException("AudioClip.SetData failed; invalid offsetSamples");
        return false;
    }
    const uintptr_t length = scripting_array_length_safe(data);
    if (length == 0)
    {
        Scripting::RaiseArgumentException("AudioClip.SetData failed; invalid data");
        return false;
    }
    return clip->SetData(Scripting::GetScriptingArrayStart<float>(data), static_cast<unsigned int>(length / channels),
        static_cast<unsigned int>(offsetSamples));
}
MonoObject* AudioClip_CUSTOM_Construct_Internal()
{
    AudioClip* clip = VELTO_NEW(AudioClip, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(clip);
    return Scripting::ScriptingWrapperFor(clip);
}
void AudioClip_CUSTOM_Init_Internal(
    AudioClipArg self, const ICallString& name, int lengthSamples, int channels, int frequency, bool stream)
{
    AudioClip* clip = self.GetReference();
    if (clip == nullptr)
        return;
    const std::string text = ICallStringToUTF8(name);
    clip->CreateUserSound(
        text.c_str(), static_cast<unsigned int>(lengthSamples), static_cast<short>(channels), frequency, stream);
}

// ---- AudioListener ----
void AudioListener_CUSTOM_GetOutputDataHelper(MonoArray* samples, int channel)
{
    FillFromMasterGroup(samples, channel,
        "Audio system is disabled, so AudioSettings.GetOutputData cannot be called. Please check the audio project "
        "settings.",
        "AudioListener.GetOutputDataHelper failed; invalid channel",
        [channel](FMOD::ChannelGroup& master, float* values, int length)
        { FMOD_ASSERT(master.getWaveData(values, length, channel)); });
}
void AudioListener_CUSTOM_GetSpectrumDataHelper(MonoArray* samples, int channel, int window)
{
    FillFromMasterGroup(samples, channel,
        "Audio system is disabled, so AudioSettings.GetSpectrumData cannot be called. Please check the audio project "
        "settings.",
        "AudioListener.GetSpectrumDataHelper failed; invalid channel",
        [channel, window](FMOD::ChannelGroup& master, float* values, int length)
        { FMOD_ASSERT(master.getSpectrum(values, length, channel, window)); });
}
