#include "Runtime/GfxDevice/StbAllocator.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"

namespace
{
void* AllocateTemp(size_t size, void*)
{
    return VELTO_MALLOC_ALIGNED(kMemTempAlloc, size, 16);
}

void FreeTemp(void* pointer, void*)
{
    if (pointer != nullptr)
        VELTO_FREE(kMemTempAlloc, pointer);
}
} // namespace

void* stbAllocImpl(size_t size, void* context)
{
    const StbAllocatorContext* c = static_cast<const StbAllocatorContext*>(context);
    return c->allocateFunc(size, c->userData);
}

void stbFreeImpl(void* pointer, void* context)
{
    const StbAllocatorContext* c = static_cast<const StbAllocatorContext*>(context);
    c->freeFunc(pointer, c->userData);
}

StbAllocatorContext MakeTempAllocStbContext()
{
    return { &AllocateTemp, &FreeTemp, nullptr };
}
