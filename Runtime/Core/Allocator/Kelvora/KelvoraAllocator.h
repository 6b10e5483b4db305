#pragma once

#include "Runtime/Core/Allocator/Kelvora/KelvoraArena.h"
#include "Runtime/Core/Allocator/MemoryLabels.h"

#include <cstddef>
#include <cstdint>
#include <new>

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

    // One default-constructed T; null stays null.
    template<typename T>
    T* Construct(size_t alignment = alignof(T))
    {
        void* block = Allocate(sizeof(T), alignment);
        return block == nullptr ? nullptr : new (block) T();
    }

    // count copies of value; null for a count of 0 (or when memory runs out).
    template<typename T>
    T* ConstructArray(size_t count, const T& value, size_t alignment = alignof(T))
    {
        if (count == 0)
            return nullptr;
        void* block = Allocate(sizeof(T) * count, alignment);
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
