// The OpenGL ES shader cache as read back from storage after a restart, where a cut write or a bad
// flash block leaves any bytes. The first byte picks the file: even, the rest is a program entry,
// read as the device reads one before handing it to the driver; odd, the rest is the cache's
// version file, and the cache folder (holding one entry) is opened as at start-up. An entry ends
// found with its format word and every byte after it, or too short; a version file that differs
// from this build's empties the folder, one that matches keeps it; never a read past the file.
#include "Fuzz/FuzzSupport.h"

#include "Runtime/Files/FileHelpers.h"
#include "Runtime/GfxDevice/opengles/ShaderCacheGLES.h"

#include <cstdlib>
#include <cstring>
#include <stdlib.h>
#include <string>

namespace
{
const char kOperatingSystem[] = "fuzz";

// A folder of this process's own under the temporary folder, made once.
const std::string& ScratchFolder()
{
    static const std::string s_Folder = []
    {
        char name[] = "/tmp/velto-fuzz-shader-cache-XXXXXX";
        return std::string(mkdtemp(name) != nullptr ? name : "/tmp");
    }();
    return s_Folder;
}

void ReadEntry(const uint8_t* data, size_t size)
{
    const std::string path = ScratchFolder() + "/entry";
    WriteBytesToFile(data, size, path);
    CachedProgramBinary entry;
    const CachedProgramRead read = ReadCachedProgramBinary(path, entry);
    if (read == kCachedProgramFound)
    {
        if (size <= sizeof(uint32_t) || entry.binary.size() != size - sizeof(uint32_t)
            || std::memcmp(&entry.format, data, sizeof(uint32_t)) != 0
            || std::memcmp(entry.binary.data(), data + sizeof(uint32_t), entry.binary.size()) != 0)
            std::abort(); // the entry read is not the file
    }
    else if (read != kCachedProgramTooShort || size > sizeof(uint32_t))
        std::abort(); // a file of a format word and more is an entry
}

void OpenWithVersionFile(const uint8_t* data, size_t size)
{
    const std::string root = ScratchFolder();
    const std::string folder = root + "/VeltoShaderCache/";
    CreateDirectory(folder);
    WriteBytesToFile(data, size, folder + "version");
    const std::string entry = folder + "0123456789abcdef0123456789abcdef";
    const uint8_t program[] = { 1, 0, 0, 0, 0xAB };
    WriteBytesToFile(program, sizeof(program), entry);

    ResetShaderCachePathGLES();
    InitShaderCacheGLES(root, kOperatingSystem);
    uint8_t expected[20];
    BuildShaderCacheVersionRecord(kOperatingSystem, expected);
    // The record is the file's first 20 bytes; a shorter file reads as if zeros followed it.
    uint8_t found[sizeof(expected)] = {};
    std::memcpy(found, data, size < sizeof(found) ? size : sizeof(found));
    const bool matches = std::memcmp(found, expected, sizeof(expected)) == 0;
    if (GetShaderCachePathGLES() != folder || IsFileCreated(entry) != matches)
        std::abort(); // a version that differs must empty the folder, one that matches keep it
    ResetShaderCachePathGLES();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    // The cache reads and writes through the engine's file system.
    FuzzInitializeLoading();
    FuzzInput input(data, size);
    const bool versionFile = (input.TakeByte() & 1) != 0;
    if (versionFile)
        OpenWithVersionFile(input.Rest(), input.RestSize());
    else
        ReadEntry(input.Rest(), input.RestSize());
    return 0;
}
