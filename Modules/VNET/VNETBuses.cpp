#include "Modules/VNET/VNETBuses.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"

#include <cstring>
#include <new>

namespace VNET
{
template<>
VnetMemoryBuffer* InterThreadCommunicationBus<VnetMemoryBuffer>::Create()
{
    // The record and its bytes in one block; the bytes start behind the record.
    void* block = VELTO_MALLOC(kMemVnet, sizeof(VnetMemoryBuffer) + m_Capacity);
    VnetMemoryBuffer* buffer = new (block) VnetMemoryBuffer();
    buffer->data = reinterpret_cast<uint8_t*>(block) + sizeof(VnetMemoryBuffer);
    buffer->capacity = m_Capacity;
    return buffer;
}

template<>
void InterThreadCommunicationBus<VnetMemoryBuffer>::Destroy(VnetMemoryBuffer* buffer)
{
    buffer->~VnetMemoryBuffer();
    VELTO_FREE(kMemVnet, buffer);
}

template<>
void InterThreadCommunicationBus<VnetMemoryBuffer>::Reset(VnetMemoryBuffer* buffer, uint32_t)
{
    // The count is already 1: the last reference given back leaves it so.
    buffer->length = 0;
    buffer->addressLength = 0;
}

template<>
bool InterThreadCommunicationBus<VnetMemoryBuffer>::LastReference(VnetMemoryBuffer* buffer)
{
    // A holder that sees a count of 1 holds the only reference: no other thread can change it,
    // so the buffer goes back as it is, its count left at 1 for the next use. A shared buffer's
    // last holder puts the count back to 1 itself.
    if (buffer->refCount.load(std::memory_order_acquire) == 1)
        return true;
    if (buffer->refCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return false;
    buffer->refCount.store(1, std::memory_order_relaxed);
    return true;
}

template<>
UserMessageEvent* InterThreadCommunicationBus<UserMessageEvent>::Create()
{
    UserMessageEvent* event = VELTO_NEW(UserMessageEvent, kMemVnet)();
    event->timer.owner = event;
    return event;
}

template<>
void InterThreadCommunicationBus<UserMessageEvent>::Destroy(UserMessageEvent* event)
{
    VELTO_DELETE(event, kMemVnet);
}

template<>
void InterThreadCommunicationBus<UserMessageEvent>::Reset(UserMessageEvent* event, uint32_t)
{
    event->Clear();
}

template<>
bool InterThreadCommunicationBus<UserMessageEvent>::LastReference(UserMessageEvent*)
{
    return true;
}

template<typename T>
T* InterThreadCommunicationBus<T>::ProducerForceAcquire(uint32_t size)
{
    // The producer's own returns first, then one the consumer gave back, taken straight from its
    // queue rather than moved through the free list.
    T* item = nullptr;
    if (!m_Free.empty())
    {
        item = m_Free.back();
        m_Free.pop_back();
    }
    else if ((item = m_Recycle.Dequeue()) == nullptr)
        item = Create();
    Reset(item, size);
    Add(m_Held, 1);
    return item;
}

template<typename T>
void InterThreadCommunicationBus<T>::ConsumerRelease(T* item)
{
    if (item == nullptr || !LastReference(item))
        return;
    // Counted before the element is handed back, so the producer never counts it twice.
    m_Returned.store(m_Returned.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    m_Recycle.Enqueue(item);
}

template<typename T>
void InterThreadCommunicationBus<T>::ProducerRelease(T* item)
{
    if (item == nullptr || !LastReference(item))
        return;
    Add(m_Held, -1);
    m_Free.push_back(item);
}

template class InterThreadCommunicationBus<VnetMemoryBuffer>;
template class InterThreadCommunicationBus<UserMessageEvent>;
} // namespace VNET
