#pragma once

#include "Runtime/Core/Allocator/MemoryLabels.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

// A ring of bytes for one producer and one consumer: free-running read and write counters, a
// power-of-two size. The producer only moves the write counter, the consumer only the read one.
class Ringbuffer
{
public:
    Ringbuffer(size_t requestedSize, MemLabelIdentifier label);
    ~Ringbuffer();
    Ringbuffer(const Ringbuffer&) = delete;
    Ringbuffer& operator=(const Ringbuffer&) = delete;

    // The contiguous writable (readable) region; *bytes is clipped to it.
    void* WritePtr(size_t* bytes);
    const void* ReadPtr(size_t* bytes) const;
    void WriteCommit(size_t bytes) { m_Write.fetch_add(bytes); }
    void ReadCommit(size_t bytes) { m_Read.fetch_add(bytes); }
    size_t GetSize() const { return m_Size; }
    bool IsFull() const { return m_Write.load() - m_Read.load() == m_Size; }
    bool IsEmpty() const { return m_Write.load() == m_Read.load(); }

    std::atomic<Ringbuffer*> m_Next;

private:
    uint8_t* m_Buffer;
    size_t m_Size;
    MemLabelIdentifier m_Label;
    std::atomic<size_t> m_Read;
    std::atomic<size_t> m_Write;
};

// A chain of rings that grows, never blocking the producer: when the tail ring fills a new one of
// the current total capacity is appended, so the capacity doubles with every ring. The consumer
// drops a head ring once it has emptied it and a newer one exists.
class GrowingRingbuffer
{
public:
    typedef Ringbuffer RingbufferLink;

    // maximumSize -1 is unlimited.
    GrowingRingbuffer(long long maximumSize, size_t firstBlockSize, MemLabelIdentifier label);
    ~GrowingRingbuffer() { DeleteBuffers(); }
    GrowingRingbuffer(const GrowingRingbuffer&) = delete;
    GrowingRingbuffer& operator=(const GrowingRingbuffer&) = delete;

    void InitializeBuffers();
    void DeleteBuffers();

    // Producer: false when the maximum is reached.
    bool Write(const void* value, size_t size);
    // Consumer: the value's address, not consumed; null when empty.
    const void* Peek(size_t size);
    void Pop(size_t size);

    bool IsEmpty();
    size_t GetCapacity() const { return m_Capacity.load(); }
    size_t GetBytesInUse() const { return m_BytesInUse.load(); }
    size_t GetLinkCount() const;

private:
    void ConsumeFromHead(size_t bytes);

    long long m_MaximumSize;
    size_t m_FirstBlockSize;
    MemLabelIdentifier m_Label;
    std::atomic<size_t> m_Capacity;
    std::atomic<size_t> m_BytesInUse;
    Ringbuffer* m_Head;
    std::atomic<Ringbuffer*> m_Tail;
};

namespace RingbufferTemplates
{
template<typename T>
bool WriteValueToRingBuffer(GrowingRingbuffer& ring, const T& value)
{
    return ring.Write(&value, sizeof(T));
}

template<typename T>
bool PeekValueFromRingBuffer(GrowingRingbuffer& ring, const T** value)
{
    *value = static_cast<const T*>(ring.Peek(sizeof(T)));
    return *value != nullptr;
}

template<typename T>
void PopValueFromRingBuffer(GrowingRingbuffer& ring)
{
    ring.Pop(sizeof(T));
}
} // namespace RingbufferTemplates
