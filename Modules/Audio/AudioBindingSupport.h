#pragma once

#include "Platform/AudioKit/KitTypes.h"
#include "Runtime/Mono/ScriptingTypes.h"

template<class T>
class AnimationCurveTpl;
typedef AnimationCurveTpl<float> AnimationCurve;

// The kit system script calls work through; null while audio is disabled or not started. The
// message is logged as an error only when the project's settings disabled audio.
FMOD::System* GetScriptKitSystem(const char* disabledMessage);

// Errors and warnings of the script calls, naming the component's instance id (0 for none).
void LogAudioScriptError(const char* message, int instanceID);
void LogAudioScriptWarning(const char* message, int instanceID);

// A new managed AnimationCurve holding the keys of an engine copy, which it frees; null for null.
// Managed curves free their value under the scripting label, so the keys move into a value made
// under that label.
MonoObject* TakeCurveIntoManagedAnimationCurve(AnimationCurve* copy);
