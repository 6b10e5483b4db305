#pragma once

#include <cstddef>

// The allocator of every JSON node, member name, string copy and parse stack: short-lived
// memory under the temporary label, 16-byte aligned. It has no state, so any two compare equal.
class JSONAllocator
{
public:
    static const bool kNeedFree = true;

    void* Malloc(size_t size);
    void* Realloc(void* original, size_t originalSize, size_t newSize);
    static void Free(void* pointer);
};

#include "Modules/JSONSerialize/JSONStack.h"
