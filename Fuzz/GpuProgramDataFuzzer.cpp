// One compiled sub-program entry of a shader's program blob, as bundles carry them: its type is
// read, then the whole record. Any bytes may be there: the record is whole or missing, and no
// read goes past the entry.
#include "Fuzz/FuzzSupport.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Shaders/RavidoDev/GpuProgramData.h"
#include "Runtime/Shaders/RavidoDev/ParserSubProgram.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    // The entry's keywords register; fresh per input, so earlier inputs never fill the registry.
    keywords::Cleanup();
    keywords::Initialize();
    // A copy of exactly the input's size, so a read past the entry meets the address checks.
    std::vector<uint8_t> entry(data, data + size);
    const uint8_t* begin = entry.data();
    const uint8_t* end = begin + entry.size();
    const ShaderGpuProgramType type = RavidoDev::GetGpuProgramTypeFromData(begin, end);
    RavidoDev::ParserSubProgram* record = RavidoDev::LoadGpuProgramFromData(begin, end);
    // A record carries the type the quick look read.
    if (record != nullptr && record->gpuProgramType != type)
        std::abort();
    VELTO_DELETE(record, kMemShader);
    return 0;
}
