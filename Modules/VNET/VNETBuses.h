#pragma once

#include "Modules/VNET/VNETMessageQueue.h"

#include <atomic>
#include <cstdint>
#include <sys/socket.h>
#include <vector>

namespace VNET
{
// A pooled datagram with the address it came from or goes to. Shared by the events made from it,
// so its count is atomic: both threads release.
struct VnetMemoryBuffer
{
    std::atomic<int> refCount { 1 };
    sockaddr_storage address;
    uint32_t addressLength = 0;
    uint32_t capacity = 0;
    uint16_t length = 0;
    uint8_t* data = nullptr;
};

// An intrusive member of one timer list; a sentinel heads each list.
struct TimerLink
{
    TimerLink* prev = nullptr;
    TimerLink* next = nullptr;
    void* owner = nullptr;

    bool IsInList() const { return next != nullptr; }
    void Unlink()
    {
        if (next == nullptr)
            return;
        prev->next = next;
        next->prev = prev;
        prev = next = nullptr;
    }
    void MakeSentinel() { prev = next = this; }
    void InsertBefore(TimerLink* where)
    {
        prev = where->prev;
        next = where;
        where->prev->next = this;
        where->prev = this;
    }
};

// One message travelling between the application and the host, in either direction. Connection
// id 0 marks a broadcast, channel 255 a connect or disconnect event; a state-update notice has no
// buffer.
struct UserMessageEvent
{
    TimerLink timer;
    VnetMemoryBuffer* buffer = nullptr;
    uint8_t* data = nullptr;
    uint16_t length = 0;
    // Read position in a combined message.
    uint16_t offset = 0;
    uint8_t fragmentId = 0;
    uint8_t fragmentCount = 0;
    uint8_t fragmentIndex = 0;
    bool combined = false;
    int hostId = -1;
    uint16_t connectionId = 0;
    uint8_t channelId = 0;
    uint32_t hostTag = 0;
    // The message header of an outgoing message, written once when it is first packed so a resend
    // copies the same bytes (its buffer may be shared by several connections).
    uint8_t header[8] = {};

    void Clear()
    {
        timer.Unlink();
        buffer = nullptr;
        data = nullptr;
        length = offset = 0;
        fragmentId = fragmentCount = fragmentIndex = 0;
        combined = false;
        hostId = -1;
        connectionId = 0;
        channelId = 0;
        hostTag = 0;
    }
};

// A pool of elements made on one thread (the producer) and given back from either: the producer
// keeps its free list, the other thread returns elements through a recycle queue. Acquisitions
// beyond the limit of outstanding elements fail, which is how full buses push back. The count of
// outstanding elements is two counts, each written by one side only: what the producer took and did
// not give back itself, and what the consumer gave back. The producer checks the limit against the
// consumer's count as it last read it, which can only make it look fuller, and reads it again only
// near the limit: the per-element path takes no cache line the other thread writes.
template<typename T>
class InterThreadCommunicationBus
{
public:
    InterThreadCommunicationBus(const char* name, uint32_t limit, uint32_t capacity)
        : m_Name(name)
        , m_Limit(limit)
        , m_Capacity(capacity)
        , m_Held(0)
        , m_ReturnedSeen(0)
        , m_Returned(0)
    {
    }
    ~InterThreadCommunicationBus()
    {
        while (T* item = m_Delivery.Dequeue())
            m_Free.push_back(item);
        DrainRecycled();
        for (T* item : m_Free)
            Destroy(item);
    }

    InterThreadCommunicationBus(const InterThreadCommunicationBus&) = delete;
    InterThreadCommunicationBus& operator=(const InterThreadCommunicationBus&) = delete;

    // None when the outstanding elements reached the limit.
    T* ProducerAcquire(uint32_t size = 0)
    {
        if (!HasRoomFor(1))
            return nullptr;
        return ProducerForceAcquire(size);
    }
    T* ProducerForceAcquire(uint32_t size = 0);
    void ProducerPushBack(T* item) { m_Delivery.Enqueue(item); }
    T* ConsumerPop() { return m_Delivery.Dequeue(); }
    // Gives the element back from the consuming thread.
    void ConsumerRelease(T* item);
    // Gives the element back from the producing thread.
    void ProducerRelease(T* item);

    // Read from either side; the producer's own reading is exact but for what the consumer is
    // giving back at that moment.
    int GetInFlight() const
    {
        const int returned = m_Returned.load(std::memory_order_acquire);
        return static_cast<int>(m_Held.load(std::memory_order_relaxed) - returned);
    }
    uint32_t GetLimit() const { return m_Limit; }
    uint32_t GetCapacity() const { return m_Capacity; }
    // On the producing side.
    bool HasRoomFor(uint32_t count)
    {
        const int64_t wanted = static_cast<int64_t>(m_Held.load(std::memory_order_relaxed)) + count;
        if (wanted - m_ReturnedSeen <= static_cast<int64_t>(m_Limit))
            return true;
        m_ReturnedSeen = m_Returned.load(std::memory_order_acquire);
        return wanted - m_ReturnedSeen <= static_cast<int64_t>(m_Limit);
    }
    const char* GetName() const { return m_Name; }

private:
    T* Create();
    static void Destroy(T* item);
    void Reset(T* item, uint32_t size);
    bool LastReference(T* item);
    void DrainRecycled()
    {
        while (T* item = m_Recycle.Dequeue())
            m_Free.push_back(item);
    }
    // A count only its one writer changes, by a plain store.
    static void Add(std::atomic<int64_t>& count, int64_t amount)
    {
        count.store(count.load(std::memory_order_relaxed) + amount, std::memory_order_relaxed);
    }

    const char* m_Name;
    uint32_t m_Limit;
    uint32_t m_Capacity;
    MessageQueue<T> m_Delivery;
    MessageQueue<T> m_Recycle;
    // The producer's side: its free list, the elements it took less those it gave back, and the
    // consumer's count as the producer last read it.
    std::vector<T*> m_Free;
    std::atomic<int64_t> m_Held;
    int64_t m_ReturnedSeen;
    char m_SidesApart[kCacheLineSize];
    // The consumer's side: the elements it gave back, ever.
    std::atomic<int64_t> m_Returned;
};

typedef InterThreadCommunicationBus<VnetMemoryBuffer> BufferBus;
typedef InterThreadCommunicationBus<UserMessageEvent> EventBus;

// The library's three datagram pools; each buffer holds the global MaxPacketSize.
struct CommunicationBuses
{
    CommunicationBuses(uint16_t maxPacketSize, uint16_t maxReceived, uint16_t maxSent)
        : m_Received("ReceivedMessagesBus", maxReceived, maxPacketSize)
        , m_SentMessages("SentMessagesBus", maxSent, maxPacketSize)
        , m_SentPackets("SentPacketBus", maxSent, maxPacketSize)
    {
    }
    BufferBus m_Received;
    BufferBus m_SentMessages;
    BufferBus m_SentPackets;
};
} // namespace VNET
