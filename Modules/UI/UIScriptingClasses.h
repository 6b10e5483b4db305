#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

// The managed method the canvas system calls, looked up on first use in the engine assembly and
// looked up again after the bridge clears its tables (a domain reload).
struct UIScriptingClasses
{
    // Canvas.SendWillRenderCanvases(): the scripts' last chance to change UI before the build.
    ScriptingMethodMono sendWillRenderCanvases;
};

const UIScriptingClasses& GetUIScriptingClasses();
// Null while no managed domain runs (native-only use of the canvases).
const UIScriptingClasses* GetUIScriptingClassesIfScriptingRuns();
