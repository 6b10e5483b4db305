#pragma once

#include "Runtime/Core/Allocator/MemoryLabels.h"
#include "Runtime/Core/Containers/dynamic_array.h"

// Fixed-size blocks for many small objects of one size. Memory is taken in bubbles of at least
// 4 KiB and handed out block by block; freed blocks go on a free list whose links are stored in
// the blocks themselves. Not thread-safe: each pool is used from one thread at a time.
class MemoryPool
{
public:
    // The thread check and the name are accepted for the callers' sake and not used. A block
    // holds at least a pointer (the free-list link); the bubble size is rounded up to 4,096.
    MemoryPool(bool threadCheck, const char* name, int blockSize, int bubbleSize,
        MemLabelIdentifier label = kMemPoolAlloc, int alignment = 16);
    ~MemoryPool();

    // Null (with an error) when size exceeds the block size, or when no block can be had.
    void* Allocate(size_t size);
    void* Allocate() { return Allocate(static_cast<size_t>(m_BlockSize)); }
    // Null is ignored; nothing checks that the block came from this pool.
    void Deallocate(void* block);

    // Adds enough bubbles for bytes, plus one.
    void PreallocateMemory(size_t bytes);
    // Frees every bubble: every block handed out becomes invalid.
    void DeallocateAll();
    // Forgets the free list without freeing anything.
    void Reset() { m_FreeList = nullptr; }

    void SetGrowthAllowed(bool allowed) { m_GrowthAllowed = allowed; }
    bool IsGrowthAllowed() const { return m_GrowthAllowed; }
    int GetBlockSize() const { return m_BlockSize; }
    int GetBubbleSize() const { return m_BubbleSize; }
    int GetBlocksPerBubble() const { return m_BlocksPerBubble; }
    size_t GetBubbleCount() const { return m_Bubbles.size(); }

    // Pools that live for the whole run; destroyed (and freed under kMemPoolAlloc) at shut-down.
    static void RegisterStaticMemoryPool(MemoryPool* pool);
    static void StaticInitialize();
    static void StaticDestroy();

    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

private:
    void AllocNewBubble();

    int m_BlockSize;
    int m_BubbleSize;
    int m_BlocksPerBubble;
    dynamic_array<void*> m_Bubbles;
    void* m_FreeList;
    int m_Alignment;
    MemLabelIdentifier m_Label;
    bool m_GrowthAllowed;
};
