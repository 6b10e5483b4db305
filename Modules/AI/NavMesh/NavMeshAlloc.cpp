#include "Modules/AI/NavMesh/NavMeshAlloc.h"

#include "Runtime/Core/Allocator/MemoryLabels.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"

#include <cstdlib>

namespace
{
void* NavMeshHeapAlloc(int size)
{
    return size > 0 ? malloc(size_t(size)) : nullptr;
}
void NavMeshHeapFree(void* pointer)
{
    free(pointer);
}
void* NavMeshHeapRealloc(void* pointer, int size)
{
    return realloc(pointer, size_t(size));
}

// Blocks hold tile records, pools and 16-byte aligned blob copies.
const size_t kNavMeshBlockAlignment = 16;
void* NavMeshEngineAlloc(int size)
{
    // Running out is the runtime's to report by status, so the allocator returns null.
    return size > 0 ? malloc_internal(
               size_t(size), kNavMeshBlockAlignment, kMemAI, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__)
                    : nullptr;
}
void NavMeshEngineFree(void* pointer)
{
    if (pointer != nullptr)
        VELTO_FREE(kMemAI, pointer);
}
// Search scratch lives only within one call.
void* NavMeshEngineAllocTemp(int size)
{
    return size > 0 ? malloc_internal(size_t(size), kNavMeshBlockAlignment, kMemTempAlloc,
               kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__)
                    : nullptr;
}
void NavMeshEngineFreeTemp(void* pointer)
{
    if (pointer != nullptr)
        VELTO_FREE(kMemTempAlloc, pointer);
}
void* NavMeshEngineRealloc(void* pointer, int size)
{
    return realloc_internal(pointer, size_t(size), kNavMeshBlockAlignment, kMemAI,
        kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

dtAllocFunc* s_NavMeshAlloc = &NavMeshHeapAlloc;
dtFreeFunc* s_NavMeshFree = &NavMeshHeapFree;
dtAllocFunc* s_NavMeshAllocTemp = &NavMeshHeapAlloc;
dtFreeFunc* s_NavMeshFreeTemp = &NavMeshHeapFree;
dtReallocFunc* s_NavMeshRealloc = &NavMeshHeapRealloc;
} // namespace

void dtAllocSetCustom(dtAllocFunc* allocFunc, dtFreeFunc* freeFunc, dtAllocFunc* allocTempFunc,
    dtFreeFunc* freeTempFunc, dtReallocFunc* reallocFunc)
{
    s_NavMeshAlloc = allocFunc ? allocFunc : &NavMeshHeapAlloc;
    s_NavMeshFree = freeFunc ? freeFunc : &NavMeshHeapFree;
    s_NavMeshAllocTemp = allocTempFunc ? allocTempFunc : &NavMeshHeapAlloc;
    s_NavMeshFreeTemp = freeTempFunc ? freeTempFunc : &NavMeshHeapFree;
    s_NavMeshRealloc = reallocFunc ? reallocFunc : &NavMeshHeapRealloc;
}

void* dtAlloc(int size)
{
    return s_NavMeshAlloc(size);
}
void* dtRealloc(void* pointer, int size)
{
    return s_NavMeshRealloc(pointer, size);
}
void dtFree(void* pointer)
{
    s_NavMeshFree(pointer);
}
void* dtAllocTemp(int size)
{
    return s_NavMeshAllocTemp(size);
}
void dtFreeTemp(void* pointer)
{
    s_NavMeshFreeTemp(pointer);
}

void dtInstallEngineAllocator()
{
    dtAllocSetCustom(&NavMeshEngineAlloc, &NavMeshEngineFree, &NavMeshEngineAllocTemp, &NavMeshEngineFreeTemp,
        &NavMeshEngineRealloc);
}
