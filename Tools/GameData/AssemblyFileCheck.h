#pragma once

#include <string>

// Whether the file is a managed assembly: a portable executable whose header names the runtime's
// metadata. On false, the reason says what the file is instead ("cannot be read", "is not an
// assembly: ..."), for an error that names the file.
bool IsManagedAssemblyFile(const std::string& path, std::string& reason);
