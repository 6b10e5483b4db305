#pragma once

#include <cstddef>
#include <string>

// Writes a whole local file so that no reader ever finds it cut off. The bytes go to a file beside
// it (GetReplacementPathBeside), are flushed to the disk and only then take the file's place by a
// rename, which the system makes at once. On any failure (a full disk, a folder that cannot be
// written) the file beside is removed, the file keeps what it held before, and the result is false
// with the system's reason in `error` when one is asked for. The rename must be the system's own,
// so this writes through the C library rather than the virtual file system.
bool ReplaceFileWhole(const std::string& path, const void* data, size_t size, std::string* error = nullptr);

// Where ReplaceFileWhole writes before the rename: the path with ".tmp" added.
std::string GetReplacementPathBeside(const std::string& path);
