#pragma once

#include "Modules/Networking/NetworkViewID.h"

#include <vector>

// Hands out allocated view ids from whole batches. The server owns the id space and records which
// player owns each batch; a client keeps the batches the server gave it. Every peer can then
// allocate without asking, and the owner of an id follows from its batch.
class NetworkViewIDAllocator
{
public:
    struct AvailableBatch
    {
        uint32_t first;
        uint32_t count;
    };

    NetworkViewIDAllocator();

    void Clear(int batchSize, int minAvailable, int serverPlayer, int clientPlayer);
    // The new batch's index, owned by player.
    uint32_t AllocateBatch(int player);
    // Batch 0 starts at id 1: id 0 is never handed out.
    void FeedAvailableBatchOnServer(uint32_t batch);
    void FeedAvailableBatchOnClient(uint32_t batch);
    // The next free id, all zero when none is left.
    NetworkViewID AllocateViewID();
    // How many batches to ask for so that the reserve (with those asked for) reaches the minimum.
    int ShouldRequestMoreBatches() const;
    // The player that owns the id, -1 when no batch of it was handed out.
    int FindOwner(const NetworkViewID& id) const;

    void AddRequestedBatches(int count) { m_RequestedBatches += count; }
    void AddRequestedBatch() { ++m_RequestedBatches; }
    void RemoveRequestedBatch() { --m_RequestedBatches; }
    int GetBatchSize() const { return m_BatchSize; }
    int GetRequestedBatches() const { return m_RequestedBatches; }
    // Batches handed out so far (the server's count).
    uint32_t GetBatchCount() const { return static_cast<uint32_t>(m_BatchOwners.size()); }
    void SetMinAvailableViewIDs(int count) { m_MinAvailable = count; }
    const std::vector<AvailableBatch>& GetAvailableBatches() const { return m_AvailableBatches; }

private:
    std::vector<uint32_t> m_BatchOwners;
    std::vector<uint32_t> m_ReceivedBatches;
    std::vector<AvailableBatch> m_AvailableBatches;
    int m_BatchSize;
    int m_MinAvailable;
    int m_RequestedBatches;
    int m_ClientPlayer;
    int m_ServerPlayer;
};
