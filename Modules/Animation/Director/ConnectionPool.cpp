#include "Modules/Animation/Director/ConnectionPool.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Threads/MutexLockedStack.h"

namespace
{
const size_t kConnectionListAlignment = 16;

ConnectionList* ConnectionListOf(AtomicNode* node)
{
    // The node is the list's first member.
    return reinterpret_cast<ConnectionList*>(node);
}
} // namespace

ConnectionList::ConnectionList(int bucket)
    : m_Node()
    , m_Inputs(kMemDynamicArray)
    , m_Outputs(kMemDynamicArray)
    , m_Bucket(bucket)
{
    m_Inputs.reserve(ConnectionPool::BucketCapacity(bucket));
    m_Outputs.reserve(ConnectionPool::BucketCapacity(bucket));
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
    ConnectionList* list = VELTO_NEW_ALIGNED(ConnectionList, kMemDirector, kConnectionListAlignment)(bucket);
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
    larger->m_Inputs.assign(list->m_Inputs.begin(), list->m_Inputs.end());
    larger->m_Outputs.assign(list->m_Outputs.begin(), list->m_Outputs.end());
    Free(list);
    return larger;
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
