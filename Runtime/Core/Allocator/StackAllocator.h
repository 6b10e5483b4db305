#pragma once

#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Allocator/MemoryLabels.h"

#include <cstdint>

// One thread's temporary memory: a single block carved front to back. What does not fit goes to the
// overflow label's allocator and is counted as a shortfall; at frame maintenance an empty stack that
// overflowed is replaced by a larger block, so the stack settles at the size its thread needs.
// A stack belongs to one thread: its blocks must be freed on that thread.
class StackAllocator final : public BaseAllocator
{
public:
    StackAllocator(size_t blockSize, MemLabelIdentifier overflowLabel, const char* name);
    ~StackAllocator() override;

    // Allocate and TryDeallocate are inline for the memory manager's temporary path: the bump of a
    // request that fits and the pop of the newest block are the whole cost of temporary memory.
    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* pointer, size_t size, int alignment) override;
    void Deallocate(void* pointer) override;
    // True for this stack's blocks and its overflow blocks; false for anything else (nothing is freed).
    bool TryDeallocate(void* pointer) override;
    bool Contains(const void* pointer) const override;
    size_t GetPtrSize(const void* pointer) const override;
    void FrameMaintenance(bool cleanup) override;

    // Only for a stack with nothing allocated.
    void SetBlockSize(size_t size);
    void UpdateShortFall(int64_t delta);

    size_t GetBlockSize() const { return m_BlockSize; }
    int64_t GetShortFall() const { return m_ShortFall; }
    int64_t GetPeakShortFall() const { return m_PeakShortFall; }
    bool IsEmpty() const { return m_LastAllocation == nullptr; }
    MemLabelIdentifier GetOverflowLabel() const { return m_OverflowLabel; }

    // The size an empty stack grows to after needing `needed` bytes: doubling up to 2 MiB, then 1 MiB steps.
    static size_t GrownBlockSize(size_t needed);

private:
    // Written just before every user pointer; the header region is this rounded up to the alignment.
    struct Header
    {
        char* previous;
        uint32_t sizeWord; // bit 0 freed, bits 1-31 requested size
        uint32_t unused;
    };
    enum
    {
        kFreedBit = 1
    };

    static size_t RoundUp(size_t value, size_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }
    static Header* HeaderOf(const void* user)
    {
        return reinterpret_cast<Header*>(const_cast<char*>(static_cast<const char*>(user)) - sizeof(Header));
    }

    void* AllocateOverflow(size_t size, int alignment);
    bool TryDeallocateBelowTop(void* pointer);

    bool InBlock(const void* pointer) const;
    bool IsOverflowAllocation(const void* pointer) const;
    BaseAllocator* GetOverflowAllocator() const;
    char* FreePosition() const;
    void ManageSize();

    char* m_Block;
    uint32_t m_BlockSize;
    MemLabelIdentifier m_OverflowLabel;
    char* m_LastAllocation;
    int64_t m_ShortFall;
    int64_t m_PeakShortFall;
};

inline char* StackAllocator::FreePosition() const
{
    return m_LastAllocation == nullptr ? m_Block : m_LastAllocation + (HeaderOf(m_LastAllocation)->sizeWord >> 1);
}

inline void* StackAllocator::Allocate(size_t size, int alignment)
{
    const size_t align = AlignmentAtLeast(alignment, alignof(Header));
    const size_t headerRegion = RoundUp(sizeof(Header), align);
    if (m_Block != nullptr && size < m_BlockSize)
    {
        const uintptr_t start = RoundUp(reinterpret_cast<uintptr_t>(FreePosition()), align);
        const size_t needed = RoundUp(size + headerRegion, align);
        const uintptr_t end = reinterpret_cast<uintptr_t>(m_Block) + m_BlockSize;
        if (start + needed <= end && start + needed > start)
        {
            char* user = reinterpret_cast<char*>(start + headerRegion);
            Header* header = HeaderOf(user);
            header->previous = m_LastAllocation;
            header->sizeWord = static_cast<uint32_t>(size << 1);
            header->unused = 0;
            m_LastAllocation = user;
            RegisterAllocationData(size, sizeof(Header));
            return user;
        }
    }
    return AllocateOverflow(size, alignment);
}

inline bool StackAllocator::TryDeallocate(void* pointer)
{
    if (pointer == nullptr || pointer != m_LastAllocation)
        return TryDeallocateBelowTop(pointer);
    // The newest block: the stack's top moves down to the nearest block still live. Blocks freed out
    // of order are reclaimed here, once everything above them is gone.
    Header* header = HeaderOf(pointer);
    RegisterDeallocationData(header->sizeWord >> 1, sizeof(Header));
    header->sizeWord |= kFreedBit;
    char* below = header->previous;
    while (below != nullptr && (HeaderOf(below)->sizeWord & kFreedBit))
        below = HeaderOf(below)->previous;
    m_LastAllocation = below;
    return true;
}
