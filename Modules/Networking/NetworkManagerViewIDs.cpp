#include "Modules/Networking/NetworkLogging.h"
#include "Modules/Networking/NetworkManager.h"
#include "Modules/Networking/NetworkMessages.h"
#include "Platform/RakNet/BitStream.h"
#include "Platform/RakNet/RakPeerInterface.h"

namespace
{
// The highest allocated id with a wire form: batches past it could never be sent.
const uint64_t kHighestSendableID = 536870911;

bool BatchIsSendable(uint64_t batch, int batchSize)
{
    return batchSize > 0 && (batch + 1) * static_cast<uint64_t>(batchSize) - 1 <= kHighestSendableID;
}
} // namespace

NetworkViewID NetworkManager::AllocateViewID()
{
    const int count = m_NetworkViewIDAllocator.ShouldRequestMoreBatches();
    if (count > 0 && IsServer())
    {
        for (int batch = 0; batch < count; ++batch)
            m_NetworkViewIDAllocator.FeedAvailableBatchOnServer(m_NetworkViewIDAllocator.AllocateBatch(m_PlayerID));
    }
    else if (count > 0)
    {
        m_NetworkViewIDAllocator.AddRequestedBatches(count);
        for (int batch = 0; batch < count; ++batch)
            if (!m_Peer->RPC("__RPCRequestViewIDBatch", nullptr, HIGH_PRIORITY, RELIABLE_ORDERED, 0, m_ServerAddress,
                    false, nullptr, m_UseProxy ? static_cast<unsigned char>(MSG_RELAY_TO_SERVER) : 0))
                NetworkError(nullptr, "Failed to request view id batch");
    }
    const NetworkViewID id = m_NetworkViewIDAllocator.AllocateViewID();
    if (id.IsUnassigned())
        NetworkError(nullptr,
            "Failed to allocate view id because no NetworkView's were available to allocate from. You should "
            "increase the minimum client NetworkViewID count.");
    NetworkInfo(nullptr, "Allocating view ID %s.\n", id.ToString().c_str());
    return id;
}

void NetworkManager::RPCRequestViewIDBatch(RPCParameters* parameters)
{
    NetworkManager* manager = FindManagerOfPeer(parameters->recipient);
    if (manager == nullptr || !manager->IsServer())
        return;
    const PlayerTable* player = manager->GetPlayerEntry(parameters->sender);
    if (player == nullptr)
    {
        NetworkError(nullptr, "Failed to send RPC batch to because he is not in the player list!");
        return;
    }
    NetworkViewIDAllocator& allocator = manager->m_NetworkViewIDAllocator;
    // A peer may ask as often as it likes; the id space ends where ids lose their wire form.
    if (!BatchIsSendable(allocator.GetBatchCount(), allocator.GetBatchSize()))
    {
        NetworkError(nullptr, "Failed to send RPC batch to client!");
        return;
    }
    const uint32_t batch = allocator.AllocateBatch(player->playerIndex);
    RakNet::BitStream answer;
    answer.Write(batch);
    const bool relayed = player->relayed;
    if (manager->m_Peer->RPC("__RPCReceiveViewIDBatch", &answer, HIGH_PRIORITY, RELIABLE_ORDERED, 0,
            relayed ? manager->m_ProxyAddress : parameters->sender, false, nullptr,
            relayed ? static_cast<unsigned char>(MSG_RELAY_TO_CLIENT) : 0, player->playerAddress))
        NetworkLog(nullptr, "Sent batch %d of size %d to %d\n", batch, allocator.GetBatchSize(), player->playerIndex);
    else
        NetworkError(nullptr, "Failed to send RPC batch to client!");
}

void NetworkManager::RPCReceiveViewIDBatch(RPCParameters* parameters)
{
    NetworkManager* manager = FindManagerOfPeer(parameters->recipient);
    if (manager == nullptr)
        return;
    NetworkViewIDAllocator& allocator = manager->m_NetworkViewIDAllocator;
    RakNet::BitStream stream(parameters->input, (parameters->numberOfBitsOfData + 7) / 8, false);
    uint32_t batch = 0;
    // Only batches this client asked its server for, each with ids that can be sent.
    if (parameters->numberOfBitsOfData < 32 || !stream.Read(batch) || !manager->IsClient()
        || parameters->sender != manager->m_ServerAddress || allocator.GetRequestedBatches() <= 0
        || !BatchIsSendable(batch, allocator.GetBatchSize()))
    {
        NetworkError(nullptr, "Failed receiving RPC batch index");
        return;
    }
    allocator.FeedAvailableBatchOnClient(batch);
    allocator.RemoveRequestedBatch();
}
