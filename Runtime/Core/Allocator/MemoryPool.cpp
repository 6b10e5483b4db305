#include "Runtime/Core/Allocator/MemoryPool.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Allocator/STLAllocator.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Misc/RegisterRuntimeInitializeAndCleanup.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
const int kBubbleGranularity = 4096;

typedef std::vector<MemoryPool*, stl_allocator<MemoryPool*, kMemPoolAlloc, 16>> StaticPoolList;
StaticPoolList* s_StaticPools = nullptr;

// Blocks need not be pointer-aligned (a 12-byte block size is valid), so links are copied.
void* NextFreeBlock(void* block)
{
    void* next;
    memcpy(&next, block, sizeof(next));
    return next;
}

void SetNextFreeBlock(void* block, void* next)
{
    memcpy(block, &next, sizeof(next));
}

void StaticInitializeCallback(void*)
{
    MemoryPool::StaticInitialize();
}

void StaticDestroyCallback(void*)
{
    MemoryPool::StaticDestroy();
}

RegisterRuntimeInitializeAndCleanup s_StaticPoolRegistration(StaticInitializeCallback, StaticDestroyCallback);
} // namespace

MemoryPool::MemoryPool(bool, const char*, int blockSize, int bubbleSize, MemLabelIdentifier label, int alignment)
    : m_BlockSize(blockSize < static_cast<int>(sizeof(void*)) ? static_cast<int>(sizeof(void*)) : blockSize)
    , m_BubbleSize((bubbleSize + kBubbleGranularity - 1) / kBubbleGranularity * kBubbleGranularity)
    , m_BlocksPerBubble(0)
    , m_Bubbles(label)
    , m_FreeList(nullptr)
    , m_Alignment(alignment)
    , m_Label(label)
    , m_GrowthAllowed(true)
{
    if (m_BubbleSize < m_BlockSize)
        m_BubbleSize = (m_BlockSize + kBubbleGranularity - 1) / kBubbleGranularity * kBubbleGranularity;
    m_BlocksPerBubble = m_BubbleSize / m_BlockSize;
}

MemoryPool::~MemoryPool()
{
    DeallocateAll();
}

void* MemoryPool::Allocate(size_t size)
{
    if (size > static_cast<size_t>(m_BlockSize))
    {
        char message[128];
        snprintf(message, sizeof(message), "requested larger amount than block size! requested: %d, blocksize: %d",
            static_cast<int>(size), m_BlockSize);
        DebugStringToFile(message, 0, __FILE__, __LINE__, kLogModeError);
        return nullptr;
    }
    if (m_FreeList == nullptr)
        AllocNewBubble();
    if (m_FreeList == nullptr)
        return nullptr;
    void* block = m_FreeList;
    m_FreeList = NextFreeBlock(block);
    return block;
}

void MemoryPool::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    SetNextFreeBlock(block, m_FreeList);
    m_FreeList = block;
}

void MemoryPool::AllocNewBubble()
{
    if (!m_GrowthAllowed)
        return;
    char* bubble = static_cast<char*>(malloc_internal(
        m_BubbleSize, m_Alignment, m_Label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (bubble == nullptr)
    {
        ErrorString("out of memory!");
        return;
    }
    m_Bubbles.push_back(bubble);
    // Blocks link in address order, the last one to the blocks already free.
    for (int i = 0; i < m_BlocksPerBubble; ++i)
    {
        char* block = bubble + static_cast<size_t>(i) * m_BlockSize;
        SetNextFreeBlock(block, i + 1 < m_BlocksPerBubble ? block + m_BlockSize : m_FreeList);
    }
    m_FreeList = bubble;
}

void MemoryPool::PreallocateMemory(size_t bytes)
{
    const bool wasAllowed = m_GrowthAllowed;
    m_GrowthAllowed = true;
    const size_t bubbleBytes = static_cast<size_t>(m_BlocksPerBubble) * m_BlockSize;
    const size_t bubbles = bytes / bubbleBytes + 1;
    for (size_t i = 0; i < bubbles; ++i)
        AllocNewBubble();
    m_GrowthAllowed = wasAllowed;
}

void MemoryPool::DeallocateAll()
{
    for (void* bubble : m_Bubbles)
        free_alloc_internal(bubble, m_Label);
    m_Bubbles.clear();
    Reset();
}

void MemoryPool::RegisterStaticMemoryPool(MemoryPool* pool)
{
    // A pool registered before start-up still gets its list.
    if (s_StaticPools == nullptr)
        StaticInitialize();
    s_StaticPools->push_back(pool);
}

void MemoryPool::StaticInitialize()
{
    if (s_StaticPools == nullptr)
        s_StaticPools = VELTO_NEW(StaticPoolList, kMemPoolAlloc)();
}

void MemoryPool::StaticDestroy()
{
    if (s_StaticPools == nullptr)
        return;
    for (MemoryPool* pool : *s_StaticPools)
        velto_delete(pool, kMemPoolAlloc);
    velto_delete(s_StaticPools, kMemPoolAlloc);
    s_StaticPools = nullptr;
}
