// The global allocation entry points: thin calls into the memory manager.
#include "Runtime/Core/Allocator/MemoryMacros.h"

#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Logging/LogAssert.h"

#include <cstdint>
#include <cstring>

void* malloc_internal(size_t size, size_t alignment, MemLabelIdentifier label, int options, const char* file, int line)
{
    return GetMemoryManager().Allocate(size, alignment, label, options, file, line);
}

void* calloc_internal(
    size_t count, size_t size, size_t alignment, MemLabelIdentifier label, int options, const char* file, int line)
{
    const uint64_t total = static_cast<uint64_t>(count) * size;
    if ((size != 0 && total / size != count) || total > 0xFFFFFFFFull)
    {
        const int mode = (options & kAllocateOptionReturnNullIfOutOfMemory) ? kLogModeWarning : kLogModeScriptingError;
        DebugStringToFile("Overflow in memory allocator.", 0, file, line, mode);
        return nullptr;
    }
    void* result = GetMemoryManager().Allocate(static_cast<size_t>(total), alignment, label, options, file, line);
    if (result != nullptr)
        memset(result, 0, static_cast<size_t>(total));
    return result;
}

void* realloc_internal(
    void* pointer, size_t size, size_t alignment, MemLabelIdentifier label, int options, const char* file, int line)
{
    return GetMemoryManager().Reallocate(pointer, size, alignment, label, options, file, line);
}

void free_alloc_internal(void* pointer, MemLabelIdentifier label)
{
    if (pointer != nullptr)
        GetMemoryManager().Deallocate(pointer, label);
}

void free_internal(void* pointer)
{
    if (pointer != nullptr)
        GetMemoryManager().Deallocate(pointer);
}

void* operator new(size_t size, MemLabelIdentifier label, size_t alignment, const char* file, int line)
{
    return malloc_internal(size, alignment, label, kAllocateOptionNone, file, line);
}

void* operator new(
    size_t size, MemLabelIdentifier label, size_t alignment, const char*, const char*, const char* file, int line)
{
    return malloc_internal(size, alignment, label, kAllocateOptionNone, file, line);
}

void operator delete(void* pointer, MemLabelIdentifier label, size_t, const char*, int) noexcept
{
    free_alloc_internal(pointer, label);
}

void operator delete(
    void* pointer, MemLabelIdentifier label, size_t, const char*, const char*, const char*, int) noexcept
{
    free_alloc_internal(pointer, label);
}
