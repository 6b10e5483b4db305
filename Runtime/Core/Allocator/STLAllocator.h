#pragma once

#include "Runtime/Core/Allocator/MemoryMacros.h"

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

// Puts standard containers on the memory manager under a fixed label and alignment. The
// allocator has no state, so every two allocators of the same label and alignment are equal and
// containers may exchange their storage freely.
template<typename T, MemLabelIdentifier Label = kMemSTL, int Alignment = kDefaultMemoryAlignment>
class stl_allocator
{
public:
    typedef T value_type;
    typedef T* pointer;
    typedef const T* const_pointer;
    typedef T& reference;
    typedef const T& const_reference;
    typedef size_t size_type;
    typedef ptrdiff_t difference_type;
    typedef std::true_type is_always_equal;
    typedef std::true_type propagate_on_container_move_assignment;

    template<typename U>
    struct rebind
    {
        typedef stl_allocator<U, Label, Alignment> other;
    };

    stl_allocator() noexcept { }
    template<typename U>
    stl_allocator(const stl_allocator<U, Label, Alignment>&) noexcept
    {
    }

    T* allocate(size_t count)
    {
        return static_cast<T*>(
            velto_malloc(count * sizeof(T), Alignment, Label, kAllocateOptionNone, __FILE__, __LINE__));
    }
    void deallocate(T* block, size_t) { velto_free(block, Label); }

    // Constructs in place; a null slot (a failed allocation) is left alone.
    template<typename U, typename... Args>
    void construct(U* slot, Args&&... args)
    {
        if (slot != nullptr)
            ::new (static_cast<void*>(slot)) U(std::forward<Args>(args)...);
    }
    template<typename U>
    void destroy(U* object)
    {
        object->~U();
    }

    size_t max_size() const noexcept { return static_cast<size_t>(-1) / sizeof(T); }

    template<typename U>
    bool operator==(const stl_allocator<U, Label, Alignment>&) const noexcept
    {
        return true;
    }
    template<typename U>
    bool operator!=(const stl_allocator<U, Label, Alignment>&) const noexcept
    {
        return false;
    }
};
