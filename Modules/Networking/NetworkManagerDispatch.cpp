#include "Modules/Networking/ConnectionTester.h"
#include "Modules/Networking/NetworkLogging.h"
#include "Modules/Networking/NetworkManager.h"
#include "Modules/Networking/NetworkMessages.h"
#include "Platform/RakNet/MessageIdentifiers.h"
#include "Platform/RakNet/RakPeerInterface.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"

namespace
{
// Every handshake message goes out reliably and in order on channel 0.
const PacketReliability kHandshakeReliability = RELIABLE_ORDERED;
// A view-id batch index is 32 bits on the wire.
const size_t kBatchIndexBits = 32;
} // namespace

void NetworkManager::ConnectionAttemptFailed(unsigned char id)
{
    SendNetworkMessageToEveryone(kConnectionAttemptFailed, id);
}

void NetworkManager::ProcessPacket(unsigned char id)
{
    const SystemAddress& sender = m_Packet->systemAddress;
    switch (id)
    {
    case ID_INTERNAL_PING:
        return;
    case ID_RPC:
        if (const char* error = m_Peer->HandleRPCPacket(m_Packet->data, m_Packet->length, sender))
            NetworkError(nullptr, "%s", error);
        return;
    case ID_CONNECTION_REQUEST_ACCEPTED:
        ProcessConnectionAccepted();
        return;
    case ID_CONNECTION_ATTEMPT_FAILED:
        NetworkError(nullptr, "The connection request to %s failed. Are you sure the server can be connected to?",
            sender.ToString());
        ConnectionAttemptFailed(id);
        return;
    case ID_ALREADY_CONNECTED:
        NetworkError(nullptr,
            "Failed to connect to %s because this system is already connected. This can occur when the network "
            "connection is disconnected too quickly for the remote system to receive the disconnect notification, "
            "for example when using Network.Disconnect(0).",
            sender.ToString());
        ConnectionAttemptFailed(id);
        return;
    case ID_NEW_INCOMING_CONNECTION:
        if (sender == m_ConnTesterAddress)
        {
            // The tester connected back to the listen port: the port is open.
            m_LastTestResult = kPublicIPIsConnectable;
            if (m_ConnectionTester != nullptr)
                m_ConnectionTester->ReportTestSucceeded();
        }
        else if (IsServer())
            NetworkInfo(nullptr, "New connection established (%s)", sender.ToString());
        else
        {
            m_Peer->CloseConnection(sender, true, 0, LOW_PRIORITY);
            NetworkError(nullptr, "New incoming connection but not a server.");
        }
        return;
    case ID_NO_FREE_INCOMING_CONNECTIONS:
        NetworkError(nullptr, "The system we attempted to connect to is not accepting new connections.");
        ConnectionAttemptFailed(id);
        return;
    case ID_DISCONNECTION_NOTIFICATION:
    case ID_CONNECTION_LOST:
        ProcessConnectionLost(id);
        return;
    case ID_RSA_PUBLIC_KEY_MISMATCH:
        NetworkError(
            nullptr, "We preset an RSA public key which does not match what the system we connected to is using.");
        ConnectionAttemptFailed(id);
        return;
    case ID_CONNECTION_BANNED:
        NetworkError(nullptr, "We are banned from the system we attempted to connect to.");
        ConnectionAttemptFailed(id);
        return;
    case ID_INVALID_PASSWORD:
        if (sender == m_ProxyAddress)
            NetworkError(nullptr,
                "The proxy server is using a password and has refused our connection because we did not set it "
                "correctly.");
        else
            NetworkError(nullptr,
                "The remote system is using a password and has refused our connection because we did not set the "
                "correct password.");
        ConnectionAttemptFailed(id);
        return;
    case ID_MODIFIED_PACKET:
        NetworkError(nullptr, "A packet has been tampered with in transit.");
        return;
    case ID_PONG:
        NetworkLog(nullptr, "Received pong from %s", sender.ToString());
        if (m_PingingForInternalConnect)
        {
            m_PingingForInternalConnect = false;
            ConnectToAddress(sender.ToString(false), sender.port, m_ServerPassword);
        }
        return;
    case ID_NAT_TARGET_NOT_CONNECTED:
    case ID_NAT_CONNECTION_TO_TARGET_LOST:
    case ID_NAT_PUNCHTHROUGH_FAILED:
    case ID_NAT_PUNCHTHROUGH_SUCCEEDED:
        ProcessNATResult(id);
        return;
    case MSG_STATE_UPDATE:
    case MSG_INITIAL_STATE:
        MsgStateUpdate(sender);
        return;
    case MSG_CLIENT_INIT:
        MsgClientInit();
        return;
    case MSG_REMOVE_RPCS:
        MsgRemoveRPCs();
        return;
    case MSG_REQUEST_CLIENT_INIT:
        MsgNewConnection(UNASSIGNED_SYSTEM_ADDRESS);
        return;
    case MSG_RELAYED_FROM_CLIENT:
        ProcessRelayedFromClient();
        return;
    case MSG_PROXY_SERVER_INIT:
        ProcessProxyServerInitAnswer();
        return;
    default:
        NetworkError(
            nullptr, "Unhandled message %d from %s", m_Packet->length > 0 ? m_Packet->data[0] : 0, sender.ToString());
        return;
    }
}

void NetworkManager::ProcessConnectionAccepted()
{
    const SystemAddress& sender = m_Packet->systemAddress;
    if (sender == m_FacilitatorAddress)
    {
        if (IsServer() || m_UseNat)
            NetworkInfo(nullptr, "Connected to facilitator at %s\n", sender.ToString());
        if (IsServer() || !m_UseNat)
            return;
        const std::string target = m_NATTargetGUID.ToString();
        NetworkInfo(nullptr, "Doing NAT punch through to %s using %s\n", target.c_str(), sender.ToString());
        m_NatPunchthroughClient.OpenNAT(m_NATTargetGUID, sender);
        return;
    }
    if (IsServer())
    {
        if (sender != m_ProxyAddress)
            return;
        if (!m_UseProxy)
        {
            NetworkError(nullptr, "Connected to proxy server but proxy support not enabled.");
            return;
        }
        RakNet::BitStream request;
        request.Write(static_cast<unsigned char>(MSG_PROXY_SERVER_INIT));
        request.Write(static_cast<int32_t>(1));
        NetworkInfo(nullptr, "Sending init req. to proxy server at %s", sender.ToString());
        if (!m_Peer->Send(&request, HIGH_PRIORITY, kHandshakeReliability, 0, sender, false))
            NetworkError(nullptr, "Failed to send server init to proxy server.");
        return;
    }
    RakNet::BitStream request;
    if (m_UseProxy)
    {
        request.Write(static_cast<unsigned char>(MSG_PROXY_CLIENT_INIT));
        request.Write(static_cast<int32_t>(1));
        m_ServerAddress.Write(request);
        request.Write(!m_ServerPassword.empty());
        if (!m_ServerPassword.empty())
        {
            request.Write(static_cast<uint32_t>(m_ServerPassword.size()));
            request.Write(m_ServerPassword.data(), m_ServerPassword.size());
        }
        request.Write(m_UseNat);
        request.Write(static_cast<int32_t>(1));
        NetworkInfo(nullptr, "Sending init req. to %s, relayed through proxy", m_ServerAddress.ToString());
    }
    else
    {
        m_ServerAddress = sender;
        request.Write(static_cast<unsigned char>(MSG_REQUEST_CLIENT_INIT));
        request.Write(static_cast<int32_t>(kNetworkProtocolVersion));
    }
    if (!m_Peer->Send(&request, HIGH_PRIORITY, kHandshakeReliability, 0, m_UseProxy ? m_ProxyAddress : sender, false))
        NetworkError(nullptr, "Failed to send client init to server.");
    NetworkInfo(nullptr, "Connected to %s\n", sender.ToString());
}

void NetworkManager::ProcessConnectionLost(unsigned char id)
{
    const SystemAddress sender = m_Packet->systemAddress;
    if (IsServer() && (sender == m_OldMasterServerAddress || sender == m_OldFacilitatorAddress))
        return;
    if (sender == m_ConnTesterAddress)
        return;
    if (sender == m_FacilitatorAddress && IsServer())
    {
        if (m_Peer->Connect(sender.ToString(false), sender.port, nullptr, 0))
            NetworkLog(nullptr, "Connection lost to NAT facilitator, reconnecting.\n");
        else
            NetworkError(nullptr, "Failed to reconnect to NAT facilitator at %s\n", sender.ToString());
        return;
    }
    if (sender == m_ProxyAddress && (m_UseProxy || IsClient()))
    {
        NetworkLog(nullptr, "Lost connection to proxy server at %s", sender.ToString());
        if (!IsServer())
            ClientConnectionDisconnected(id);
        return;
    }
    if (IsServer())
    {
        NetworkInfo(nullptr, "A client has disconnected from this server. Player ID %d, IP %s",
            GetIndexFromSystemAddress(sender), sender.ToString());
        MsgClientDidDisconnect(sender);
        return;
    }
    NetworkInfo(nullptr, "The server has disconnected from the client. Most likely the server has shut down.");
    ClientConnectionDisconnected(id);
}

void NetworkManager::ClientConnectionDisconnected(int reason)
{
    SendNetworkMessageToEveryone(kDisconnectedFromServer, reason);
    m_PeerType = kDisconnected;
    m_Players.clear();
}

void NetworkManager::ProcessRelayedFromClient()
{
    // Only the proxy relays, and only to a server that uses it: anyone else could speak as any client.
    RelayedFromClient relayed;
    if (!IsServer()
        || !ReadRelayedFromClient(
            m_Packet->data, m_Packet->length, m_Packet->systemAddress, m_ProxyAddress, m_UseProxy, &relayed))
    {
        NetworkError(nullptr, "Relayed message from %s refused: it did not come from the proxy in use.",
            m_Packet->systemAddress.ToString());
        return;
    }
    switch (relayed.innerID)
    {
    case ID_RPC:
        if (const char* error = m_Peer->HandleRPCPacket(m_Packet->data + relayed.innerOffset,
                m_Packet->length - static_cast<unsigned int>(relayed.innerOffset), relayed.client))
            NetworkError(nullptr, "Error receiving proxy RPC: %s", error);
        return;
    case ID_DISCONNECTION_NOTIFICATION:
        NetworkInfo(nullptr, "A proxied client has disconnected from this server. Player ID %d, IP %s",
            GetIndexFromSystemAddress(relayed.client), relayed.client.ToString());
        MsgClientDidDisconnect(relayed.client);
        return;
    case MSG_REQUEST_CLIENT_INIT:
        MsgNewConnection(relayed.client);
        return;
    case MSG_STATE_UPDATE:
    case MSG_INITIAL_STATE:
        NetworkLog(nullptr, "State update from client %s, through proxy", relayed.client.ToString());
        MsgStateUpdate(relayed.client);
        return;
    default:
        NetworkError(nullptr, "Unhandled relayed message %d from %s", relayed.innerID, relayed.client.ToString());
        return;
    }
}

void NetworkManager::ProcessProxyServerInitAnswer()
{
    RakNet::BitStream stream(m_Packet->data, m_Packet->length, false);
    int32_t version = 0;
    uint16_t port = 0;
    if (!IsServer() || m_Packet->systemAddress != m_ProxyAddress || !stream.IgnoreBytes(1) || !stream.Read(version)
        || !stream.Read(port))
        return;
    NetworkLog(nullptr, "Proxy version %d", version);
    if (port != 0)
    {
        m_RelayPort = port;
        NetworkLog(nullptr, "Successfully initialized relay service from proxy server. Using port %u.", port);
        SendNetworkMessageToEveryone(kServerInitialized, -2);
        return;
    }
    NetworkLog(nullptr, "Failed to initialize relay service from proxy server. No available ports reported.");
    SendNetworkMessageToEveryone(kServerInitialized, -1);
}

void NetworkManager::MsgNewConnection(const SystemAddress& clientAddress)
{
    const SystemAddress& sender = m_Packet->systemAddress;
    const bool relayed = clientAddress.IsAssigned();
    const SystemAddress address = relayed ? clientAddress : sender;
    if (!IsServer())
        return;
    // A peer is registered once: a repeated request would add players for one connection.
    if (GetPlayerEntry(address) != nullptr)
    {
        NetworkError(
            nullptr, "Initialization request from %s refused: it is already a connected player.", address.ToString());
        return;
    }
    RakNet::BitStream stream(m_Packet->data, m_Packet->length, false);
    int32_t proxyVersion = 0;
    int32_t version = 0;
    // A relayed request: the relay header and the inner id, then the proxy's version.
    if (relayed && (!stream.IgnoreBytes(8) || !stream.Read(proxyVersion)))
        return;
    if (relayed)
        NetworkLog(nullptr, "Proxy version %d", proxyVersion);
    else
        stream.IgnoreBytes(1);
    if (!stream.Read(version))
        return;
    NetworkLog(nullptr, "Network protocol version %d connected", version);

    ++m_HighestPlayerID;
    PlayerTable player;
    player.playerIndex = m_HighestPlayerID;
    player.initIndex = GetValidInitIndex();
    player.playerAddress = address;
    player.relayed = relayed;
    player.guid = m_Packet->guid.ToString();
    RakNet::BitStream answer;
    if (relayed)
    {
        NetworkInfo(nullptr, "Registering new proxied client %s", clientAddress.ToString());
        answer.Write(static_cast<unsigned char>(MSG_RELAY_TO_CLIENT));
        clientAddress.Write(answer);
    }
    m_Players.push_back(player);

    const int batchSize = m_NetworkViewIDAllocator.GetBatchSize();
    const int count = (m_MinimumAllocatableViewIDs - 1) / batchSize + 1;
    answer.Write(static_cast<unsigned char>(MSG_CLIENT_INIT));
    answer.Write(static_cast<int32_t>(kNetworkProtocolVersion));
    answer.Write(static_cast<int32_t>(m_PlayerID));
    answer.Write(static_cast<int32_t>(player.playerIndex));
    answer.Write(static_cast<int32_t>(batchSize));
    answer.Write(static_cast<int32_t>(count));
    for (int batch = 0; batch < count; ++batch)
        answer.Write(static_cast<int32_t>(m_NetworkViewIDAllocator.AllocateBatch(player.playerIndex)));
    NetworkLog(nullptr, "Allocated %d batches of size %d for player %d", count, batchSize, player.playerIndex);
    if (m_Peer->Send(&answer, HIGH_PRIORITY, kHandshakeReliability, 0, sender, false))
        NetworkInfo(nullptr, "Sent initalization to player %d", player.playerIndex);
    else
        NetworkError(nullptr, "Failed to send initialization message to new client");
    SendRPCBuffer(player);
    SendNetworkMessageToEveryone(kPlayerConnected, player.playerIndex);
}

void NetworkManager::MsgClientInit()
{
    // Only the server this client connects to initialises it, once.
    const SystemAddress& sender = m_Packet->systemAddress;
    if (m_PeerType != kDisconnected || !m_Peer->IsConnected(sender))
        return;
    RakNet::BitStream stream(m_Packet->data, m_Packet->length, false);
    int32_t version = 0;
    int32_t serverPlayer = 0;
    int32_t ownPlayer = 0;
    int32_t batchSize = 0;
    int32_t batchCount = 0;
    if (!stream.IgnoreBytes(1) || !stream.Read(version) || !stream.Read(serverPlayer) || !stream.Read(ownPlayer)
        || !stream.Read(batchSize) || !stream.Read(batchCount))
        return;
    // The batches must be there and must fit the id space.
    if (batchSize <= 0 || batchCount < 0
        || static_cast<size_t>(batchCount) > stream.GetNumberOfUnreadBits() / kBatchIndexBits)
    {
        NetworkError(nullptr, "Malformed client initialization from %s ignored.", sender.ToString());
        return;
    }
    m_NetworkViewIDAllocator.Clear(batchSize, m_MinimumAllocatableViewIDs, serverPlayer, ownPlayer);
    for (int32_t batch = 0; batch < batchCount; ++batch)
    {
        uint32_t index = 0;
        stream.Read(index);
        if (static_cast<uint64_t>(index) * static_cast<uint64_t>(batchSize) + static_cast<uint64_t>(batchSize)
            > 0xFFFFFFFFull)
            continue;
        m_NetworkViewIDAllocator.FeedAvailableBatchOnClient(index);
    }
    m_PlayerID = ownPlayer;
    PlayerTable server;
    server.playerIndex = serverPlayer;
    server.initIndex = 0;
    server.playerAddress = sender;
    m_Players.push_back(server);
    m_SendingGroups = 0xFFFFFFFFu;
    m_PeerType = kClient;
    if (m_UseProxy)
        m_ServerAddress = m_ProxyAddress;
    SendNetworkMessageToEveryone(kConnectedToServer, ownPlayer);
    NetworkInfo(nullptr, "Set player ID to %d\n", ownPlayer);
}
