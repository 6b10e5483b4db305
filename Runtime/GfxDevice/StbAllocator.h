#pragma once

#include <cstddef>

// The context stb_image_resize hands back to its allocation hooks, so its working memory comes
// from the engine's allocators.
struct StbAllocatorContext
{
    void* (*allocateFunc)(size_t size, void* userData);
    void (*freeFunc)(void* pointer, void* userData);
    void* userData;
};

void* stbAllocImpl(size_t size, void* context);
void stbFreeImpl(void* pointer, void* context);

// Temporary memory aligned to 16: the context image resampling passes.
StbAllocatorContext MakeTempAllocStbContext();
