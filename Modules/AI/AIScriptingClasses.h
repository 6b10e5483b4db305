#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

// The managed classes the navigation calls make instances of, looked up on first use in the
// engine assembly and looked up again after the bridge clears its tables.
struct AIScriptingClasses
{
    // Optional: null when the assembly has no such class.
    MonoClass* navMeshTriangulation = nullptr;
};

const AIScriptingClasses& GetAIScriptingClasses();
