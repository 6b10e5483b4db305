#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Files/MemoryFileData.h"

#include <cstring>

void MemoryFileData::Release(MemLabelIdentifier label)
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        velto_delete(this, label);
}

MultiBlocksMemoryFileData::MultiBlocksMemoryFileData(MemLabelIdentifier label, uint32_t blockSize)
    : MemoryFileData(label)
    , m_BlockSize(blockSize != 0 ? blockSize : static_cast<uint32_t>(kDefaultBlockSize))
    , m_Size(0)
{
    m_Blocks.reserve(64);
}

MultiBlocksMemoryFileData::~MultiBlocksMemoryFileData()
{
    AdjustBlocksCount(0);
}

void MultiBlocksMemoryFileData::AdjustBlocksCount(size_t count)
{
    for (size_t i = count; i < m_Blocks.size(); ++i)
    {
        if (m_Blocks[i] != nullptr)
            VELTO_FREE(m_Label, m_Blocks[i]);
    }
    if (count > m_Blocks.capacity())
        m_Blocks.reserve(count > m_Blocks.capacity() * 2 ? count : m_Blocks.capacity() * 2);
    m_Blocks.resize(count, nullptr);
}

uint64_t MultiBlocksMemoryFileData::ReadLocked(uint64_t position, uint64_t size, void* buffer) const
{
    if (position >= m_Size)
        return 0;
    const uint64_t count = size < m_Size - position ? size : m_Size - position;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint64_t delivered = 0;
    size_t block = static_cast<size_t>(position / m_BlockSize);
    uint64_t offset = position % m_BlockSize;
    while (delivered < count && block < m_Blocks.size())
    {
        const uint64_t available = m_BlockSize - offset;
        const uint64_t chunk = count - delivered < available ? count - delivered : available;
        if (m_Blocks[block] != nullptr)
            memcpy(out + delivered, static_cast<const uint8_t*>(m_Blocks[block]) + offset, static_cast<size_t>(chunk));
        else
            memset(out + delivered, 0, static_cast<size_t>(chunk));
        delivered += chunk;
        offset = 0;
        ++block;
    }
    return delivered;
}

uint64_t MultiBlocksMemoryFileData::Read(uint64_t position, uint64_t size, void* buffer) const
{
    Mutex::AutoLock lock(m_Mutex);
    return ReadLocked(position, size, buffer);
}

uint64_t MultiBlocksMemoryFileData::Write(uint64_t position, uint64_t size, const void* buffer)
{
    Mutex::AutoLock lock(m_Mutex);
    if (size == 0)
        return 0;
    const size_t needed = static_cast<size_t>((position + size) / m_BlockSize + 1);
    if (m_Blocks.size() < needed)
        AdjustBlocksCount(needed);
    const uint8_t* in = static_cast<const uint8_t*>(buffer);
    uint64_t written = 0;
    size_t block = static_cast<size_t>(position / m_BlockSize);
    uint64_t offset = position % m_BlockSize;
    while (written < size)
    {
        if (m_Blocks[block] == nullptr)
        {
            // Zeroed on first touch: bytes of the block not written now must read as zero later.
            m_Blocks[block] = VELTO_MALLOC_ALIGNED(m_Label, m_BlockSize, 16);
            memset(m_Blocks[block], 0, m_BlockSize);
        }
        const uint64_t available = m_BlockSize - offset;
        const uint64_t chunk = size - written < available ? size - written : available;
        memcpy(static_cast<uint8_t*>(m_Blocks[block]) + offset, in + written, static_cast<size_t>(chunk));
        written += chunk;
        offset = 0;
        ++block;
    }
    if (position + size > m_Size)
        m_Size = position + size;
    return size;
}

void MultiBlocksMemoryFileData::SetLength(uint64_t length)
{
    Mutex::AutoLock lock(m_Mutex);
    // Growing adds null blocks, which read as zeros.
    AdjustBlocksCount(static_cast<size_t>((length + m_BlockSize - 1) / m_BlockSize));
    if (length < m_Size)
    {
        // Clear the cut-off tail of the last kept block, so that growing again reads zeros.
        const uint64_t tail = length % m_BlockSize;
        if (tail != 0 && !m_Blocks.empty() && m_Blocks.back() != nullptr)
            memset(static_cast<uint8_t*>(m_Blocks.back()) + tail, 0, static_cast<size_t>(m_BlockSize - tail));
    }
    m_Size = length;
}

uint64_t MultiBlocksMemoryFileData::Size() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Size;
}

bool MultiBlocksMemoryFileData::Lock(void** data)
{
    m_Mutex.Lock();
    if (m_Size == 0)
        *data = nullptr;
    else if (m_Size <= m_BlockSize && !m_Blocks.empty() && m_Blocks[0] != nullptr)
        *data = m_Blocks[0];
    else
    {
        *data = VELTO_MALLOC_ALIGNED(m_Label, static_cast<size_t>(m_Size), 16);
        ReadLocked(0, m_Size, *data);
    }
    return true;
}

void MultiBlocksMemoryFileData::Unlock(void* data)
{
    if (data != nullptr && (m_Blocks.empty() || data != m_Blocks[0]))
        VELTO_FREE(m_Label, data);
    m_Mutex.Unlock();
}
