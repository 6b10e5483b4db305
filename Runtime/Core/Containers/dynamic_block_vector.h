#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstddef>
#include <new>

// An array kept in fixed-size blocks: appending never moves an element, so pointers and
// references to elements stay valid while the vector grows. Unlike dynamic_array it constructs
// and destroys its elements, which need not be trivially copyable.
template<typename T>
class dynamic_block_vector
{
public:
    typedef T value_type;

    explicit dynamic_block_vector(size_t elementsPerBlock, MemLabelIdentifier label = kMemDynamicArray)
        : m_ElementsPerBlock(elementsPerBlock == 0 ? 1 : elementsPerBlock)
        , m_Size(0)
        , m_Label(label)
        , m_Blocks(label)
    {
    }

    ~dynamic_block_vector() { clear(); }

    dynamic_block_vector(const dynamic_block_vector&) = delete;
    dynamic_block_vector& operator=(const dynamic_block_vector&) = delete;

    T& operator[](size_t index) { return (*m_Blocks[index / m_ElementsPerBlock])[index % m_ElementsPerBlock]; }
    const T& operator[](size_t index) const
    {
        return (*m_Blocks[index / m_ElementsPerBlock])[index % m_ElementsPerBlock];
    }

    T& push_back() { return *new (NextSlot()) T(); }
    T& push_back(const T& value) { return *new (NextSlot()) T(value); }

    // Appends default elements or destroys elements from the back; blocks left without an
    // element are freed.
    void resize(size_t count)
    {
        while (m_Size < count)
            push_back();
        while (m_Size > count)
            PopBack();
    }

    // Destroys every element and frees every block and the block table.
    void clear()
    {
        resize(0);
        m_Blocks.clear();
    }

    T& back() { return (*this)[m_Size - 1]; }
    const T& back() const { return (*this)[m_Size - 1]; }
    size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    size_t elements_per_block() const { return m_ElementsPerBlock; }
    size_t block_count() const { return m_Blocks.size(); }

private:
    typedef dynamic_array<T, 16> Block;

    void* NextSlot()
    {
        size_t blockIndex = m_Size / m_ElementsPerBlock;
        if (blockIndex == m_Blocks.size())
        {
            Block* block = VELTO_NEW_ALIGNED(Block, m_Label, 16)(m_Label);
            block->reserve(static_cast<typename Block::size_type>(m_ElementsPerBlock));
            m_Blocks.push_back(block);
        }
        Block& block = *m_Blocks[blockIndex];
        // The block never grows past its reserved capacity, so no element ever moves.
        block.resize_uninitialized(block.size() + 1);
        ++m_Size;
        return &block.back();
    }

    void PopBack()
    {
        Block& block = *m_Blocks.back();
        block.back().~T();
        block.pop_back();
        --m_Size;
        if (block.empty())
        {
            Block* emptyBlock = m_Blocks.back();
            m_Blocks.pop_back();
            velto_delete(emptyBlock, m_Label);
        }
    }

    size_t m_ElementsPerBlock;
    size_t m_Size;
    MemLabelIdentifier m_Label;
    dynamic_array<Block*> m_Blocks;
};
