#include "Modules/VNET/VNETHost.h"
#include "Modules/VNET/VNETLog.h"
#include "Modules/VNET/VNETUtility.h"
#include "Modules/VNET/VNETWire.h"
#include "Runtime/Core/Network/UdpSocket.h"
#include "Runtime/Core/Utilities/ByteOrder.h"

#include <cstring>
#include <sys/select.h>

namespace VNET
{
namespace
{
void WriteSystemHeader(
    uint8_t* bytes, uint8_t type, uint16_t packetId, uint16_t sessionId, uint16_t ownId, uint16_t remoteId)
{
    bytes[0] = 0;
    bytes[1] = 0;
    bytes[2] = type;
    StoreBigEndian<uint16_t>(bytes + 3, packetId);
    StoreBigEndian<uint16_t>(bytes + 5, sessionId);
    StoreBigEndian<uint16_t>(bytes + 7, ownId);
    StoreBigEndian<uint16_t>(bytes + 9, remoteId);
}

void AddressText(const sockaddr_storage& address, uint32_t length, char* text, size_t size)
{
    ConvertAddressToString(reinterpret_cast<const sockaddr*>(&address), length, text, size);
}
} // namespace

Host::Host(const HostContext& context, const char* ip, uint16_t port, const HostTopology& topology)
    : m_Context(context)
    , m_Topology(topology)
    , m_Slots(nullptr)
    , m_SlotCount(0)
    , m_SpecialCount(static_cast<uint16_t>(topology.m_Special.size()))
    , m_ReceiveSize(topology.m_MaxPacketSize)
    , m_Timer(topology.m_MaxTimeout, topology.m_Tick, GetCurrentTimeStamp())
    , m_ConnectCount(0)
    , m_DisconnectCount(0)
    , m_PingCount(0)
    , m_Spare(new uint8_t[topology.m_MaxPacketSize])
    , m_RelayRetryInterval(topology.m_Default.m_Config.RelayRetryInterval)
    , m_RelayKeepAliveInterval(topology.m_Default.m_Config.RelayKeepAliveInterval)
{
    int family = 0;
    const int descriptor = CreateUdpSocket(ip, port, &family);
    if (descriptor == -1)
    {
        VNET_ERROR("Cannot open socket on ip {%s} and port {%d}; check please your network, most probably port has "
                   "been already occupied",
            ip != nullptr ? ip : "*", static_cast<int>(port));
        return;
    }
    m_Socket.reset(new UdpSocket(descriptor, family));
}

Host::~Host()
{
    ReleasePooled();
}

void Host::ReleasePooled()
{
    for (uint16_t slot = 0; slot < m_SlotCount; ++slot)
        CleanupConnection(&m_Slots[slot]);
    ReleaseStaged(m_Connects, &m_ConnectCount);
    ReleaseStaged(m_Disconnects, &m_DisconnectCount);
    ReleaseStaged(m_Pings, &m_PingCount);
}

bool Host::IsOpen() const
{
    return m_Socket != nullptr && m_Socket->IsOpen();
}

int Host::GetDescriptor() const
{
    return IsOpen() ? m_Socket->GetDescriptor() : -1;
}

uint16_t Host::GetPort() const
{
    return IsOpen() ? GetSocketPort(m_Socket->GetDescriptor()) : 0;
}

int Host::GetFamily() const
{
    return m_Socket != nullptr ? m_Socket->GetFamily() : AF_INET;
}

void Host::CloseSocket()
{
    m_Socket.reset();
}

void Host::AssignConnections(NetConnection* slots, uint16_t count)
{
    m_Slots = slots;
    m_SlotCount = count;
}

void Host::UpdateReceive(int* budget)
{
    Receive(budget);
    HandleStaged();
}

void Host::HandleStaged()
{
    HandleConnectionMessages();
    HandleDisconnectionMessages();
    HandlePingMessages();
}

void Host::UpdateSend()
{
    HandleTimers();
    RelayHostUpdate();
    SendUpdate();
}

void Host::Update(int budget, uint32_t waitMs)
{
    if (IsOpen() && m_Socket->WaitForAvailableRecvData(static_cast<int>(waitMs)))
        UpdateReceive(&budget);
    UpdateSend();
}

void Host::Receive(int* budget)
{
    if (!IsOpen())
        return;
    BufferBus& bus = m_Context.buses->m_Received;
    while (*budget > 0)
    {
        VnetMemoryBuffer* buffer = bus.ProducerAcquire();
        if (buffer == nullptr)
        {
            VNET_ERROR("Error: insufficient buffers number for received messages\n");
            sockaddr_storage address;
            uint32_t length = sizeof(address);
            const long read
                = m_Socket->Recv(m_Spare.get(), m_ReceiveSize, reinterpret_cast<sockaddr*>(&address), &length);
            if (read <= 0)
                return;
            --*budget;
            continue;
        }
        buffer->addressLength = sizeof(buffer->address);
        const long read = m_Socket->Recv(buffer->data, std::min<uint32_t>(m_ReceiveSize, buffer->capacity),
            reinterpret_cast<sockaddr*>(&buffer->address), &buffer->addressLength);
        if (read <= 0)
        {
            bus.ProducerRelease(buffer);
            return;
        }
        --*budget;
        buffer->length = static_cast<uint16_t>(read);
        HandleDatagram(buffer);
        bus.ProducerRelease(buffer);
    }
}

void Host::HandleDatagram(VnetMemoryBuffer* buffer)
{
    if (buffer->length < kUserPacketHeaderSize)
    {
        VNET_WARNING("Warning: Received packet has size less than Packet header, possible hack attack\n");
        return;
    }
    const uint16_t connectionId = LoadBigEndian<uint16_t>(buffer->data);
    if (connectionId == 0)
    {
        HandleSystemPacket(buffer);
        return;
    }
    if (connectionId >= m_SlotCount)
    {
        VNET_WARNING("Warning: wrong connectionId in received user packet\n");
        return;
    }
    DeliverUserPacket(&m_Slots[connectionId], buffer);
}

void Host::HandleSystemPacket(VnetMemoryBuffer* buffer)
{
    const uint8_t* bytes = buffer->data;
    const uint16_t length = buffer->length;
    const uint8_t type = bytes[2];
    if (type == kLocalBroadcast)
    {
        HandleBroadcastPacket(buffer);
        return;
    }
    // A relay's disconnect notice is exactly 11 bytes, which the size rule below would always drop:
    // it is judged by its own length.
    if (type == kRelayDisconnect)
    {
        HandleRelayDisconnectNotice(buffer);
        return;
    }
    if (length != 10 && length < 12)
    {
        VNET_WARNING("Warning: received system packet has size less than system message header, possible hack "
                     "attack\n");
        return;
    }
    if (type == kRelayConnect)
    {
        HandleRelayConnectReply(buffer);
        return;
    }
    // The common fields end at byte 10, and each type reads its own fields up to its length: a
    // shorter datagram would be read past its end.
    static const uint16_t kSizes[] = { 0, kConnectRequestSize, kRelayedConnectRequestSize, kDisconnectSize, 12 };
    if (length < 12 || (type >= kConnectRequest && type <= kPing && length < kSizes[type]))
    {
        VNET_WARNING("Warning: received system packet has size less than system message header, possible hack "
                     "attack\n");
        return;
    }
    const uint16_t receiverId = LoadBigEndian<uint16_t>(bytes + 9);
    if (receiverId >= m_SlotCount)
    {
        VNET_WARNING("Warning: received system packet has wrong connection id\n");
        return;
    }
    NetConnection* connection = receiverId != 0 ? &m_Slots[receiverId] : nullptr;
    if (connection != nullptr)
    {
        if (StateIgnoresSystemPackets(connection->GetState()))
            return;
        if (connection->remoteSessionId != 0 && LoadBigEndian<uint16_t>(bytes + 5) != connection->remoteSessionId)
        {
            VNET_WARNING("Warning: received system packet belongs to wrong session\n");
            return;
        }
    }
    switch (type)
    {
    case kConnectRequest:
    case kRelayedConnectRequest:
        Stage(m_Connects, &m_ConnectCount, kConnectStaging, connection, buffer);
        break;
    case kDisconnect:
        if (connection != nullptr)
            Stage(m_Disconnects, &m_DisconnectCount, kDisconnectStaging, connection, buffer);
        break;
    case kPing:
        if (connection != nullptr)
            PresortPingPacket(connection, buffer);
        break;
    default:
        VNET_WARNING("Warning: received unknown type of system request\n");
        break;
    }
}

bool Host::Stage(
    PresortIncomingMessage* array, int* count, int capacity, NetConnection* connection, VnetMemoryBuffer* buffer)
{
    if (*count >= capacity)
        return false;
    buffer->refCount.fetch_add(1);
    PresortIncomingMessage& entry = array[(*count)++];
    entry.connection = connection;
    entry.buffer = buffer;
    entry.arrival = GetCurrentTimeStamp();
    return true;
}

void Host::ReleaseStaged(PresortIncomingMessage* array, int* count)
{
    for (int i = 0; i < *count; ++i)
        m_Context.buses->m_Received.ProducerRelease(array[i].buffer);
    *count = 0;
}

void Host::PresortPingPacket(NetConnection* connection, VnetMemoryBuffer* buffer)
{
    uint32_t losses = 0;
    if (connection->replay.IsPacketReplayed(LoadBigEndian<uint16_t>(buffer->data + 3), &losses))
    {
        VNET_WARNING(
            "Warning: Packet has been already received, connection {%d}\n", static_cast<int>(connection->connectionId));
        return;
    }
    connection->stats.packetsExpected += losses + 1;
    connection->stats.packetsLost += losses;
    connection->lastReceiveTime = GetCurrentTimeStamp();
    if (buffer->length != kPingSize)
    {
        VNET_WARNING("Warning: malformed ping received\n");
        return;
    }
    Stage(m_Pings, &m_PingCount, kPingStaging, connection, buffer);
}

NetConnection* Host::FindFreeDefaultSlot()
{
    for (uint32_t slot = m_SpecialCount + 1u; slot < m_SlotCount; ++slot)
    {
        uint32_t expected = kStateFree;
        if (m_Slots[slot].state->compare_exchange_strong(expected, kStateClaimed))
            return &m_Slots[slot];
    }
    return nullptr;
}

NetConnection* Host::FindAcceptedRetry(const VnetMemoryBuffer* request)
{
    // A retry of a request that was accepted already (the accept ping was lost or late) comes
    // from the same address and session: it must not claim a second slot.
    const uint16_t session = LoadBigEndian<uint16_t>(request->data + 5);
    const uint16_t remoteId = LoadBigEndian<uint16_t>(request->data + 7);
    for (uint16_t slot = 1; slot < m_SlotCount; ++slot)
    {
        NetConnection& connection = m_Slots[slot];
        if (connection.GetState() == kStateAccepted && connection.remoteSessionId == session
            && connection.remoteConnectionId == remoteId && connection.peerAddressLength == request->addressLength
            && memcmp(&connection.peerAddress, &request->address, request->addressLength) == 0)
            return &connection;
    }
    return nullptr;
}

void Host::HandleConnectionMessages()
{
    for (int i = 0; i < m_ConnectCount; ++i)
        HandleConnectionMessage(m_Connects[i].buffer);
    ReleaseStaged(m_Connects, &m_ConnectCount);
}

void Host::HandleConnectionMessage(VnetMemoryBuffer* buffer)
{
    const uint8_t* bytes = buffer->data;
    const bool relayed = bytes[2] == kRelayedConnectRequest;
    if (NetConnection* accepted = FindAcceptedRetry(buffer))
    {
        SendPing(accepted);
        return;
    }
    NetConnection* connection = FindFreeDefaultSlot();
    if (connection == nullptr)
    {
        VNET_WARNING("Warning: no free slot for incoming connection\n");
        return;
    }
    uint8_t version[4] = { bytes[14], bytes[13], bytes[12], bytes[11] };
    const uint32_t checksum = LoadBigEndian<uint32_t>(bytes + 15);
    uint8_t reason = kReasonNormal;
    if (memcmp(version, kLibVersion, 4) != 0)
        reason = kReasonVersionMismatch;
    if (checksum != connection->config->m_CRC)
        reason = kReasonConfigurationMismatch;
    if (reason != kReasonNormal)
    {
        connection->SetState(kStateFree);
        SendRefusal(buffer, reason, relayed);
        return;
    }
    CleanupConnection(connection);
    ResetConnection(connection);
    connection->lastReceiveTime = GetCurrentTimeStamp();
    memcpy(&connection->peerAddress, &buffer->address, sizeof(buffer->address));
    connection->peerAddressLength = buffer->addressLength;
    if (relayed)
    {
        connection->relay.firstRelayId = LoadBigEndian<uint16_t>(bytes + 21);
        connection->relay.secondRelayId = LoadBigEndian<uint16_t>(bytes + 19);
        connection->relay.networkId = LoadLittleEndian<uint64_t>(bytes + 23);
        connection->relay.relayState = kRelayRegistered;
    }
    connection->remoteConnectionId = LoadBigEndian<uint16_t>(bytes + 7);
    connection->remoteSessionId = LoadBigEndian<uint16_t>(bytes + 5);
    SendPing(connection);
    if (!connection->timer.IsInList())
        m_Timer.AddPingTimer(connection, connection->config->m_Config.MinUpdateTimeout);
    connection->SetState(kStateAccepted);
}

void Host::HandleDisconnectionMessages()
{
    for (int i = 0; i < m_DisconnectCount; ++i)
    {
        NetConnection* connection = m_Disconnects[i].connection;
        if (StateIgnoresSystemPackets(connection->GetState()) || connection->GetState() == kStateClaimed)
            continue;
        const uint8_t reason = m_Disconnects[i].buffer->data[15];
        uint8_t error = kVNETOk;
        switch (reason)
        {
        case kReasonNormal:
            break;
        case kReasonNoResources:
            VNET_LOG("Log: Connected peer has not got free resources\n");
            error = kVNETNoResources;
            break;
        case kReasonVersionMismatch:
            VNET_LOG("Log: Library version mismatch\n");
            error = kVNETVersionMismatch;
            break;
        case kReasonConfigurationMismatch:
            VNET_LOG("Log: Channel configuration mismatch\n");
            error = kVNETCRCMismatch;
            break;
        default:
            VNET_ERROR("Error: Hack attack in disconnect packet\n");
            error = kVNETBadMessage;
            break;
        }
        connection->error->store(error);
        CloseConnection(connection);
    }
    ReleaseStaged(m_Disconnects, &m_DisconnectCount);
}

void Host::HandlePingMessages()
{
    for (int i = 0; i < m_PingCount; ++i)
        HandlePing(m_Pings[i].connection, m_Pings[i].buffer->data, m_Pings[i].arrival);
    ReleaseStaged(m_Pings, &m_PingCount);
}

void Host::HandlePing(NetConnection* connection, const uint8_t* ping, uint32_t arrival)
{
    if (LoadLittleEndian<uint16_t>(ping + 25) != connection->sessionId)
        return;
    const uint32_t state = connection->GetState();
    if (StateIgnoresSystemPackets(state))
        return;
    const VNETConnectionConfig& config = connection->config->m_Config;
    if (state == kStateConnecting || state == kStateAccepted)
    {
        connection->timer.Unlink();
        if (connection->remoteConnectionId == 0)
        {
            connection->remoteConnectionId = LoadBigEndian<uint16_t>(ping + 7);
            connection->remoteSessionId = LoadBigEndian<uint16_t>(ping + 5);
        }
        SendPing(connection);
        m_Timer.AddPingTimer(connection, config.ReducedPingTimeout);
        NotifyIncommingConnection(connection, LoadBigEndian<uint16_t>(ping + 3));
    }
    ConnectionStats& stats = connection->stats;
    stats.peerPingTime = LoadBigEndian<uint32_t>(ping + 11);
    stats.peerPingArrival = arrival;
    const uint32_t echoed = LoadBigEndian<uint32_t>(ping + 15);
    if (echoed != 0)
    {
        const uint32_t elapsed = arrival - echoed;
        const uint32_t hold = LoadBigEndian<uint32_t>(ping + 19);
        const uint32_t rtt = hold < elapsed ? elapsed - hold : 0;
        if (rtt <= stats.minimumRtt)
        {
            stats.minimumRtt = rtt;
            stats.remoteTimeOffset = arrival - stats.peerPingTime - rtt / 2;
        }
        stats.smoothedRtt = static_cast<uint32_t>(rtt * 0.125 + stats.smoothedRtt * 0.875);
        stats.rttMeasured = true;
    }
    stats.peerOverflowDropRate = ping[23];
    stats.peerLossRate = ping[24];
    if (stats.peerOverflowDropRate > config.OverflowDropThreshold || stats.peerLossRate > config.NetworkDropThreshold)
    {
        const uint32_t grown = static_cast<uint32_t>(stats.updateTimeout * 1.125);
        stats.updateTimeout = grown == stats.updateTimeout ? stats.updateTimeout * 2 : grown;
    }
    else
    {
        const uint32_t shrunk = static_cast<uint32_t>(stats.updateTimeout * 0.875);
        stats.updateTimeout = std::max(shrunk, config.MinUpdateTimeout);
    }
    if (stats.updateTimeout > config.DisconnectTimeout)
    {
        connection->error->store(kVNETTimeout);
        CloseConnection(connection);
    }
}

void Host::ResetConnection(NetConnection* connection)
{
    const VNETConnectionConfig& config = connection->config->m_Config;
    const uint32_t now = GetCurrentTimeStamp();
    connection->remoteConnectionId = 0;
    connection->remoteSessionId = 0;
    memset(&connection->peerAddress, 0, sizeof(connection->peerAddress));
    connection->peerAddressLength = 0;
    connection->lastReceiveTime = now - 1500;
    connection->stats.Reset(now, config.MinUpdateTimeout);
    connection->replay.Reset();
    connection->connectAttemptsLeft = config.MaxConnectionAttempt;
    connection->packetId = static_cast<uint16_t>(GetRand());
    connection->sessionId = static_cast<uint16_t>(GetRandNotZero());
    connection->messageId = 0;
    connection->receiveWindow.Reset();
    connection->receiveWindow.size = connection->AckWindowSize();
    connection->lastAckSendTime = now;
    connection->ackCounter = 0;
    connection->headerSize = connection->BaseHeaderSize();
    connection->headerOffset = 0;
    connection->relay.Reset(config.MaxConnectionAttempt);
    connection->sendWindow.count = 0;
    connection->sendWindow.head = 0;
    connection->sendWindow.capacity = connection->AckWindowSize();
    connection->regulator.Reset();
    for (uint32_t channel = 0; channel < connection->config->m_ChannelCount; ++channel)
    {
        NetChannel& net = connection->channels[channel];
        net.orderedHead = 0;
        net.orderedExpected = 1;
        net.sendSequence = 0;
        net.lastReceivedSequence = 0;
    }
}

void Host::SendUpdate()
{
    uint32_t now = GetCurrentTimeStamp();
    for (uint16_t slot = 1; slot < m_SlotCount; ++slot)
    {
        NetConnection* connection = &m_Slots[slot];
        switch (connection->GetState())
        {
        case kStateConnecting:
            if (!connection->timer.IsInList())
            {
                while (UserMessageEvent* event = connection->sendQueue->Dequeue())
                    ReleaseOutgoing(event);
                DoConnect(connection);
            }
            break;
        case kStateDisconnectRequested:
            SendDisconnect(connection);
            CloseConnection(connection);
            break;
        case kStateConnected:
            UpdateSendConnection(connection, now);
            now = GetCurrentTimeStamp();
            break;
        default:
            break;
        }
    }
}

void Host::DoConnect(NetConnection* connection)
{
    if (connection->relay.relayState == kRelayRegistering)
        SendConnectToRelay(connection);
    else
        SendConnectToPeer(connection);
}

uint16_t Host::WriteRelayPrefix(NetConnection* connection, uint8_t* bytes) const
{
    if (connection->relay.relayState != kRelayRegistered)
        return 0;
    StoreBigEndian<uint16_t>(bytes, connection->relay.firstRelayId);
    StoreBigEndian<uint16_t>(bytes + 2, connection->relay.secondRelayId);
    return kRelayPrefixSize;
}

bool Host::SendTo(const uint8_t* bytes, uint32_t length, const sockaddr_storage& address, uint32_t addressLength)
{
    if (!IsOpen())
        return false;
    return m_Socket->Send(bytes, length, reinterpret_cast<const sockaddr*>(&address), addressLength);
}

void Host::SendConnectToPeer(NetConnection* connection)
{
    const VNETConnectionConfig& config = connection->config->m_Config;
    if (connection->connectAttemptsLeft > 0)
        --connection->connectAttemptsLeft;
    if (connection->connectAttemptsLeft == 0)
    {
        char text[300];
        AddressText(connection->peerAddress, connection->peerAddressLength, text, sizeof(text));
        VNET_LOG(
            "Log: cannot connect after %d attempt address {%s}\n", static_cast<int>(config.MaxConnectionAttempt), text);
        connection->error->store(kVNETTimeout);
        CloseConnection(connection);
        return;
    }
    uint8_t packet[kRelayPrefixSize + kRelayedConnectRequestSize];
    const uint16_t prefix = WriteRelayPrefix(connection, packet);
    uint8_t* bytes = packet + prefix;
    const bool relayed = prefix != 0;
    WriteSystemHeader(bytes, relayed ? kRelayedConnectRequest : kConnectRequest, ++connection->packetId,
        connection->sessionId, connection->connectionId, connection->remoteConnectionId);
    for (int i = 0; i < 4; ++i)
        bytes[11 + i] = kLibVersion[3 - i];
    StoreBigEndian<uint32_t>(bytes + 15, connection->config->m_CRC);
    uint16_t length = kConnectRequestSize;
    if (relayed)
    {
        StoreBigEndian<uint16_t>(bytes + 19, connection->relay.firstRelayId);
        StoreBigEndian<uint16_t>(bytes + 21, connection->relay.secondRelayId);
        StoreLittleEndian<uint64_t>(bytes + 23, connection->relay.networkId);
        length = kRelayedConnectRequestSize;
    }
    SendTo(packet, prefix + length, connection->peerAddress, connection->peerAddressLength);
    m_Timer.AddConnectingTimer(connection, config.ConnectTimeout);
}

void Host::SendDisconnect(NetConnection* connection)
{
    const uint32_t state = connection->GetState();
    if (state != kStateDisconnectRequested)
    {
        VNET_LOG("Log: call disconnect for connection which not in proper state; connection {%d}, state {%d}\n",
            static_cast<int>(connection->connectionId), static_cast<int>(state));
        return;
    }
    uint8_t packet[kRelayPrefixSize + kDisconnectSize];
    const uint16_t prefix = WriteRelayPrefix(connection, packet);
    uint8_t* bytes = packet + prefix;
    WriteSystemHeader(
        bytes, kDisconnect, 0, connection->sessionId, connection->connectionId, connection->remoteConnectionId);
    memcpy(bytes + 11, kLibVersion, 4);
    bytes[15] = kReasonNormal;
    SendTo(packet, prefix + kDisconnectSize, connection->peerAddress, connection->peerAddressLength);
}

void Host::SendRefusal(const VnetMemoryBuffer* request, uint8_t reason, bool relayed)
{
    uint8_t packet[kRelayPrefixSize + kDisconnectSize];
    uint16_t prefix = 0;
    if (relayed)
    {
        // The requester's relay ids, in the order of this end.
        StoreBigEndian<uint16_t>(packet, LoadBigEndian<uint16_t>(request->data + 21));
        StoreBigEndian<uint16_t>(packet + 2, LoadBigEndian<uint16_t>(request->data + 19));
        prefix = kRelayPrefixSize;
    }
    uint8_t* bytes = packet + prefix;
    WriteSystemHeader(bytes, kDisconnect, 0, 0, 0, LoadBigEndian<uint16_t>(request->data + 7));
    memcpy(bytes + 11, kLibVersion, 4);
    bytes[15] = reason;
    SendTo(packet, prefix + kDisconnectSize, request->address, request->addressLength);
}

void Host::SendPing(NetConnection* connection)
{
    ConnectionStats& stats = connection->stats;
    // The own rates, reported to the peer.
    if (stats.bytesReceived != 0)
    {
        stats.ownOverflowDropRate
            = static_cast<uint8_t>(static_cast<uint64_t>(stats.bytesDropped) * 100 / stats.bytesReceived);
        stats.bytesReceived = 0;
        stats.bytesDropped = 0;
        if (stats.packetsExpected > 100)
        {
            stats.ownLossRate
                = static_cast<uint8_t>(static_cast<uint64_t>(stats.packetsLost) * 100 / stats.packetsExpected);
            stats.packetsExpected = 0;
            stats.packetsLost = 0;
        }
    }
    else
        stats.ownOverflowDropRate = 0;
    stats.packetsSentLastInterval = stats.packetsSentSincePing;
    stats.packetsSentSincePing = 0;
    stats.packetsReceivedLastInterval = stats.packetsReceivedSincePing;
    stats.packetsReceivedSincePing = 0;

    const uint32_t now = GetCurrentTimeStamp();
    uint8_t packet[kRelayPrefixSize + kPingSize];
    const uint16_t prefix = WriteRelayPrefix(connection, packet);
    uint8_t* bytes = packet + prefix;
    WriteSystemHeader(bytes, kPing, ++connection->packetId, connection->sessionId, connection->connectionId,
        connection->remoteConnectionId);
    StoreBigEndian<uint32_t>(bytes + 11, now);
    StoreBigEndian<uint32_t>(bytes + 15, stats.peerPingTime);
    StoreBigEndian<uint32_t>(bytes + 19, stats.peerPingTime != 0 ? now - stats.peerPingArrival : 0);
    bytes[23] = stats.ownOverflowDropRate;
    bytes[24] = stats.ownLossRate;
    StoreLittleEndian<uint16_t>(bytes + 25, connection->remoteSessionId);
    SendTo(packet, prefix + kPingSize, connection->peerAddress, connection->peerAddressLength);
}

void Host::NotifyIncommingConnection(NetConnection* connection, uint16_t packetId)
{
    if (connection->relay.relayState == kRelayRegistered)
    {
        connection->headerSize = static_cast<uint16_t>(connection->BaseHeaderSize() + kRelayPrefixSize);
        connection->headerOffset = kRelayPrefixSize;
    }
    connection->replay.InitPacketId(packetId);
    connection->stats.nextSendTime = GetCurrentTimeStamp();
    connection->SetState(kStateConnectedNotified);
    PushSystemEvent(connection->connectionId);
}

void Host::PushSystemEvent(uint16_t connectionId)
{
    // Connect and disconnect events are never dropped, whatever the bus holds.
    UserMessageEvent* event = m_Context.receivedEvents->ProducerForceAcquire();
    event->hostTag = m_Context.hostTag;
    event->hostId = m_Context.hostId;
    event->connectionId = connectionId;
    event->channelId = kSystemChannel;
    m_Context.receivedEvents->ProducerPushBack(event);
}

void Host::CleanupConnection(NetConnection* connection)
{
    if (connection->config == nullptr)
        return;
    m_Context.buses->m_SentPackets.ProducerRelease(connection->currentPacket);
    connection->currentPacket = nullptr;
    if (connection->pendingEvent != nullptr)
        ReleaseOutgoing(connection->pendingEvent);
    connection->pendingEvent = nullptr;
    connection->timer.Unlink();
    AckWindowArray& window = connection->sendWindow;
    for (uint32_t i = 0; i < window.count; ++i)
    {
        const uint8_t index = window.IndexBehindHead(i);
        if (window.entries[index] != nullptr)
            ReleaseOutgoing(window.entries[index]);
        window.entries[index] = nullptr;
        window.acknowledged[index] = false;
    }
    window.count = 0;
    for (uint32_t channel = 0; channel < connection->config->m_ChannelCount; ++channel)
    {
        NetChannel& net = connection->channels[channel];
        if (net.orderedRing != nullptr)
            for (int slot = 0; slot < kOrderedWindow; ++slot)
            {
                if (net.orderedRing[slot] != nullptr)
                    ReleaseIncoming(net.orderedRing[slot]);
                net.orderedRing[slot] = nullptr;
            }
        if (net.receivedState != nullptr)
            if (UserMessageEvent* state = VnetAtomicExchangePointer<UserMessageEvent>(*net.receivedState, nullptr))
                ReleaseIncoming(state);
        if (net.sendState != nullptr)
            if (UserMessageEvent* state = VnetAtomicExchangePointer<UserMessageEvent>(*net.sendState, nullptr))
                ReleaseOutgoing(state);
    }
    while (UserMessageEvent* event = connection->sendQueue->Dequeue())
        ReleaseOutgoing(event);
}

void Host::CloseConnection(NetConnection* connection)
{
    CleanupConnection(connection);
    ResetConnection(connection);
    connection->SetState(kStateClosed);
    PushSystemEvent(connection->connectionId);
}

void Host::HandleTimers()
{
    const uint32_t now = GetCurrentTimeStamp();
    TimerLink lists[3];
    for (TimerLink& list : lists)
        list.MakeSentinel();
    while (m_Timer.TakeDueSlot(now, lists))
    {
        while (lists[Timer::kConnecting].next != &lists[Timer::kConnecting])
        {
            TimerLink* link = lists[Timer::kConnecting].next;
            link->Unlink();
            DoConnect(static_cast<NetConnection*>(link->owner));
        }
        while (lists[Timer::kPings].next != &lists[Timer::kPings])
        {
            TimerLink* link = lists[Timer::kPings].next;
            link->Unlink();
            NetConnection* connection = static_cast<NetConnection*>(link->owner);
            const uint32_t state = connection->GetState();
            if (!StateKeepsPingTimer(state))
                continue;
            const VNETConnectionConfig& config = connection->config->m_Config;
            if (VnetGtrThen32(now, connection->lastReceiveTime + config.DisconnectTimeout)
                || connection->stats.smoothedRtt > config.DisconnectTimeout)
            {
                char text[300];
                AddressText(connection->peerAddress, connection->peerAddressLength, text, sizeof(text));
                VNET_LOG("Log: connection {%d} has been disconnected by timeout; address {%s}\n",
                    static_cast<int>(connection->connectionId), text);
                connection->error->store(kVNETTimeout);
                CloseConnection(connection);
                continue;
            }
            SendPing(connection);
            uint32_t interval = config.PingTimeout;
            if (state == kStateAccepted)
                interval = config.ReducedPingTimeout;
            else if (connection->stats.reducedPingsLeft > 0)
            {
                --connection->stats.reducedPingsLeft;
                interval = config.ReducedPingTimeout;
            }
            m_Timer.AddPingTimer(connection, interval);
        }
        while (lists[Timer::kRetransmissions].next != &lists[Timer::kRetransmissions])
        {
            TimerLink* link = lists[Timer::kRetransmissions].next;
            link->Unlink();
            HandleRetransmission(static_cast<UserMessageEvent*>(link->owner));
        }
    }
}
} // namespace VNET
