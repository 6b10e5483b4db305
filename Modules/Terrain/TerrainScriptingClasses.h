#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

// The managed classes the terrain calls make instances of, looked up on first use in the engine
// assembly and looked up again after the bridge clears its tables.
struct TerrainScriptingClasses
{
    // Optional: null when the assembly has no such class.
    MonoClass* detailPrototype = nullptr;
    MonoClass* splatPrototype = nullptr;
    MonoClass* terrain = nullptr;
    MonoClass* treeInstance = nullptr;
    MonoClass* treePrototype = nullptr;
};

const TerrainScriptingClasses& GetTerrainScriptingClasses();
