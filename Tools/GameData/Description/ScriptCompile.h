#pragma once

#include <string>

// The compiler's option that records the sources below a relative folder by the path they were
// given with rather than made absolute (the one the developer knows), or empty when the folder
// is absolute or the option could not say it.
std::string SourcePathMapping(const std::string& folder);

// Compiles every .cs file below folder (in name order) with mcs into a library at output,
// referencing the engine's assembly and its module assemblies beside it. False, with the
// compiler's messages (each naming the file and line) as the error. The compiler writes its debug
// information, output + ".mdb", beside the library.
bool CompileScriptFolder(
    const std::string& folder, const std::string& engineAssembly, const std::string& output, std::string& error);
