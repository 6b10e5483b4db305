#pragma once

#include "Runtime/Core/Allocator/MemoryMacros.h"

#include <cstddef>

// Puts standard containers on the memory manager under a fixed label and alignment.
template<typename T, MemLabelIdentifier Label = kMemSTL, int Alignment = kDefaultMemoryAlignment> class stl_allocator
{
public:
    typedef T value_type;
    typedef T* pointer;
    typedef const T* const_pointer;
    typedef T& reference;
    typedef const T& const_reference;
    typedef size_t size_type;
    typedef ptrdiff_t difference_type;

    template<typename U> struct rebind
    {
        typedef stl_allocator<U, Label, Alignment> other;
    };

    stl_allocator() { }
    template<typename U> stl_allocator(const stl_allocator<U, Label, Alignment>&) { }

    T* allocate(size_t count)
    {
        return static_cast<T*>(
            malloc_internal(count * sizeof(T), Alignment, Label, kAllocateOptionNone, __FILE__, __LINE__));
    }
    void deallocate(T* pointer, size_t) { free_alloc_internal(pointer, Label); }

    template<typename U> bool operator==(const stl_allocator<U, Label, Alignment>&) const { return true; }
    template<typename U> bool operator!=(const stl_allocator<U, Label, Alignment>&) const { return false; }
};
