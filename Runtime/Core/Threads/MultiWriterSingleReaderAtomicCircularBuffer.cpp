#include "Runtime/Core/Threads/MultiWriterSingleReaderAtomicCircularBuffer.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Threads/ThreadHelper.h"

#include <algorithm>
#include <cstring>

namespace
{
const uint32_t kSizeWord = sizeof(uint32_t);

uint32_t RoundUpTo4(size_t value)
{
    return static_cast<uint32_t>((value + 3) & ~static_cast<size_t>(3));
}
} // namespace

MultiWriterSingleReaderAtomicCircularBuffer::MultiWriterSingleReaderAtomicCircularBuffer(size_t size)
    : m_ReadPosition(0)
    , m_CommittedPosition(0)
    , m_ReservedPosition(0)
{
    uint32_t powerOfTwo = 8;
    while (powerOfTwo < size)
        powerOfTwo <<= 1;
    m_Size = powerOfTwo;
    m_Buffer = static_cast<char*>(VELTO_MALLOC_ALIGNED(kMemThread, m_Size, 16));
    m_BufferEnd = m_Buffer + m_Size;
}

MultiWriterSingleReaderAtomicCircularBuffer::~MultiWriterSingleReaderAtomicCircularBuffer()
{
    VELTO_FREE(kMemThread, m_Buffer);
}

uint32_t MultiWriterSingleReaderAtomicCircularBuffer::OffsetOf(const void* handle) const
{
    return static_cast<uint32_t>(static_cast<const char*>(handle) - m_Buffer);
}

void MultiWriterSingleReaderAtomicCircularBuffer::CopyIn(uint32_t position, const void* data, size_t length)
{
    const size_t first = std::min<size_t>(length, m_Size - position);
    memcpy(m_Buffer + position, data, first);
    memcpy(m_Buffer, static_cast<const char*>(data) + first, length - first);
}

void MultiWriterSingleReaderAtomicCircularBuffer::CopyOut(uint32_t position, void* destination, size_t length) const
{
    const size_t first = std::min<size_t>(length, m_Size - position);
    memcpy(destination, m_Buffer + position, first);
    memcpy(static_cast<char*>(destination) + first, m_Buffer, length - first);
}

uint32_t MultiWriterSingleReaderAtomicCircularBuffer::ReadSizeWord(uint32_t position) const
{
    // Positions are multiples of 4 and the size a power of two, so the word never wraps.
    uint32_t size;
    memcpy(&size, m_Buffer + position, sizeof(size));
    return size;
}

void* MultiWriterSingleReaderAtomicCircularBuffer::ReserveSpaceForData(size_t payloadSize)
{
    if (payloadSize >= m_Size)
        return nullptr;
    const uint32_t needed = kSizeWord + RoundUpTo4(payloadSize);
    uint32_t reserved = m_ReservedPosition.load();
    for (;;)
    {
        const uint32_t read = m_ReadPosition.load();
        if (read == reserved + 1 || (read == 0 && reserved == m_Size - 1))
            return nullptr;
        const uint32_t end = reserved + needed;
        if (reserved < read && end >= read)
            return nullptr;
        if (end >= m_Size && (end & (m_Size - 1)) >= read)
            return nullptr;
        // On failure the call reloads the reserved position another writer moved.
        if (m_ReservedPosition.compare_exchange_weak(reserved, end & (m_Size - 1)))
            break;
    }
    const uint32_t size = static_cast<uint32_t>(payloadSize);
    memcpy(m_Buffer + reserved, &size, sizeof(size));
    return m_Buffer + reserved;
}

void MultiWriterSingleReaderAtomicCircularBuffer::CopyDataToBuffer(
    void* handle, const void* data, size_t offset, size_t length)
{
    const uint32_t position = (OffsetOf(handle) + kSizeWord + static_cast<uint32_t>(offset)) & (m_Size - 1);
    CopyIn(position, data, length);
}

void MultiWriterSingleReaderAtomicCircularBuffer::CopyDataAndMakeAvailableForRead(
    void* handle, const void* data, size_t offset, size_t length)
{
    if (data != nullptr && length > 0)
        CopyDataToBuffer(handle, data, offset, length);

    const uint32_t start = OffsetOf(handle);
    const uint32_t next = (start + kSizeWord + RoundUpTo4(ReadSizeWord(start))) & (m_Size - 1);
    // Writers commit in the order they reserved: wait for the ones before us.
    for (;;)
    {
        uint32_t expected = start;
        if (m_CommittedPosition.compare_exchange_strong(expected, next))
            return;
        ThreadHelper::Sleep(0.000001);
    }
}

uint32_t MultiWriterSingleReaderAtomicCircularBuffer::GetNextPayloadSize() const
{
    const uint32_t read = m_ReadPosition.load();
    if (read == m_CommittedPosition.load())
        return 0;
    return ReadSizeWord(read);
}

bool MultiWriterSingleReaderAtomicCircularBuffer::ReadNextPayload(void* destination)
{
    const uint32_t read = m_ReadPosition.load();
    if (read == m_CommittedPosition.load())
        return false;
    const uint32_t size = ReadSizeWord(read);
    CopyOut((read + kSizeWord) & (m_Size - 1), destination, size);
    m_ReadPosition.store((read + kSizeWord + RoundUpTo4(size)) & (m_Size - 1));
    return true;
}
