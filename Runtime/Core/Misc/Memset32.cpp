#include "Runtime/Core/Misc/Memset32.h"

#include <cstring>

void memset32(void* destination, uint32_t pattern, uint64_t byteCount)
{
    unsigned char* bytes = static_cast<unsigned char*>(destination);
    const uint64_t words = byteCount / 4;
    for (uint64_t i = 0; i < words; ++i)
        memcpy(bytes + i * 4, &pattern, 4);
    const size_t rest = static_cast<size_t>(byteCount % 4);
    if (rest != 0)
        memcpy(bytes + words * 4, &pattern, rest);
}
