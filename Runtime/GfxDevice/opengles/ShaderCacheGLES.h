#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>
#include <string>

// The cache of linked programs on disk: a folder "VeltoShaderCache" under the temporary cache
// path whose "version" file ties the entries to the engine version and the operating system,
// and one entry per program named by the digest of its stage texts. An entry holds the driver's
// binary format word followed by the binary.

// Creates and validates the folder once per process: a version record that differs (or a
// missing or short file) empties it. Nothing when the path is set already.
void InitShaderCacheGLES();
// The same with the cache root and operating-system text given (tests, and the default above).
void InitShaderCacheGLES(const std::string& temporaryCachePath, const std::string& operatingSystem);
// The folder with its trailing slash; empty until initialised.
const std::string& GetShaderCachePathGLES();
// Forgets the folder (tests): the next initialisation validates it again.
void ResetShaderCachePathGLES();
// Deletes the folder with everything in it and makes it again, empty.
void ClearShaderCacheGLES();

// The 20-byte version record: format 1, then the digest of the engine version (with its zero
// byte) followed by the operating-system text.
void BuildShaderCacheVersionRecord(const std::string& operatingSystem, uint8_t (&record)[20]);
// 32 lowercase hexadecimal characters and a zero into out (33 bytes at least); null stages add
// nothing.
void GetCachedBinaryName(const char* vertex, const char* fragment, const char* geometry, const char* tessControl,
    const char* tessEval, char* out);

// An entry as read: its format word and binary.
struct CachedProgramBinary
{
    uint32_t format = 0;
    dynamic_array<uint8_t, 1> binary;
};
enum CachedProgramRead
{
    kCachedProgramFound = 0,
    kCachedProgramMissing = 1,
    // Shorter than a format word, or with nothing after it: compile from source.
    kCachedProgramTooShort = 2
};
CachedProgramRead ReadCachedProgramBinary(const std::string& path, CachedProgramBinary& out);
// Writes format and binary, replacing the entry whole: a full disk or a folder that cannot be
// written leaves the entry as it was (or absent), never cut, and is logged as a warning with the
// system's reason; false then. The program works anyway.
bool WriteCachedProgramBinary(const std::string& path, uint32_t format, const void* binary, size_t size);
