#pragma once

#include "Runtime/Core/Allocator/MemoryManager.h"

#include <cstddef>

// The policy through which the allocators obtain system memory: 16-byte aligned blocks, but a
// reallocated block only to the system heap's own alignment (8 bytes on the TV).
struct LowLevelAllocator
{
    static void* Malloc(size_t size) { return MemoryManager::LowLevelAllocate(size); }
    static void* Realloc(void* pointer, size_t size, size_t oldSize);
    static void Free(void* pointer, size_t size) { MemoryManager::LowLevelFree(pointer, size); }
};
