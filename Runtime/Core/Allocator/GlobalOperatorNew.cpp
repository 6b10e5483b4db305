// Replaces the global operator new and delete so that every C++ allocation in the process, also those
// the standard library and the test framework make before main, goes through the memory manager
// under the NewDelete label. Default visibility: the shared standard library must bind to these too,
// or a block made here could be freed by the system's delete and the other way round.
#include "Runtime/Core/Allocator/MemoryMacros.h"

#include <new>

#define VELTO_GLOBAL_NEW __attribute__((visibility("default")))

VELTO_GLOBAL_NEW void* operator new(size_t size)
{
    return malloc_internal(
        size == 0 ? 4 : size, kDefaultMemoryAlignment, kMemNewDelete, kAllocateOptionNone, "Overloaded New", 0);
}

VELTO_GLOBAL_NEW void* operator new[](size_t size)
{
    return malloc_internal(
        size == 0 ? 4 : size, kDefaultMemoryAlignment, kMemNewDelete, kAllocateOptionNone, "Overloaded New[]", 0);
}

VELTO_GLOBAL_NEW void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return malloc_internal(size, kDefaultMemoryAlignment, kMemNewDelete, kAllocateOptionNone, "Overloaded New", 0);
}

VELTO_GLOBAL_NEW void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return malloc_internal(size, kDefaultMemoryAlignment, kMemNewDelete, kAllocateOptionNone, "Overloaded New[]", 0);
}

VELTO_GLOBAL_NEW void operator delete(void* pointer) noexcept
{
    free_alloc_internal(pointer, kMemNewDelete);
}

VELTO_GLOBAL_NEW void operator delete[](void* pointer) noexcept
{
    free_alloc_internal(pointer, kMemNewDelete);
}

VELTO_GLOBAL_NEW void operator delete(void* pointer, const std::nothrow_t&) noexcept
{
    free_alloc_internal(pointer, kMemNewDelete);
}

VELTO_GLOBAL_NEW void operator delete[](void* pointer, const std::nothrow_t&) noexcept
{
    free_alloc_internal(pointer, kMemNewDelete);
}

VELTO_GLOBAL_NEW void operator delete(void* pointer, size_t) noexcept
{
    free_alloc_internal(pointer, kMemNewDelete);
}

VELTO_GLOBAL_NEW void operator delete[](void* pointer, size_t) noexcept
{
    free_alloc_internal(pointer, kMemNewDelete);
}
