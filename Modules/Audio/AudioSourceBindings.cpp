// The internal calls of AudioSource.
#include "AudioBindings.gen.h"

#include "Modules/Audio/AudioBindingSupport.h"
#include "Runtime/Bindings/ScriptingArrays.h"

#include <cmath>

namespace
{
typedef ReadOnlyScriptingObjectOfType<AudioSource> AudioSourceArg;

const float kSamplesPerSecondOfPlayDelay = 44100.0f;

// Curve types as scripts number them.
enum
{
    kCurveRolloff = 0,
    kCurveSpatialBlend = 1,
    kCurveReverbZoneMix = 2,
    kCurveSpread = 3
};

void LogRetiredProperty(const char* name)
{
    const std::string message
        = std::string(name) + " is not supported anymore. Use min-, maxDistance and rolloffMode instead.";
    LogAudioScriptError(message.c_str(), 0);
}

float* SourceSampleStorage(MonoArray* samples, int& length)
{
    length = static_cast<int>(scripting_array_length_safe(samples));
    return length > 0 ? Scripting::GetScriptingArrayStart<float>(samples) : nullptr;
}
} // namespace

void AudioSource_Set_Custom_PropPitch(AudioSourceArg self, float value)
{
    AudioSource* source = self.GetReference();
    if (source == nullptr)
        return;
    if (std::isinf(value))
        LogAudioScriptWarning("Attempt to set pitch to infinite value from script ignored!", source->GetInstanceID());
    else if (std::isnan(value))
        LogAudioScriptWarning("Attempt to set pitch to NaN value from script ignored!", source->GetInstanceID());
    else
        source->SetPitch(value);
}

void AudioSource_Set_Custom_PropOutputAudioMixerGroup(
    AudioSourceArg self, ReadOnlyScriptingObjectOfType<AudioMixerGroup> value)
{
    if (AudioSource* source = self.GetReference())
        source->SetOutputAudioMixerGroup(PPtr<AudioMixerGroup>(value.GetInstanceID()));
}

// ---- Playback ----
void AudioSource_CUSTOM_Play(AudioSourceArg self, uint64_t delay)
{
    AudioSource* source = self.GetReference();
    if (source == nullptr)
        return;
    if (delay != 0)
        LogAudioScriptWarning(
            "Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!",
            source->GetInstanceID());
    source->Play(-static_cast<double>(delay) / kSamplesPerSecondOfPlayDelay);
}
void AudioSource_CUSTOM_PlayDelayed(AudioSourceArg self, float delay)
{
    if (AudioSource* source = self.GetReference())
        source->Play(delay > 0.0f ? -static_cast<double>(delay) : 0.0);
}
void AudioSource_CUSTOM_PlayScheduled(AudioSourceArg self, double time)
{
    if (AudioSource* source = self.GetReference())
        source->Play(time > 0.0 ? time : 0.0);
}
void AudioSource_CUSTOM_PlayOneShot(
    AudioSourceArg self, ReadOnlyScriptingObjectOfType<AudioClip> clip, float volumeScale)
{
    AudioClip* played = clip.GetPtr();
    if (played == nullptr)
        return;
    if (AudioSource* source = self.GetReference())
        source->PlayOneShot(*played, volumeScale);
}

// ---- Curves ----
void AudioSource_CUSTOM_SetCustomCurve(
    AudioSourceArg self, int type, ScriptingObjectWithIntPtrField<AnimationCurve> curve)
{
    const AnimationCurve* value = curve.GetPtr();
    if (value == nullptr || value->GetKeyCount() == 0)
    {
        LogAudioScriptError("AudioSource.SetCustomCurve must be passed an AnimationCurve with at least 1 element.",
            self.GetInstanceID());
        return;
    }
    if (type < kCurveRolloff || type > kCurveSpread)
    {
        LogAudioScriptError("Unknown AudioSourceCurveType passed to AudioSource.SetCustomCurve.", self.GetInstanceID());
        return;
    }
    AudioSource* source = self.GetReference();
    if (source == nullptr)
        return;
    switch (type)
    {
    case kCurveRolloff:
        source->SetCustomRolloffCurve(*value);
        break;
    case kCurveSpatialBlend:
        source->SetCustomSpatialBlendCurve(*value);
        break;
    case kCurveReverbZoneMix:
        source->SetCustomReverbZoneMixCurve(*value);
        break;
    default:
        source->SetCustomSpreadCurve(*value);
        break;
    }
}
MonoObject* AudioSource_CUSTOM_GetCustomCurve(AudioSourceArg self, int type)
{
    if (type < kCurveRolloff || type > kCurveSpread)
    {
        LogAudioScriptError("Unknown AudioSourceCurveType passed to AudioSource.GetCustomCurve.", self.GetInstanceID());
        return nullptr;
    }
    AudioSource* source = self.GetReference();
    if (source == nullptr)
        return nullptr;
    switch (type)
    {
    case kCurveRolloff:
        return TakeCurveIntoManagedAnimationCurve(source->GetCustomRolloffCurveCopy());
    case kCurveSpatialBlend:
        return TakeCurveIntoManagedAnimationCurve(source->GetCustomSpatialBlendCurveCopy());
    case kCurveReverbZoneMix:
        return TakeCurveIntoManagedAnimationCurve(source->GetCustomReverbZoneMixCurveCopy());
    default:
        return TakeCurveIntoManagedAnimationCurve(source->GetCustomSpreadCurveCopy());
    }
}

// ---- Sample data and the spatializer ----
void AudioSource_CUSTOM_GetOutputDataHelper(AudioSourceArg self, MonoArray* samples, int channel)
{
    AudioSource* source = self.GetReference();
    int length = 0;
    float* storage = SourceSampleStorage(samples, length);
    if (source != nullptr && storage != nullptr)
        source->GetOutputData(storage, length, channel);
}
void AudioSource_CUSTOM_GetSpectrumDataHelper(AudioSourceArg self, MonoArray* samples, int channel, int window)
{
    AudioSource* source = self.GetReference();
    int length = 0;
    float* storage = SourceSampleStorage(samples, length);
    if (source != nullptr && storage != nullptr)
        source->GetSpectrumData(storage, length, channel, window);
}
bool AudioSource_CUSTOM_GetSpatializerFloat(AudioSourceArg self, int index, float& value)
{
    AudioSource* source = self.GetReference();
    return source != nullptr && source->GetSpatializerFloat(index, value);
}

// ---- Retired: the rolloff is the curve's now ----
float AudioSource_Get_Custom_PropMinVolume(AudioSourceArg)
{
    LogRetiredProperty("minVolume");
    return 0.0f;
}
void AudioSource_Set_Custom_PropMinVolume(AudioSourceArg, float)
{
    LogRetiredProperty("minVolume");
}
float AudioSource_Get_Custom_PropMaxVolume(AudioSourceArg)
{
    LogRetiredProperty("maxVolume");
    return 0.0f;
}
void AudioSource_Set_Custom_PropMaxVolume(AudioSourceArg, float)
{
    LogRetiredProperty("maxVolume");
}
float AudioSource_Get_Custom_PropRolloffFactor(AudioSourceArg)
{
    LogRetiredProperty("rolloffFactor");
    return 0.0f;
}
void AudioSource_Set_Custom_PropRolloffFactor(AudioSourceArg, float)
{
    LogRetiredProperty("rolloffFactor");
}
