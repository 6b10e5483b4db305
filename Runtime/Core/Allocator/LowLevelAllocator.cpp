#include "Runtime/Core/Allocator/LowLevelAllocator.h"

#include <cstdlib>

// Interim: straight to the system heap until the memory manager's low-level calls exist.
void* LowLevelAllocator::Malloc(size_t size)
{
    void* result = nullptr;
    return posix_memalign(&result, 16, size) == 0 ? result : nullptr;
}

void* LowLevelAllocator::Realloc(void* pointer, size_t size, size_t)
{
    return realloc(pointer, size);
}

void LowLevelAllocator::Free(void* pointer, size_t)
{
    free(pointer);
}
