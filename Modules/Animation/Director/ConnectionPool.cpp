#include "Modules/Animation/Director/ConnectionPool.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Threads/MutexLockedStack.h"

#include <cstring>
#include <new>

namespace
{
// A cache line, so the inputs' header and the first inputs share one.
const size_t kConnectionListAlignment = 64;

// Where a list's ports start in its block.
size_t ConnectionPortsOffset()
{
    return (sizeof(ConnectionList) + alignof(PortConnection) - 1) & ~(alignof(PortConnection) - 1);
}

ConnectionList* ConnectionListOf(AtomicNode* node)
{
    // The node is the list's first member.
    return reinterpret_cast<ConnectionList*>(node);
}
} // namespace

ConnectionList::ConnectionList(int bucket, PortConnection* ports)
    : m_Node()
    , m_Outputs(kMemDynamicArray)
    , m_Bucket(bucket)
    , m_Inputs(kMemDynamicArray)
{
    const int capacity = ConnectionPool::BucketCapacity(bucket);
    m_Inputs.assign_external(ports, ports + capacity);
    m_Inputs.resize_uninitialized(0);
    m_Outputs.assign_external(ports + capacity, ports + 2 * capacity);
    m_Outputs.resize_uninitialized(0);
}

void ConnectionPool::InitializePool(int, float growthFactor)
{
    for (int b = 0; b < kBucketCount; ++b)
    {
        m_FreeStacks[b] = CreateMutexLockedStack();
        m_Created[b] = 0;
        m_InFlight[b] = 0;
    }
    m_GrowthFactor = growthFactor;
    m_GrowNeeded = 0;
}

ConnectionList* ConnectionPool::CreateItem(int bucket)
{
    const size_t portsOffset = ConnectionPortsOffset();
    const size_t portBytes = 2 * static_cast<size_t>(BucketCapacity(bucket)) * sizeof(PortConnection);
    char* block
        = static_cast<char*>(VELTO_MALLOC_ALIGNED(kMemDirector, portsOffset + portBytes, kConnectionListAlignment));
    ConnectionList* list = new (block) ConnectionList(bucket, reinterpret_cast<PortConnection*>(block + portsOffset));
    m_Created[bucket].fetch_add(1);
    m_InFlight[bucket].fetch_add(1);
    return list;
}

ConnectionList* ConnectionPool::Allocate(int bucket)
{
    ConnectionList* list = nullptr;
    if (AtomicNode* node = m_FreeStacks[bucket]->Pop())
    {
        list = ConnectionListOf(node);
        m_InFlight[bucket].fetch_add(1);
    }
    else
    {
        list = CreateItem(bucket);
        m_GrowNeeded.store(1);
    }
    // Emptied, not cleared: the reserved storage is what the bucket is for.
    list->m_Inputs.resize_uninitialized(0);
    list->m_Outputs.resize_uninitialized(0);
    return list;
}

void ConnectionPool::Free(ConnectionList* list)
{
    m_InFlight[list->m_Bucket].fetch_sub(1);
    m_FreeStacks[list->m_Bucket]->Push(&list->m_Node);
}

ConnectionList* ConnectionPool::SwitchBucket(ConnectionList* list)
{
    if (list->m_Bucket >= kLastBucket)
    {
        list->m_Inputs.reserve(list->m_Inputs.capacity() * 2);
        list->m_Outputs.reserve(list->m_Outputs.capacity() * 2);
        return list;
    }
    ConnectionList* larger = Allocate(list->m_Bucket + 1);
    CopyPorts(larger->m_Inputs, list->m_Inputs);
    CopyPorts(larger->m_Outputs, list->m_Outputs);
    Free(list);
    return larger;
}

void ConnectionPool::CopyPorts(dynamic_array<PortConnection>& to, const dynamic_array<PortConnection>& from)
{
    // Not assign: it would trade the list's own storage for an allocation of its own.
    to.resize_uninitialized(from.size());
    if (to.size() == from.size() && !from.empty())
        memcpy(static_cast<void*>(to.data()), from.data(), from.size() * sizeof(PortConnection));
}

void ConnectionPool::GrowEmptyBuckets()
{
    if (m_GrowNeeded.load() == 0)
        return;
    for (int b = 0; b < kBucketCount; ++b)
    {
        const int created = m_Created[b].load();
        if (created <= 0 || !m_FreeStacks[b]->IsEmpty())
            continue;
        const int count = static_cast<int>(static_cast<float>(created) * m_GrowthFactor);
        for (int i = 0; i < count; ++i)
            Free(CreateItem(b));
    }
    m_GrowNeeded.store(0);
}

int ConnectionPool::NumInFlightConnections() const
{
    int total = 0;
    for (int b = 0; b < kBucketCount; ++b)
        total += m_InFlight[b].load();
    return total;
}

void ConnectionPool::ClearUnsafe()
{
    for (int b = 0; b < kBucketCount; ++b)
    {
        if (m_FreeStacks[b] == nullptr)
            continue;
        while (AtomicNode* node = m_FreeStacks[b]->Pop())
        {
            ConnectionList* list = ConnectionListOf(node);
            velto_delete(list, kMemDirector);
        }
    }
}

void ConnectionPool::Destruct()
{
    ClearUnsafe();
    for (int b = 0; b < kBucketCount; ++b)
    {
        if (m_FreeStacks[b] != nullptr)
            DestroyMutexLockedStack(m_FreeStacks[b]);
        m_FreeStacks[b] = nullptr;
    }
}
