#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

// The managed methods the engine calls back into for audio, looked up on first use in the engine
// assembly and looked up again after the bridge clears its tables.
struct AudioScriptingClasses
{
    // AudioClip: fills a float array of samples; is told the new sample position.
    ScriptingMethodMono invokePCMReaderCallback;
    ScriptingMethodMono invokePCMSetPositionCallback;
    // AudioSettings, static: whether the output device changed.
    ScriptingMethodMono invokeOnAudioConfigurationChanged;
};

const AudioScriptingClasses& GetAudioScriptingClasses();
