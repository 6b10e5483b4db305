#pragma once

#include <string>

// Whether the game's script assembly refers to the engine's terrain classes ("Terrain",
// "TerrainData" or "TerrainCollider" of VeltoEngine), so its scripts could make a terrain at run
// time and the game needs the terrain's shaders. Reads the assembly's type references without a
// managed runtime; false for a file that cannot be read or is no assembly.
bool ScriptsCouldMakeTerrain(const std::string& scriptAssembly);
