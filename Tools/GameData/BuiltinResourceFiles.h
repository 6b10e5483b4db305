#pragma once

#include <string>

// The engine's resource files a game's build carries below its data folder:
// "Resources/velto default resources", which the player finds by the file ids of its built-in
// resource table, and "Resources/velto_builtin_extra", the shaders games find by name and the
// default materials. The engine's class registry must be up (StartGameDataBuilder). False, with
// the reason printed, when a file cannot be written.
bool WriteDefaultResources(const std::string& dataFolder);
bool WriteBuiltinExtraResources(const std::string& dataFolder);
