#include "Runtime/Core/Allocator/StackAllocator.h"

#include "Runtime/Core/Allocator/MemoryManager.h"

#include <cstring>

namespace
{
char* RoundUpStackPosition(char* pointer, size_t alignment)
{
    return reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(pointer) + alignment - 1) & ~(alignment - 1));
}
} // namespace

StackAllocator::StackAllocator(size_t blockSize, MemLabelIdentifier overflowLabel, const char* name)
    : BaseAllocator(name)
    , m_Block(static_cast<char*>(MemoryManager::LowLevelAllocate(blockSize)))
    , m_BlockSize(m_Block != nullptr ? static_cast<uint32_t>(blockSize) : 0)
    , m_OverflowLabel(overflowLabel)
    , m_LastAllocation(nullptr)
    , m_ShortFall(0)
    , m_PeakShortFall(0)
{
    m_TotalReservedBytes = m_BlockSize;
}

StackAllocator::~StackAllocator()
{
    MemoryManager::LowLevelFree(m_Block, m_BlockSize);
}

BaseAllocator* StackAllocator::GetOverflowAllocator() const
{
    return GetMemoryManager().GetAllocator(m_OverflowLabel);
}

bool StackAllocator::InBlock(const void* pointer) const
{
    const char* p = static_cast<const char*>(pointer);
    return m_Block != nullptr && p >= m_Block && p < m_Block + m_BlockSize;
}

bool StackAllocator::IsOverflowAllocation(const void* pointer) const
{
    BaseAllocator* overflow = GetOverflowAllocator();
    return overflow != nullptr && overflow->Contains(pointer);
}

void* StackAllocator::AllocateOverflow(size_t size, int alignment)
{
    BaseAllocator* overflow = GetOverflowAllocator();
    void* result = overflow != nullptr ? overflow->Allocate(size, AlignmentAtLeast(alignment, 16)) : nullptr;
    if (result != nullptr)
        UpdateShortFall(static_cast<int64_t>(overflow->GetPtrSize(result)));
    return result;
}

// Every pointer but the newest block: a block below the top stays in use until the blocks above it go.
bool StackAllocator::TryDeallocateBelowTop(void* pointer)
{
    if (pointer == nullptr)
        return true;
    if (!IsEmpty() && InBlock(pointer))
    {
        Header* header = HeaderOf(pointer);
        if (header->sizeWord & kFreedBit)
            return true;
        RegisterDeallocationData(header->sizeWord >> 1, sizeof(Header));
        header->sizeWord |= kFreedBit;
        return true;
    }
    if (!IsOverflowAllocation(pointer))
        return false;
    BaseAllocator* overflow = GetOverflowAllocator();
    UpdateShortFall(-static_cast<int64_t>(overflow->GetPtrSize(pointer)));
    overflow->Deallocate(pointer);
    return true;
}

void StackAllocator::Deallocate(void* pointer)
{
    TryDeallocate(pointer);
}

void* StackAllocator::Reallocate(void* pointer, size_t size, int alignment)
{
    if (pointer == nullptr)
        return Allocate(size, alignment);
    const size_t align = AlignmentAtLeast(alignment, alignof(Header));

    if (!IsEmpty() && InBlock(pointer))
    {
        char* user = static_cast<char*>(pointer);
        Header* header = HeaderOf(user);
        const size_t oldSize = header->sizeWord >> 1;
        if (reinterpret_cast<uintptr_t>(user) % align == 0)
        {
            char* roomStart = RoundUpStackPosition(FreePosition(), align);
            const size_t room = roomStart < m_Block + m_BlockSize ? m_Block + m_BlockSize - roomStart : 0;
            const bool isLast = user == m_LastAllocation;
            if (size < oldSize + room && (isLast || size <= oldSize))
            {
                header->sizeWord = static_cast<uint32_t>(size << 1);
                m_TotalRequestedBytes += size;
                m_TotalRequestedBytes -= oldSize;
                if (m_TotalRequestedBytes > m_PeakRequestedBytes)
                    m_PeakRequestedBytes = m_TotalRequestedBytes;
                return user;
            }
        }
        void* moved = Allocate(size, alignment);
        if (moved == nullptr)
            return nullptr;
        memcpy(moved, user, oldSize < size ? oldSize : size);
        TryDeallocate(user);
        return moved;
    }

    BaseAllocator* overflow = GetOverflowAllocator();
    if (overflow == nullptr || !overflow->Contains(pointer))
        return nullptr;
    const int64_t oldSize = static_cast<int64_t>(overflow->GetPtrSize(pointer));
    void* result = overflow->Reallocate(pointer, size, AlignmentAtLeast(alignment, 16));
    if (result != nullptr)
        UpdateShortFall(static_cast<int64_t>(overflow->GetPtrSize(result)) - oldSize);
    return result;
}

bool StackAllocator::Contains(const void* pointer) const
{
    if (!IsEmpty() && (pointer == m_LastAllocation || InBlock(pointer)))
        return true;
    return IsOverflowAllocation(pointer);
}

size_t StackAllocator::GetPtrSize(const void* pointer) const
{
    if (InBlock(pointer))
        return HeaderOf(pointer)->sizeWord >> 1;
    BaseAllocator* overflow = GetOverflowAllocator();
    return overflow != nullptr ? overflow->GetPtrSize(pointer) : 0;
}

void StackAllocator::UpdateShortFall(int64_t delta)
{
    m_ShortFall += delta;
    if (m_ShortFall > m_PeakShortFall)
        m_PeakShortFall = m_ShortFall;
}

size_t StackAllocator::GrownBlockSize(size_t needed)
{
    const size_t kDoublingLimit = 2 * 1024 * 1024;
    const size_t kStep = 1024 * 1024;
    size_t size = 1;
    while (size < needed && size < kDoublingLimit)
        size *= 2;
    while (size < needed)
        size += kStep;
    return size;
}

void StackAllocator::ManageSize()
{
    if (!IsEmpty() || m_ShortFall != 0 || m_PeakShortFall == 0)
        return;
    const size_t newSize = GrownBlockSize(m_BlockSize + static_cast<size_t>(m_PeakShortFall));
    // The new block is taken before the old one goes, so a refusal leaves a working stack.
    char* block = static_cast<char*>(MemoryManager::LowLevelAllocate(newSize));
    if (block == nullptr)
        return;
    MemoryManager::LowLevelFree(m_Block, m_BlockSize);
    m_Block = block;
    m_BlockSize = static_cast<uint32_t>(newSize);
    m_TotalReservedBytes = m_BlockSize;
    m_ShortFall = 0;
    m_PeakShortFall = 0;
}

void StackAllocator::FrameMaintenance(bool cleanup)
{
    ManageSize();
}

void StackAllocator::SetBlockSize(size_t size)
{
    if (!IsEmpty())
        return;
    char* block = static_cast<char*>(MemoryManager::LowLevelReallocate(m_Block, size, m_BlockSize));
    if (block == nullptr)
        return;
    m_Block = block;
    m_BlockSize = static_cast<uint32_t>(size);
    m_TotalReservedBytes = m_BlockSize;
}
