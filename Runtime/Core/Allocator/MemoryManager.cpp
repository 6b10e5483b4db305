// Interim memory entry points over the system heap, until the labelled memory manager lands.
#include "Runtime/Core/Allocator/MemoryMacros.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>

static size_t RoundAlignment(size_t alignment)
{
    return alignment < 16 ? 16 : alignment;
}

void* malloc_internal(size_t size, size_t alignment, MemLabelIdentifier, int, const char*, int)
{
    void* result = nullptr;
    if (posix_memalign(&result, RoundAlignment(alignment), size == 0 ? 1 : size) != 0)
        return nullptr;
    return result;
}

void* calloc_internal(size_t count, size_t size, size_t alignment, MemLabelIdentifier label, int options, const char* file, int line)
{
    void* result = malloc_internal(count * size, alignment, label, options, file, line);
    if (result != nullptr)
        memset(result, 0, count * size);
    return result;
}

void* realloc_internal(void* pointer, size_t size, size_t alignment, MemLabelIdentifier label, int options, const char* file, int line)
{
    if (pointer == nullptr)
        return malloc_internal(size, alignment, label, options, file, line);
    void* result = malloc_internal(size, alignment, label, options, file, line);
    if (result == nullptr)
        return nullptr;
    size_t oldSize = malloc_usable_size(pointer);
    memcpy(result, pointer, oldSize < size ? oldSize : size);
    free(pointer);
    return result;
}

void free_alloc_internal(void* pointer, MemLabelIdentifier)
{
    free(pointer);
}

void free_internal(void* pointer)
{
    free(pointer);
}

void* operator new(size_t size, MemLabelIdentifier label, size_t alignment, const char* file, int line)
{
    return malloc_internal(size, alignment, label, kAllocateOptionNone, file, line);
}

void* operator new(size_t size, MemLabelIdentifier label, size_t alignment, const char*, const char*, const char* file, int line)
{
    return malloc_internal(size, alignment, label, kAllocateOptionNone, file, line);
}

void operator delete(void* pointer, MemLabelIdentifier label, size_t, const char*, int) noexcept
{
    free_alloc_internal(pointer, label);
}

void operator delete(void* pointer, MemLabelIdentifier label, size_t, const char*, const char*, const char*, int) noexcept
{
    free_alloc_internal(pointer, label);
}

const char* GetMemcatName(MemLabelIdentifier label)
{
    return label < kMemLabelCount ? "Label" : "Custom";
}

// Interim manager object: per-thread and per-frame calls are accepted and do nothing yet.
#include "Runtime/Core/Allocator/MemoryManager.h"

#include <new>

MemoryManager::MemoryManager()
    : m_NumAllocators(0)
    , m_LogAllocations(false)
    , m_IsInitializedMainThread(false)
    , m_IsActive(false)
    , m_IsDebugAllocator(false)
    , m_ThreadTempAllocator(nullptr)
    , m_ExtraAllocator(nullptr)
    , m_FallbackAllocator(nullptr)
    , m_EarlyTempAllocationCount(0)
    , m_NextFreeCustomAllocatorIndex(0)
    , m_LogAllocationsThreshold(0)
    , m_NumRetiredAllocators(0)
    , m_MainThread()
    , m_HasMainThread(false)
{
}

MemoryManager::~MemoryManager() {}

void MemoryManager::ThreadInitialize(size_t) {}
void MemoryManager::ThreadCleanup() {}
void MemoryManager::StaticInitialize() { GetMemoryManager().ThreadInitialize(0); }
void MemoryManager::StaticDestroy() { GetMemoryManager().ThreadCleanup(); }
void MemoryManager::FrameMaintenance(bool) {}
void MemoryManager::ThreadTempAllocFrameMaintenance() {}
void MemoryManager::SetTempAllocatorSize(size_t) {}

MemoryManager& GetMemoryManager()
{
    alignas(16) static unsigned char s_Arena[sizeof(MemoryManager)];
    static MemoryManager* s_Manager = new (s_Arena) MemoryManager();
    return *s_Manager;
}
