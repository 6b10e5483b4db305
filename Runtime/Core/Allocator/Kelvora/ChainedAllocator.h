#pragma once

#include "Runtime/Core/Allocator/Kelvora/KelvoraAllocator.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace kelvora
{
namespace memory
{
// A per-asset arena: records are carved one after the other from a chain of blocks and all return
// at once through Reset. Blocks come from the Kelvora arena, so records read one by one still reach
// each other through 4-byte offsets. The rest of the current block is the free window, so
// AllocateInline carves without a call until a block runs out. Header-only, like the arena.
class ChainedAllocator : public Allocator
{
public:
    explicit ChainedAllocator(size_t blockSize, MemLabelIdentifier label = kMemAnimation)
        : m_BlockSize(blockSize)
        , m_Label(label)
    {
    }
    ~ChainedAllocator() override { Reset(); }
    ChainedAllocator(const ChainedAllocator&) = delete;
    ChainedAllocator& operator=(const ChainedAllocator&) = delete;

    using Allocator::Deallocate;
    // Null when a needed block cannot be had.
    void* Allocate(size_t size, size_t alignment) override;
    // Records return only through Reset.
    void Deallocate(void*) override { }

    // Starts a block of at least size data bytes (the block size when other blocks exist and it is
    // larger), so the next size bytes land in one block; 0 does nothing. A failed block leaves the
    // allocator as it was.
    void Reserve(size_t size);
    void Reset();
    // Exchanges the blocks (and block sizes) of two arenas of the same label.
    void Swap(ChainedAllocator& other)
    {
        std::swap(m_First, other.m_First);
        std::swap(m_Last, other.m_Last);
        SwapWindow(other);
        std::swap(m_BlockSize, other.m_BlockSize);
    }

    bool IsEmpty() const { return m_First == nullptr; }
    size_t GetBlockSize() const { return m_BlockSize; }

private:
    struct Block
    {
        Block* next;
    };
    static const size_t kBlockAlignment = 16;

    bool AppendBlock(size_t dataSize);

    Block* m_First = nullptr;
    Block* m_Last = nullptr;
    size_t m_BlockSize;
    MemLabelIdentifier m_Label;
};

// A bump allocator over a block the caller owns: each allocation rounds the cursor up to its
// alignment and fails with null past the block's end.
class InPlaceAllocator : public Allocator
{
public:
    InPlaceAllocator(void* block, size_t size)
    {
        SetWindow(static_cast<char*>(block), static_cast<char*>(block) + size);
    }

    using Allocator::Deallocate;
    void* Allocate(size_t size, size_t alignment) override
    {
        return TakeFromWindow(size, alignment != 0 ? alignment : 1);
    }
    void Deallocate(void*) override { }
};

inline bool ChainedAllocator::AppendBlock(size_t dataSize)
{
    const size_t headerBytes = (sizeof(Block) + kBlockAlignment - 1) & ~(kBlockAlignment - 1);
    if (dataSize > KelvoraArena::kReservedBytes)
        return false;
    void* memory = KelvoraArena::Allocate(headerBytes + dataSize, kBlockAlignment, m_Label);
    if (memory == nullptr)
        return false;
    Block* block = static_cast<Block*>(memory);
    block->next = nullptr;
    if (m_Last != nullptr)
        m_Last->next = block;
    else
        m_First = block;
    m_Last = block;
    char* data = static_cast<char*>(memory) + headerBytes;
    SetWindow(data, data + dataSize);
    return true;
}

inline void* ChainedAllocator::Allocate(size_t size, size_t alignment)
{
    if (alignment == 0)
        alignment = 1;
    if (m_First == nullptr && !AppendBlock(m_BlockSize))
        return nullptr;
    if (void* block = TakeFromWindow(size, alignment))
        return block;
    // The current block is full: a new one, large enough for the record at any alignment.
    const size_t needed = size + alignment - 1;
    if (needed < size || !AppendBlock(needed > m_BlockSize ? needed : m_BlockSize))
        return nullptr;
    return TakeFromWindow(size, alignment);
}

inline void ChainedAllocator::Reserve(size_t size)
{
    if (size == 0)
        return;
    AppendBlock(m_First != nullptr && m_BlockSize > size ? m_BlockSize : size);
}

inline void ChainedAllocator::Reset()
{
    for (Block* block = m_First; block != nullptr;)
    {
        Block* next = block->next;
        KelvoraArena::Deallocate(block, m_Label);
        block = next;
    }
    m_First = nullptr;
    m_Last = nullptr;
    SetWindow(nullptr, nullptr);
}
} // namespace memory
} // namespace kelvora
