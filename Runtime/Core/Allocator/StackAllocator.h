#pragma once

#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Allocator/MemoryLabels.h"

#include <cstdint>

// One thread's temporary memory: a single block carved front to back. What does not fit goes to the
// overflow label's allocator and is counted as a shortfall; at frame maintenance an empty stack that
// overflowed is replaced by a larger block, so the stack settles at the size its thread needs.
// A stack belongs to one thread: its blocks must be freed on that thread.
class StackAllocator : public BaseAllocator
{
public:
    StackAllocator(size_t blockSize, MemLabelIdentifier overflowLabel, const char* name);
    ~StackAllocator() override;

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
    struct Header;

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
