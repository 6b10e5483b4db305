#include "Modules/Networking/NetworkLogging.h"
#include "Modules/Networking/NetworkManager.h"
#include "Modules/Networking/NetworkView.h"
#include "Platform/RakNet/RakPeerInterface.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"

#include <algorithm>

namespace
{
// Sets or clears a group's bit; false (with the error) for a group without one.
bool SetGroupInMask(uint32_t& mask, int group, bool enabled)
{
    if (group < 0 || group >= 32)
    {
        NetworkError(nullptr, "Groups must be between 0 and 31.");
        return false;
    }
    if (enabled)
        mask |= 1u << group;
    else
        mask &= ~(1u << group);
    return true;
}
} // namespace

const PlayerTable* NetworkManager::GetPlayerEntry(int playerID) const
{
    for (const PlayerTable& player : m_Players)
        if (player.playerIndex == playerID)
            return &player;
    return nullptr;
}

const PlayerTable* NetworkManager::GetPlayerEntry(const SystemAddress& address) const
{
    for (const PlayerTable& player : m_Players)
        if (player.playerAddress == address)
            return &player;
    return nullptr;
}

PlayerTable* NetworkManager::FindPlayer(int playerID)
{
    return const_cast<PlayerTable*>(static_cast<const NetworkManager*>(this)->GetPlayerEntry(playerID));
}

int NetworkManager::GetIndexFromSystemAddress(const SystemAddress& address) const
{
    const PlayerTable* player = GetPlayerEntry(address);
    return player != nullptr ? player->playerIndex : -1;
}

SystemAddress NetworkManager::GetSystemAddressFromIndex(int playerID) const
{
    const PlayerTable* player = GetPlayerEntry(playerID);
    return player != nullptr ? player->playerAddress : UNASSIGNED_SYSTEM_ADDRESS;
}

int NetworkManager::GetConnections(int* out) const
{
    int count = 0;
    for (const PlayerTable& player : m_Players)
        out[count++] = player.playerIndex;
    return count;
}

int NetworkManager::GetValidInitIndex()
{
    // The lowest free index is reused first.
    const auto free = std::find(m_UsedInitIndices.begin(), m_UsedInitIndices.end(), false);
    if (free != m_UsedInitIndices.end())
    {
        *free = true;
        const int index = static_cast<int>(free - m_UsedInitIndices.begin());
        // A reused index names a new player: no view has sent it anything yet.
        for (NetworkView* view : m_AllViews)
        {
            view->SetInitState(index, false);
            view->SetScope(static_cast<unsigned>(index), true);
        }
        return index;
    }
    m_UsedInitIndices.push_back(true);
    const int index = static_cast<int>(m_UsedInitIndices.size() - 1);
    for (NetworkView* view : m_AllViews)
        view->SetScope(static_cast<unsigned>(index), true);
    return index;
}

void NetworkManager::MsgClientDidDisconnect(const SystemAddress& address)
{
    const int playerID = GetIndexFromSystemAddress(address);
    if (playerID == -1)
    {
        NetworkError(nullptr, "A client which was not in the connected player list disconnected. ???");
        return;
    }
    // Marked first, so that what the scripts send while they hear of it skips this player.
    FindPlayer(playerID)->isDisconnected = true;
    SendNetworkMessageToEveryone(kPlayerDisconnected, playerID);
    for (auto player = m_Players.begin(); player != m_Players.end(); ++player)
    {
        if (player->playerAddress != address)
            continue;
        if (player->initIndex >= 0 && player->initIndex < static_cast<int>(m_UsedInitIndices.size()))
            m_UsedInitIndices[static_cast<size_t>(player->initIndex)] = false;
        m_Players.erase(player);
        return;
    }
}

void NetworkManager::SetSendingGroupEnabled(int group, bool enabled)
{
    SetGroupInMask(m_SendingGroups, group, enabled);
}

void NetworkManager::SetSendingGroupEnabled(int playerID, int group, bool enabled)
{
    PlayerTable* player = FindPlayer(playerID);
    if (player == nullptr)
    {
        NetworkError(nullptr, "SetSendingEnabled failed because the player is not connected.");
        return;
    }
    if (SetGroupInMask(player->maySendGroups, group, enabled))
        NetworkInfo(nullptr,
            enabled ? "Enabling sending group %d for player %d" : "Disabling sending group %d for player %d", group,
            playerID);
}

void NetworkManager::SetReceivingGroupEnabled(int playerID, int group, bool enabled)
{
    PlayerTable* player = FindPlayer(playerID);
    if (player == nullptr)
    {
        NetworkError(nullptr, "SetReceivingEnabled failed because the player is not connected.");
        return;
    }
    SetGroupInMask(player->mayReceiveGroups, group, enabled);
}

bool NetworkManager::MaySendToPlayer(const SystemAddress& address, int group) const
{
    const PlayerTable* player = GetPlayerEntry(address);
    if (player == nullptr)
    {
        NetworkInfo(
            nullptr, "NetworkPlayer instance not found for address %s, probably not connected", address.ToString());
        return false;
    }
    return IsGroupInMask(player->maySendGroups, group);
}

bool NetworkManager::MayReceiveFromPlayer(const SystemAddress& address, int group) const
{
    const PlayerTable* player = GetPlayerEntry(address);
    return player != nullptr && IsGroupInMask(player->mayReceiveGroups, group);
}

void NetworkManager::CloseConnection(int playerID, bool sendDisconnectionNotification)
{
    const PlayerTable* player = GetPlayerEntry(playerID);
    if (player == nullptr)
    {
        NetworkError(nullptr, "Couldn't close connection because the player is not connected.");
        return;
    }
    m_Peer->CloseConnection(player->playerAddress, sendDisconnectionNotification, 0, LOW_PRIORITY);
}

SystemAddress NetworkManager::GetPlayerAddress() const
{
    return m_Peer->GetInternalID();
}

std::string NetworkManager::GetIPAddress() const
{
    return m_Peer->IsActive() ? m_Peer->GetInternalID().ToString(false) : "";
}

int NetworkManager::GetPort() const
{
    return m_Peer->IsActive() ? m_Peer->GetInternalID().port : 0;
}

std::string NetworkManager::GetIPAddress(int playerID) const
{
    // Player -2 is this server as its clients reach it, through the proxy.
    if (playerID == -2 && IsServer() && m_UseProxy)
        return m_ProxyAddress.ToString(false);
    const PlayerTable* player = GetPlayerEntry(playerID);
    return player != nullptr ? player->playerAddress.ToString(false) : "";
}

int NetworkManager::GetPort(int playerID) const
{
    if (playerID == -2 && IsServer() && m_UseProxy)
        return m_RelayPort;
    const PlayerTable* player = GetPlayerEntry(playerID);
    return player != nullptr ? player->playerAddress.port : 0;
}

std::string NetworkManager::GetExternalIP() const
{
    return m_Peer->GetExternalID(UNASSIGNED_SYSTEM_ADDRESS).ToString(false);
}

int NetworkManager::GetExternalPort() const
{
    return m_Peer->GetExternalID(UNASSIGNED_SYSTEM_ADDRESS).port;
}

std::string NetworkManager::GetGUID() const
{
    return m_Peer->GetMyGUID().ToString();
}

std::string NetworkManager::GetGUID(int playerID) const
{
    if (playerID == -2 && IsServer() && m_UseProxy)
        return m_Peer->GetGuidFromSystemAddress(m_ProxyAddress).ToString();
    const PlayerTable* player = GetPlayerEntry(playerID);
    return player != nullptr ? player->guid : "0";
}

int NetworkManager::GetLastPing(int playerID) const
{
    return m_Peer->GetLastPing(GetSystemAddressFromIndex(playerID));
}

int NetworkManager::GetAveragePing(int playerID) const
{
    return m_Peer->GetAveragePing(GetSystemAddressFromIndex(playerID));
}
