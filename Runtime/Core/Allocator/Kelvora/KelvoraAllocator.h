#pragma once

#include "Runtime/Core/Allocator/Kelvora/KelvoraArena.h"
#include "Runtime/Core/Allocator/MemoryLabels.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace kelvora
{
namespace memory
{
// The allocator the constant-record runtimes create and free their records through.
class Allocator
{
public:
    virtual ~Allocator() = default;
    // At least size bytes aligned to alignment, or null when memory runs out.
    virtual void* Allocate(size_t size, size_t alignment) = 0;
    // Frees a block Allocate returned; null is ignored.
    virtual void Deallocate(void* pointer) = 0;

    // As Allocate, inlined: the bytes come from the allocator's free window when they fit there,
    // through Allocate otherwise. Readers of constant records place one small record after
    // another, where a call each would cost more than carving the record.
    __attribute__((always_inline)) void* AllocateInline(size_t size, size_t alignment)
    {
        void* block = TakeFromWindow(size, alignment);
        return block != nullptr ? block : Allocate(size, alignment);
    }

    // One default-constructed T; null stays null.
    template<typename T>
    T* Construct(size_t alignment = alignof(T))
    {
        void* block = AllocateInline(sizeof(T), alignment);
        return block == nullptr ? nullptr : new (block) T();
    }

    // count copies of value; null for a count of 0 (or when memory runs out).
    template<typename T>
    T* ConstructArray(size_t count, const T& value, size_t alignment = alignof(T))
    {
        if (count == 0)
            return nullptr;
        void* block = AllocateInline(sizeof(T) * count, alignment);
        if (block == nullptr)
            return nullptr;
        T* elements = static_cast<T*>(block);
        for (size_t i = 0; i < count; ++i)
            new (elements + i) T(value);
        return elements;
    }

    // Frees the target of a self-relative offset pointer unless its offset is 0. The pointer
    // keeps its offset: the record holding it is normally freed next.
    template<typename T, template<typename> class OffsetPointer>
    void Deallocate(OffsetPointer<T>& pointer)
    {
        if (pointer.GetOffset() != 0)
            Deallocate(static_cast<void*>(pointer.Get()));
    }

protected:
    // The bytes at alignment (a power of two) from the free window, moving its cursor past them;
    // null when they do not fit there (or for alignment 0, which Allocate reads as 1).
    __attribute__((always_inline)) void* TakeFromWindow(size_t size, size_t alignment)
    {
        const uintptr_t cursor = reinterpret_cast<uintptr_t>(m_WindowCursor);
        const uintptr_t end = reinterpret_cast<uintptr_t>(m_WindowEnd);
        const uintptr_t aligned = (cursor + alignment - 1) & ~uintptr_t(alignment - 1);
        if (aligned < cursor || aligned > end || size > end - aligned)
            return nullptr;
        m_WindowCursor = reinterpret_cast<char*>(aligned + size);
        return reinterpret_cast<void*>(aligned);
    }
    void SetWindow(char* cursor, char* end)
    {
        m_WindowCursor = cursor;
        m_WindowEnd = end;
    }
    void SwapWindow(Allocator& other)
    {
        std::swap(m_WindowCursor, other.m_WindowCursor);
        std::swap(m_WindowEnd, other.m_WindowEnd);
    }

private:
    // Free bytes an allocator carves records from by moving a cursor (a bump allocator's current
    // block); empty for allocators that place each block otherwise.
    char* m_WindowCursor = nullptr;
    char* m_WindowEnd = nullptr;
};

// The concrete allocator: blocks come from the Kelvora arena under one memory label, so every
// distance between two records it makes fits a 4-byte offset.
class KelvoraAllocator : public Allocator
{
public:
    explicit KelvoraAllocator(MemLabelIdentifier label)
        : m_Label(label)
    {
    }

    using Allocator::Deallocate;
    void* Allocate(size_t size, size_t alignment) override { return KelvoraArena::Allocate(size, alignment, m_Label); }
    void Deallocate(void* pointer) override { KelvoraArena::Deallocate(pointer, m_Label); }

    MemLabelIdentifier GetLabel() const { return m_Label; }

private:
    MemLabelIdentifier m_Label;
};
} // namespace memory
} // namespace kelvora
