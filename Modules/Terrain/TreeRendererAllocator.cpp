#include "Modules/Terrain/TreeRendererAllocator.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"

namespace
{
const size_t kTreeRendererAlignment = alignof(std::max_align_t);

size_t AlignTreeRendererSize(size_t size)
{
    return (size + kTreeRendererAlignment - 1) & ~(kTreeRendererAlignment - 1);
}
} // namespace

TreeRendererAllocator::TreeRendererAllocator()
    : m_CurrentBlock(0)
    , m_Used(0)
{
}

TreeRendererAllocator::~TreeRendererAllocator()
{
    for (Block& block : m_Blocks)
        VELTO_FREE(kMemTerrain, block.memory);
}

void* TreeRendererAllocator::Allocate(size_t size)
{
    size = AlignTreeRendererSize(size == 0 ? 1 : size);
    while (m_CurrentBlock < m_Blocks.size())
    {
        Block& block = m_Blocks[m_CurrentBlock];
        if (m_Used + size <= block.size)
        {
            void* result = block.memory + m_Used;
            m_Used += size;
            return result;
        }
        ++m_CurrentBlock;
        m_Used = 0;
    }
    Block block;
    block.size = size > kBlockSize ? size : kBlockSize;
    block.memory = static_cast<unsigned char*>(VELTO_MALLOC_ALIGNED(kMemTerrain, block.size, kTreeRendererAlignment));
    if (block.memory == nullptr)
        return nullptr;
    m_Blocks.push_back(block);
    m_CurrentBlock = m_Blocks.size() - 1;
    m_Used = size;
    return block.memory;
}

void TreeRendererAllocator::Reset()
{
    m_CurrentBlock = 0;
    m_Used = 0;
}
