#include "Modules/Networking/NetworkViewIDAllocator.h"

#include <algorithm>

NetworkViewIDAllocator::NetworkViewIDAllocator()
{
    Clear(50, 100, 0, -1);
}

void NetworkViewIDAllocator::Clear(int batchSize, int minAvailable, int serverPlayer, int clientPlayer)
{
    // A batch of no ids would divide by zero in every owner lookup.
    m_BatchSize = batchSize > 0 ? batchSize : 1;
    m_MinAvailable = minAvailable;
    m_ServerPlayer = serverPlayer;
    m_ClientPlayer = clientPlayer;
    m_BatchOwners.clear();
    m_ReceivedBatches.clear();
    m_AvailableBatches.clear();
    m_RequestedBatches = 0;
}

uint32_t NetworkViewIDAllocator::AllocateBatch(int player)
{
    m_BatchOwners.push_back(static_cast<uint32_t>(player));
    return static_cast<uint32_t>(m_BatchOwners.size() - 1);
}

void NetworkViewIDAllocator::FeedAvailableBatchOnServer(uint32_t batch)
{
    const uint32_t size = static_cast<uint32_t>(m_BatchSize);
    if (batch == 0)
        m_AvailableBatches.push_back({ 1, size - 1 });
    else
        m_AvailableBatches.push_back({ batch * size, size });
}

void NetworkViewIDAllocator::FeedAvailableBatchOnClient(uint32_t batch)
{
    m_ReceivedBatches.push_back(batch);
    m_AvailableBatches.push_back({ batch * static_cast<uint32_t>(m_BatchSize), static_cast<uint32_t>(m_BatchSize) });
}

NetworkViewID NetworkViewIDAllocator::AllocateViewID()
{
    NetworkViewID id;
    // Batch 0 of a batch size of 1 holds no ids at all.
    while (!m_AvailableBatches.empty() && m_AvailableBatches.front().count == 0)
        m_AvailableBatches.erase(m_AvailableBatches.begin());
    if (m_AvailableBatches.empty())
        return id;
    AvailableBatch& batch = m_AvailableBatches.front();
    id.SetAllocatedID(batch.first);
    ++batch.first;
    if (--batch.count == 0)
        m_AvailableBatches.erase(m_AvailableBatches.begin());
    return id;
}

int NetworkViewIDAllocator::ShouldRequestMoreBatches() const
{
    long long available = static_cast<long long>(m_BatchSize) * m_RequestedBatches;
    for (const AvailableBatch& batch : m_AvailableBatches)
        available += batch.count;
    if (available >= m_MinAvailable)
        return 0;
    return static_cast<int>((m_MinAvailable - available - 1) / m_BatchSize + 1);
}

int NetworkViewIDAllocator::FindOwner(const NetworkViewID& id) const
{
    if (id.IsSceneID())
        return m_ServerPlayer;
    const uint32_t batch = id.GetIndex() / static_cast<uint32_t>(m_BatchSize);
    if (m_ReceivedBatches.empty())
        return batch < m_BatchOwners.size() ? static_cast<int>(m_BatchOwners[batch]) : -1;
    if (std::find(m_ReceivedBatches.begin(), m_ReceivedBatches.end(), batch) != m_ReceivedBatches.end())
        return m_ClientPlayer;
    return m_ServerPlayer;
}
