#pragma once

#include <string>

// Loads the engine's and the game's assemblies into a managed runtime of the builder's own and
// checks what the player would find only when the game runs: that the script class is in the
// game's assembly, can be made (not abstract) and is a MonoBehaviour, and that each member of the
// engine that the game's assembly refers to is in this engine assembly. On false, the error names
// the file and what is wrong (up to ten missing members).
bool CheckScriptAssembly(const std::string& engineAssembly, const std::string& scriptAssembly,
    const std::string& scriptClass, std::string& error);
