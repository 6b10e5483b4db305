// The internal calls of the built-in audio filters that check, convert or stand in for a value.
#include "AudioBindings.gen.h"

#include "Modules/Audio/AudioBindingSupport.h"

#include <cmath>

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
