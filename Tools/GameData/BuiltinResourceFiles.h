#pragma once

#include "Tools/DataWriter/StoredScriptMapper.h"

#include <string>

// The paths a game's files name the two resource files by, which the player maps to them.
const char* const kDefaultResourcesRequestPath = "library/velto default resources";
const char* const kBuiltinExtraRequestPath = "resources/velto_builtin_extra";

// File ids in the default resources that scenes refer to: the vertex-colour shader
// "Hidden/Internal-Colored" and the soft particle texture "Soft".
const long long kVertexColorShaderFileID = 69;
const long long kSoftParticleTextureFileID = 10001;

// The engine's resource files a game's build carries below its data folder:
// "Resources/velto default resources", which the player finds by the file ids of its built-in
// resource table, and "Resources/velto_builtin_extra", the shaders games find by name and the
// default materials. The engine's class registry must be up (StartGameDataBuilder). False, with
// the reason printed, when a file cannot be written.
bool WriteDefaultResources(const std::string& dataFolder);
bool WriteBuiltinExtraResources(const std::string& dataFolder);

// The script mapper naming every shader of both files, each by the name its text gives it, the
// files being the referring file's external files of those indexes.
StoredScriptMapper MakeBuiltinScriptMapper(int defaultResourcesFile, int extraResourcesFile);
