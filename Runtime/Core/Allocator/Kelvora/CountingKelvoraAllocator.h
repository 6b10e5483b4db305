#pragma once

#include "Runtime/Core/Allocator/Kelvora/KelvoraAllocator.h"

#include <cstddef>

namespace kelvora
{
namespace memory
{
// A Kelvora allocator that also keeps the live bytes of the blocks it made, in whole blocks as the
// arena's label figures count them, so an owner can tell how much memory its records take.
class CountingKelvoraAllocator : public KelvoraAllocator
{
public:
    explicit CountingKelvoraAllocator(MemLabelIdentifier label)
        : KelvoraAllocator(label)
    {
    }

    using KelvoraAllocator::Deallocate;
    void* Allocate(size_t size, size_t alignment) override
    {
        void* block = KelvoraAllocator::Allocate(size, alignment);
        m_AllocatedBytes += BlockBytes(block);
        return block;
    }
    void Deallocate(void* pointer) override
    {
        m_AllocatedBytes -= BlockBytes(pointer);
        KelvoraAllocator::Deallocate(pointer);
    }

    size_t GetAllocatedBytes() const { return m_AllocatedBytes; }

private:
    // 0 for null and for a block from outside the arena, which the arena refuses to free.
    static size_t BlockBytes(const void* block)
    {
        if (block == nullptr || !KelvoraArena::Contains(block))
            return 0;
        return arena_detail::LockedBlockBytes(block);
    }

    size_t m_AllocatedBytes = 0;
};
} // namespace memory
} // namespace kelvora
