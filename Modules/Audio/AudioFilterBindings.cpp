// The internal calls of AudioReverbZone and the built-in filters.
#include "AudioBindings.gen.h"

#include "Modules/Audio/AudioBindingSupport.h"
#include "Runtime/Bindings/PropertyBindingMacros.h"

#include <cmath>

// A room setting read and written by name; the setters check the ranges and send the values.
#define VELTO_AUDIO_SETTING_CALLS(Class, Name, Type, Setting)                                                          \
    Type Class##_Get_Custom_Prop##Name(ReadOnlyScriptingObjectOfType<Class> self)                                      \
    {                                                                                                                  \
        Class* target = self.GetReference();                                                                           \
        return target != nullptr ? static_cast<Type>(target->Get(Class::Setting)) : Type();                            \
    }                                                                                                                  \
    void Class##_Set_Custom_Prop##Name(ReadOnlyScriptingObjectOfType<Class> self, Type value)                          \
    {                                                                                                                  \
        if (Class* target = self.GetReference())                                                                       \
            target->Set(Class::Setting, static_cast<float>(value));                                                    \
    }

// ---- AudioReverbZone ----
VELTO_AUDIO_SETTING_CALLS(AudioReverbZone, Room, int, kRoom)
VELTO_AUDIO_SETTING_CALLS(AudioReverbZone, RoomHF, int, kRoomHF)
VELTO_AUDIO_SETTING_CALLS(AudioReverbZone, RoomLF, int, kRoomLF)
VELTO_AUDIO_SETTING_CALLS(AudioReverbZone, DecayTime, float, kDecayTime)
VELTO_AUDIO_SETTING_CALLS(AudioReverbZone, DecayHFRatio, float, kDecayHFRatio)
VELTO_AUDIO_SETTING_CALLS(AudioReverbZone, Reflections, int, kReflections)
VELTO_AUDIO_SETTING_CALLS(AudioReverbZone, ReflectionsDelay, float, kReflectionsDelay)
VELTO_AUDIO_SETTING_CALLS(AudioReverbZone, Reverb, int, kReverb)
VELTO_AUDIO_SETTING_CALLS(AudioReverbZone, ReverbDelay, float, kReverbDelay)
VELTO_AUDIO_SETTING_CALLS(AudioReverbZone, HFReference, float, kHFReference)
VELTO_AUDIO_SETTING_CALLS(AudioReverbZone, LFReference, float, kLFReference)
VELTO_AUDIO_SETTING_CALLS(AudioReverbZone, RoomRolloffFactor, float, kRoomRolloffFactor)
VELTO_AUDIO_SETTING_CALLS(AudioReverbZone, Diffusion, float, kDiffusion)
VELTO_AUDIO_SETTING_CALLS(AudioReverbZone, Density, float, kDensity)

// ---- AudioLowPassFilter ----

MonoObject* AudioLowPassFilter_Get_Custom_PropCustomCutoffCurve(ReadOnlyScriptingObjectOfType<AudioLowPassFilter> self)
{
    AudioLowPassFilter* filter = self.GetReference();
    return filter != nullptr ? TakeCurveIntoManagedAnimationCurve(filter->GetCustomLowpassLevelCurveCopy()) : nullptr;
}
void AudioLowPassFilter_Set_Custom_PropCustomCutoffCurve(
    ReadOnlyScriptingObjectOfType<AudioLowPassFilter> self, ScriptingObjectWithIntPtrField<AnimationCurve> value)
{
    const AnimationCurve* curve = value.GetPtr();
    if (curve == nullptr || curve->GetKeyCount() == 0)
    {
        LogAudioScriptError("AudioLowPassFilter.customCutoffCurve must be passed an AnimationCurve with at least 1 "
                            "element.",
            self.GetInstanceID());
        return;
    }
    if (AudioLowPassFilter* filter = self.GetReference())
        filter->SetCustomLowpassLevelCurve(*curve);
}

// ---- AudioHighPassFilter, AudioDistortionFilter ----

// ---- AudioEchoFilter: the delay is whole milliseconds ----
void AudioEchoFilter_Set_Custom_PropDelay(ReadOnlyScriptingObjectOfType<AudioEchoFilter> self, float value)
{
    AudioEchoFilter* filter = self.GetReference();
    if (filter == nullptr)
        return;
    // Negative and not-a-number delays are none; values past the integer range keep its largest.
    unsigned int milliseconds = 0;
    if (value >= 4294967295.0f)
        milliseconds = 4294967295u;
    else if (value > 0.0f)
        milliseconds = static_cast<unsigned int>(value);
    filter->SetDelay(milliseconds);
}

// ---- AudioChorusFilter ----

// The chorus unit has no feedback; the property stays for old scripts and touches nothing.
float AudioChorusFilter_Get_Custom_PropFeedback(ReadOnlyScriptingObjectOfType<AudioChorusFilter>)
{
    return 0.0f;
}
void AudioChorusFilter_Set_Custom_PropFeedback(ReadOnlyScriptingObjectOfType<AudioChorusFilter>, float) { }

// ---- AudioReverbFilter ----
VELTO_AUDIO_SETTING_CALLS(AudioReverbFilter, DryLevel, float, kDryLevel)
VELTO_AUDIO_SETTING_CALLS(AudioReverbFilter, Room, float, kRoom)
VELTO_AUDIO_SETTING_CALLS(AudioReverbFilter, RoomHF, float, kRoomHF)
VELTO_AUDIO_SETTING_CALLS(AudioReverbFilter, RoomRolloff, float, kRoomRolloff)
VELTO_AUDIO_SETTING_CALLS(AudioReverbFilter, DecayTime, float, kDecayTime)
VELTO_AUDIO_SETTING_CALLS(AudioReverbFilter, DecayHFRatio, float, kDecayHFRatio)
VELTO_AUDIO_SETTING_CALLS(AudioReverbFilter, ReflectionsLevel, float, kReflectionsLevel)
VELTO_AUDIO_SETTING_CALLS(AudioReverbFilter, ReflectionsDelay, float, kReflectionsDelay)
VELTO_AUDIO_SETTING_CALLS(AudioReverbFilter, ReverbLevel, float, kReverbLevel)
VELTO_AUDIO_SETTING_CALLS(AudioReverbFilter, ReverbDelay, float, kReverbDelay)
VELTO_AUDIO_SETTING_CALLS(AudioReverbFilter, Diffusion, float, kDiffusion)
VELTO_AUDIO_SETTING_CALLS(AudioReverbFilter, Density, float, kDensity)
VELTO_AUDIO_SETTING_CALLS(AudioReverbFilter, HfReference, float, kHFReference)
VELTO_AUDIO_SETTING_CALLS(AudioReverbFilter, RoomLF, float, kRoomLF)
VELTO_AUDIO_SETTING_CALLS(AudioReverbFilter, LfReference, float, kLFReference)
