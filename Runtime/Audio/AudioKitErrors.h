#pragma once

#include "Platform/AudioKit/KitTypes.h"

// Checks of kit results and of the calling thread. A failing kit call is logged with the call's
// text and the kit's text for the code; the caller carries on.
FMOD_RESULT _CheckFMODError(FMOD_RESULT result, const char* file, int line, const char* expression);
#define FMOD_ASSERT(expression) _CheckFMODError((expression), __FILE__, __LINE__, #expression)

// Logs "Function %s may only be called from main thread!" off the main thread; the caller then
// does its work anyway.
void __audio_mainthread_check_internal(const char* function);
#define CHECK_AUDIO_MAINTHREAD __audio_mainthread_check_internal(__FUNCTION__)

// The smoothing factor of a meter that reaches the accuracy after numSamples samples:
// 1 - (1 - accuracy)^(1 / numSamples), 1 when numSamples <= 0.
float AudioMeasurement_GetTimeConstant(float accuracy, float numSamples);
