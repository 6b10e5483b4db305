#pragma once

#include "Runtime/Core/Allocator/MemoryLabels.h"

#include <atomic>
#include <cstdint>

// A byte ring for one writer and one reader. Blocks are handed out whole: a block that does not
// fit in the tail goes to the start when the head has room, and the reader releases blocks in
// the order they were acquired. Positions change only by atomic operations, so the two sides do
// not lose each other's updates.
class WrappingRingbuffer
{
public:
    // Capacity: the smallest power of two not below the requested size.
    WrappingRingbuffer(uint32_t requestedSize, MemLabelIdentifier label);
    ~WrappingRingbuffer();

    WrappingRingbuffer(const WrappingRingbuffer&) = delete;
    WrappingRingbuffer& operator=(const WrappingRingbuffer&) = delete;

    // A block of n bytes (a multiple of 4), or null when there is no room.
    void* AcquireWritePtr(uint32_t n);
    // Gives back m bytes of the oldest blocks.
    void ReleaseReadBytes(uint32_t m);

    uint32_t GetCapacity() const { return m_Capacity; }
    uint32_t GetReadPosition() const { return m_Read.load(); }
    uint32_t GetWritePosition() const { return m_Write.load(); }
    uint32_t GetWrapCount() const { return m_WrapCount.load(); }
    uint8_t* GetMemory() const { return m_Memory; }

private:
    uint8_t* m_Memory;
    bool m_OwnsMemory;
    MemLabelIdentifier m_Label;
    uint32_t m_Capacity;
    std::atomic<uint32_t> m_Read;
    std::atomic<uint32_t> m_Write;
    // 1 while the writer has wrapped to the start and is behind the reader.
    std::atomic<uint32_t> m_WrapCount;
    // Where valid data ends once the writer has wrapped.
    std::atomic<uint32_t> m_EndMark;
};

// The smallest power of two not below the value (1 for 0).
uint32_t NextPowerOfTwo(uint32_t value);
