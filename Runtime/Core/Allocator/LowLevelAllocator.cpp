#include "Runtime/Core/Allocator/LowLevelAllocator.h"

#include "Runtime/Core/Allocator/MemoryManager.h"

void* LowLevelAllocator::Realloc(void* pointer, size_t size, size_t oldSize)
{
    return MemoryManager::LowLevelReallocate(pointer, size, oldSize);
}
