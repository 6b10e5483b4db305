#include "Modules/JSONSerialize/JSONAllocator.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"

namespace
{
const int kJSONAlignment = 16;
}

void* JSONAllocator::Malloc(size_t size)
{
    // The library asks for 0 bytes for empty containers and expects null back.
    if (size == 0)
        return nullptr;
    return VELTO_MALLOC_ALIGNED(kMemTempAlloc, size, kJSONAlignment);
}

void* JSONAllocator::Realloc(void* original, size_t, size_t newSize)
{
    if (newSize == 0)
    {
        Free(original);
        return nullptr;
    }
    return VELTO_REALLOC_ALIGNED(kMemTempAlloc, original, newSize, kJSONAlignment);
}

void JSONAllocator::Free(void* pointer)
{
    if (pointer != nullptr)
        VELTO_FREE(kMemTempAlloc, pointer);
}
