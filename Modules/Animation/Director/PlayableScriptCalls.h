#pragma once

#include "Modules/Animation/Director/PlayableTypes.h"
#include "Runtime/Mono/ScriptingTypes.h"

typedef struct _MonoClass MonoClass;

// The overrides one script class has of the four playable methods; each may be empty.
struct PlayableMethods
{
    ScriptingMethodMono prepareFrame;
    ScriptingMethodMono processFrame;
    ScriptingMethodMono onSetTime;
    ScriptingMethodMono onSetPlayState;

    bool Any() const
    {
        return !prepareFrame.IsNull() || !processFrame.IsNull() || !onSetTime.IsNull() || !onSetPlayState.IsNull();
    }
};

// The overrides of klass relative to the managed playable base; all empty without a runtime.
PlayableMethods FindPlayableMethods(MonoClass* klass);
// The class whose overrides count for klass: its first non-generic ancestor below the base.
MonoClass* PlayableMethodsClassOf(MonoClass* klass);

// Each call answers whether the class has the method; an exception the script throws is logged
// by the scripting bridge and the call just ends.
bool CallScriptPrepareFrame(const PlayableMethods& methods, MonoObject* instance, const FrameData& frameData);
bool CallScriptProcessFrame(const PlayableMethods& methods, MonoObject* instance, const FrameData& frameData);
bool CallScriptOnSetTime(const PlayableMethods& methods, MonoObject* instance, float time);
bool CallScriptOnSetPlayState(const PlayableMethods& methods, MonoObject* instance, PlayState state);

// Clears the native-pointer field of a script playable's managed object so scripts can no
// longer reach the node.
void ClearScriptNativePointer(MonoObject* instance);
