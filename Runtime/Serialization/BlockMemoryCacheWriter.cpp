#include "Runtime/Serialization/BlockMemoryCacheWriter.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"

BlockMemoryCacheWriter::BlockMemoryCacheWriter(MemLabelIdentifier label, size_t reservedBlocks)
    : m_Label(label)
    , m_Blocks(label)
    , m_Length(0)
    , m_LockCount(0)
{
    m_Blocks.reserve(static_cast<uint32_t>(reservedBlocks));
}

BlockMemoryCacheWriter::~BlockMemoryCacheWriter()
{
    Assert(m_LockCount == 0);
    FreeBlocksFrom(0);
}

void BlockMemoryCacheWriter::FreeBlocksFrom(size_t first)
{
    for (size_t i = first; i < m_Blocks.size(); ++i)
        free_alloc_internal(m_Blocks[i], m_Label);
    m_Blocks.resize_uninitialized(static_cast<uint32_t>(first));
}

bool BlockMemoryCacheWriter::CompleteWriting(size_t finalSize)
{
    m_Length = finalSize;
    const size_t keep = finalSize / kCacheSize + 1;
    if (keep < m_Blocks.size())
        FreeBlocksFrom(keep);
    return true;
}

bool BlockMemoryCacheWriter::LockCacheBlock(int block, uint8_t** begin, uint8_t** end)
{
    if (block < 0)
    {
        *begin = *end = nullptr;
        return false;
    }
    while (m_Blocks.size() <= static_cast<size_t>(block))
    {
        uint8_t* memory = static_cast<uint8_t*>(
            malloc_internal(kCacheSize, kBlockAlignment, m_Label, kAllocateOptionNone, __FILE__, __LINE__));
        if (memory == nullptr)
        {
            *begin = *end = nullptr;
            return false;
        }
        m_Blocks.push_back(memory);
    }
    *begin = m_Blocks[block];
    *end = *begin + kCacheSize;
    ++m_LockCount;
    return true;
}

void BlockMemoryCacheWriter::UnlockCacheBlock(int)
{
    --m_LockCount;
}
