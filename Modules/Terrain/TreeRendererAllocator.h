#pragma once

#include <cstddef>
#include <vector>

// Hands out memory for a tree renderer's instance renderers from 8192-byte blocks, one after the
// other, and takes it all back at once: thousands of renderers cost a handful of allocations.
// Blocks are kept for reuse when the allocator is reset.
class TreeRendererAllocator
{
public:
    static const size_t kBlockSize = 8192;

    TreeRendererAllocator();
    ~TreeRendererAllocator();

    // Aligned for any type; a request larger than a block gets a block of its own size.
    void* Allocate(size_t size);
    // Back to the start of the first block.
    void Reset();

    size_t GetBlockCount() const { return m_Blocks.size(); }

    TreeRendererAllocator(const TreeRendererAllocator&) = delete;
    TreeRendererAllocator& operator=(const TreeRendererAllocator&) = delete;

private:
    struct Block
    {
        unsigned char* memory;
        size_t size;
    };
    std::vector<Block> m_Blocks;
    size_t m_CurrentBlock;
    size_t m_Used;
};
