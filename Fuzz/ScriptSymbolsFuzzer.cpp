// A script assembly's debug information (the compiler's ".mdb" file beside it) from outside bytes:
// checked as the player checks the file before it hands it to the managed runtime, and when the
// check accepts it, given to the runtime for the field test scripts' image in place of their own,
// whose every method is then looked up in it and its line found at a spread of instruction
// offsets, as the runtime does when a stack trace names a frame's file and line. The file's GUID
// is made the image's first: the check refuses another build's file at once, and the compiler
// gives every build a new one. Every input ends refused or read within its bytes, never with the
// runtime reading a line program or a name past the end.
#include "Fuzz/FuzzSupport.h"
#include "Fuzz/ScriptFuzzSupport.h"

#include "Runtime/Mono/ScriptSymbolFile.h"
#include "Runtime/Mono/ScriptingBackend.h"

#include <cstdlib>
#include <cstring>
#include <string>

// The runtime's symbol file readers, which a stack trace's line lookup ends in (their header needs
// the runtime's own base library headers).
extern "C" MonoDebugSourceLocation* mono_debug_symfile_lookup_location(MonoDebugMethodInfo* info, uint32_t offset);
extern "C" void mono_debug_symfile_free_location(MonoDebugSourceLocation* location);

namespace
{
const size_t kGuidOffset = 16;
const size_t kGuidSize = 16;
const uint32_t kMethodToken = 0x06000000;

void FindEveryLine(MonoImage* image)
{
    const MonoTableInfo* table = mono_image_get_table_info(image, MONO_TABLE_METHOD);
    const int rows = mono_table_info_get_rows(table);
    static const uint32_t kOffsets[] = { 0, 1, 2, 5, 16, 64, 1000, 0x7FFFFFFF };
    for (int row = 0; row < rows; ++row)
    {
        MonoMethod* method = mono_get_method(image, kMethodToken | static_cast<uint32_t>(row + 1), nullptr);
        MonoDebugMethodInfo* info = method != nullptr ? mono_debug_lookup_method(method) : nullptr;
        if (info == nullptr)
            continue;
        for (uint32_t offset : kOffsets)
        {
            MonoDebugSourceLocation* location = mono_debug_symfile_lookup_location(info, offset);
            if (location == nullptr)
                continue;
            if (location->source_file != nullptr && strlen(location->source_file) > 4096)
                std::abort(); // a name the file cannot hold
            mono_debug_symfile_free_location(location);
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!FuzzStartScriptRuntime())
        std::abort(); // the target needs the field scripts' image; a missing game folder is a build fault
    MonoImage* image = FuzzScriptImage();
    const char* guid = mono_image_get_guid(image);
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.size() >= kGuidOffset + kGuidSize)
        bytes.replace(kGuidOffset, kGuidSize, ScriptSymbolFile::Empty(guid), kGuidOffset, kGuidSize);
    if (!ScriptSymbolFile::Check(bytes.data(), bytes.size(), guid).empty())
        return 0;
    // The runtime keeps one debug handle per image, with its own copy of the bytes.
    mono_debug_close_image(image);
    mono_debug_open_image_from_memory(
        image, reinterpret_cast<const mono_byte*>(bytes.data()), static_cast<int>(bytes.size()));
    FindEveryLine(image);
    return 0;
}
