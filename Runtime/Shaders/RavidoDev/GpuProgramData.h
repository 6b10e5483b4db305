#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

namespace RavidoDev
{
struct ParserSubProgram;

// The first word of every compiled sub-program entry of a shader's program blob.
enum
{
    kGpuProgramDataMagic = 201509030
};

// The program type an entry names, or 0 when it is shorter than its two first words or its magic
// is wrong. Lets the loader skip programs the device cannot run before decoding them.
ShaderGpuProgramType GetGpuProgramTypeFromData(const uint8_t* begin, const uint8_t* end);
// A new record owned by the caller, or null when any field does not fit the entry (no read ever
// goes past end) or the magic is wrong.
ParserSubProgram* LoadGpuProgramFromData(const uint8_t* begin, const uint8_t* end);
} // namespace RavidoDev
