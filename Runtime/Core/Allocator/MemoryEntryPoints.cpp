// The global allocation entry points: thin calls into the memory manager.
//
// This file also replaces the global operator new and delete, so that every C++ allocation in the
// process, also those the standard library and the test framework make before main, goes through the
// memory manager under the NewDelete label. They live here, beside malloc_internal, because this
// object is always linked: a separate object in the static library would be skipped whenever an
// earlier library (a sanitizer runtime) already defines operator new. Default visibility: the shared
// standard library must bind to these too, or a block made here could be freed by the system's delete.
#include "Runtime/Core/Allocator/MemoryMacros.h"

#include "Runtime/Core/Allocator/LowLevelAllocator.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Allocator/VeltoDefaultAllocatorInline.h"
#include "Runtime/Core/Logging/LogAssert.h"

#include <cstdint>
#include <cstring>
#include <new>

void* malloc_internal(size_t size, size_t alignment, MemLabelIdentifier label, int options, const char* file, int line)
{
    return GetMemoryManager().Allocate(size, alignment, label, options, file, line);
}

namespace
{
// The requests of every other label, and a default allocator's that its common path does not take:
// out of line and called last, so that the common paths keep nothing across a call of their own.
__attribute__((noinline)) void* MallocRoutedElsewhere(size_t size, size_t alignment, MemLabelIdentifier label)
{
    MemoryManager* manager = GetBuiltMemoryManager();
    return manager != nullptr ? manager->TryAllocateRouted(size, alignment, label) : nullptr;
}

__attribute__((noinline)) bool FreeRoutedElsewhere(void* pointer, MemLabelIdentifier label)
{
    MemoryManager* manager = GetBuiltMemoryManager();
    return manager != nullptr && manager->TryDeallocateRouted(pointer, label);
}
} // namespace

// A label routed to a default allocator is served by its common path, at the least alignment and a
// size its header holds, where the manager's own checks and rounding change nothing. The temporary
// labels (the thread's stack and the job allocator, served on nearly every frame too) are told apart
// first, with one compare. Before the manager is built nothing is routed: the full entries build it.
void* malloc_routed(size_t size, size_t alignment, MemLabelIdentifier label)
{
    if (label < kMemRegularLabels)
        return MallocRoutedElsewhere(size, alignment, label);
    MemoryManager::DefaultAllocator* allocator = MemoryManager::GetDefaultAllocatorRoute(label);
    if (allocator == nullptr
        || VELTO_UNLIKELY(
            alignment > kDefaultMemoryAlignment || size > MemoryManager::DefaultAllocator::GetMaxRequestSize()))
        return MallocRoutedElsewhere(size, alignment, label);
    return allocator->AllocateLeastAligned(size == 0 ? 1 : size);
}

// A block its label's default allocator does not hold (freed under another label) is left to the
// full entry.
bool free_routed(void* pointer, MemLabelIdentifier label)
{
    if (label < kMemRegularLabels)
        return FreeRoutedElsewhere(pointer, label);
    MemoryManager::DefaultAllocator* allocator = MemoryManager::GetDefaultAllocatorRoute(label);
    if (allocator == nullptr)
        return FreeRoutedElsewhere(pointer, label);
    return VELTO_LIKELY(allocator->TryDeallocateCommonCase(pointer)) || allocator->TryDeallocateSlowly(pointer);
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
    return velto_malloc(size, alignment, label, kAllocateOptionNone, file, line);
}

void* operator new(
    size_t size, MemLabelIdentifier label, size_t alignment, const char*, const char*, const char* file, int line)
{
    return velto_malloc(size, alignment, label, kAllocateOptionNone, file, line);
}

void operator delete(void* pointer, MemLabelIdentifier label, size_t, const char*, int) noexcept
{
    velto_free(pointer, label);
}

void operator delete(
    void* pointer, MemLabelIdentifier label, size_t, const char*, const char*, const char*, int) noexcept
{
    velto_free(pointer, label);
}

#define VELTO_GLOBAL_NEW __attribute__((visibility("default")))

VELTO_GLOBAL_NEW void* operator new(size_t size)
{
    return velto_malloc(
        size == 0 ? 4 : size, kDefaultMemoryAlignment, kMemNewDelete, kAllocateOptionNone, "Overloaded New", 0);
}

VELTO_GLOBAL_NEW void* operator new[](size_t size)
{
    return velto_malloc(
        size == 0 ? 4 : size, kDefaultMemoryAlignment, kMemNewDelete, kAllocateOptionNone, "Overloaded New[]", 0);
}

VELTO_GLOBAL_NEW void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return velto_malloc(size, kDefaultMemoryAlignment, kMemNewDelete, kAllocateOptionNone, "Overloaded New", 0);
}

VELTO_GLOBAL_NEW void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return velto_malloc(size, kDefaultMemoryAlignment, kMemNewDelete, kAllocateOptionNone, "Overloaded New[]", 0);
}

VELTO_GLOBAL_NEW void operator delete(void* pointer) noexcept
{
    velto_free(pointer, kMemNewDelete);
}

VELTO_GLOBAL_NEW void operator delete[](void* pointer) noexcept
{
    velto_free(pointer, kMemNewDelete);
}

VELTO_GLOBAL_NEW void operator delete(void* pointer, const std::nothrow_t&) noexcept
{
    velto_free(pointer, kMemNewDelete);
}

VELTO_GLOBAL_NEW void operator delete[](void* pointer, const std::nothrow_t&) noexcept
{
    velto_free(pointer, kMemNewDelete);
}

VELTO_GLOBAL_NEW void operator delete(void* pointer, size_t) noexcept
{
    velto_free(pointer, kMemNewDelete);
}

VELTO_GLOBAL_NEW void operator delete[](void* pointer, size_t) noexcept
{
    velto_free(pointer, kMemNewDelete);
}
