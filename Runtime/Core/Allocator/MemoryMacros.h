#pragma once

#include "Runtime/Core/Allocator/MemoryLabels.h"

#include <cstddef>
#include <new>

// The global allocation entry points. The file and line only feed messages.
void* malloc_internal(size_t size, size_t alignment, MemLabelIdentifier label, int options, const char* file, int line);
void* calloc_internal(
    size_t count, size_t size, size_t alignment, MemLabelIdentifier label, int options, const char* file, int line);
void* realloc_internal(
    void* pointer, size_t size, size_t alignment, MemLabelIdentifier label, int options, const char* file, int line);
void free_alloc_internal(void* pointer, MemLabelIdentifier label);
void free_internal(void* pointer);

// The label map's allocator alone, asked without a report (null, or false, when it does not serve the
// request): a call that ends in the allocator's own, so nothing is kept across that call. The macros
// below try it first and go to the full entry above only when it fails, keeping at the call site what
// that entry needs, mostly constants.
void* malloc_routed(size_t size, size_t alignment, MemLabelIdentifier label);
bool free_routed(void* pointer, MemLabelIdentifier label);

inline void* velto_malloc(
    size_t size, size_t alignment, MemLabelIdentifier label, int options, const char* file, int line)
{
    if (void* result = malloc_routed(size, alignment, label))
        return result;
    return malloc_internal(size, alignment, label, options, file, line);
}

// Null is nothing to free: empty containers are destroyed on every frame, and their null would
// otherwise take the out-of-line way of the temporary labels.
inline void velto_free(void* pointer, MemLabelIdentifier label)
{
    if (pointer == nullptr)
        return;
    if (!free_routed(pointer, label))
        free_alloc_internal(pointer, label);
}

void* operator new(size_t size, MemLabelIdentifier label, size_t alignment, const char* file, int line);
void* operator new(size_t size, MemLabelIdentifier label, size_t alignment, const char* areaName,
    const char* objectName, const char* file, int line);
void operator delete(void* pointer, MemLabelIdentifier label, size_t alignment, const char* file, int line) noexcept;
void operator delete(void* pointer, MemLabelIdentifier label, size_t alignment, const char* areaName,
    const char* objectName, const char* file, int line) noexcept;

enum
{
    kDefaultMemoryAlignment = 16
};

#define VELTO_MALLOC(label, size)                                                                                      \
    velto_malloc(size, kDefaultMemoryAlignment, label, kAllocateOptionNone, __FILE__, __LINE__)
#define VELTO_MALLOC_ALIGNED(label, size, align)                                                                       \
    velto_malloc(size, align, label, kAllocateOptionNone, __FILE__, __LINE__)
#define VELTO_MALLOC_NULL(label, size)                                                                                 \
    velto_malloc(size, kDefaultMemoryAlignment, label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__)
#define VELTO_CALLOC(label, count, size)                                                                               \
    calloc_internal(count, size, kDefaultMemoryAlignment, label, kAllocateOptionNone, __FILE__, __LINE__)
#define VELTO_REALLOC(label, pointer, size)                                                                            \
    realloc_internal(pointer, size, kDefaultMemoryAlignment, label, kAllocateOptionNone, __FILE__, __LINE__)
#define VELTO_REALLOC_ALIGNED(label, pointer, size, align)                                                             \
    realloc_internal(pointer, size, align, label, kAllocateOptionNone, __FILE__, __LINE__)
#define VELTO_FREE(label, pointer) velto_free(pointer, label)

#define VELTO_NEW(type, label) new (label, kDefaultMemoryAlignment, __FILE__, __LINE__) type
#define VELTO_NEW_ALIGNED(type, label, align) new (label, align, __FILE__, __LINE__) type

// Destroys an object made with VELTO_NEW and frees it under its label; null is ignored.
template<typename T>
inline void velto_delete(T* object, MemLabelIdentifier label)
{
    if (object == nullptr)
        return;
    object->~T();
    velto_free(object, label);
}
#define VELTO_DELETE(pointer, label)                                                                                   \
    do                                                                                                                 \
    {                                                                                                                  \
        velto_delete(pointer, label);                                                                                  \
        pointer = nullptr;                                                                                             \
    } while (0)
