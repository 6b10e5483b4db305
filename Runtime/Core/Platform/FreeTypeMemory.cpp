#include "Runtime/Core/Platform/FreeTypeMemory.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"

void* FTAlloc(FT_Memory, long size)
{
    if (size <= 0)
        return nullptr;
    return malloc_internal(static_cast<size_t>(size), 16, kMemFont, kAllocateOptionNone, __FILE__, __LINE__);
}

void FTFree(FT_Memory, void* block)
{
    free_alloc_internal(block, kMemFont);
}

void* FTRealloc(FT_Memory, long, long newSize, void* block)
{
    if (newSize < 0)
        return nullptr;
    return realloc_internal(block, static_cast<size_t>(newSize), 16, kMemFont, kAllocateOptionNone, __FILE__, __LINE__);
}
