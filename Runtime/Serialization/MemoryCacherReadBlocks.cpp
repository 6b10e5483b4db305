#include "Runtime/Serialization/MemoryCacherReadBlocks.h"

MemoryCacherReadBlocks::MemoryCacherReadBlocks(uint8_t** blocks, size_t length, size_t blockSize)
    : m_Blocks(blocks)
    , m_Length(length)
    , m_BlockSize(blockSize)
{
}

bool MemoryCacherReadBlocks::DirectRead(void* destination, size_t position, size_t size)
{
    return ReadFileCache(*this, destination, position, size);
}

bool MemoryCacherReadBlocks::LockCacheBlock(int block, uint8_t** begin, uint8_t** end)
{
    const size_t start = static_cast<size_t>(block) * m_BlockSize;
    if (block < 0 || start >= m_Length)
    {
        *begin = *end = nullptr;
        return false;
    }
    *begin = m_Blocks[block];
    const size_t left = m_Length - start;
    *end = *begin + (left < m_BlockSize ? left : m_BlockSize);
    return true;
}
