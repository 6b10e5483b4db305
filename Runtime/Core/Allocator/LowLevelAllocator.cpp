#include "Runtime/Core/Allocator/LowLevelAllocator.h"

#include "Runtime/Core/Allocator/MemoryManager.h"

void* LowLevelAllocator::Malloc(size_t size)
{
    return MemoryManager::LowLevelAllocate(size);
}

void* LowLevelAllocator::Realloc(void* pointer, size_t size, size_t oldSize)
{
    return MemoryManager::LowLevelReallocate(pointer, size, oldSize);
}

void LowLevelAllocator::Free(void* pointer, size_t size)
{
    MemoryManager::LowLevelFree(pointer, size);
}
