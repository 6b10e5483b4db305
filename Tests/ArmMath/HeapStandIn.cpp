// The allocation and log entry points the math layer's containers and checks call, over the C
// library, for the ARM math test program: the engine's allocators are laid out for the 64-bit player
// and are not part of what that program tests.
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"

#include <cstdio>
#include <cstdlib>

namespace
{
void* AllocateAligned(size_t size, size_t alignment)
{
    void* memory = nullptr;
    const size_t atLeastPointer = alignment < sizeof(void*) ? sizeof(void*) : alignment;
    return posix_memalign(&memory, atLeastPointer, size == 0 ? 1 : size) == 0 ? memory : nullptr;
}
} // namespace

void* malloc_routed(size_t, size_t, MemLabelIdentifier)
{
    return nullptr;
}

bool free_routed(void*, MemLabelIdentifier)
{
    return false;
}

void* malloc_internal(size_t size, size_t alignment, MemLabelIdentifier, int, const char*, int)
{
    return AllocateAligned(size, alignment);
}

void* realloc_internal(void* pointer, size_t size, size_t alignment, MemLabelIdentifier, int, const char*, int)
{
    if (alignment <= alignof(std::max_align_t))
        return std::realloc(pointer, size == 0 ? 1 : size);
    std::fprintf(stderr, "realloc_internal: alignment %zu is not supported here\n", alignment);
    std::abort();
}

void free_alloc_internal(void* pointer, MemLabelIdentifier)
{
    std::free(pointer);
}

void* operator new(size_t size, MemLabelIdentifier, size_t alignment, const char*, int)
{
    return AllocateAligned(size, alignment);
}

void operator delete(void* pointer, MemLabelIdentifier, size_t, const char*, int) noexcept
{
    std::free(pointer);
}

void DebugStringToFile(const char* message, int, const char* file, int line, int, int, int, CppLogEntryCallback)
{
    std::fprintf(stderr, "%s (%s:%d)\n", message, file, line);
}
