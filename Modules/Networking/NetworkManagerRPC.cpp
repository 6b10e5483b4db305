#include "Modules/Networking/NetworkLogging.h"
#include "Modules/Networking/NetworkManager.h"
#include "Modules/Networking/NetworkMessages.h"
#include "Modules/Networking/NetworkScriptRPC.h"
#include "Modules/Networking/NetworkView.h"
#include "Platform/RakNet/BitStream.h"
#include "Platform/RakNet/RakPeerInterface.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"

namespace
{
const int kRPCReceiversMask = 3;
const int kRPCToOthers = 1;
const int kRPCToAll = 2;
const int kRPCToSpecific = 3;
const int kRPCBuffered = 4;
const size_t kRPCModeBits = 3;

// A stream of exactly the call's bits, for relaying it unchanged.
void CopyRPCBits(const RPCParameters& parameters, RakNet::BitStream& copy)
{
    if (parameters.input != nullptr && parameters.numberOfBitsOfData != 0)
        copy.WriteBits(parameters.input, parameters.numberOfBitsOfData, false);
}
} // namespace

void NetworkManager::RegisterRPC(const char* name)
{
    m_Peer->RegisterAsRemoteProcedureCall(name, &NetworkManager::ReceiveScriptRPC);
}

bool NetworkManager::PerformRPC(
    const std::string& name, int mode, RakNet::BitStream& stream, const NetworkViewID& viewID, unsigned group)
{
    const uint64_t now = GetTimestamp();
    if (IsClient())
    {
        if (m_UseProxy && MaySendToPlayer(m_ServerAddress, static_cast<int>(group)))
        {
            NetworkLog(nullptr, "Performing proxied RPC '%s' to server %s", name.c_str(), m_ServerAddress.ToString());
            if (!m_Peer->RPC(name.c_str(), &stream, HIGH_PRIORITY, RELIABLE_ORDERED, 0, m_ProxyAddress, false, &now,
                    static_cast<unsigned char>(MSG_RELAY_TO_SERVER), m_ServerAddress))
            {
                NetworkError(nullptr, "Couldn't send proxied RPC function '%s' to proxy server\n", name.c_str());
                return false;
            }
            return true;
        }
        if (!m_Peer->RPC(name.c_str(), &stream, HIGH_PRIORITY, RELIABLE_ORDERED, 0, m_ServerAddress, false, &now))
        {
            NetworkError(nullptr, "Couldn't send RPC function '%s' to server\n", name.c_str());
            return false;
        }
        return true;
    }
    // A server's call goes to every client, whatever its mode says about the server.
    BroadcastRPC(name.c_str(), stream, HIGH_PRIORITY, UNASSIGNED_SYSTEM_ADDRESS, &now, group);
    NetworkInfo(nullptr, "Sent RPC call '%s' to all connected clients\n", name.c_str());
    if ((mode & kRPCBuffered) != 0)
        AddRPC(name, m_PlayerID, viewID, group, stream);
    return true;
}

void NetworkManager::PerformRPCSpecificTarget(
    const std::string& name, const PlayerTable& player, RakNet::BitStream& stream, unsigned group)
{
    if (!MaySendToPlayer(player.playerAddress, static_cast<int>(group)))
        return;
    const uint64_t now = GetTimestamp();
    bool sent = false;
    if (IsClient() && m_UseProxy)
    {
        NetworkLog(
            nullptr, "Client sending specific target RPC '%s' to %s", name.c_str(), player.playerAddress.ToString());
        sent = m_Peer->RPC(name.c_str(), &stream, HIGH_PRIORITY, RELIABLE_ORDERED, 0, m_ProxyAddress, false, &now,
            static_cast<unsigned char>(MSG_RELAY_TO_SERVER), m_ServerAddress);
    }
    else if (IsServer() && player.relayed)
    {
        NetworkLog(
            nullptr, "Server sending specific target RPC '%s' to %s", name.c_str(), player.playerAddress.ToString());
        sent = m_Peer->RPC(name.c_str(), &stream, HIGH_PRIORITY, RELIABLE_ORDERED, 0, m_ProxyAddress, false, &now,
            static_cast<unsigned char>(MSG_RELAY_TO_CLIENT), player.playerAddress);
    }
    else
        sent
            = m_Peer->RPC(name.c_str(), &stream, HIGH_PRIORITY, RELIABLE_ORDERED, 0, player.playerAddress, false, &now);
    if (!sent)
        NetworkError(nullptr, "Couldn't send RPC function '%s'\n", name.c_str());
}

void NetworkManager::BroadcastRPC(const char* name, const RakNet::BitStream& stream, PacketPriority priority,
    const SystemAddress& exceptAddress, const uint64_t* timestamp, unsigned group)
{
    for (const PlayerTable& player : m_Players)
    {
        if (player.playerAddress == exceptAddress || player.isDisconnected
            || !MaySendToPlayer(player.playerAddress, static_cast<int>(group)))
            continue;
        if (player.relayed)
        {
            if (!m_Peer->RPC(name, &stream, priority, RELIABLE_ORDERED, 0, m_ProxyAddress, false, timestamp,
                    static_cast<unsigned char>(MSG_RELAY_TO_CLIENT), player.playerAddress))
                NetworkError(nullptr, "Couldn't send RPC function '%s' through proxy\n", name);
        }
        else if (!m_Peer->RPC(name, &stream, priority, RELIABLE_ORDERED, 0, player.playerAddress, false, timestamp))
            NetworkError(nullptr, "Couldn't send RPC function '%s'\n", name);
    }
}

void NetworkManager::PeformRPCRelayAll(const char* name, int mode, const NetworkViewID& viewID, unsigned group,
    uint64_t timestamp, const SystemAddress& sender, RakNet::BitStream& stream)
{
    NetworkLog(
        nullptr, "Relay RPC - name: %s - mode %d - sender %s", name, mode & kRPCReceiversMask, sender.ToString());
    if (!IsServer())
        return;
    const int receivers = mode & kRPCReceiversMask;
    if (receivers == kRPCToOthers || receivers == kRPCToAll)
        BroadcastRPC(name, stream, HIGH_PRIORITY, sender, &timestamp, group);
    if ((mode & kRPCBuffered) != 0)
        AddRPC(name, GetIndexFromSystemAddress(sender), viewID, group, stream);
}

void NetworkManager::PerformRPCRelaySpecific(const char* name, RakNet::BitStream& stream, int playerID)
{
    const PlayerTable* player = GetPlayerEntry(playerID);
    if (player == nullptr)
    {
        NetworkError(nullptr, "Couldn't relay RPC call '%s' because the player %d is not connected", name, playerID);
        return;
    }
    const uint64_t now = GetTimestamp();
    bool sent = false;
    if (player->relayed)
    {
        NetworkLog(nullptr, "Server sending proxied relay specific target RPC '%s' to %s", name,
            player->playerAddress.ToString());
        sent = m_Peer->RPC(name, &stream, HIGH_PRIORITY, RELIABLE_ORDERED, 0, m_ProxyAddress, false, &now,
            static_cast<unsigned char>(MSG_RELAY_TO_CLIENT), player->playerAddress);
    }
    else
        sent = m_Peer->RPC(name, &stream, HIGH_PRIORITY, RELIABLE_ORDERED, 0, player->playerAddress, false, &now);
    if (!sent)
        NetworkError(nullptr, "Couldn't relay RPC call '%s'", name);
}

void NetworkManager::AddRPC(
    const std::string& name, int sender, const NetworkViewID& viewID, unsigned group, const RakNet::BitStream& stream)
{
    RPCMsg message;
    message.name = name;
    message.viewID = viewID;
    message.sender = sender;
    message.group = group;
    message.bits = stream.GetNumberOfBitsUsed();
    message.data.assign(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    m_RPCBuffer.push_back(std::move(message));
    NetworkInfo(nullptr, "Added RPC '%s' to buffer.", name.c_str());
}

void NetworkManager::SendRPCBuffer(const PlayerTable& player)
{
    const uint64_t now = GetTimestamp();
    for (const RPCMsg& message : m_RPCBuffer)
    {
        RakNet::BitStream stream;
        if (message.bits != 0)
            stream.WriteBits(message.data.data(), message.bits, false);
        if (player.relayed)
        {
            if (!m_Peer->RPC(message.name.c_str(), &stream, HIGH_PRIORITY, RELIABLE_ORDERED, 0, m_ProxyAddress, false,
                    &now, static_cast<unsigned char>(MSG_RELAY_TO_CLIENT), player.playerAddress))
                NetworkError(nullptr, "Couldn't send buffered RPCs to proxied client");
        }
        else if (!m_Peer->RPC(message.name.c_str(), &stream, HIGH_PRIORITY, RELIABLE_ORDERED, 0, player.playerAddress,
                     false, &now))
            NetworkError(nullptr, "Couldn't send buffered RPCs to client");
    }
}

void NetworkManager::RemoveRPCs(int playerID, const NetworkViewID& viewID, uint32_t groupMask)
{
    if (IsClient())
    {
        RakNet::BitStream message;
        message.Write(static_cast<unsigned char>(MSG_REMOVE_RPCS));
        message.Write(static_cast<int32_t>(playerID));
        // An id without a wire form is not sent: the server would misread the mask behind it.
        if (!viewID.Write(message))
        {
            NetworkError(nullptr, "Failed to send remove RPCs command to network");
            return;
        }
        message.Write(groupMask);
        if (m_Peer->Send(&message, HIGH_PRIORITY, RELIABLE_ORDERED, 0, m_ServerAddress, false))
            NetworkInfo(nullptr, "Sent remove RPCs player command to server");
        else
            NetworkError(nullptr, "Failed to send remove RPCs command to network");
        return;
    }
    if (!IsServer())
        return;
    int removed = 0;
    for (auto message = m_RPCBuffer.begin(); message != m_RPCBuffer.end();)
    {
        const bool inGroup = message->group < 32 && (groupMask & (1u << message->group)) != 0;
        if (!inGroup || (!viewID.IsUnassigned() && message->viewID != viewID)
            || (playerID != -1 && message->sender != playerID))
        {
            ++message;
            continue;
        }
        NetworkInfo(nullptr, "RPC %s with %s, player ID %d and group %d, removed from RPC buffer.",
            message->name.c_str(), message->viewID.ToString().c_str(), message->sender, message->group);
        message = m_RPCBuffer.erase(message);
        ++removed;
    }
    NetworkInfo(nullptr, "%d RPC function were removed with RemoveRPC", removed);
}

void NetworkManager::MsgRemoveRPCs()
{
    RakNet::BitStream stream(m_Packet->data, m_Packet->length, false);
    int32_t playerID = 0;
    NetworkViewID viewID;
    uint32_t groupMask = 0;
    if (!IsServer() || !stream.IgnoreBytes(1) || !stream.Read(playerID) || !viewID.Read(stream)
        || !stream.Read(groupMask))
        return;
    RemoveRPCs(playerID, viewID, groupMask);
}

void NetworkManager::ReceiveScriptRPC(RPCParameters* parameters)
{
    NetworkManager* manager = FindManagerOfPeer(parameters->recipient);
    if (manager == nullptr)
        return;
    RakNet::BitStream stream;
    CopyRPCBits(*parameters, stream);
    NetworkViewID viewID;
    unsigned char mode = 0;
    if (!viewID.Read(stream) || !stream.ReadBits(&mode, kRPCModeBits, true))
        return;
    const char* name = parameters->functionName;
    const SystemAddress& sender = parameters->sender;
    NetworkLog(nullptr, "Received RPC '%s'- mode %d - sender %s", name, mode & kRPCReceiversMask, sender.ToString());
    if ((mode & kRPCReceiversMask) == kRPCToSpecific)
    {
        bool relay = false;
        if (!stream.Read(relay))
            return;
        if (relay)
        {
            // A client asks its server to pass the call on: the server does not run it.
            int32_t target = 0;
            if (!manager->IsServer() || !stream.Read(target))
                return;
            RakNet::BitStream forwarded;
            viewID.Write(forwarded);
            const unsigned char specific = kRPCToSpecific;
            forwarded.WriteBits(&specific, kRPCModeBits, true);
            forwarded.Write(false);
            forwarded.Write(stream);
            manager->PerformRPCRelaySpecific(name, forwarded, target);
            return;
        }
    }
    NetworkView* view = manager->ViewIDToNetworkView(viewID);
    if (view == nullptr)
    {
        NetworkWarning(nullptr, "Could't invoke RPC function '%s' because the networkView '%s' doesn't exist", name,
            viewID.ToString().c_str());
        return;
    }
    if (!manager->MayReceiveFromPlayer(sender, static_cast<int>(view->GetGroup())))
    {
        NetworkInfo(nullptr, "RPC %s is ignored since the group of the network view is disabled.", name);
        return;
    }
    RakNet::BitStream whole;
    CopyRPCBits(*parameters, whole);
    manager->PeformRPCRelayAll(name, mode, viewID, view->GetGroup(), parameters->remoteTimestamp, sender, whole);
    INetworkScriptRPC* scripts = GetNetworkScriptRPC();
    if (scripts == nullptr)
    {
        NetworkError(view, "RPC call failed because the function '%s' does not exist in any script attached to'%s'",
            name, view->GetGameObject().GetName());
        return;
    }
    scripts->UnpackAndInvoke(view->GetGameObject(), name, stream, sender, viewID, parameters->remoteTimestamp, view);
}
