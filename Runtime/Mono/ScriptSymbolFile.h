#pragma once

#include "Runtime/Mono/MonoIncludes.h"

#include <cstddef>
#include <string>

// A script assembly's debug information: the compiler's ".mdb" file beside it, through which the
// runtime names the file and line of a script's frame in its logs and stack traces.
namespace ScriptSymbolFile
{
// Why the bytes cannot be the debug information of the image whose GUID (as the runtime writes
// it) is given: a wrong kind or version of file, another build's file, or a table or entry that
// lies past the end. Empty when they can.
std::string Check(const char* data, size_t size, const char* imageGuid);

// The smallest sound file for the image: no methods, so no frame has a place.
std::string Empty(const char* imageGuid);

// Gives the runtime the debug information of the image about to be loaded from the assembly
// file at path, before the runtime looks for it itself (which it would read unchecked). A missing
// or unsound file is no error: the image gets an empty one and its frames go without a place.
void OpenFor(MonoImage* image, const std::string& assemblyPath);
} // namespace ScriptSymbolFile
