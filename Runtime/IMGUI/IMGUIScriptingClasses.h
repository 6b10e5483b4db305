#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

struct _MonoClass;
typedef struct _MonoClass MonoClass;

// The managed methods and classes the immediate-mode GUI calls, from the engine assembly.
struct IMGUIScriptingClasses
{
    ScriptingMethodMono makeMasterEventCurrent;
    ScriptingMethodMono callWindowDelegate;
    MonoClass* guiSkin;
    MonoClass* guiStyle;
    ScriptingMethodMono getGUITargetAttrValue;
    ScriptingMethodMono endGUIFromException;
    ScriptingMethodMono beginGUI;
    ScriptingMethodMono endGUI;
    ScriptingMethodMono forgetLayout;
    MonoClass* sliderState;

    // Native entry points of the bracket around every OnGUI, for its two calls per script and
    // pass; null when the method is missing. A thrown exception comes back through the last
    // argument.
    typedef void (*BeginGUIEntry)(int32_t skinMode, int32_t instanceID, int32_t layoutType, MonoObject** exception);
    typedef void (*EndGUIEntry)(int32_t layoutType, MonoObject** exception);
    BeginGUIEntry beginGUIEntry;
    EndGUIEntry endGUIEntry;
};

// Looked up on first use and again after the managed domain is reloaded.
const IMGUIScriptingClasses& GetIMGUIScriptingClasses();
// Whether managed GUI code can be called at all (a managed runtime with the engine assembly).
bool IMGUIScriptingAvailable();
