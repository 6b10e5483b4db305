#include "Runtime/Loading/GrowingRingbuffer.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"

#include <algorithm>

namespace
{
size_t NextPowerOfTwo(size_t value)
{
    size_t size = 16;
    while (size < value)
        size <<= 1;
    return size;
}
} // namespace

Ringbuffer::Ringbuffer(size_t requestedSize, MemLabelIdentifier label)
    : m_Next(nullptr)
    , m_Size(NextPowerOfTwo(requestedSize))
    , m_Label(label)
    , m_Read(0)
    , m_Write(0)
{
    m_Buffer = static_cast<uint8_t*>(VELTO_MALLOC_ALIGNED(label, m_Size, 16));
}

Ringbuffer::~Ringbuffer()
{
    VELTO_FREE(m_Label, m_Buffer);
}

void* Ringbuffer::WritePtr(size_t* bytes)
{
    const size_t write = m_Write.load();
    const size_t read = m_Read.load();
    const size_t offset = write & (m_Size - 1);
    *bytes = std::min(*bytes, std::min(m_Size - offset, m_Size - (write - read)));
    return m_Buffer + offset;
}

const void* Ringbuffer::ReadPtr(size_t* bytes) const
{
    const size_t read = m_Read.load();
    const size_t write = m_Write.load();
    const size_t offset = read & (m_Size - 1);
    *bytes = std::min(*bytes, std::min(m_Size - offset, write - read));
    return m_Buffer + offset;
}

GrowingRingbuffer::GrowingRingbuffer(long long maximumSize, size_t firstBlockSize, MemLabelIdentifier label)
    : m_MaximumSize(maximumSize)
    , m_FirstBlockSize(firstBlockSize)
    , m_Label(label)
    , m_Capacity(0)
    , m_BytesInUse(0)
    , m_Head(nullptr)
    , m_Tail(nullptr)
{
}

void GrowingRingbuffer::InitializeBuffers()
{
    DeleteBuffers();
    m_Head = VELTO_NEW(Ringbuffer, m_Label)(m_FirstBlockSize, m_Label);
    m_Tail.store(m_Head);
    m_Capacity.store(m_Head->GetSize());
}

void GrowingRingbuffer::DeleteBuffers()
{
    Ringbuffer* link = m_Head;
    while (link != nullptr)
    {
        Ringbuffer* next = link->m_Next.load();
        velto_delete(link, m_Label);
        link = next;
    }
    m_Head = nullptr;
    m_Tail.store(nullptr);
    m_Capacity.store(0);
    m_BytesInUse.store(0);
}

bool GrowingRingbuffer::Write(const void* value, size_t size)
{
    Ringbuffer* tail = m_Tail.load();
    if (tail == nullptr)
        return false;
    for (;;)
    {
        size_t bytes = size;
        if (m_MaximumSize >= 0)
            bytes = std::min(
                bytes, static_cast<size_t>(m_MaximumSize) - std::min<size_t>(m_BytesInUse.load(), m_MaximumSize));
        void* region = tail->WritePtr(&bytes);
        if (bytes == 0)
            return false;
        if (bytes == size)
            memcpy(region, value, size);
        // Fewer bytes than the value: the free space wraps, so the end of the ring becomes padding.
        tail->WriteCommit(bytes);
        m_BytesInUse.fetch_add(bytes);
        if (tail->IsFull() && (m_MaximumSize < 0 || static_cast<long long>(m_BytesInUse.load()) < m_MaximumSize))
        {
            Ringbuffer* link = VELTO_NEW(Ringbuffer, m_Label)(m_Capacity.load(), m_Label);
            m_Capacity.fetch_add(link->GetSize());
            tail->m_Next.store(link);
            m_Tail.store(link);
            tail = link;
        }
        if (bytes == size)
            return true;
    }
}

void GrowingRingbuffer::ConsumeFromHead(size_t bytes)
{
    m_Head->ReadCommit(bytes);
    m_BytesInUse.fetch_sub(bytes);
    Ringbuffer* next = m_Head->m_Next.load();
    if (m_Head->IsEmpty() && next != nullptr)
    {
        m_Capacity.fetch_sub(m_Head->GetSize());
        velto_delete(m_Head, m_Label);
        m_Head = next;
    }
}

const void* GrowingRingbuffer::Peek(size_t size)
{
    if (m_Head == nullptr)
        return nullptr;
    for (;;)
    {
        size_t bytes = size;
        const void* region = m_Head->ReadPtr(&bytes);
        if (bytes == size)
            return region;
        if (bytes == 0)
        {
            // An empty full-consumed head with a newer ring behind it: move on.
            Ringbuffer* next = m_Head->m_Next.load();
            if (next == nullptr || !m_Head->IsEmpty())
                return nullptr;
            m_Capacity.fetch_sub(m_Head->GetSize());
            velto_delete(m_Head, m_Label);
            m_Head = next;
            continue;
        }
        ConsumeFromHead(bytes);
    }
}

void GrowingRingbuffer::Pop(size_t size)
{
    ConsumeFromHead(size);
}

bool GrowingRingbuffer::IsEmpty()
{
    return m_BytesInUse.load() == 0;
}

size_t GrowingRingbuffer::GetLinkCount() const
{
    size_t count = 0;
    for (Ringbuffer* link = m_Head; link != nullptr; link = link->m_Next.load())
        ++count;
    return count;
}
