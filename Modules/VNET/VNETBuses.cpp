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
    buffer->refCount.store(1);
    buffer->length = 0;
    buffer->addressLength = 0;
}

template<>
bool InterThreadCommunicationBus<VnetMemoryBuffer>::LastReference(VnetMemoryBuffer* buffer)
{
    return buffer->refCount.fetch_sub(1) == 1;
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
    if (m_Free.empty())
        DrainRecycled();
    T* item;
    if (m_Free.empty())
        item = Create();
    else
    {
        item = m_Free.back();
        m_Free.pop_back();
    }
    Reset(item, size);
    m_InFlight.fetch_add(1);
    return item;
}

template<typename T>
void InterThreadCommunicationBus<T>::ConsumerRelease(T* item)
{
    if (item == nullptr || !LastReference(item))
        return;
    m_InFlight.fetch_sub(1);
    m_Recycle.Enqueue(item);
}

template<typename T>
void InterThreadCommunicationBus<T>::ProducerRelease(T* item)
{
    if (item == nullptr || !LastReference(item))
        return;
    m_InFlight.fetch_sub(1);
    m_Free.push_back(item);
}

template class InterThreadCommunicationBus<VnetMemoryBuffer>;
template class InterThreadCommunicationBus<UserMessageEvent>;
} // namespace VNET
