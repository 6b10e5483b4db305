#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Files/MemoryFileData.h"

#include <cstring>

namespace
{
// More bytes than this many blocks held ahead of the reader make a blocking writer wait.
const uint64_t kBlocksAheadBeforeWaiting = 7;
} // namespace

RingBufferMemoryFileData::RingBufferMemoryFileData(MemLabelIdentifier label, uint32_t blockSize)
    : MemoryFileData(label)
    , m_Base(0)
    , m_Held(0)
    , m_BlockSize(blockSize != 0 ? blockSize : 8192)
    , m_Closing(false)
    , m_NonBlocking(true)
{
    m_Blocks.reserve(8);
    m_FreeBlocks.reserve(8);
    m_Semaphore.Create();
}

RingBufferMemoryFileData::~RingBufferMemoryFileData()
{
    {
        Mutex::AutoLock lock(m_Mutex);
        m_Closing = true;
    }
    m_NonBlocking = true;
    m_Semaphore.Signal();
    for (void* block : m_Blocks)
        VELTO_FREE(m_Label, block);
    for (void* block : m_FreeBlocks)
        VELTO_FREE(m_Label, block);
    m_Semaphore.Destroy();
}

void RingBufferMemoryFileData::SetBlocking(bool blocking)
{
    if (blocking)
    {
        Mutex::AutoLock lock(m_Mutex);
        m_Semaphore.Destroy();
        m_Semaphore.Create();
        if (!m_Closing)
            m_NonBlocking = false;
    }
    else
    {
        m_NonBlocking = true;
        m_Semaphore.Signal();
    }
}

void* RingBufferMemoryFileData::GetWritePtr(uint64_t position, uint32_t& size)
{
    m_Mutex.Lock();
    if (!m_NonBlocking && m_Held > kBlocksAheadBeforeWaiting * m_BlockSize)
    {
        m_Mutex.Unlock();
        if (!m_NonBlocking)
        {
            m_Semaphore.WaitForSignal();
        }
        m_Mutex.Lock();
    }
    if (position < m_Base)
    {
        m_Mutex.Unlock();
        return nullptr;
    }
    const uint64_t index = (position - m_Base) / m_BlockSize;
    const uint32_t offset = static_cast<uint32_t>((position - m_Base) % m_BlockSize);
    if (size > m_BlockSize - offset)
        size = m_BlockSize - offset;
    void* block;
    if (index < m_Blocks.size())
        block = m_Blocks[static_cast<size_t>(index)];
    else
    {
        if (!m_FreeBlocks.empty())
        {
            block = m_FreeBlocks.back();
            m_FreeBlocks.pop_back();
        }
        else
            block = VELTO_MALLOC_ALIGNED(m_Label, m_BlockSize, 16);
        m_Blocks.push_back(block);
    }
    m_Mutex.Unlock();
    return static_cast<uint8_t*>(block) + offset;
}

uint64_t RingBufferMemoryFileData::Write(uint64_t position, uint64_t size, const void* buffer)
{
    const uint8_t* in = static_cast<const uint8_t*>(buffer);
    uint64_t written = 0;
    while (written < size)
    {
        const uint64_t rest = size - written;
        uint32_t chunk = rest > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(rest);
        void* target = GetWritePtr(position + written, chunk);
        if (target == nullptr || chunk == 0)
            break;
        memcpy(target, in + written, chunk);
        written += chunk;
        Mutex::AutoLock lock(m_Mutex);
        m_Held += chunk;
    }
    return written;
}

uint64_t RingBufferMemoryFileData::Read(uint64_t position, uint64_t size, void* buffer) const
{
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint64_t copied = 0;
    while (copied < size)
    {
        const uint8_t* block = nullptr;
        uint64_t count = size - copied;
        uint64_t offset = 0;
        {
            Mutex::AutoLock lock(m_Mutex);
            const uint64_t at = position + copied;
            if (at < m_Base)
                return copied;
            const uint64_t relative = at - m_Base;
            if (relative >= m_Held)
                break;
            const uint64_t index = relative / m_BlockSize;
            offset = relative % m_BlockSize;
            if (index < m_Blocks.size())
                block = static_cast<const uint8_t*>(m_Blocks[static_cast<size_t>(index)]);
            if (count > m_Held - relative)
                count = m_Held - relative;
            if (count > m_BlockSize - offset)
                count = m_BlockSize - offset;
        }
        if (count == 0 || block == nullptr)
            break;
        memcpy(out + copied, block + offset, static_cast<size_t>(count));
        copied += count;
    }
    return copied;
}

void RingBufferMemoryFileData::ConsumeReadBytes(uint64_t position)
{
    size_t recycled = 0;
    {
        Mutex::AutoLock lock(m_Mutex);
        while (recycled < m_Blocks.size() && m_Base + m_BlockSize < position)
        {
            m_FreeBlocks.push_back(m_Blocks[recycled]);
            m_Base += m_BlockSize;
            m_Held -= m_BlockSize < m_Held ? m_BlockSize : m_Held;
            ++recycled;
        }
        if (recycled == 0)
            return;
        m_Blocks.erase(m_Blocks.begin(), m_Blocks.begin() + static_cast<std::ptrdiff_t>(recycled));
    }
    if (!m_NonBlocking)
        m_Semaphore.Signal();
}

uint64_t RingBufferMemoryFileData::Size() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Base + m_Held;
}

uint64_t RingBufferMemoryFileData::HeldBytes() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Held;
}
