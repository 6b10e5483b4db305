#pragma once

#include <cstddef>

// Every block the navigation runtime takes goes through these hooks, so the engine can account it
// under the navigation memory label. Until hooks are installed, the C heap serves.
typedef void* dtAllocFunc(int size);
typedef void dtFreeFunc(void* pointer);
typedef void* dtReallocFunc(void* pointer, int size);

void dtAllocSetCustom(dtAllocFunc* allocFunc, dtFreeFunc* freeFunc, dtAllocFunc* allocTempFunc,
    dtFreeFunc* freeTempFunc, dtReallocFunc* reallocFunc);

void* dtAlloc(int size);
void* dtRealloc(void* pointer, int size);
void dtFree(void* pointer);
void* dtAllocTemp(int size);
void dtFreeTemp(void* pointer);

// Installs hooks over the engine allocator under the navigation label.
void dtInstallEngineAllocator();
