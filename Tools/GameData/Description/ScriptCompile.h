#pragma once

#include <string>

// Compiles every .cs file below folder (in name order) with mcs into a library at output,
// referencing the engine's assembly and its module assemblies beside it. False, with the
// compiler's messages (each naming the file and line) as the error.
bool CompileScriptFolder(
    const std::string& folder, const std::string& engineAssembly, const std::string& output, std::string& error);
